/*
 * Assembles a pane on request: a toolbar on top, unless the toolbar id is 0, and below it a child
 * widget that takes the remaining height.
 */
#include "batch/toolbar_pane_wnd.h"

#include <QListWidget>
#include <QToolBar>
#include <QVBoxLayout>

CToolbarPaneWnd::CToolbarPaneWnd(int toolbarId) : m_toolbarId(toolbarId) {}

QWidget* CToolbarPaneWnd::CreateChildWindow() { return new QListWidget; }

QWidget* CToolbarPaneWnd::CreatePaneWindow(QWidget* parent) {
  // m_child marks the pane as built. A repeated call returns the same widget, adds no second
  // layout and ignores the parent passed.
  if (m_child) return this;
  if (parent) setParent(parent);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  if (m_toolbarId != 0) {
    m_toolbar = new QToolBar(this);
    m_toolbar->setObjectName(QStringLiteral("toolbar%1").arg(m_toolbarId));
    // Buttons of 32 by 40 with their texts under the pictures.
    m_toolbar->setIconSize(QSize(32, 32));
    m_toolbar->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    FillToolbar(m_toolbar);
    layout->addWidget(m_toolbar);
  }
  m_child = CreateChildWindow();
  layout->addWidget(m_child, 1);
  return this;
}
