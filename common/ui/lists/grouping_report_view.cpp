/*
 * Puts CGroupingProxyModel between a list's rows and the view, and turns clicks, keys, menu
 * commands and header drags into changes of the grouping. Commands that regroup change m_rules and
 * then call ApplyGrouping, which carries the rules and the header's sort to the proxy and the box;
 * a change to m_rules without that call reaches neither. Collapsing and expanding go straight to
 * the proxy. Painting and input first ask the proxy whether a row is a group row and otherwise
 * leave it to ReportView. View rows and list rows differ while grouped, so ReportRow, ViewIndex
 * and SelectedReportRows translate between them.
 */
#include "common/ui/lists/grouping_report_view.h"

#include <QActionGroup>
#include <QApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMenu>
#include <QPainter>

#include <algorithm>

namespace {

// Width in pixels of the expand sign and also the indent step per group level; painting and the
// hit test in mousePressEvent both build on it.
constexpr int kGlyphWidth = 16;

}  // namespace

// The proxy becomes the view's model once and stays so; SetReportModel later only changes what
// stands behind it. Proxy and box are children of the view, which deletes them.
CGroupingReportView::CGroupingReportView(QWidget* parent)
    : ReportView(parent), m_grouping(new CGroupingProxyModel(this)), m_box(new CGroupByBox(this)) {
  setModel(m_grouping);
  // Hidden explicitly, since a child widget would otherwise appear together with its parent.
  // ApplyGrouping shows it when the rules ask for it.
  m_box->hide();
  connect(m_box, &CGroupByBox::moved, this, &CGroupingReportView::MoveGroupColumn);
  connect(m_box, &CGroupByBox::removed, this, &CGroupingReportView::RemoveGroupColumn);
  // The levels depend on the sort column and direction, so each change of the indicator derives
  // them anew.
  connect(header(), &QHeaderView::sortIndicatorChanged, this, [this] { ApplyGrouping(); });
  // Mouse events of a header arrive at its viewport, not at the header itself. A filter installed
  // later runs earlier, so InHeaderDrag sees them before the header acts on them.
  header()->viewport()->installEventFilter(this);
}

void CGroupingReportView::SetReportModel(QAbstractItemModel* rows) { m_grouping->setSourceModel(rows); }

// Never returns an empty text: the display text comes first, then the tooltip, then "(Icon)", so
// that each column has a readable entry in the menus, the box and the chooser.
QString CGroupingReportView::ColumnCaption(int column) const {
  const QAbstractItemModel* rows = m_grouping;
  QString caption = rows->headerData(column, Qt::Horizontal, Qt::DisplayRole).toString();
  if (caption.isEmpty()) caption = rows->headerData(column, Qt::Horizontal, Qt::ToolTipRole).toString();
  return caption.isEmpty() ? QStringLiteral("(Icon)") : caption;
}

// An index of another model, such as the list's own, gives -1 too: its row number would mean a
// different row here.
int CGroupingReportView::ReportRow(const QModelIndex& index) const {
  if (!index.isValid() || index.model() != m_grouping) return -1;
  return m_grouping->SourceRow(index.row());
}

// Gives an invalid index while the row lies under a collapsed group, so callers must check it
// before use.
QModelIndex CGroupingReportView::ViewIndex(int reportRow, int column) const {
  const int row = m_grouping->RowOfSource(reportRow);
  return row < 0 ? QModelIndex() : m_grouping->index(row, column);
}

std::vector<int> CGroupingReportView::SelectedReportRows() const {
  QModelIndexList rows = selectionModel()->selectedRows();
  // The selection model returns rows in the order of its selection ranges, not from top to bottom.
  // Sorting goes by shown row; the list rows that result need not ascend, as shown rows 2 and 5
  // may stand for list rows 7 and 1.
  std::sort(rows.begin(), rows.end(), [](const QModelIndex& a, const QModelIndex& b) { return a.row() < b.row(); });
  std::vector<int> result;
  result.reserve(rows.size());
  for (const QModelIndex& row : rows) {
    // A selected group row has no list row behind it and is left out, so the result can be shorter
    // than the selection.
    const int source = m_grouping->SourceRow(row.row());
    if (source >= 0) result.push_back(source);
  }
  return result;
}

