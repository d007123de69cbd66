// The bold shared font that headlines, group boxes and default buttons take.
#pragma once

#include <QFont>

namespace parvel_ui {

// The application's font in bold; follows the application font when that changes.
QFont BoldSharedFont();

}  // namespace parvel_ui
