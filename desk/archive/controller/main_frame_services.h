// What an archive window's controller asks of the main frame, and what the frame hands each archive
// window it makes. A window made without a frame (null) goes on alone: no status text, no stop
// question, and its operations in a bracket of its own. Nothing here names a widget: what the window's
// widgets ask of the frame besides is IMainFrameWidgets (desk/archive/window/main_frame_widgets.h).
#pragma once

#include <string>
#include <QString>

#include "common/utility/read_only_file_system.h"
#include "desk/archive/logic/stop_question.h"
#include "common/operation/operation_bracket.h"

class COptionsStore;
class IArchiveEngine;

class IMainFrameServices {
 public:
  virtual ~IMainFrameServices() = default;

  // The open-archive road: 0 when the archive is shown, -1 when an open window of it could not be
  // reloaded, 1 when the file was not recognised or could not be listed. A null sub-folder opens the
  // top level.
  virtual int OpenArchive(const QString& path, const QString* subFolder, bool addToHistory) = 0;
  // File Open with the file dialog; true when an archive was opened.
  virtual bool OpenArchiveWithDialog() = 0;

  // The archive of the active archive window; empty without one.
  virtual std::string ActiveArchivePath() const = 0;

  // The text of the status bar's first pane.
  virtual void ShowStatusText(const QString& text) = 0;

  // The bracket every archive window's operation runs in, and a long fill of a list besides: while it
  // is open, commands and input ask the stop question instead of acting.
  virtual COperationBracket& Operation() = 0;
  // The active archive window's stop prompt: IDYES when the user asked to stop, IDNO otherwise (also
  // when no archive window is active).
  virtual int AskStopCurrentOperation() = 0;
  // The stop question before a command while an operation runs; true when the command is dropped.
  bool DroppedForRunningOperation(StopPolicy policy) {
    return ::DroppedForRunningOperation(policy, Operation().Running(), [this] { return AskStopCurrentOperation(); });
  }

  // The program's one options store.
  virtual COptionsStore* Options() = 0;
};

// What the frame gives an archive window when it makes it; the window keeps it for its life.
struct ArchiveWindowServices {
  IMainFrameServices* frame = nullptr;
  // The engine of the formats beside ZIP and JAR; null: only those two.
  IArchiveEngine* engine = nullptr;
  // Where the self-extractor stubs are; empty: the program folder's "Skins".
  QString skinsFolder;
  // Whether an archive's path lies on a read-only file system (tests stand in for a read-only mount).
  bool (*onReadOnlyFileSystem)(const std::string& path) = OnReadOnlyFileSystem;
};
