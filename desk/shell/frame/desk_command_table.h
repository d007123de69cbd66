// ParvelDesk's command table, one row per command: the text the menus show, the key that runs it, the
// text and key of the archive list's context menu where it stands there too, its icon and status tip,
// what it does on the main frame and when it can be chosen. The frame makes one action per row, binds
// its keys and puts that action into the menus, toolbars and context menus, so a key shown beside a
// command is the key that runs it and a command is enabled alike wherever it shows.
#pragma once

#include <span>

#include "common/ui/widgets/command_row.h"
#include "desk/commands/desk_commands.h"

class CMainFrame;

using DeskCommandRow = CommandRow<CMainFrame, DeskCommand>;

std::span<const DeskCommandRow> DeskCommandRows();

// The row of a command number; null for a number without one.
const DeskCommandRow* DeskCommandRowOf(int id);
inline const DeskCommandRow* DeskCommandRowOf(DeskCommand command) { return DeskCommandRowOf(CommandId(command)); }
