// The archive window's share of the program's commands: what each of them does on this window, for
// the menus, the keys and the context menu of the active window and for the window's own toolbar.
#include <QAction>
#include <QMdiArea>
#include <QToolBar>
#include <QToolButton>

#include "desk/archive/window/archive_list_view.h"
#include "desk/archive/window/child_frame.h"
#include "desk/commands/desk_command_looks.h"

void CChildFrame::RunCommand(DeskCommand command) {
  CTabManagerListView* list = m_listView;
  if (!list) return;
  using C = DeskCommand;
  switch (command) {
    case C::AddFiles:
      list->OnAddFiles();
      break;
    case C::ViewFile:
      list->OnViewFile();
      break;
    case C::MarkForCheckOut:
      list->OnMarkForCheckOut();
      break;
    case C::ClearCheckOutQueue:
      list->OnClearCheckOutQueue();
      break;
    case C::RemoveFromCheckOutQueue:
      list->OnRemoveSelectedFromQueue();
      break;
    case C::DeselectAll:
      list->ChangeSelection(SelectionChange::DeselectAll);
      break;
    case C::SelectAll:
      list->ChangeSelection(SelectionChange::SelectAll);
      break;
    case C::InvertSelection:
      list->ChangeSelection(SelectionChange::Invert);
      break;
    case C::ExtractFiles:
      m_controller.OnExtractFiles();
      break;
    case C::TestZip:
      m_controller.OnTestArchive();
      break;
    case C::DeleteFiles:
      m_controller.OnDeleteFiles();
      break;
    case C::Information:
      m_controller.OnInformation();
      break;
    case C::CheckOut:
      m_controller.OnCheckOut();
      break;
    case C::InstallFiles:
      m_controller.OnInstallFiles();
      break;
    case C::MakeSfx:
      m_controller.OnMakeSfx();
      break;
    case C::FastExtractAllHere:
    case C::FastExtractSelectedHere:
      m_controller.OnFastExtract(command == C::FastExtractAllHere);
      break;
    case C::FastExtractAllToDesktop:
    case C::FastExtractSelectedToDesktop:
      m_controller.OnFastExtractToDesktop(command == C::FastExtractAllToDesktop);
      break;
    default:
      return;
  }
  // The list outlives a command that closes its window: the window goes only when its deletion comes.
  emit list->commandStatesChanged();
}

// The buttons keep the archive window's own captions and pictures; when they can be pressed is the
// command's one action, shared with the menus and the context menu.
void CChildFrame::ShowCommands(const std::function<QAction*(DeskCommand)>& commandOf,
                               std::function<void(DeskCommand)> ran) {
  for (const DeskCommandLook& look : kDeskCommandLooks) {
    QAction* command = look.inArchiveWindow ? commandOf(look.command) : nullptr;
    if (!command) continue;
    auto* button = new QToolButton(m_toolBar);
    button->setAutoRaise(true);
    button->setFocusPolicy(Qt::NoFocus);
    button->setIcon(ToolbarIcon(look, true));
    button->setText(ToolbarCaption(look, true));
    button->setToolTip(button->text());
    button->setIconSize(m_toolBar->iconSize());
    button->setToolButtonStyle(m_toolBar->toolButtonStyle());
    connect(m_toolBar, &QToolBar::toolButtonStyleChanged, button, &QToolButton::setToolButtonStyle);
    // The button may belong to a window behind the active one: made active, this window's rules decide.
    connect(button, &QToolButton::clicked, this, [this, ran, id = look.command, enabled = QPointer<QAction>(command)] {
      if (QMdiArea* area = mdiArea()) area->setActiveSubWindow(this);
      if (!enabled || !enabled->isEnabled()) return;
      const QPointer<CChildFrame> alive(this);
      RunCommand(id);
      if (alive && ran) ran(id);
    });
    // The toolbar's place of the button passes its enabled state on to the button.
    QAction* place = m_toolBar->addWidget(button);
    place->setData(CommandId(look.command));
    place->setEnabled(command->isEnabled());
    connect(command, &QAction::enabledChanged, place, &QAction::setEnabled);
  }
}
