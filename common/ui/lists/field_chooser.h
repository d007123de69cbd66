// The field chooser of a report list: a small tool window listing the list's hidden columns; a
// double click (or Enter) on one shows it again. The list refreshes it when it hides or shows one.
#pragma once

#include <QWidget>

#include <functional>

class QHeaderView;
class QListWidget;

class CFieldChooser : public QWidget {
  Q_OBJECT
 public:
  // caption names a column as the list's menus do.
  CFieldChooser(QHeaderView* header, std::function<QString(int)> caption, QWidget* parent);

  void Refresh();
  QListWidget* List() const { return m_list; }
  // Shows the column of a row of the list again.
  void ShowColumnOfRow(int row);

 private:
  QHeaderView* m_header;
  std::function<QString(int)> m_caption;
  QListWidget* m_list;
};
