// The host of a docking pane: an optional toolbar across the top and one content window below it.
// Subclasses make their own content; without one the host shows an empty list.
#pragma once

#include <QWidget>

class QToolBar;
class QVBoxLayout;

class CPaneView : public QWidget {
  Q_OBJECT
 public:
  explicit CPaneView(QWidget* parent = nullptr);

  // Makes the content (and the toolbar, when WantsToolbar says so) the first time; later calls only
  // return the host. The host starts hidden, as a child of the parent.
  CPaneView* CreateOnce(QWidget* parent);

  QWidget* Content() const { return m_content; }
  QToolBar* ToolBar() const { return m_toolBar; }

 protected:
  // The content window; by default an empty list.
  virtual QWidget* CreateContent();
  // True for hosts with a toolbar; its buttons are 23 x 23.
  virtual bool WantsToolbar() const { return false; }
  virtual void FillToolBar(QToolBar*) {}

 private:
  QVBoxLayout* m_layout;
  QToolBar* m_toolBar = nullptr;
  QWidget* m_content = nullptr;
};
