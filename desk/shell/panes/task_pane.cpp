/*
 * Draws the task pane and turns its rows into commands. A static table describes the groups and
 * rows; OnInitialUpdate copies it into the list's CTaskGroups, and from then on the list box works
 * with row numbers only, for drawing, hit testing and activation. A click on a header toggles the
 * group and has its state saved, while a click on an entry sends the entry's number to the pane.
 * The pane first looks for a frame command behind that number and otherwise opens a web page or
 * the help itself.
 */
#include "desk/shell/panes/task_pane.h"

#include <QKeyEvent>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QScrollBar>
#include <QVBoxLayout>

#include "common/utility/maker_links.h"
#include "common/settings/options_store.h"
#include "common/ui/widgets/gradient_background.h"
#include "desk/commands/desk_command_looks.h"
#include "platform/ui/colour_scheme.h"
#include "platform/ui/html_view.h"
#include "platform/ui/settings_store.h"
#include "platform/ui/system_colours.h"
#include "platform/ui/theme_icons.h"

using parvel_ui::ToQColor;

namespace {

// Pixels left free at both sides of a row and above a header. Drawing and hit testing both use it,
// so the area that reacts is the area that is seen.
constexpr int kInset = 12;

using C = DeskCommand;

// A row that runs a command of the main frame shows that command's picture; the pane's own rows
// (the web pages, the online help) have pictures of their own.
struct TaskRowSpec {
  const char* text;
  // The pane's own number for the row, not a frame command id; FrameCommandOf translates it.
  int command;
  C frameCommand;  // the main frame's command the row runs; None for the pane's own
  DeskPicture own = {};
};

struct TaskGroupSpec {
  // Also the key by which SaveOpenState finds the group again, so it must be unique in the table.
  const char* name;
  bool special;
  // Gives the stored open state, and through its fallback the state for a first run.
  const NumberSetting& openState;
  std::vector<TaskRowSpec> rows;
};

using Pane = CTaskPaneResizeFormView;

// The order here is the order on screen. Row numbers must differ even where two rows run the same
// command, as 258 and 265 do, because FrameCommandOf stops at the first match.
const std::vector<TaskGroupSpec>& TaskTable() {
  static const std::vector<TaskGroupSpec> table = {
      {"Start Here",
       true,
       Pane::kGroupStates[0],
       {{"New ZIP", 256, C::NewZip}, {"Open ZIP", 257, C::OpenZip}, {"ZIP Wizard", 258, C::WizardNew}}},
      {"ZIP Operations",
       false,
       Pane::kGroupStates[1],
       {{"Add Files", 259, C::AddFiles},
        {"UnZIP Files", 260, C::ExtractFiles},
        {"Test ZIP", 261, C::TestZip},
        {"Delete Files", 262, C::DeleteFiles},
        {"View File", 263, C::ViewFile},
        {"ZIP Info", 264, C::Information}}},
      {"Parvel Tools",
       false,
       Pane::kGroupStates[2],
       {{"Wizard Ostrel", 265, C::WizardNew}, {"Search Files", 272, C::BatchTool}}},
      {"Support",
       false,
       Pane::kGroupStates[3],
       {{"Online Support", 275, C::None, {"help-faq", QStyle::SP_MessageBoxQuestion}},
        {"Home Product Page", 276, C::None, {"go-home", QStyle::SP_DirHomeIcon}},
        {"More Downloads", 277, C::None, {"folder-download", QStyle::SP_ArrowDown}}}},
      {"Help",
       false,
       Pane::kGroupStates[4],
       {{"Contents", 278, C::HelpTopics},
        {"Online Help", 279, C::None, {"help-browser", QStyle::SP_TitleBarContextHelpButton}}}},
  };
  return table;
}

// Every frame command the pane runs has its picture among the commands' looks.
const DeskPicture& PictureOf(const TaskRowSpec& row) {
  return row.frameCommand == C::None ? row.own : DeskCommandLookOf(CommandId(row.frameCommand))->picture;
}

QIcon TaskIcon(const std::string& name) {
  // An entry keeps only the name of its icon, so the full picture with its fallback is looked up
  // in the table again. An unknown name gives an empty icon, which paints nothing.
  for (const TaskGroupSpec& group : TaskTable())
    for (const TaskRowSpec& row : group.rows)
      if (name == PictureOf(row).icon) return PictureIcon(PictureOf(row));
  return QIcon();
}

QFont TaskFont(int weight, bool underline) {
  QFont font(QStringLiteral("Tahoma"));
  // Where Tahoma is not installed, the hint asks for another sans serif font.
  font.setStyleHint(QFont::SansSerif);
  font.setPointSize(8);
  font.setWeight(static_cast<QFont::Weight>(weight));
  font.setUnderline(underline);
  return font;
}

// A round button with a double chevron: up while the group is open, down while it is closed.
void DrawChevron(QPainter& painter, const QRect& box, bool open, const QColor& ring, const QColor& arrow) {
  // The caller goes on painting with the same painter, so its pen, brush and antialiasing are put
  // back at the end.
  painter.save();
  painter.setRenderHint(QPainter::Antialiasing);
  const QRectF circle = QRectF(box).adjusted(1.5, 1.5, -1.5, -2.5);
  painter.setPen(QPen(ring, 1));
  painter.setBrush(QColor(255, 255, 255, 220));
  painter.drawEllipse(circle);
  painter.setPen(QPen(arrow, 1.6));
  const QPointF centre = circle.center();
  for (double shift : {-2.5, 1.5}) {
    const double y = centre.y() + (open ? shift : -shift);
    // The y axis points down. When open, the ends of each line lie at y + 1 and the middle at y -
    // 1, so the arrow points up; when closed the signs turn round.
    const double tip = open ? -2.0 : 2.0;
    painter.drawLine(QPointF(centre.x() - 3.5, y - tip / 2), QPointF(centre.x(), y + tip / 2));
    painter.drawLine(QPointF(centre.x(), y + tip / 2), QPointF(centre.x() + 3.5, y - tip / 2));
  }
  painter.restore();
}

}  // namespace

