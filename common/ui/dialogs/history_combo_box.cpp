/*
 * Keeps the rows of an editable combo box in step with numbered registry values through
 * ComboHistory. Loading merges the stored texts with the rows already present; saving writes the
 * rows in order and hands over the edit text separately. Rows added by loading or by AddToHistory
 * go through the virtual AddEntry, which lets the extended box attach icons. m_keyPath must be set
 * first: without it AddToHistory refuses.
 */
#include "common/ui/dialogs/history_combo_box.h"

#include <QAbstractItemView>
#include <QFileIconProvider>
#include <QFileInfo>
#include <QFontMetrics>
#include <QLineEdit>
#include <QStyle>

void TakeWhatIsTyped(QComboBox* box) {
  // The order matters: making the box editable creates the line edit together with its default
  // completer, which can be removed only afterwards.
  box->setEditable(true);
  box->setCompleter(nullptr);
}

CMyHistoryComboBox::CMyHistoryComboBox(QWidget* parent) : CMyHistoryComboBox(parent, 7, "History", false) {}

CMyHistoryComboBox::CMyHistoryComboBox(QWidget* parent, int maximum, const char* prefix, bool extended)
    : QComboBox(parent), m_maximum(maximum), m_prefix(prefix), m_extended(extended) {
  TakeWhatIsTyped(this);
  // Pressing Enter must not add a row by itself; rows come from the history calls or from the
  // owner.
  setInsertPolicy(QComboBox::NoInsert);
}

CMyHistoryComboBox::~CMyHistoryComboBox() { SaveHistory(); }

void CMyHistoryComboBox::AddEntry(int row, const QString& text) { insertItem(row, text); }

// Compares exactly, case included, so "/a.zip" and "/A.zip" are two rows. Returns -1 when no row
// matches.
int CMyHistoryComboBox::FindItem(const QString& text) const {
  for (int row = 0; row < count(); ++row) {
    if (itemText(row) == text) return row;
  }
  return -1;
}

// When the key cannot be opened, a plain box returns 0 and an extended one returns 1, since a
// missing key is no failure there.
int CMyHistoryComboBox::LoadHistory() {
  std::vector<std::string> stored;
  const bool opened = ComboHistory::Load(m_store, m_keyPath, m_prefix, m_maximum, &stored);
  if (!opened && !m_extended) return 0;
  // Read before rows are added, because the first row put into an empty combo box becomes current
  // and replaces the edit text.
  const QString edit = currentText();
  for (const std::string& text : stored) {
    const QString entry = QString::fromStdString(text);
    if (FindItem(entry) < 0) AddEntry(count(), entry);
  }
  if (!opened) return 1;
  // A typed text that is not listed goes on top, so selecting row 0 next leaves it in the edit.
  if (!edit.isEmpty() && FindItem(edit) < 0) AddEntry(0, edit);
  if (count() > 0) setCurrentIndex(0);
  return 1;
}

int CMyHistoryComboBox::SaveHistory() {
  std::vector<std::string> entries;
  // Rows beyond the maximum are not saved: of nine rows in a plain box, the top seven are kept.
  for (int row = 0; row < count() && row < m_maximum; ++row) entries.push_back(itemText(row).toStdString());
  return ComboHistory::Save(m_store, m_keyPath, m_prefix, m_maximum, entries, currentText().toStdString(), !m_extended)
             ? 1
             : 0;
}

int CMyHistoryComboBox::AddToHistory(const QString& text, bool save) {
  // Null is refused, but an empty string that is not null passes in Qt's terms.
  if (text.isNull() || m_keyPath.empty()) return 0;
  // A box on a fresh profile has no key yet; it remembers from its first entry on.
  if (!ComboHistory::IsStored(m_store, m_keyPath, m_prefix, m_maximum, text.toStdString()) && FindItem(text) < 0) {
    AddEntry(0, text);
  }
  if (save) SaveHistory();
  setEditText(text);
  return 1;
}

void CMyHistoryComboBox::AdjustDroppedWidth() {
  const QFontMetrics metrics(font());
  int widest = 0;
  for (int row = 0; row < count(); ++row) widest = std::max(widest, metrics.horizontalAdvance(itemText(row)));
  // Leaves room for the scroll bar and one digit's width, so the longest text is not cut off.
  widest += style()->pixelMetric(QStyle::PM_ScrollBarExtent) + metrics.horizontalAdvance(QStringLiteral("0"));
  if (m_extended) widest += style()->pixelMetric(QStyle::PM_SmallIconSize);
  view()->setMinimumWidth(widest);
}

void CMyHistoryComboBox::showPopup() {
  AdjustDroppedWidth();
  if (!m_loaded) LoadHistory();
  m_loaded = true;
  QComboBox::showPopup();
}

CMyHistoryComboBoxExtended::CMyHistoryComboBoxExtended(QWidget* parent)
    : CMyHistoryComboBox(parent, 16, "Item", true) {}

void CMyHistoryComboBoxExtended::AddEntry(int row, const QString& text) {
  // By the name alone: nothing is opened to find an icon.
  insertItem(row, QFileIconProvider().icon(QFileInfo(text)), text);
}