// Brings the proxy and the box in line with m_rules and the header. It can be called at any time,
// as captions and visibility are touched only where they differ.
void CGroupingReportView::ApplyGrouping() {
  // A sort indicator the header does not show sorts nothing.
  const QHeaderView* head = header();
  const int sortColumn = head->isSortIndicatorShown() ? head->sortIndicatorSection() : -1;
  m_grouping->SetLevels(
      m_rules.Levels(sortColumn, head->sortIndicatorOrder() == Qt::DescendingOrder, m_ownArrangement));
  QStringList captions;
  for (int column : m_rules.GroupOrder()) captions << ColumnCaption(column);
  if (captions != m_box->Captions()) m_box->SetCaptions(captions);
  // Equal values mean a mismatch: hidden while the rules want it shown, or the reverse. isHidden
  // is used because isVisible would also be false while the view itself is not on screen.
  if (m_box->isHidden() == m_rules.BoxShown()) {
    m_box->setVisible(m_rules.BoxShown());
    // The box takes its space from the viewport, so showing or hiding it needs a new layout.
    updateGeometries();
  }
}

void CGroupingReportView::GroupByColumn(int column) {
  // The column may come from a menu or from a header drag; one out of range, or a moment when the
  // rules do not allow grouping by a field, changes nothing.
  if (!m_rules.GroupByFieldEnabled() || column < 0 || column >= m_grouping->columnCount()) return;
  m_rules.GroupByField(column);
  ApplyGrouping();
}

void CGroupingReportView::ToggleShowInGroups() {
  m_rules.ToggleShowInGroups();
  ApplyGrouping();
}

void CGroupingReportView::ToggleGroupByBox() {
  m_rules.ToggleBox();
  ApplyGrouping();
}

void CGroupingReportView::MoveGroupColumn(int from, int to) {
  m_rules.Move(from, to);
  ApplyGrouping();
}

// Takes a place in the group order, while the rules remove by column: with the order {4, 1},
// position 1 removes column 1 and position 0 removes column 4.
void CGroupingReportView::RemoveGroupColumn(int position) {
  const std::vector<int>& order = m_rules.GroupOrder();
  if (position < 0 || position >= static_cast<int>(order.size())) return;
  m_rules.Remove(order[position]);
  ApplyGrouping();
}

void CGroupingReportView::SetColumnHidden(int column, bool hidden) {
  header()->setSectionHidden(column, hidden);
  // The chooser exists only after its first opening, and the QPointer turns null if it is deleted.
  if (m_chooser) m_chooser->Refresh();
}

// The chooser is created at the first call and reused afterwards. Only a new one is placed, so
// later calls leave it where the user moved it.
void CGroupingReportView::ShowFieldChooser() {
  if (!m_chooser) {
    m_chooser = new CFieldChooser(
        header(), [this](int column) { return ColumnCaption(column); }, this);
    // Lines up the right edges of chooser and view: a view 500 wide and a chooser 200 wide give x
    // = 300. A view narrower than the chooser gives 0, so the left edges line up instead.
    m_chooser->move(mapToGlobal(QPoint(std::max(0, width() - m_chooser->width()), 0)));
  }
  m_chooser->Refresh();
  m_chooser->show();
  m_chooser->raise();
  m_chooser->activateWindow();
}

void CGroupingReportView::ExpandAllGroups(bool expand) { m_grouping->SetAllExpanded(expand); }

// Expects a view row that is a group row; the mouse handlers check this before they call it.
void CGroupingReportView::ToggleGroup(int row) { m_grouping->SetExpanded(row, !m_grouping->IsExpanded(row)); }

void CGroupingReportView::SetHeaderMenu(HeaderMenuTexts texts) {
  m_headerTexts = std::move(texts);
  header()->setContextMenuPolicy(Qt::CustomContextMenu);
  // A second call replaces the texts but must not connect again, or one right click would open the
  // menu twice.
  connect(header(), &QHeaderView::customContextMenuRequested, this, &CGroupingReportView::ShowHeaderMenu,
          Qt::UniqueConnection);
}

