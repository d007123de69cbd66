/*
 * Shows a dialog's pages in a tab widget and, in tree mode, lets a tree built from the page titles
 * drive it. The tab widget holds the pages and their order; the tree is rebuilt from it and stores
 * page indexes in its items. A choice in the tree runs through OnTreeSelection and SetActivePage
 * to the tabs, and UpdateCaption then refreshes the frame. m_selectionGuard marks changes made by
 * the code itself, so that the signals they raise are not taken for the user's. Tree and frame
 * come into being in Create, which is why several methods test m_tree first.
 */
#include "common/ui/dialogs/tree_prop_sheet.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLinearGradient>
#include <QPainter>
#include <QStyleOptionTabWidgetFrame>
#include <QTabBar>
#include <QTabWidget>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "common/ui/dialogs/tree_prop_sheet_rules.h"

namespace {

constexpr int kPageRole = Qt::UserRole;
constexpr int kGroupNode = -1;
// Room between the pane's border and what sits in it.
constexpr int kPaneInset = 4;
constexpr int kTreeWidth = 150;

int PageIndexOf(const QTreeWidgetItem* item) { return item ? item->data(0, kPageRole).toInt() : kGroupNode; }

QTreeWidgetItem* DeepestLast(QTreeWidgetItem* item) {
  while (item && item->childCount() > 0) item = item->child(item->childCount() - 1);
  return item;
}

QTreeWidgetItem* SiblingOf(QTreeWidget* tree, QTreeWidgetItem* item, int step) {
  QTreeWidgetItem* parent = item->parent();
  const int index = parent ? parent->indexOfChild(item) : tree->indexOfTopLevelItem(item);
  const int count = parent ? parent->childCount() : tree->topLevelItemCount();
  const int wanted = index + step;
  if (wanted < 0 || wanted >= count) return nullptr;
  return parent ? parent->child(wanted) : tree->topLevelItem(wanted);
}

}  // namespace

CTreePropPage::CTreePropPage(const QString& title, const QIcon& icon, QWidget* parent)
    : QWidget(parent), m_title(title), m_icon(icon) {}

CTreeSheetPageFrame::CTreeSheetPageFrame(QWidget* parent) : QWidget(parent) {
  setObjectName("Page Frame");
  setCursor(Qt::ArrowCursor);
}

void CTreeSheetPageFrame::SetCaptionVisible(bool visible) {
  m_captionShown = visible;
  update();
}

void CTreeSheetPageFrame::SetCaptionBandHeight(int pixels) {
  m_captionHeight = pixels;
  update();
}

void CTreeSheetPageFrame::SetCaptionText(const QString& text, const QIcon& icon) {
  m_captionText = text;
  m_captionIcon = icon;
  update(CaptionRect());
}

void CTreeSheetPageFrame::SetMessageText(const QString& text) {
  m_messageText = text;
  update(MessageRect());
}

void CTreeSheetPageFrame::SetMessageFormat(int alignmentFlags) {
  m_messageFormat = alignmentFlags;
  update(MessageRect());
}

QRect CTreeSheetPageFrame::CaptionRect() const {
  if (!m_captionShown) return QRect();
  const QRect pane = rect().adjusted(kPaneInset, kPaneInset, -kPaneInset, 0);
  return QRect(pane.left(), pane.top(), pane.width(), m_captionHeight);
}

// With a band of 24 pixels the message starts at 4 + 24 + 1 = 29, the same top margin that Create
// gives the frame's layout.
QRect CTreeSheetPageFrame::MessageRect() const {
  QRect area = rect().adjusted(kPaneInset, kPaneInset, -kPaneInset, -kPaneInset);
  if (m_captionShown) area.setTop(area.top() + m_captionHeight + 1);
  return area;
}

void CTreeSheetPageFrame::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  QStyleOptionTabWidgetFrame pane;
  pane.initFrom(this);
  pane.rect = rect();
  style()->drawPrimitive(QStyle::PE_FrameTabWidget, &pane, &painter, this);
  if (m_captionShown) PaintCaption(painter, CaptionRect(), m_captionText, m_captionIcon);
  PaintMessage(painter, MessageRect());
}

void CTreeSheetPageFrame::PaintCaption(QPainter& painter, const QRect& rect, const QString& text, const QIcon& icon) {
  // From the inactive caption colour on the left into the pane's own colour on the right.
  QLinearGradient band(rect.topLeft(), rect.topRight());
  band.setColorAt(0, palette().color(QPalette::Inactive, QPalette::Highlight));
  band.setColorAt(1, palette().color(QPalette::Window));
  painter.fillRect(rect, band);
  int x = rect.left() + 3;
  if (!icon.isNull()) {
    const int side = qMin(16, rect.height());
    icon.paint(&painter, QRect(x, rect.top() + (rect.height() - side) / 2, side, side));
    x += side + 3;
  }
  x += 2;
  QFont font = painter.font();
  font.setBold(true);
  painter.setFont(font);
  painter.setPen(palette().color(QPalette::Inactive, QPalette::HighlightedText));
  const QRect textArea(x, rect.top(), rect.right() - x, rect.height());
  painter.drawText(textArea, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                   painter.fontMetrics().elidedText(text, Qt::ElideRight, textArea.width()));
}

