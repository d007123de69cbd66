// What a main frame shows for an archive window's widgets, for tests: the menus asked for are written
// down, and the progress windows' parent is the test's.
#pragma once

#include <vector>

#include "desk/archive/window/main_frame_widgets.h"

class FakeFrameWidgets : public IMainFrameWidgets {
 public:
  void ShowContextMenu(QWidget* source, int menuId, int defaultCommand) override {
    menus.push_back({source, menuId, defaultCommand});
  }
  QWidget* Window() override { return window; }

  struct MenuRequest {
    QWidget* source;
    int menuId;
    int defaultCommand;
  };
  std::vector<MenuRequest> menus;
  QWidget* window = nullptr;
};
