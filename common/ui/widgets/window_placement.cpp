/*
 * Turns a window's state and rectangle into a record, the record into text, and writes that text
 * under a section and value name. The section depends on the template id and the value name on the
 * screen's dpi, so each resolution has a placement of its own.
 */
#include "common/ui/widgets/window_placement.h"

#include <QScreen>
#include <QWidget>

#include <cstdio>

#include "common/settings/settings_binding.h"
#include "platform/ui/settings_store.h"

std::string PlacementSection(int templateId) {
  char text[16];
  // Template id 3100 gives "C1C".
  std::snprintf(text, sizeof text, "%X", static_cast<unsigned>(templateId));
  return text;
}

std::string PlacementValueName(int dotsPerInch) {
  char text[24];
  // 96 dots per inch gives "WP0096".
  std::snprintf(text, sizeof text, "WP%04d", dotsPerInch);
  return text;
}

std::string PlacementText(const WindowPlacementRecord& r) {
  std::string text;
  // The order is the stored format, with top before left. A default record reads
  // "44;0;1;-1;-1;-1;-1;0;0;0;0".
  for (const int number :
       {r.length, r.flags, r.showCommand, r.maxX, r.maxY, r.minX, r.minY, r.top, r.left, r.bottom, r.right}) {
    if (!text.empty()) text += ';';
    text += std::to_string(number);
  }
  return text;
}

WindowPlacementRecord PlacementOf(const QWidget& window) {
  WindowPlacementRecord record;
  record.showCommand = window.isMaximized() ? 3 : window.isMinimized() ? 2 : 1;
  // A maximised or minimised window gives the rectangle it would return to, not the one it has
  // now.
  const QRect normal = window.isMaximized() || window.isMinimized() ? window.normalGeometry() : window.frameGeometry();
  record.top = normal.top();
  record.left = normal.left();
  // QRect::bottom() is one less than top plus height, so the edge is computed: top 10 and height
  // 100 give 110.
  record.bottom = normal.top() + normal.height();
  record.right = normal.left() + normal.width();
  return record;
}

bool SaveWindowPlacement(const QWidget& window, int templateId) {
  const QScreen* screen = window.screen();
  const int dpi = screen ? static_cast<int>(screen->logicalDotsPerInchY() + 0.5) : 96;
  const std::string section = PlacementSection(templateId);
  const std::string name = PlacementValueName(dpi);
  return TextSetting{section, name, ""}.Write(parvel_ui::ProfileKey(), PlacementText(PlacementOf(window)));
}
