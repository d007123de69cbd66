/*
 * Shows a CProfileHistory in an editable combo box. The history object owns the list, and the
 * box's rows are only a copy that Refill rebuilds after each change made here. Loading, adding and
 * saving pass through to the history first and then settle the edit text.
 */
#include "common/ui/dialogs/profile_history_combo_box.h"

#include <QLineEdit>

#include "common/ui/dialogs/history_combo_box.h"

#include "platform/ui/settings_store.h"

CProfileHistoryComboBox::CProfileHistoryComboBox(QWidget* parent)
    : QComboBox(parent), m_history(parvel_ui::ProfileKey()) {
  TakeWhatIsTyped(this);
  // Enter must not add a row of its own, as the rows would then differ from the history.
  setInsertPolicy(QComboBox::NoInsert);
  setMaxVisibleItems(30);
}

void CProfileHistoryComboBox::SetMaxEntries(int maximum) {
  m_history.SetMaxEntries(maximum);
  Refill();
}

void CProfileHistoryComboBox::Refill() {
  // Clearing and refilling the box changes the edit text, so it is saved here and put back at the
  // end.
  const QString text = currentText();
  clear();
  for (const std::string& entry : m_history.Entries()) addItem(QString::fromStdString(entry));
  setEditText(text);
}

QString CProfileHistoryComboBox::LoadHistory(const QString& section, const QString& prefix, bool keepLast,
                                             const QString& lastName) {
  const QString last = QString::fromStdString(
      m_history.LoadHistory(section.toStdString(), prefix.toStdString(), keepLast, lastName.toStdString()));
  Refill();
  if (!keepLast || last.isEmpty()) return last;
  // This match ignores letter case, as the history does, so a last text in other case still
  // selects its row.
  const int row = findText(last, Qt::MatchFixedString);
  if (row >= 0) {
    setCurrentIndex(row);
  } else {
    setEditText(last);
  }
  return last;
}

int CProfileHistoryComboBox::AddEntry(const QString& text) {
  const int row = m_history.AddEntry(text.toStdString());
  if (row < 0) return row;
  Refill();
  setCurrentIndex(row);
  return row;
}

void CProfileHistoryComboBox::SaveHistory(bool addCurrent) {
  const QString text = currentText().trimmed();
  m_history.SaveHistory(text.toStdString(), addCurrent && !text.isEmpty());
  Refill();
  setEditText(text);
}
