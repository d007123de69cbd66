// An editable combo box over a CProfileHistory: the recent texts of one profile section, newest first.
#pragma once

#include <QComboBox>

#include "common/ui/dialogs/profile_history.h"

class CProfileHistoryComboBox : public QComboBox {
 public:
  explicit CProfileHistoryComboBox(QWidget* parent = nullptr);

  void SetMaxEntries(int maximum);
  void SetExistingOnly(bool on) { m_history.SetExistingOnly(on); }
  void SetVisibleRows(int rows) { setMaxVisibleItems(rows); }
  // Loads the entries; the last text is selected when it is one of them, else put into the edit field.
  QString LoadHistory(const QString& section, const QString& prefix, bool keepLast, const QString& lastName = {});
  int AddEntry(const QString& text);
  // Records the current text (with addCurrent) and writes the list.
  void SaveHistory(bool addCurrent);

 private:
  void Refill();

  CProfileHistory m_history;
};