void CTreeSheetPageFrame::PaintMessage(QPainter& painter, const QRect& rect) {
  if (m_messageText.isEmpty()) return;
  // The painter may still carry PaintCaption's bold font and pen, so both are set anew.
  painter.setFont(font());
  painter.setPen(palette().color(QPalette::WindowText));
  painter.drawText(rect, m_messageFormat, m_messageText);
}

CTreePropSheet::CTreePropSheet(const QString& caption, QWidget* parent) : QDialog(parent) {
  setWindowTitle(caption);
  m_tabs = new QTabWidget;
  m_tabs->setObjectName("sheetTabs");
  connect(m_tabs, &QTabWidget::currentChanged, this, [this](int index) {
    // QTabWidget reports the change after making it, so a refusal is honoured by switching back to
    // m_shownIndex. In tree mode SetActivePage asks the page beforehand instead. When the first
    // page is added m_shownIndex is -1, GetPage gives null and no page is asked.
    if (!m_selectionGuard && !m_tree && index >= 0 && index != m_shownIndex) {
      // A tab click: the page that showed may keep its place.
      CTreePropPage* shown = GetPage(m_shownIndex);
      if (shown && !shown->OnKillActive()) {
        m_selectionGuard = true;
        m_tabs->setCurrentIndex(m_shownIndex);
        m_selectionGuard = false;
        return;
      }
    }
    m_shownIndex = index;
    if (!m_selectionGuard && m_tree && index >= 0) SelectCurrentPageItem();
  });
}

CTreePropSheet::~CTreePropSheet() {
  if (m_created) qApp->removeEventFilter(this);
}

bool CTreePropSheet::SetPageTreeMode(bool useTree, bool pageCaptions, bool treeIcons) {
  if (m_created) return false;
  m_treeMode = useTree;
  if (useTree) {
    m_pageCaptions = pageCaptions;
    m_treeIcons = treeIcons;
  }
  return true;
}

void CTreePropSheet::SetDefaultImages(const QIcon& group, const QIcon& page) {
  m_defaultImages[0] = group;
  m_defaultImages[1] = page;
  m_hasDefaultImages = !group.isNull() || !page.isNull();
}

void CTreePropSheet::Create() {
  if (m_created) return;
  m_created = true;
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  auto* layout = new QVBoxLayout(this);
  if (!m_treeMode) {
    layout->addWidget(m_tabs, 1);
  } else {
    // The tab strip stays, hidden: the tree chooses the pages.
    m_tabs->tabBar()->hide();
    // Document mode drops the tab widget's own pane border, as m_frame draws one.
    m_tabs->setDocumentMode(true);
    m_frame = new CTreeSheetPageFrame;
    m_frame->SetCaptionVisible(m_pageCaptions);
    // An empty tab in a throwaway bar is measured so that the band is as tall as a tab in the
    // current style.
    QTabBar measure;
    measure.addTab(QString());
    m_frame->SetCaptionBandHeight(measure.sizeHint().height());
    auto* frameLayout = new QVBoxLayout(m_frame);
    frameLayout->setContentsMargins(kPaneInset, kPaneInset + (m_pageCaptions ? m_frame->CaptionBandHeight() + 1 : 0),
                                    kPaneInset, kPaneInset);
    frameLayout->addWidget(m_tabs);

    m_tree = new QTreeWidget;
    m_tree->setObjectName("pageTree");
    m_tree->setHeaderHidden(true);
    m_tree->setRootIsDecorated(true);
    m_tree->setFixedWidth(kTreeWidth - 5);
    connect(m_tree, &QTreeWidget::currentItemChanged, this, &CTreePropSheet::OnTreeSelection);

    auto* body = new QHBoxLayout;
    body->addWidget(m_tree);
    body->addWidget(m_frame, 1);
    // The body joins the dialog's layout before the tree is filled: that puts the tabs under the
    // dialog, and UpdateCaption asks whether they are visible to it.
    layout->addLayout(body, 1);
    FillPageTree();
    SelectCurrentPageItem();
  }
  layout->addWidget(buttons);
  // Key presses go to the focused widget first, so the filter sits on the application; eventFilter
  // narrows it to this sheet.
  qApp->installEventFilter(this);
}

