/*
 * Hands out tab colour values in a cycle and paints the tabs of an MDI area with them. A
 * TabColouredSubWindow takes its value from the shared counter when constructed; InstallTabColours
 * gives the area's tab bar a style that, at each tab's painting, finds the sub-window behind the
 * tab and looks up its colour.
 */
#include "platform/ui/tab_colours.h"

#include <QMdiArea>
#include <QPainter>
#include <QProxyStyle>
#include <QStyleOptionTab>
#include <QTabBar>

namespace {

// Stays within kFirst to kLast, since both functions that change it keep it there.
std::uint32_t g_next = tab_colours::kFirst;

// Soft tints that keep dark tab text readable.
constexpr QRgb kPalette[8] = {0xA8C8F0, 0xF0D080, 0xB8E0A0, 0xF0B0B0, 0xD0B8F0, 0xA0E0E0, 0xF0C8A0, 0xD8D8D8};

// Paints the tab shape in the colour of the sub-window behind the tab; the area keeps its tabs in the
// order of its sub-window list.
class TabColourStyle : public QProxyStyle {
 public:
  explicit TabColourStyle(QMdiArea* area) : m_area(area) {}

  void drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                   const QWidget* widget) const override {
    // The base style draws first, so the tint lies over its shape; the label is a separate element
    // drawn afterwards and stays on top.
    QProxyStyle::drawControl(element, option, painter, widget);
    if (element != CE_TabBarTabShape) return;
    const auto* bar = qobject_cast<const QTabBar*>(widget);
    if (!bar || !m_area) return;
    const int index = bar->tabAt(option->rect.center());
    // Tab index and list index have to agree, which is why InstallTabColours forbids moving tabs.
    const QList<QMdiSubWindow*> windows = m_area->subWindowList();
    if (index < 0 || index >= windows.size()) return;
    const auto* child = qobject_cast<const TabColouredSubWindow*>(windows[index]);
    if (!child) return;
    QColor colour = tab_colours::ColourOf(child->TabColour());
    if (!colour.isValid()) return;
    const bool selected = option->state & State_Selected;
    // Tabs that are not selected let the base shape show through, at 150 of 255.
    colour.setAlpha(selected ? 255 : 150);
    // Leaves a border of two pixels at the left, top and right: a tab of 100 by 30 gets a fill of
    // 96 by 28.
    painter->fillRect(option->rect.adjusted(2, 2, -2, 0), colour);
  }

 private:
  QMdiArea* m_area;
};

}  // namespace

namespace tab_colours {

std::uint32_t TakeNext() {
  const std::uint32_t value = g_next;
  g_next = value >= kLast ? kFirst : value + 1;
  return value;
}

void ResetCounter() { g_next = kFirst; }

QColor ColourOf(std::uint32_t value) {
  // Keeps the table index below within 0 to 7.
  if (value < kFirst || value > kLast) return {};
  return QColor::fromRgb(kPalette[value - kFirst]);
}

}  // namespace tab_colours

TabColouredSubWindow::TabColouredSubWindow(QWidget* parent)
    : QMdiSubWindow(parent), m_tabColour(tab_colours::TakeNext()) {}

bool TabColouredSubWindow::SetTabColour(std::uint32_t value) {
  if (!tab_colours::ColourOf(value).isValid()) return false;
  m_tabColour = value;
  update();
  return true;
}

void InstallTabColours(QMdiArea* area) {
  // Has to come first: switching to tabs creates the tab bar that the search below looks for.
  area->setViewMode(QMdiArea::TabbedView);
  area->setTabsMovable(false);
  auto* style = new TabColourStyle(area);
  // A widget does not own the style set on it, so the area is made its parent and deletes it.
  style->setParent(area);
  for (QTabBar* bar : area->findChildren<QTabBar*>(Qt::FindDirectChildrenOnly)) bar->setStyle(style);
}
