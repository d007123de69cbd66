// Editable combo boxes that remember what was typed: CMyHistoryComboBox keeps at most 7 texts as
// "History%d", CMyHistoryComboBoxExtended at most 16 paths as "Item%d" with the desktop's icons. The
// owner sets m_keyPath (ComboHistory::GroupKey) before the first use; the entries are loaded at the
// first drop-down and saved when the box goes away.
#pragma once

#include <QComboBox>
#include <string>

#include "common/settings/history_values.h"

// Makes an editable box take what is typed as it is: Qt's inline completion would otherwise turn a
// typed folder that begins a recent one ("/x/w" with "/x/w/crcx" listed) into that recent one, and the
// command would go there. Every history box of the suite is made so.
void TakeWhatIsTyped(QComboBox* box);

class CMyHistoryComboBox : public QComboBox {
 public:
  explicit CMyHistoryComboBox(QWidget* parent = nullptr);
  ~CMyHistoryComboBox() override;

  int LoadHistory();
  int SaveHistory();
  // Puts the text at the top unless it is stored already; it becomes the edit text either way.
  int AddToHistory(const QString& text, bool save);
  int FindItem(const QString& text) const;
  void AdjustDroppedWidth();

  std::string m_keyPath;  // below HKEY_CURRENT_USER

 protected:
  CMyHistoryComboBox(QWidget* parent, int maximum, const char* prefix, bool extended);
  void showPopup() override;
  virtual void AddEntry(int row, const QString& text);

  registry::Store m_store;
  int m_maximum;
  const char* m_prefix;
  bool m_extended;
  bool m_loaded = false;
};

class CMyHistoryComboBoxExtended : public CMyHistoryComboBox {
 public:
  explicit CMyHistoryComboBoxExtended(QWidget* parent = nullptr);

 protected:
  void AddEntry(int row, const QString& text) override;
};