void CTreePropSheet::showEvent(QShowEvent* event) {
  Create();
  QDialog::showEvent(event);
}

void CTreePropSheet::AddPage(CTreePropPage* page) {
  m_tabs->addTab(page, page->Icon(), page->Title());
  if (m_tree) {
    FillPageTree();
    SelectCurrentPageItem();
  }
}

void CTreePropSheet::RemovePage(int index) {
  CTreePropPage* page = GetPage(index);
  if (!page) return;
  // Removing the current tab makes the widget switch to another and signal it. The guard keeps
  // that from asking a page for leave or selecting in a tree whose indexes are out of date.
  m_selectionGuard = true;
  m_tabs->removeTab(index);
  m_selectionGuard = false;
  // Indexes after the removed one move down: with page 2 showing, removing page 0 leaves it at 1.
  m_shownIndex = m_tabs->currentIndex();
  delete page;
  if (m_tree) {
    FillPageTree();
    SelectCurrentPageItem();
  }
}

CTreePropPage* CTreePropSheet::GetPage(int index) const { return qobject_cast<CTreePropPage*>(m_tabs->widget(index)); }

int CTreePropSheet::GetActiveIndex() const { return m_tabs->currentIndex(); }

bool CTreePropSheet::SetActivePage(int index) {
  if (!GetPage(index)) return false;
  CTreePropPage* current = GetPage(m_tabs->currentIndex());
  // False while a group's message stands in for the page, since the tabs are hidden then.
  const bool shown = current && m_tabs->isVisibleTo(this) && current->isVisibleTo(this);
  if (index != m_tabs->currentIndex() || !shown) {
    // A page hidden behind a group message already gave its consent when the group was chosen, so
    // it is not asked again.
    if (shown && index != m_tabs->currentIndex() && !current->OnKillActive()) return false;
    m_selectionGuard = true;
    m_tabs->setCurrentIndex(index);
    m_tabs->show();
    m_selectionGuard = false;
  }
  // The guard kept the tab signal from moving the tree's selection, so that is done here.
  if (m_tree) SelectCurrentPageItem();
  return true;
}

QString CTreePropSheet::FormatGroupMessage(const QString& format, const QString& groupText) const {
  return QString::fromStdString(FormatGroupText(format.toStdString(), groupText.toStdString()));
}

int CTreePropSheet::FillPageTree() {
  // clear() drops the current item, and the signal for that must not reach OnTreeSelection.
  m_selectionGuard = true;
  m_tree->clear();
  for (int i = 0; i < m_tabs->count(); ++i) {
    QTreeWidgetItem* item = InsertPath(m_tabs->tabText(i), nullptr);
    if (!item) continue;
    // Overwrites the group mark set by InsertPath. With pages "Net" and "Net::Proxy" the node Net
    // is thus both a page and a parent, whichever was added first. Two pages with the same full
    // title share a node, which keeps the later index.
    item->setData(0, kPageRole, i);
    if (m_treeIcons) {
      const QIcon own = m_tabs->tabIcon(i);
      item->setIcon(0, !own.isNull() ? own : m_hasDefaultImages ? m_defaultImages[1] : QIcon());
    }
  }
  m_tree->expandAll();
  m_selectionGuard = false;
  return m_tabs->count();
}

// Walks the title one component per call: "Net::Proxy" finds or makes Net, then Proxy below it,
// and a later "Net::Cache" reuses Net. Names are compared among siblings, so the same name may
// occur under different groups.
QTreeWidgetItem* CTreePropSheet::InsertPath(const QString& path, QTreeWidgetItem* parent) {
  const PageTitleHead head = SplitPageTitle(path.toStdString());
  const QString component = QString::fromStdString(head.component);
  QTreeWidgetItem* found = nullptr;
  const int count = parent ? parent->childCount() : m_tree->topLevelItemCount();
  for (int i = 0; i < count && !found; ++i) {
    QTreeWidgetItem* child = parent ? parent->child(i) : m_tree->topLevelItem(i);
    if (child->text(0) == component) found = child;
  }
  if (!found) {
    found = parent ? new QTreeWidgetItem(parent, {component}) : new QTreeWidgetItem(m_tree, {component});
    found->setData(0, kPageRole, kGroupNode);
    if (head.more && m_treeIcons && m_hasDefaultImages) found->setIcon(0, m_defaultImages[0]);
  }
  return head.more ? InsertPath(QString::fromStdString(head.rest), found) : found;
}

QTreeWidgetItem* CTreePropSheet::FindPageItem(int index) const {
  if (!m_tree || index < 0 || index >= m_tabs->count()) return nullptr;
  for (QTreeWidgetItemIterator it(m_tree); *it; ++it)
    if (PageIndexOf(*it) == index) return *it;
  return nullptr;
}

