// The MDI child frames of the main window that carry a tab colour, and the start page's frame.
#pragma once

#include "platform/ui/tab_colours.h"

class CMDIChildWndEx : public TabColouredSubWindow {
  Q_OBJECT
 public:
  explicit CMDIChildWndEx(QWidget* parent = nullptr) : TabColouredSubWindow(parent) {}

  // Commands 416 to 425 pick a palette colour; those past the eighth colour change nothing.
  bool OnTabColourCommand(int commandId) {
    if (commandId < 416 || commandId > 425) return false;
    return SetTabColour(tab_colours::kFirst + static_cast<std::uint32_t>(commandId - 416));
  }
};

class CStartPrjViewFrame : public CMDIChildWndEx {
  Q_OBJECT
 public:
  explicit CStartPrjViewFrame(QWidget* parent = nullptr) : CMDIChildWndEx(parent) {}
};