CTaskListBox::CTaskListBox(QWidget* parent)
    : QAbstractScrollArea(parent),
      m_normal(TaskFont(400, false)),
      m_bold(TaskFont(700, false)),
      m_underlined(TaskFont(400, true)) {
  setObjectName(QStringLiteral("taskList"));
  setFrameShape(QFrame::NoFrame);
  setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  // Without tracking, move events would come only while a button is held, and rows would not light
  // up under the pointer.
  viewport()->setMouseTracking(true);
  setFocusPolicy(Qt::StrongFocus);
  SetTheme(0);
}

void CTaskListBox::SetTheme(int theme) {
  // The colours are worked out here once and kept, so a change of the colour scheme shows only
  // after SetTheme is called again.
  m_colours = TaskPaneColoursFor(theme, parvel_ui::CurrentColourScheme(),
                                 parvel_ui::GetSysColour(parvel_ui::SysColour::BtnFace),
                                 parvel_ui::GetSysColour(parvel_ui::SysColour::Window));
  viewport()->update();
}

// Has to follow every change of the groups, also one made through Groups(), because the scroll
// range and the hovered row depend on the number of rows.
void CTaskListBox::RowsChanged() {
  int total = 0;
  for (int row = 0; row < m_groups.RowCount(); ++row) total += m_groups.RowHeight(row);
  // Five closed groups are 5 * 37 = 185 pixels high; in a viewport of 100 the bar runs from 0 to
  // 85. When all rows fit, the range is 0 to 0.
  verticalScrollBar()->setRange(0, std::max(0, total - viewport()->height()));
  verticalScrollBar()->setPageStep(viewport()->height());
  verticalScrollBar()->setSingleStep(CTaskGroups::kEntryHeight);
  if (m_hovered >= m_groups.RowCount()) m_hovered = -1;
  viewport()->update();
}

void CTaskListBox::resizeEvent(QResizeEvent* event) {
  QAbstractScrollArea::resizeEvent(event);
  RowsChanged();
}

