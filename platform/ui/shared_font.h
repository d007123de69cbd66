// The bold shared font that headlines, group boxes and default buttons take.
#pragma once

#include <QFont>

namespace parvel_ui {

// The application's font in bold; follows the application font when that changes.
QFont BoldSharedFont();
// The application's font at normal weight, for the controls inside a bold group box (which would
// otherwise inherit its weight).
QFont PlainSharedFont();

}  // namespace parvel_ui
