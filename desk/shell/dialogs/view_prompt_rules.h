// What the view-file prompt decides without widgets: which way of opening a member it starts on, and
// what "Launch" stores.
#pragma once

#include <QString>

struct COptionsValues;

namespace view_prompt {

inline constexpr int kOtherApplication = 256;
inline constexpr int kAssociatedViewer = 257;

// The mode the prompt opens on: the stored one, except that without an associated viewer only another
// application is possible.
int InitialMode(int storedMode, bool hasViewer);

// "Launch": the mode, the other application (stored whatever the mode) and whether to prompt again.
void StoreChoice(COptionsValues& options, int mode, const QString& otherApplication, bool promptNextTime);

}  // namespace view_prompt