QRect CTaskListBox::RowRect(int row) const {
  // Scrolling moves the rows up, so a row above the visible part has a negative top. Unscrolled,
  // row 2 of an open first group starts at 37 + 25 = 62.
  int top = -verticalScrollBar()->value();
  for (int i = 0; i < row; ++i) top += m_groups.RowHeight(i);
  return QRect(0, top, viewport()->width(), m_groups.RowHeight(row));
}

int CTaskListBox::HitTest(const QPoint& point) const {
  for (int row = 0; row < m_groups.RowCount(); ++row) {
    const QRect rect = RowRect(row);
    // The gap of 12 pixels above a header belongs to its row but does not react, which leaves a
    // band of 25 pixels, the height of an entry.
    const QRect live =
        m_groups.IsHeader(row) ? rect.adjusted(kInset, kInset, -kInset, 0) : rect.adjusted(kInset, 0, -kInset, 0);
    if (live.contains(point)) return row;
  }
  return -1;
}

void CTaskListBox::ActivateRow(int row) {
  const TaskGroup* group = m_groups.GroupOfRow(row);
  if (!group) return;
  // Remembered for the space bar. Toggling a group does not move its own header, so pressing Space
  // again turns the same group back.
  m_selected = row;
  if (const TaskEntry* entry = m_groups.EntryOfRow(row)) {
    emit taskCommand(entry->command);
    return;
  }
  const bool open = !group->expanded;
  const QString name = QString::fromStdString(group->name);
  m_groups.SetGroupExpanded(group->name, open);
  // The rows are brought up to date before the signal, so a receiver finds the list in its new
  // state.
  RowsChanged();
  emit groupToggled(name, open);
}

void CTaskListBox::SetHovered(int row) {
  // Most moves stay within one row, and this spares them a repaint.
  if (row == m_hovered) return;
  m_hovered = row;
  viewport()->setCursor(row >= 0 ? Qt::PointingHandCursor : Qt::ArrowCursor);
  viewport()->update();
}

void CTaskListBox::mouseMoveEvent(QMouseEvent* event) { SetHovered(HitTest(event->position().toPoint())); }

void CTaskListBox::leaveEvent(QEvent* event) {
  // No move event comes once the pointer is outside, so the highlight is cleared here.
  SetHovered(-1);
  QAbstractScrollArea::leaveEvent(event);
}

void CTaskListBox::mousePressEvent(QMouseEvent* event) {
  // A press beside the rows stores -1, which no release can match.
  if (event->button() == Qt::LeftButton) m_pressed = HitTest(event->position().toPoint());
  setFocus(Qt::MouseFocusReason);
}

void CTaskListBox::mouseReleaseEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) return;
  const int row = HitTest(event->position().toPoint());
  const int pressed = m_pressed;
  // Cleared before the row is activated, so each press counts for one release at most.
  m_pressed = -1;
  // Pressed on one row and released on another: nothing.
  if (row >= 0 && row == pressed) ActivateRow(row);
}

void CTaskListBox::keyPressEvent(QKeyEvent* event) {
  // Nothing is selected until a row has been clicked once; until then the key goes on to the base
  // class.
  if (event->key() == Qt::Key_Space && m_selected >= 0) {
    ActivateRow(m_selected);
    return;
  }
  QAbstractScrollArea::keyPressEvent(event);
}

void CTaskListBox::paintEvent(QPaintEvent*) {
  QPainter painter(viewport());
  // The gradient spans the viewport, not the rows, so the background stands still while the rows
  // scroll over it.
  QLinearGradient background(0, 0, 0, viewport()->height());
  background.setColorAt(0, ToQColor(m_colours.backgroundTop));
  background.setColorAt(1, ToQColor(m_colours.backgroundBottom));
  painter.fillRect(viewport()->rect(), background);
  for (int row = 0; row < m_groups.RowCount(); ++row) {
    const QRect rect = RowRect(row);
    // Rows wholly outside the viewport are skipped, but the loop runs on, as each row's place is
    // worked out on its own.
    if (rect.bottom() < 0 || rect.top() > viewport()->height()) continue;
    if (m_groups.IsHeader(row))
      DrawHeader(painter, row, rect);
    else
      DrawEntry(painter, row, rect);
  }
}

