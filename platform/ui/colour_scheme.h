// The desktop's colour scheme in the codes the dialog themes know: 1 blue, 2 olive, 3 silver, 0 none of them.
// Linux desktops have no such scheme, so it is read from the hue of the palette's selection colour.
#pragma once

#include <QColor>

namespace parvel_ui {

enum ColourScheme { kSchemeUnknown = 0, kSchemeBlue = 1, kSchemeOlive = 2, kSchemeSilver = 3 };

ColourScheme ColourSchemeOf(const QColor& highlight);

// The scheme of the application's current palette.
ColourScheme CurrentColourScheme();

}  // namespace parvel_ui
