/*
 * Builds the docking panes with their own captions and fills each one late. CreatePane makes the
 * dock and stores a factory for its contents; the first time the pane becomes visible, MakeContent
 * takes the factory out and runs it. The caption's float and close buttons act on the dock
 * directly, while the information button is passed on as the manager's aboutRequested signal.
 * Listeners learn of shown and closed panes through panesChanged.
 */
#include "batch/batch_pane_manager.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QDockWidget>
#include <QHBoxLayout>
#include <QLabel>
#include <QMainWindow>
#include <QMenu>
#include <QPainter>

#include "common/ui/looks/skin_docking_theme.h"
#include "platform/ui/paint_manager.h"

namespace {

// Null when the application's style is not a PaintManager; the button then paints from the
// palette. It is looked up at every paint, so a change of look needs no notice here.
const parvel_ui::DockingTheme* CurrentDockingTheme() {
  const auto* look = qobject_cast<const parvel_ui::PaintManager*>(QApplication::style());
  return look ? look->Docking() : nullptr;
}

}  // namespace

CPaneCaptionButton::CPaneCaptionButton(int buttonId, Glyph glyph, QWidget* parent)
    : QAbstractButton(parent), m_id(buttonId), m_glyph(glyph) {
  // A click on a caption button leaves the keyboard focus where it was.
  setFocusPolicy(Qt::NoFocus);
  setToolTip(glyph == kInfo ? tr("About") : glyph == kFloat ? tr("Float") : tr("Close"));
}

void CPaneCaptionButton::enterEvent(QEnterEvent* event) {
  m_hot = true;
  update();
  QAbstractButton::enterEvent(event);
}

void CPaneCaptionButton::leaveEvent(QEvent* event) {
  m_hot = false;
  update();
  QAbstractButton::leaveEvent(event);
}

void CPaneCaptionButton::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  // Only a starting colour: the theme gets a pointer to it and can replace it before the glyph is
  // drawn.
  QColor glyph = palette().color(QPalette::ButtonText);
  const QRect area = rect();
  if (const parvel_ui::DockingTheme* theme = CurrentDockingTheme()) {
    // The theme draws the frame, and the question mark of the information button itself.
    theme->DrawCaptionButton(painter, area, m_id, isDown(), m_hot, &glyph);
    if (m_glyph == kInfo) return;
  } else if (isDown() || m_hot) {
    // Pressed wins over hovered, and the fill stays one pixel inside the edge.
    painter.fillRect(area.adjusted(1, 1, -1, -1), palette().color(isDown() ? QPalette::Dark : QPalette::Midlight));
  }
  painter.setPen(glyph);
  const QPoint centre = area.center();
  switch (m_glyph) {
    case kInfo:
      // Drawn twice, one pixel apart, which makes the strokes of the question mark two pixels
      // wide.
      for (const int x : {centre.x() - 2, centre.x() - 1}) {
        const std::vector<QPoint> points = CSkinDockingTheme::QuestionMarkPoints(x, centre.y() - 1);
        painter.drawPolyline(points.data(), static_cast<int>(points.size()));
        painter.drawPoint(x + 1, centre.y() + 3);
      }
      break;
    case kFloat:
      painter.drawRect(centre.x() - 3, centre.y() - 3, 6, 6);
      // A second line under the top edge thickens it, so the square looks like a small window with
      // a title bar.
      painter.drawLine(centre.x() - 3, centre.y() - 2, centre.x() + 3, centre.y() - 2);
      break;
    case kClose:
      painter.drawLine(centre.x() - 3, centre.y() - 3, centre.x() + 3, centre.y() + 3);
      painter.drawLine(centre.x() - 3, centre.y() + 3, centre.x() + 3, centre.y() - 3);
      break;
  }
}

CBatchPaneCaption::CBatchPaneCaption(QDockWidget* pane, CBatchPaneManager* manager)
    : QWidget(pane), m_pane(pane), m_manager(manager) {
  auto* layout = new QHBoxLayout(this);
  layout->setContentsMargins(4, 2, 2, 2);
  layout->setSpacing(1);
  m_title = new QLabel(pane->windowTitle(), this);
  // The stretch of 1 gives the title all spare width and keeps the buttons at the right end.
  layout->addWidget(m_title, 1);
  m_info = new CPaneCaptionButton(kPaneInfoButtonId, CPaneCaptionButton::kInfo, this);
  auto* floatButton = new CPaneCaptionButton(0, CPaneCaptionButton::kFloat, this);
  auto* close = new CPaneCaptionButton(0, CPaneCaptionButton::kClose, this);
  for (QWidget* button :
       {static_cast<QWidget*>(m_info), static_cast<QWidget*>(floatButton), static_cast<QWidget*>(close)})
    layout->addWidget(button);
  connect(m_info, &QAbstractButton::clicked, manager, &CBatchPaneManager::aboutRequested);
  connect(floatButton, &QAbstractButton::clicked, pane, [pane] { pane->setFloating(!pane->isFloating()); });
  // Closing only hides the dock, so its contents are still there when it is shown again.
  connect(close, &QAbstractButton::clicked, pane, &QDockWidget::close);
  connect(pane, &QDockWidget::topLevelChanged, this, [this](bool floating) { m_info->setVisible(!floating); });
  connect(pane, &QDockWidget::windowTitleChanged, m_title, &QLabel::setText);
}

