// The task pane: the program's common tasks in collapsible groups. A click on a header opens or closes
// its group, a click on an entry sends its command; which groups are open is kept in
// "Settings\TaskPane" ("Mode1" to "Mode5").
#pragma once

#include <QAbstractScrollArea>
#include <QFont>

#include <functional>

#include "common/settings/settings_binding.h"
#include "desk/shell/panes/pane_view.h"
#include "desk/shell/panes/task_groups.h"
#include "desk/shell/panes/task_pane_colours.h"

class CTaskListBox : public QAbstractScrollArea {
  Q_OBJECT
 public:
  explicit CTaskListBox(QWidget* parent = nullptr);

  CTaskGroups& Groups() { return m_groups; }
  const CTaskGroups& Groups() const { return m_groups; }
  void SetTheme(int theme);
  const TaskPaneColours& Colours() const { return m_colours; }
  // After the groups changed: the scroll range and the picture follow.
  void RowsChanged();

  // The row under a point of the viewport (the 12-pixel insets are no row), or -1.
  int HitTest(const QPoint& point) const;
  QRect RowRect(int row) const;
  // A header opens or closes its group; an entry sends its command.
  void ActivateRow(int row);

 signals:
  void taskCommand(int command);
  void groupToggled(const QString& name, bool expanded);

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void leaveEvent(QEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  void DrawHeader(QPainter& painter, int row, const QRect& rect);
  void DrawEntry(QPainter& painter, int row, const QRect& rect);
  void SetHovered(int row);

  CTaskGroups m_groups;
  TaskPaneColours m_colours;
  QFont m_normal;
  QFont m_bold;
  QFont m_underlined;
  int m_hovered = -1;
  int m_pressed = -1;
  int m_selected = -1;
};

struct TaskPaneServices {
  // A command of the main frame (new, open, the archive commands, the launchers, help topics).
  std::function<void(int frameCommand)> runFrameCommand;
  std::function<void()> showHelpIndex;
};

class CTaskPaneResizeFormView : public QWidget {
  Q_OBJECT
 public:
  static constexpr const char* kStatesSection = "Settings\\TaskPane";
  // Whether each group is open, in the groups' order; the fallback is the state of the first run.
  static constexpr NumberSetting kGroupStates[] = {{kStatesSection, "Mode1", 1},
                                                   {kStatesSection, "Mode2", 1},
                                                   {kStatesSection, "Mode3", 0},
                                                   {kStatesSection, "Mode4", 0},
                                                   {kStatesSection, "Mode5", 0}};

  explicit CTaskPaneResizeFormView(TaskPaneServices services, QWidget* parent = nullptr);

  // Fills the groups the first time; later calls do nothing.
  void OnInitialUpdate();
  void OnTaskCommand(int command);
  CTaskListBox* ListBox() const { return m_list; }
  // The main frame's command of a task command; 0 for the pane's own (web pages, online help).
  static int FrameCommandOf(int taskCommand);

 private:
  void SaveOpenState(const QString& name, bool expanded);

  TaskPaneServices m_services;
  CTaskListBox* m_list;
  bool m_initialised = false;
};

class CTaskPaneHost : public CPaneView {
  Q_OBJECT
 public:
  explicit CTaskPaneHost(TaskPaneServices services, QWidget* parent = nullptr)
      : CPaneView(parent), m_services(std::move(services)) {}
  CTaskPaneResizeFormView* View() const { return m_view; }

 protected:
  QWidget* CreateContent() override;

 private:
  TaskPaneServices m_services;
  CTaskPaneResizeFormView* m_view = nullptr;
};
