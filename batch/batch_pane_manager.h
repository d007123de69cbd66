// The docking panes of the batch tool's window. Every pane has a caption of its own with an
// information button ("?", 160) that asks for the About box, a float button and a close button; the
// information button is hidden while the pane floats, and the caption of a floating pane offers a
// menu of every pane. A pane's contents are made when it is first shown.
#pragma once

#include <QAbstractButton>
#include <QMap>
#include <QObject>

#include <functional>

class QDockWidget;
class QLabel;
class QMainWindow;
class QMenu;

inline constexpr int kPaneInfoButtonId = 160;

// A caption button drawn by the docking theme of the current look.
class CPaneCaptionButton : public QAbstractButton {
  Q_OBJECT
 public:
  enum Glyph { kInfo, kFloat, kClose };
  CPaneCaptionButton(int buttonId, Glyph glyph, QWidget* parent);

  QSize sizeHint() const override { return QSize(16, 16); }

 protected:
  void paintEvent(QPaintEvent* event) override;
  void enterEvent(QEnterEvent* event) override;
  void leaveEvent(QEvent* event) override;

 private:
  int m_id;
  Glyph m_glyph;
  bool m_hot = false;
};

class CBatchPaneManager;

class CBatchPaneCaption : public QWidget {
  Q_OBJECT
 public:
  CBatchPaneCaption(QDockWidget* pane, CBatchPaneManager* manager);

  CPaneCaptionButton* InfoButton() const { return m_info; }

 protected:
  void paintEvent(QPaintEvent* event) override;
  void contextMenuEvent(QContextMenuEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;

 private:
  QDockWidget* m_pane;
  CBatchPaneManager* m_manager;
  QLabel* m_title;
  CPaneCaptionButton* m_info;
};

class CBatchPaneManager : public QObject {
  Q_OBJECT
 public:
  using ContentFactory = std::function<QWidget*()>;

  explicit CBatchPaneManager(QMainWindow* frame);

  QDockWidget* CreatePane(int id, const QString& title, Qt::DockWidgetArea area, int extent, ContentFactory make);
  QDockWidget* Pane(int id) const { return m_panes.value(id); }
  bool IsShown(int id) const;
  // Shows the pane (making its contents on the first showing) and brings it forward.
  void ShowPane(int id);
  // A closed pane is shown, a shown one closed.
  void TogglePane(int id);
  // Moves the keyboard focus to the next (or previous) shown pane.
  void FocusNextPane(bool forward);

  // One entry per pane with its title; the chosen pane is shown.
  void FillPaneMenu(QMenu* menu);

 signals:
  void aboutRequested();
  void panesChanged();

 private:
  void MakeContent(int id);

  QMainWindow* m_frame;
  QMap<int, QDockWidget*> m_panes;
  QMap<int, ContentFactory> m_factories;
  QList<int> m_order;
};