void CBatchPaneCaption::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  const auto* look = qobject_cast<const parvel_ui::PaintManager*>(QApplication::style());
  painter.fillRect(rect(), look ? look->EntryColour(parvel_ui::kEntryFace) : palette().color(QPalette::Button));
}

void CBatchPaneCaption::contextMenuEvent(QContextMenuEvent* event) {
  if (!m_pane->isFloating()) {
    // The base class ignores the event, so for a docked pane it travels on to the parent widgets.
    QWidget::contextMenuEvent(event);
    return;
  }
  QMenu menu(this);
  m_manager->FillPaneMenu(&menu);
  menu.exec(event->globalPos());
}

void CBatchPaneCaption::mouseDoubleClickEvent(QMouseEvent*) { m_pane->setFloating(!m_pane->isFloating()); }

CBatchPaneManager::CBatchPaneManager(QMainWindow* frame) : QObject(frame), m_frame(frame) {}

// Each id must be used once: a second pane with the same id would replace the first in m_panes
// while m_order listed the id twice.
QDockWidget* CBatchPaneManager::CreatePane(int id, const QString& title, Qt::DockWidgetArea area, int extent,
                                           ContentFactory make) {
  auto* pane = new QDockWidget(title, m_frame);
  // QMainWindow saves and restores its layout by object name, such as "pane21446", so changing
  // this form would lose stored positions.
  pane->setObjectName(QStringLiteral("pane%1").arg(id));
  pane->setTitleBarWidget(new CBatchPaneCaption(pane, this));
  m_frame->addDockWidget(area, pane);
  // The extent is a height for panes at the top or bottom and a width for those at the sides.
  const bool across = area == Qt::TopDockWidgetArea || area == Qt::BottomDockWidgetArea;
  m_frame->resizeDocks({pane}, {extent}, across ? Qt::Vertical : Qt::Horizontal);
  m_panes.insert(id, pane);
  m_factories.insert(id, std::move(make));
  m_order.append(id);
  connect(pane, &QDockWidget::visibilityChanged, this, [this, id](bool visible) {
    if (visible) MakeContent(id);
    emit panesChanged();
  });
  return pane;
}

void CBatchPaneManager::MakeContent(int id) {
  QDockWidget* pane = m_panes.value(id);
  // Contents are made once; later calls end here.
  if (!pane || pane->widget()) return;
  // The factory is removed before it runs, so a nested call while it is working finds an empty one
  // and makes no second widget. An unknown id also yields an empty function, hence the test before
  // the call.
  ContentFactory make = m_factories.take(id);
  QWidget* content = make ? make() : nullptr;
  if (!content) return;
  pane->setWidget(content);
}

bool CBatchPaneManager::IsShown(int id) const {
  const QDockWidget* pane = m_panes.value(id);
  // isHidden rather than isVisible, because the latter is also false while the main window itself
  // is not on the screen.
  return pane && !pane->isHidden();
}

void CBatchPaneManager::ShowPane(int id) {
  QDockWidget* pane = m_panes.value(id);
  if (!pane) return;
  pane->show();
  pane->raise();
  // Called directly as well, so the contents exist on return even if no visibility signal has come
  // yet. If the signal came first, this does nothing.
  MakeContent(id);
  emit panesChanged();
}

void CBatchPaneManager::TogglePane(int id) {
  QDockWidget* pane = m_panes.value(id);
  if (!pane) return;
  if (pane->isHidden())
    ShowPane(id);
  else
    pane->close();
  // One toggle can emit panesChanged several times, from the visibility signal, from ShowPane and
  // from here, so listeners must bear repeats.
  emit panesChanged();
}

void CBatchPaneManager::FocusNextPane(bool forward) {
  QList<QDockWidget*> shown;
  // Panes are visited in the order they were created; those without contents are passed over, as
  // they have nothing to focus.
  for (int id : m_order)
    if (IsShown(id) && m_panes[id]->widget()) shown.append(m_panes[id]);
  if (shown.isEmpty()) return;
  int current = -1;
  for (int i = 0; i < shown.size(); ++i)
    if (shown[i]->isAncestorOf(QApplication::focusWidget())) current = i;
  const int count = static_cast<int>(shown.size());
  // Going back adds count - 1 instead of subtracting 1, which keeps the remainder from turning
  // negative: with three panes, back from 0 gives (0 + 2) % 3 = 2. When no pane has the focus,
  // forward starts at the first and back at the last.
  const int next = current < 0 ? (forward ? 0 : count - 1) : (current + (forward ? 1 : count - 1)) % count;
  shown[next]->widget()->setFocus(Qt::ShortcutFocusReason);
}

void CBatchPaneManager::FillPaneMenu(QMenu* menu) {
  // Panes already shown are listed too; choosing one brings it to the front.
  for (int id : m_order) menu->addAction(m_panes[id]->windowTitle(), this, [this, id] { ShowPane(id); });
}
