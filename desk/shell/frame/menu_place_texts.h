// One command, one action, in every menu that offers it; a menu that names some of its commands in
// words of its own (the Tools menu's transfers, the list's context menu) shows them so while it is
// open, with the key it names first, and gives them back their own texts when it closes.
#pragma once

#include <QKeySequence>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>

#include <vector>

class QAction;
class QMenu;

class CMenuPlaceTexts : public QObject {
 public:
  // The menu's own set, made on first use; it goes with the menu.
  static CMenuPlaceTexts* Of(QMenu* menu);
  // An empty key keeps the order of the action's keys.
  void Add(QAction* action, const QString& text, const QKeySequence& shownKey);

 private:
  explicit CMenuPlaceTexts(QMenu* menu);
  void Apply();
  void Restore();

  struct Entry {
    QPointer<QAction> action;
    QString text;
    QKeySequence shownKey;
    QString ownText;
    QList<QKeySequence> ownKeys;
  };
  std::vector<Entry> m_entries;
  bool m_applied = false;
};