void CTaskListBox::DrawHeader(QPainter& painter, int row, const QRect& rect) {
  // The group is used without a null check: paintEvent passes only rows below RowCount.
  const TaskGroup& group = *m_groups.GroupOfRow(row);
  const QRect band = rect.adjusted(kInset, kInset, -kInset, 0);
  const QColor start = ToQColor(group.special ? m_colours.specialHeaderStart : m_colours.headerStart);
  const QColor end = ToQColor(group.special ? m_colours.specialHeaderEnd : m_colours.headerEnd);
  QLinearGradient gradient(band.left(), 0, band.right(), 0);
  gradient.setColorAt(0, start);
  gradient.setColorAt(1, end);
  // Rounded top corners, square bottom.
  QPainterPath path;
  // QRect's right() and bottom() name the last pixel inside, one short of the edge: a band at 12
  // with a width of 100 has right() 111 but ends at 112. The path follows the edge, hence the + 1.
  path.moveTo(band.left(), band.bottom() + 1);
  path.lineTo(band.left(), band.top() + 2);
  path.quadTo(band.left(), band.top(), band.left() + 2, band.top());
  path.lineTo(band.right() - 1, band.top());
  path.quadTo(band.right() + 1, band.top(), band.right() + 1, band.top() + 2);
  path.lineTo(band.right() + 1, band.bottom() + 1);
  path.closeSubpath();
  painter.fillPath(path, gradient);

  const bool hovered = row == m_hovered;
  const QColor text = ToQColor(hovered         ? m_colours.hoveredHeaderText
                               : group.special ? m_colours.specialHeaderText
                                               : m_colours.headerText);
  if (m_colours.chevrons) {
    // On the white button the arrows take the band's own dark colour.
    const QColor arrow = hovered ? text : ToQColor(group.special ? m_colours.specialHeaderStart : m_colours.headerText);
    // The button starts 23 pixels before the band's right edge and is 19 wide, which leaves 4
    // pixels beside it.
    DrawChevron(painter, QRect(band.right() + 1 - 23, band.top() + 1, 19, 20), group.expanded,
                ToQColor(m_colours.entryBorder).darker(hovered ? 140 : 120), arrow);
  }
  painter.setFont(m_bold);
  painter.setPen(text);
  // The text ends 26 pixels before the right side, so a long name does not run under the button.
  painter.drawText(band.adjusted(10, 0, -26, 0), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                   QString::fromStdString(group.name));
}

void CTaskListBox::DrawEntry(QPainter& painter, int row, const QRect& rect) {
  const TaskGroup& group = *m_groups.GroupOfRow(row);
  // An entry exists here because paintEvent sends header rows to DrawHeader.
  const TaskEntry& entry = *m_groups.EntryOfRow(row);
  const QRect inner = rect.adjusted(kInset, 0, -kInset, 0);
  painter.fillRect(inner, ToQColor(group.special ? m_colours.specialEntryBackground : m_colours.entryBackground));
  painter.setPen(ToQColor(m_colours.entryBorder));
  // Each row draws only its two sides and the last one adds the bottom, so the entries of a group
  // share one frame, with the header band as its top.
  painter.drawLine(inner.topLeft(), inner.bottomLeft());
  painter.drawLine(inner.topRight(), inner.bottomRight());
  if (m_groups.IsLastRowOfGroup(row)) painter.drawLine(inner.bottomLeft(), inner.bottomRight());

  TaskIcon(entry.icon).paint(&painter, QRect(inner.left() + 10, inner.top() + 6, 16, 16));
  const bool hovered = row == m_hovered;
  painter.setFont(hovered ? m_underlined : m_normal);
  painter.setPen(ToQColor(hovered ? m_colours.hoveredLink : m_colours.link));
  // The icon covers the pixels from 10 to 26, so the text at 30 starts 4 pixels after it.
  painter.drawText(inner.adjusted(30, 0, -2, 0), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                   QString::fromStdString(entry.text));
}