// The column is taken before the menu opens and is -1 off the sections. exec returns null when the
// menu is dismissed, and then no command runs.
void CGroupingReportView::ShowHeaderMenu(const QPoint& headerPoint) {
  const int column = header()->logicalIndexAt(headerPoint);
  std::unique_ptr<QMenu> menu = BuildHeaderMenu(column);
  if (QAction* chosen = menu->exec(header()->mapToGlobal(headerPoint)))
    RunHeaderCommand(chosen->data().toInt(), column);
}

// Each action carries its command number as data, which RunHeaderCommand decodes. Entries of a
// column add its index to a base: with 8 columns, "Arrange By" uses 100 to 107, "Show in groups"
// 108 and the column toggles 500 to 507. The caller owns the menu.
std::unique_ptr<QMenu> CGroupingReportView::BuildHeaderMenu(int column) {
  const HeaderMenuTexts& texts = m_headerTexts;
  auto menu = std::make_unique<QMenu>(this);
  const auto add = [](QMenu* into, const QString& text, int command) {
    QAction* action = into->addAction(text);
    action->setData(command);
    return action;
  };
  const auto check = [](QAction* action, bool checked) {
    action->setCheckable(true);
    action->setChecked(checked);
  };
  const QHeaderView* head = header();
  const int columns = m_grouping->columnCount();
  const auto addColumns = [&] {
    QMenu* shown = menu->addMenu(texts.columns);
    // Hidden columns are listed as well, unchecked, since this is where they can be brought back.
    for (int i = 0; i < columns; ++i)
      check(add(shown, ColumnCaption(i), kToggleColumnCommand + i), !head->isSectionHidden(i));
  };
  if (texts.columnsFirst) addColumns();
  QMenu* arrange = menu->addMenu(texts.arrangeBy);
  for (int i = 0; i < columns; ++i) {
    // Reads the display text directly, as ColumnCaption would fill in a substitute: columns
    // without a text caption, like hidden ones, are not offered for arranging.
    const QString caption = m_grouping->headerData(i, Qt::Horizontal, Qt::DisplayRole).toString();
    if (!head->isSectionHidden(i) && !caption.isEmpty()) add(arrange, caption, kArrangeByCommand + i);
  }
  arrange->addSeparator();
  check(add(arrange, texts.showInGroups, ShowInGroupsCommand()), m_rules.ShowInGroups());
  if (!texts.columnsFirst) addColumns();

  QAction* ascending = add(menu.get(), texts.sortAscending, kSortAscendingCommand);
  QAction* descending = add(menu.get(), texts.sortDescending, kSortDescendingCommand);
  menu->addSeparator();
  QAction* groupBy = add(menu.get(), texts.groupByField, kGroupByFieldCommand);
  groupBy->setEnabled(m_rules.GroupByFieldEnabled());
  check(add(menu.get(), texts.groupByBox, kGroupByBoxCommand), m_rules.BoxShown());
  menu->addSeparator();
  QAction* remove = add(menu.get(), texts.removeColumn, kRemoveColumnCommand);
  add(menu.get(), texts.fieldChooser, kFieldChooserCommand);
  menu->addSeparator();
  QMenu* alignment = menu->addMenu(texts.alignment);
  // An action group is exclusive by default, so one alignment at most is checked.
  auto* alignments = new QActionGroup(alignment);
  // The vertical part is masked off so that the comparison below can match: right with vertical
  // centring becomes plain AlignRight. Off the columns ColumnAlignment is not asked.
  const Qt::Alignment current = column >= 0 ? ColumnAlignment(column) & Qt::AlignHorizontal_Mask : Qt::AlignLeft;
  const struct {
    const QString& text;
    int command;
    Qt::Alignment alignment;
  } choices[] = {{texts.alignLeft, kAlignLeftCommand, Qt::AlignLeft},
                 {texts.alignRight, kAlignRightCommand, Qt::AlignRight},
                 {texts.centre, kAlignCentreCommand, Qt::AlignHCenter}};
  for (const auto& choice : choices) {
    QAction* action = add(alignment, choice.text, choice.command);
    check(action, current == choice.alignment);
    alignments->addAction(action);
  }
  QAction* bestFit = add(menu.get(), texts.bestFit, kBestFitCommand);
  if (column < 0) {
    // Off the columns only what needs no column is offered.
    for (QAction* action : {ascending, descending, groupBy, remove, bestFit}) action->setEnabled(false);
    alignment->setEnabled(false);
  }
  return menu;
}

