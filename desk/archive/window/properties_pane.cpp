#include "desk/archive/window/properties_pane.h"

#include <QActionGroup>
#include <QHeaderView>
#include <QLabel>
#include <QResizeEvent>
#include <QToolBar>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <algorithm>

#include "platform/ui/readable_colour.h"
#include "platform/ui/theme_icons.h"

namespace {
constexpr int kDescriptionRole = Qt::UserRole + 1;
}

CPropertiesPane::CPropertiesPane(QWidget* parent)
    : QWidget(parent), m_tree(new QTreeWidget(this)), m_description(new QLabel(this)) {
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(1, 1, 1, 1);
  layout->setSpacing(2);
  auto* bar = new QToolBar(this);
  bar->setIconSize(QSize(16, 16));
  auto* group = new QActionGroup(bar);
  QAction* byCategory =
      bar->addAction(ThemeIcon("view-list-tree", QStyle::SP_FileDialogDetailedView), tr("Categorized"));
  QAction* alphabetic =
      bar->addAction(ThemeIcon("view-sort-ascending", QStyle::SP_FileDialogListView), tr("Alphabetical"));
  for (QAction* action : {byCategory, alphabetic}) {
    action->setCheckable(true);
    group->addAction(action);
  }
  byCategory->setChecked(true);
  connect(byCategory, &QAction::triggered, this, [this] { SetAlphabetic(false); });
  connect(alphabetic, &QAction::triggered, this, [this] { SetAlphabetic(true); });
  layout->addWidget(bar);
  m_tree->setColumnCount(2);
  m_tree->setHeaderHidden(true);
  m_tree->setRootIsDecorated(true);
  m_tree->setIndentation(14);
  m_tree->setSelectionBehavior(QAbstractItemView::SelectRows);
  m_tree->setEditTriggers(QAbstractItemView::NoEditTriggers);
  // Captions and values share the width; long values show in full in the description area.
  m_tree->header()->setSectionResizeMode(0, QHeaderView::Interactive);
  m_captionWidth = m_tree->fontMetrics().horizontalAdvance(QStringLiteral("Selection Compressed Size")) +
                   2 * m_tree->indentation() + 16;
  m_tree->header()->resizeSection(0, m_captionWidth);
  m_tree->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  m_tree->viewport()->installEventFilter(this);
  // A caption column dragged wider or narrower leaves the rest of the width to the values.
  connect(m_tree->header(), &QHeaderView::sectionResized, this, [this](int column, int, int size) {
    if (column == 0) GiveValuesTheRest(size);
  });
  layout->addWidget(m_tree, 1);
  m_description->setWordWrap(true);
  m_description->setMinimumHeight(m_description->fontMetrics().height() * 3);
  m_description->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  m_description->setFrameShape(QFrame::StyledPanel);
  m_description->setTextInteractionFlags(Qt::TextSelectableByMouse);
  layout->addWidget(m_description);
  connect(m_tree, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem* item) {
    m_description->setText(item ? item->data(1, kDescriptionRole).toString() : QString());
  });
}

void CPropertiesPane::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  FitColumns();
}

bool CPropertiesPane::eventFilter(QObject* watched, QEvent* event) {
  if (watched == m_tree->viewport() && event->type() == QEvent::Resize) FitColumns();
  return QWidget::eventFilter(watched, event);
}

// The values keep the room their short texts need (up to half the rows), the captions take the rest
// up to their own need, so that numbers and dates read whole; the values take the rest of the rows'
// width exactly (long ones elided, whole in the tooltip and the description area), since the stretched
// last column of a hidden header keeps its default width and would reach past the pane's edge.
void CPropertiesPane::FitColumns() {
  const int rows = m_tree->viewport()->width();
  const int captions = std::max(0, std::min(m_captionWidth, rows - std::min(m_valueWidth, rows / 2)));
  m_tree->header()->resizeSection(0, captions);
  GiveValuesTheRest(captions);
}

void CPropertiesPane::GiveValuesTheRest(int captions) {
  m_tree->header()->resizeSection(
      1, std::max(m_tree->viewport()->width() - captions, m_tree->header()->minimumSectionSize()));
}

void CPropertiesPane::SetCategories(std::vector<PropertyCategory> categories) {
  m_categories = std::move(categories);
  // Paths and comments run long and elide anyway; the short values (sizes, counts, dates) set the need.
  constexpr int kShortValue = 24;
  m_valueWidth = 0;
  for (const PropertyCategory& category : m_categories)
    for (const PropertyRow& row : category.rows)
      if (row.value.size() <= kShortValue)
        m_valueWidth = std::max(m_valueWidth, m_tree->fontMetrics().horizontalAdvance(row.value) + 12);
  Rebuild();
  FitColumns();
}

void CPropertiesPane::SetAlphabetic(bool alphabetic) {
  m_alphabetic = alphabetic;
  Rebuild();
}

void CPropertiesPane::Rebuild() {
  m_tree->clear();
  QFont bold = m_tree->font();
  bold.setBold(true);
  // Read-only values are told apart by a softer colour, never one too pale to read on the rows.
  const QPalette& colours = m_tree->palette();
  const QColor readOnly = parvel_ui::ReadableOn(
      colours.color(QPalette::Base), colours.color(QPalette::Disabled, QPalette::Text), colours.color(QPalette::Text));
  const auto addRow = [&](QTreeWidgetItem* parent, const PropertyRow& row) {
    auto* item = parent ? new QTreeWidgetItem(parent) : new QTreeWidgetItem(m_tree);
    item->setText(0, row.caption);
    item->setText(1, row.value);
    item->setToolTip(1, row.value);
    item->setForeground(1, readOnly);
    if (row.describe) item->setData(1, kDescriptionRole, row.value);
  };
  if (m_alphabetic) {
    std::vector<const PropertyRow*> rows;
    for (const PropertyCategory& category : m_categories)
      for (const PropertyRow& row : category.rows) rows.push_back(&row);
    std::stable_sort(rows.begin(), rows.end(), [](const PropertyRow* a, const PropertyRow* b) {
      return a->caption.compare(b->caption, Qt::CaseInsensitive) < 0;
    });
    for (const PropertyRow* row : rows) addRow(nullptr, *row);
    return;
  }
  for (const PropertyCategory& category : m_categories) {
    auto* head = new QTreeWidgetItem(m_tree);
    head->setText(0, category.caption);
    head->setFont(0, bold);
    head->setFirstColumnSpanned(true);
    for (const PropertyRow& row : category.rows) addRow(head, row);
    head->setExpanded(category.expanded);
  }
}

QTreeWidgetItem* CPropertiesPane::FindRow(const QString& caption) const {
  for (QTreeWidgetItemIterator it(m_tree); *it; ++it)
    if ((*it)->childCount() == 0 && (*it)->text(0) == caption) return *it;
  return nullptr;
}

bool CPropertiesPane::SetRowValue(const QString& caption, const QString& value) {
  bool found = false;
  for (PropertyCategory& category : m_categories)
    for (PropertyRow& row : category.rows)
      if (row.caption == caption) {
        row.value = value;
        row.describe = true;
        found = true;
      }
  if (!found) return false;
  if (QTreeWidgetItem* item = FindRow(caption)) {
    item->setText(1, value);
    item->setToolTip(1, value);
    item->setData(1, kDescriptionRole, value);
    if (item == m_tree->currentItem()) m_description->setText(value);
  }
  return true;
}

QString CPropertiesPane::RowValue(const QString& caption) const {
  for (const PropertyCategory& category : m_categories)
    for (const PropertyRow& row : category.rows)
      if (row.caption == caption) return row.value;
  return {};
}
