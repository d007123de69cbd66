// Which tab becomes active when the active one closes (TabAfterClose): Qt's own choice is the next in
// the order of creation, which after the last tab is the first. The frame hands over each window before
// it adds it to its area.
#pragma once

#include <QHash>
#include <QObject>
#include <QPointer>

#include <functional>

class QMdiArea;
class QMdiSubWindow;

class CTabSuccession : public QObject {
 public:
  explicit CTabSuccession(QMdiArea* area) : QObject(nullptr), m_area(area) {}

  // The window about to be added, opened from the tab active now. shownContent: false while the window
  // has not shown what it was opened for (empty: it always has).
  void Adopt(QMdiSubWindow* window, std::function<bool()> shownContent = {});

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  struct Opened {
    QPointer<QMdiSubWindow> from;
    std::function<bool()> shownContent;
  };
  QMdiArea* m_area;
  QHash<QObject*, Opened> m_opened;
};