// The ranges that depend on the number of columns are tested first, then the commands that need no
// column, and last those that act on the given column. With 8 columns, 103 sorts by column 3, 108
// toggles the groups and 503 hides or shows column 3, whatever column was clicked.
void CGroupingReportView::RunHeaderCommand(int command, int column) {
  const int columns = m_grouping->columnCount();
  if (command >= kToggleColumnCommand && command < kToggleColumnCommand + columns) {
    const int which = command - kToggleColumnCommand;
    // Decided by the header's state at this moment, not by the check mark in the menu.
    SetColumnHidden(which, !header()->isSectionHidden(which));
    return;
  }
  if (command >= kArrangeByCommand && command < kArrangeByCommand + columns) {
    SortColumn(command - kArrangeByCommand, Qt::AscendingOrder);
    return;
  }
  switch (command) {
    case kGroupByBoxCommand:
      ToggleGroupByBox();
      return;
    case kFieldChooserCommand:
      ShowFieldChooser();
      return;
    default:
      break;
  }
  // Stands outside the switch because its number depends on the column count and cannot be a case
  // label.
  if (command == ShowInGroupsCommand()) {
    ToggleShowInGroups();
    return;
  }
  // From here on a real column is needed. The commands above also work for -1, matching what
  // BuildHeaderMenu leaves enabled off the columns.
  if (column < 0 || column >= columns) return;
  switch (command) {
    case kSortAscendingCommand:
    case kSortDescendingCommand:
      SortColumn(column, command == kSortAscendingCommand ? Qt::AscendingOrder : Qt::DescendingOrder);
      break;
    case kGroupByFieldCommand:
      GroupByColumn(column);
      HeaderColumnsChanged();
      break;
    case kRemoveColumnCommand:
      SetColumnHidden(column, true);
      HeaderColumnsChanged();
      break;
    case kBestFitCommand:
      resizeColumnToContents(column);
      break;
    case kAlignLeftCommand:
      SetColumnAlignment(column, Qt::AlignLeft);
      break;
    case kAlignRightCommand:
      SetColumnAlignment(column, Qt::AlignRight);
      break;
    case kAlignCentreCommand:
      SetColumnAlignment(column, Qt::AlignHCenter);
      break;
    default:
      break;
  }
}

// The actions are connected directly, so the caller only has to show the menu; no command number
// needs decoding, unlike in the header menu.
std::unique_ptr<QMenu> CGroupingReportView::BuildGroupRowMenu() {
  auto menu = std::make_unique<QMenu>(this);
  connect(menu->addAction(QStringLiteral("Collapse &All Groups")), &QAction::triggered, this,
          [this] { ExpandAllGroups(false); });
  connect(menu->addAction(QStringLiteral("E&xpand All Groups")), &QAction::triggered, this,
          [this] { ExpandAllGroups(true); });
  return menu;
}

// Left edge of the expand sign in viewport coordinates. The header's offset is subtracted so that
// the sign scrolls with the columns: level 2 scrolled by 30 gives 4 + 32 - 30 = 6, and further
// scrolling makes it negative.
int CGroupingReportView::GroupIndent(int level) const { return 4 + level * kGlyphWidth - header()->offset(); }