// Needs the tree to exist. Without pages the item is null: the selection is cleared and the
// caption stays as it was.
void CTreePropSheet::SelectCurrentPageItem() {
  QTreeWidgetItem* item = FindPageItem(m_tabs->currentIndex());
  m_selectionGuard = true;
  m_tree->setCurrentItem(item);
  m_selectionGuard = false;
  UpdateCaption(item);
}

void CTreePropSheet::OnTreeSelection(QTreeWidgetItem* current, QTreeWidgetItem* previous) {
  if (m_selectionGuard || !current) return;
  bool allowed = true;
  const int page = PageIndexOf(current);
  // Hiding the tabs uncovers the frame's message but keeps their current index, so the page can
  // come back. Going from one group to another asks no page, as the tabs are hidden already.
  if (page == kGroupNode) {
    CTreePropPage* shown = GetPage(m_tabs->currentIndex());
    if (shown && m_tabs->isVisibleTo(this) && !shown->OnKillActive())
      allowed = false;
    else
      m_tabs->hide();
  } else {
    m_selectionGuard = true;
    allowed = SetActivePage(page);
    m_selectionGuard = false;
  }
  if (!allowed) {
    m_selectionGuard = true;
    // The tree has moved its current item before signalling, so a refusal must put the old one
    // back.
    m_tree->setCurrentItem(previous);
    m_selectionGuard = false;
    return;
  }
  UpdateCaption(current);
}

void CTreePropSheet::UpdateCaption(QTreeWidgetItem* item) {
  if (!m_frame || !item) return;
  // Reads the tabs' visibility, so they must be shown or hidden before this call.
  const bool pageShown = m_tabs->isVisibleTo(this) && GetPage(m_tabs->currentIndex());
  m_frame->SetMessageText(pageShown ? QString() : FormatGroupMessage(m_groupFormat, item->text(0)));
  if (!m_frame->CaptionVisible()) return;
  QIcon icon;
  if (m_treeIcons)
    icon = item->icon(0);
  else if (pageShown)
    icon = m_tabs->tabIcon(m_tabs->currentIndex());
  m_frame->SetCaptionText(item->text(0), icon);
}

// Walks the tree in display order: the first child, else the next sibling of the item or of its
// nearest ancestor that has one, else back to the top. With A holding A1 and A2, followed by B,
// the order is A, A1, A2, B, A.
QTreeWidgetItem* CTreePropSheet::NextItem(QTreeWidgetItem* item) const {
  if (!item) return m_tree->topLevelItem(0);
  if (item->childCount() > 0) return item->child(0);
  for (QTreeWidgetItem* at = item; at; at = at->parent())
    if (QTreeWidgetItem* next = SiblingOf(m_tree, at, 1)) return next;
  return m_tree->topLevelItem(0);
}

// The reverse walk: in the same tree B leads to A2, A1 to A, and A wraps to B. An empty tree gives
// null, which MoveSelection ignores.
QTreeWidgetItem* CTreePropSheet::PreviousItem(QTreeWidgetItem* item) const {
  const auto last = [this] { return DeepestLast(m_tree->topLevelItem(m_tree->topLevelItemCount() - 1)); };
  if (!item) return last();
  if (QTreeWidgetItem* previous = SiblingOf(m_tree, item, -1)) return DeepestLast(previous);
  if (item->parent()) return item->parent();
  return last();
}

void CTreePropSheet::MoveSelection(bool forward) {
  if (!m_tree) {
    const int count = m_tabs->count();
    // Adding count - 1 steps back without going negative: of 3 pages, index 0 gives (0 + 2) % 3 =
    // 2.
    if (count > 0) SetActivePage((m_tabs->currentIndex() + (forward ? 1 : count - 1)) % count);
    return;
  }
  QTreeWidgetItem* target = forward ? NextItem(m_tree->currentItem()) : PreviousItem(m_tree->currentItem());
  // Not guarded: OnTreeSelection must run here to ask the page and switch.
  if (target) m_tree->setCurrentItem(target);
}

bool CTreePropSheet::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::KeyPress && watched->isWidgetType() &&
      (watched == this || isAncestorOf(static_cast<QWidget*>(watched)))) {
    const auto* key = static_cast<QKeyEvent*>(event);
    if (key->modifiers() & Qt::ControlModifier) {
      if (key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab) {
        MoveSelection(key->key() == Qt::Key_Tab && !(key->modifiers() & Qt::ShiftModifier));
        // Consumed even when a page refuses; otherwise the tab widget could handle Ctrl+Tab itself
        // as well.
        return true;
      }
    }
  }
  return QDialog::eventFilter(watched, event);
}
