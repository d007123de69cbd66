// What an archive window's widgets ask of the main frame beside its controller's services
// (IMainFrameServices): the members' context menu and the window that owns the dialogs. The frame
// hands it to each archive window it makes; null, as for a window made alone, shows no menu.
#pragma once

class QWidget;

class IMainFrameWidgets {
 public:
  virtual ~IMainFrameWidgets() = default;

  // The context menu of a menu resource at the cursor, its commands routed through the main frame;
  // defaultCommand 0 for none. source is the list or tree that asked.
  static constexpr int kArchiveListMenu = 1713;  // the members' menu of the list and the folder tree
  virtual void ShowContextMenu(QWidget* source, int menuId, int defaultCommand) = 0;
  // The main window, as parent of the operations' progress windows.
  virtual QWidget* Window() = 0;
};
