// The "ZIP Properties" pane: a read-only two-column property tree (categories in bold, captions and
// values), a description area under it that repeats the selected row's description, and a small
// toolbar that shows the rows by category or alphabetically.
#pragma once

#include <QWidget>

#include <vector>

#include "desk/archive/logic/archive_properties.h"

class QLabel;
class QTreeWidget;
class QTreeWidgetItem;

class CPropertiesPane : public QWidget {
  Q_OBJECT
 public:
  explicit CPropertiesPane(QWidget* parent = nullptr);

  void SetCategories(std::vector<PropertyCategory> categories);
  // Rewrites a row found by its caption (value and description); false when there is none.
  bool SetRowValue(const QString& caption, const QString& value);
  // The value shown for a caption, or a null text.
  QString RowValue(const QString& caption) const;
  bool IsEmpty() const { return m_categories.empty(); }
  void SetAlphabetic(bool alphabetic);

  QTreeWidget* Tree() const { return m_tree; }

 protected:
  void resizeEvent(QResizeEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void FitColumns();
  void GiveValuesTheRest(int captions);
  void Rebuild();
  QTreeWidgetItem* FindRow(const QString& caption) const;

  std::vector<PropertyCategory> m_categories;
  QTreeWidget* m_tree;
  QLabel* m_description;
  bool m_alphabetic = false;
  int m_captionWidth = 0;
  int m_valueWidth = 0;
};
