/*
 * Builds a docking pane's inside in two stages: the constructor makes only an empty layout, and
 * CreateOnce adds the toolbar and content, so that its virtual calls reach a subclass's overrides.
 */
#include "desk/shell/panes/pane_view.h"

#include <QListWidget>
#include <QToolBar>
#include <QVBoxLayout>

CPaneView::CPaneView(QWidget* parent) : QWidget(parent), m_layout(new QVBoxLayout(this)) {
  m_layout->setContentsMargins(0, 0, 0, 0);
  m_layout->setSpacing(0);
}

CPaneView* CPaneView::CreateOnce(QWidget* parent) {
  if (m_content) return this;
  if (parent && parentWidget() != parent) setParent(parent);
  hide();
  if (WantsToolbar()) {
    m_toolBar = new QToolBar(this);
    m_toolBar->setIconSize(QSize(16, 16));
    FillToolBar(m_toolBar);
    // The buttons exist only once FillToolBar has added its actions, so the sizing has to follow
    // it.
    for (QAction* action : m_toolBar->actions())
      if (QWidget* button = m_toolBar->widgetForAction(action)) button->setFixedSize(23, 23);
    m_layout->addWidget(m_toolBar);
  }
  m_content = CreateContent();
  if (m_content) m_layout->addWidget(m_content, 1);
  return this;
}

QWidget* CPaneView::CreateContent() { return new QListWidget(this); }