CTaskPaneResizeFormView::CTaskPaneResizeFormView(TaskPaneServices services, QWidget* parent)
    : QWidget(parent), m_services(std::move(services)), m_list(new CTaskListBox(this)) {
  setObjectName(QStringLiteral("taskPane"));
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(m_list);
  // The list knows nothing of frame commands or settings; it only reports, and the pane acts on
  // both signals.
  connect(m_list, &CTaskListBox::taskCommand, this, &CTaskPaneResizeFormView::OnTaskCommand);
  connect(m_list, &CTaskListBox::groupToggled, this, &CTaskPaneResizeFormView::SaveOpenState);
}

void CTaskPaneResizeFormView::OnInitialUpdate() {
  // A second run would add every entry again: AddGroup refuses a known name, but AddEntry does not
  // look for duplicates.
  if (m_initialised) return;
  m_initialised = true;
  m_list->SetTheme(kThemeSetting.Read(parvel_ui::ProfileKey()));
  const bool firstRun = COptionsStore::Runtimes() == 0;
  CTaskGroups& groups = m_list->Groups();
  for (const TaskGroupSpec& group : TaskTable()) {
    // The group is still closed while its entries are added, so they take no rows yet;
    // SetGroupExpanded then puts in all of them at once.
    groups.AddGroup(group.name, group.special);
    for (const TaskRowSpec& row : group.rows) groups.AddEntry(group.name, row.text, row.command, PictureOf(row).icon);
    // On a first run the stored state is not read at all.
    const int open = firstRun ? group.openState.fallback : group.openState.Read(parvel_ui::ProfileKey());
    groups.SetGroupExpanded(group.name, open != 0);
  }
  // The groups were filled directly, past the list box, so it has to be told.
  m_list->RowsChanged();
}

void CTaskPaneResizeFormView::SaveOpenState(const QString& name, bool expanded) {
  // Each change is kept at once, so the states survive however the program ends.
  for (const TaskGroupSpec& group : TaskTable())
    if (name == QLatin1String(group.name)) group.openState.Write(parvel_ui::ProfileKey(), expanded ? 1 : 0);
}

// A result of 0 means that no frame command stands behind the number, and OnTaskCommand relies on
// that for the pane's own rows. For example, 256 gives the id of NewZip.
int CTaskPaneResizeFormView::FrameCommandOf(int taskCommand) {
  for (const TaskGroupSpec& group : TaskTable())
    for (const TaskRowSpec& row : group.rows)
      if (row.command == taskCommand) return CommandId(row.frameCommand);
  return 0;
}

void CTaskPaneResizeFormView::OnTaskCommand(int command) {
  if (const int frameCommand = FrameCommandOf(command)) {
    if (m_services.runFrameCommand) m_services.runFrameCommand(frameCommand);
    return;
  }
  // These numbers must match the rows of TaskTable that have C::None; any other number is ignored.
  switch (command) {
    case 275:
      parvel_ui::OpenOnDesktop(QUrl(QString::fromLatin1(kMakerSupportPage)));
      break;
    case 276:
      parvel_ui::OpenOnDesktop(QUrl(QString::fromLatin1(kMakerProductsPage)));
      break;
    case 277:
      parvel_ui::OpenOnDesktop(QUrl(QString::fromLatin1(kMakerDownloadsPage)));
      break;
    case 279:
      if (m_services.showHelpIndex) m_services.showHelpIndex();
      break;
    default:
      break;
  }
}

QWidget* CTaskPaneHost::CreateContent() {
  // The host is the view's parent and so deletes it; m_view is only a way to reach it.
  m_view = new CTaskPaneResizeFormView(m_services, this);
  // The groups are filled before the view is handed over, so it is never shown without its rows.
  m_view->OnInitialUpdate();
  return m_view;
}