void CGroupingReportView::drawRow(QPainter* painter, const QStyleOptionViewItem& option,
                                  const QModelIndex& index) const {
  if (!m_grouping->IsGroupRow(index.row())) {
    ReportView::drawRow(painter, option, index);
    return;
  }
  // Spans the whole viewport whatever the column widths, since a group caption belongs to no
  // column.
  const QRect row(0, option.rect.top(), viewport()->width(), option.rect.height());
  const int indent = GroupIndent(m_grouping->GroupLevelOf(index.row()));
  painter->save();
  painter->fillRect(row, palette().color(QPalette::Base));
  QStyleOption glyph;
  glyph.initFrom(this);
  glyph.rect = QRect(indent, row.top(), kGlyphWidth, row.height());
  // State_Children makes the style draw an expand sign at all; State_Open, added below, selects
  // its open form.
  glyph.state = QStyle::State_Enabled | QStyle::State_Children;
  if (m_grouping->IsExpanded(index.row())) glyph.state |= QStyle::State_Open;
  style()->drawPrimitive(QStyle::PE_IndicatorBranch, &glyph, painter, this);
  QFont bold = font();
  bold.setBold(true);
  painter->setFont(bold);
  painter->setPen(palette().color(QPalette::Text));
  // The caption starts 2 pixels after the sign: at level 0 and unscrolled the sign covers x = 4 to
  // 19 and the text begins at 22.
  painter->drawText(row.adjusted(indent + kGlyphWidth + 2, 0, -4, 0),
                    Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, m_grouping->GroupCaption(index.row()));
  painter->setPen(palette().color(QPalette::Highlight));
  painter->drawLine(indent, row.bottom(), row.right(), row.bottom());
  if (hasFocus() && currentIndex().row() == index.row()) {
    QStyleOptionFocusRect focus;
    focus.initFrom(this);
    focus.rect = row.adjusted(0, 0, -1, -1);
    style()->drawPrimitive(QStyle::PE_FrameFocusRect, &focus, painter, this);
  }
  painter->restore();
}

void CGroupingReportView::mousePressEvent(QMouseEvent* event) {
  const QModelIndex index = indexAt(event->position().toPoint());
  if (!index.isValid() || !m_grouping->IsGroupRow(index.row())) {
    ReportView::mousePressEvent(event);
    return;
  }
  // A group row takes the focus, not the selection; its sign opens or closes it.
  selectionModel()->setCurrentIndex(index, QItemSelectionModel::NoUpdate);
  const int indent = GroupIndent(m_grouping->GroupLevelOf(index.row()));
  const int x = event->position().toPoint().x();
  // Only the left button on the sign toggles; at level 1 and unscrolled that is x = 20 to 35.
  // Elsewhere on the row, a press just makes it current.
  if (event->button() == Qt::LeftButton && x >= indent && x < indent + kGlyphWidth) ToggleGroup(index.row());
  event->accept();
}

// The whole group row reacts here, not only the sign. Qt sends a press before the double click, so
// on the sign the group toggles twice and ends as it began, like two single clicks; on the caption
// it toggles once.
void CGroupingReportView::mouseDoubleClickEvent(QMouseEvent* event) {
  const QModelIndex index = indexAt(event->position().toPoint());
  if (index.isValid() && m_grouping->IsGroupRow(index.row())) {
    if (event->button() == Qt::LeftButton) ToggleGroup(index.row());
    event->accept();
    return;
  }
  ReportView::mouseDoubleClickEvent(event);
}

// Without a current index the row is -1, which is no group row, so the key goes to ReportView. So
// does a key that would change nothing, such as Left on a collapsed group.
void CGroupingReportView::keyPressEvent(QKeyEvent* event) {
  const int row = currentIndex().row();
  if (m_grouping->IsGroupRow(row)) {
    const bool expanded = m_grouping->IsExpanded(row);
    switch (event->key()) {
      case Qt::Key_Left:
      case Qt::Key_Minus:
        if (expanded) return m_grouping->SetExpanded(row, false);
        break;
      case Qt::Key_Right:
      case Qt::Key_Plus:
        if (!expanded) return m_grouping->SetExpanded(row, true);
        break;
      default:
        break;
    }
  }
  ReportView::keyPressEvent(event);
}

