// What a command test of the archive window runs against: a main frame with an options store, and a
// launcher that records what would have been started.
#pragma once

#include "common/settings/options_store.h"
#include "desk/archive/testing/fake_main_frame.h"
#include "platform/shell/testing/recording_launcher.h"

struct CommandDesk {
  CommandDesk() { main.options = &options; }
  COptionsStore options;
  FakeMainFrame main;
  shell::RecordingLauncher launcher;
};
