// The window placement a gradient dialog leaves in the program's profile when it is destroyed: section
// "%X" of its template id, value "WP%04d" of the screen's vertical dots per inch, and eleven numbers
// separated by ";" (length, flags, show command, maximised x and y, minimised x and y, then the normal
// rectangle's top, left, bottom and right).
#pragma once

#include <string>

struct WindowPlacementRecord {
  int length = 44;  // the size of the placement record, as the value has always carried it
  int flags = 0;
  int showCommand = 1;  // 1 normal, 2 minimised, 3 maximised
  int maxX = -1, maxY = -1;
  int minX = -1, minY = -1;
  int top = 0, left = 0, bottom = 0, right = 0;
};

std::string PlacementSection(int templateId);
std::string PlacementValueName(int dotsPerInch);
std::string PlacementText(const WindowPlacementRecord& record);

class QWidget;
// The placement of a top-level window as the record gives it.
WindowPlacementRecord PlacementOf(const QWidget& window);
// Writes the window's placement under its template's section; false when the store refused.
bool SaveWindowPlacement(const QWidget& window, int templateId);