void CGroupingReportView::updateGeometries() {
  // The base layout comes first, since the margins set below replace its own. With the box hidden
  // the base layout stands as it is.
  ReportView::updateGeometries();
  if (!m_box || m_box->isHidden()) return;
  // The box takes a strip above the header: the viewport moves down by its height.
  QHeaderView* head = header();
  const int headerHeight = head->isHidden() ? 0 : head->sizeHint().height();
  const int boxHeight = m_box->sizeHint().height();
  setViewportMargins(0, headerHeight + boxHeight, 0, 0);
  // Read after the margins are set, as they move the viewport. The header and box are then stacked
  // upwards from its top: with a header of 24 and a box of 30, they begin 24 and 54 pixels above
  // it.
  const QRect area = viewport()->geometry();
  head->setGeometry(area.left(), area.top() - headerHeight, area.width(), headerHeight);
  m_box->setGeometry(area.left(), area.top() - headerHeight - boxHeight, area.width(), boxHeight);
}

bool CGroupingReportView::eventFilter(QObject* watched, QEvent* event) {
  // True keeps the event from the header; InHeaderDrag returns it only for a release that dropped
  // a section on the box.
  if (watched == header()->viewport() && InHeaderDrag(event)) return true;
  return ReportView::eventFilter(watched, event);
}

// A header section dragged onto the shown box joins the group order. The header itself would take
// the drag as a move of the section or a click; it is given a move and a release that do neither.
bool CGroupingReportView::InHeaderDrag(QEvent* event) {
  // Only these three types go on, and all of them are QMouseEvents, which the cast below relies
  // on.
  if (event->type() != QEvent::MouseButtonPress && event->type() != QEvent::MouseMove &&
      event->type() != QEvent::MouseButtonRelease)
    return false;
  // The two events sent below pass through this same filter and must reach the header unhandled.
  if (m_synthesizing) return false;
  auto* mouse = static_cast<QMouseEvent*>(event);
  const QPoint point = mouse->position().toPoint();
  switch (event->type()) {
    case QEvent::MouseButtonPress:
      // -1 stands for no drag: another button was pressed, or the press hit no section. The header
      // still gets the press, so clicking, resizing and moving sections work as usual.
      m_headerPressed = mouse->button() == Qt::LeftButton ? header()->logicalIndexAt(point) : -1;
      m_headerPressPoint = point;
      m_headerOverBox = false;
      return false;
    case QEvent::MouseMove: {
      if (m_headerPressed < 0 || m_box->isHidden()) return false;
      // While the button is held, Qt keeps sending the moves to the header's viewport, even over
      // the box, so the point has to be converted to the box's coordinates.
      const QPoint inBox = m_box->mapFromGlobal(header()->viewport()->mapToGlobal(point));
      m_headerOverBox = m_box->rect().contains(inBox);
      m_box->SetDropHighlight(m_headerOverBox);
      return false;
    }
    default: {
      // The state is copied and cleared before anything else, so that every release ends the drag,
      // wherever it lands, and the highlight goes out.
      const int pressed = m_headerPressed;
      const bool overBox = m_headerOverBox && mouse->button() == Qt::LeftButton;
      m_headerPressed = -1;
      m_headerOverBox = false;
      m_box->SetDropHighlight(false);
      if (!overBox || pressed < 0) return false;
      QWidget* target = header()->viewport();
      const QPointF back(m_headerPressPoint);
      // The move returns to the press point, which undoes the drag in the header; the release then
      // falls far below it, at y = 124 for a header 24 high, so it does not count as a click.
      const QPointF away(m_headerPressPoint.x(), target->height() + 100);
      QMouseEvent move(QEvent::MouseMove, back, target->mapToGlobal(back), Qt::NoButton, Qt::LeftButton,
                       Qt::NoModifier);
      QMouseEvent release(QEvent::MouseButtonRelease, away, target->mapToGlobal(away), Qt::LeftButton, Qt::NoButton,
                          Qt::NoModifier);
      m_synthesizing = true;
      QCoreApplication::sendEvent(target, &move);
      QCoreApplication::sendEvent(target, &release);
      m_synthesizing = false;
      // Grouping waits until the header has finished its own drag, as it changes the model's
      // layout. The real release is then swallowed, since the header has already had one.
      GroupByColumn(pressed);
      return true;
    }
  }
}
