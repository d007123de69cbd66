/*
 * Swaps the texts and key order of a menu's actions as it opens and puts them back as it closes.
 * Of gives each menu one object, Add records the entries, and the menu's own signals drive Apply
 * and Restore, with a flag keeping the two in pairs.
 */
#include "desk/shell/frame/menu_place_texts.h"

#include <QAction>
#include <QMenu>

CMenuPlaceTexts::CMenuPlaceTexts(QMenu* menu) : QObject(menu) {
  connect(menu, &QMenu::aboutToShow, this, &CMenuPlaceTexts::Apply);
  connect(menu, &QMenu::aboutToHide, this, &CMenuPlaceTexts::Restore);
}

CMenuPlaceTexts* CMenuPlaceTexts::Of(QMenu* menu) {
  // No meta-object of its own: found by its type among the menu's children.
  for (QObject* child : menu->children())
    if (auto* texts = dynamic_cast<CMenuPlaceTexts*>(child)) return texts;
  return new CMenuPlaceTexts(menu);
}

void CMenuPlaceTexts::Add(QAction* action, const QString& text, const QKeySequence& shownKey) {
  m_entries.push_back({action, text, shownKey, {}, {}});
}

void CMenuPlaceTexts::Apply() {
  // A second Apply before a Restore would save the menu's wording as the action's own text and
  // lose the real one.
  if (m_applied) return;
  m_applied = true;
  for (Entry& entry : m_entries) {
    // The action may have been deleted since Add; its QPointer is then null.
    if (!entry.action) continue;
    entry.ownText = entry.action->text();
    entry.ownKeys = entry.action->shortcuts();
    entry.action->setText(entry.text);
    // A menu shows an action's first key; the others keep working.
    if (!entry.shownKey.isEmpty() && entry.ownKeys.contains(entry.shownKey)) {
      // With the keys Ctrl+U and F5 and F5 to be shown, the order becomes F5, Ctrl+U.
      QList<QKeySequence> keys = entry.ownKeys;
      keys.removeAll(entry.shownKey);
      keys.prepend(entry.shownKey);
      entry.action->setShortcuts(keys);
    }
  }
}

void CMenuPlaceTexts::Restore() {
  if (!m_applied) return;
  m_applied = false;
  for (Entry& entry : m_entries) {
    if (!entry.action) continue;
    entry.action->setText(entry.ownText);
    if (entry.action->shortcuts() != entry.ownKeys) entry.action->setShortcuts(entry.ownKeys);
  }
}
