// The window of a pane that carries a toolbar above one child window. The child is made by
// CreateChildWindow when the window is made, so that a derived pane puts its own child there.
#pragma once

#include <QWidget>

class QToolBar;

class CToolbarPaneWnd : public QWidget {
  Q_OBJECT
 public:
  // toolbarId 0: no toolbar.
  explicit CToolbarPaneWnd(int toolbarId = 0);

  // Makes the window's toolbar and child the first time; later calls return the same window.
  QWidget* CreatePaneWindow(QWidget* parent);
  bool IsCreated() const { return m_child != nullptr; }

  QToolBar* Toolbar() const { return m_toolbar; }
  QWidget* Child() const { return m_child; }

 protected:
  // The window below the toolbar; a plain list here.
  virtual QWidget* CreateChildWindow();
  // Fills the toolbar with the buttons of its resource.
  virtual void FillToolbar(QToolBar*) {}

 private:
  int m_toolbarId;
  QToolBar* m_toolbar = nullptr;
  QWidget* m_child = nullptr;
};
