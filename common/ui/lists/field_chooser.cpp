/*
 * Fills a small tool window with the captions of the header's hidden sections and shows a section
 * again when its entry is activated. The header holds the only record of what is hidden, and the
 * list is rebuilt from it after a change.
 */
#include "common/ui/lists/field_chooser.h"

#include <QHeaderView>
#include <QListWidget>
#include <QVBoxLayout>

CFieldChooser::CFieldChooser(QHeaderView* header, std::function<QString(int)> caption, QWidget* parent)
    : QWidget(parent, Qt::Tool), m_header(header), m_caption(std::move(caption)), m_list(new QListWidget(this)) {
  setWindowTitle(QStringLiteral("Field Chooser"));
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(2, 2, 2, 2);
  layout->addWidget(m_list);
  connect(m_list, &QListWidget::itemActivated, this,
          [this](QListWidgetItem* item) { ShowColumnOfRow(m_list->row(item)); });
  Refresh();
  const QFontMetrics metrics = fontMetrics();
  resize(metrics.horizontalAdvance(QLatin1Char('x')) * 28, metrics.height() * 12);
}

void CFieldChooser::Refresh() {
  m_list->clear();
  for (int column = 0; column < m_header->count(); ++column) {
    if (!m_header->isSectionHidden(column)) continue;
    auto* item = new QListWidgetItem(m_caption(column), m_list);
    // The entry carries its column because rows and columns differ: with columns 1 and 3 hidden,
    // row 1 stands for column 3.
    item->setData(Qt::UserRole, column);
  }
}

void CFieldChooser::ShowColumnOfRow(int row) {
  const QListWidgetItem* item = m_list->item(row);
  if (!item) return;
  m_header->setSectionHidden(item->data(Qt::UserRole).toInt(), false);
  // Clears the list and deletes the item, so the column must be read before this.
  Refresh();
}
