// The toolbar skins: each row of the skin table draws the toolbars' buttons on a face of its own (row 0
// shows the desktop's icons as they are). A skin is loaded into the three toolbars at once.
#pragma once

#include <QIcon>

class QToolBar;

// The button's icon in the skin's look; the plain icon for row 0 and for rows outside the table.
QIcon SkinnedIcon(int row, const QIcon& plain);
// Gives every button of the toolbars the row's look and the row's resource ids; an absent toolbar is
// skipped. The plain icons are kept on the buttons, so that skins can follow one another.
void LoadToolbarSkin(QToolBar* const (&toolbars)[3], int row);
void ShowToolbarCaptions(QToolBar* const (&toolbars)[3], bool on);
void AllowToolbarCustomization(QToolBar* const (&toolbars)[3], bool on);
