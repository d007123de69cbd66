// A main window's bars and docking panes, and the placement of any top-level window, kept as binary
// values of the registry store under the names the caller gives.
#pragma once

#include <string>

#include "platform/registry/registry_store.h"

class QMainWindow;
class QWidget;

namespace parvel_ui {

// False when the store could not be written.
bool SaveWindowLayout(const QMainWindow& window, registry::Store& store, const std::string& key,
                      const std::string& name);
// False when nothing usable is stored; the window is then left as it is.
bool RestoreWindowLayout(QMainWindow& window, const registry::Store& store, const std::string& key,
                         const std::string& name);
bool SaveWindowPlacement(const QWidget& window, registry::Store& store, const std::string& key,
                         const std::string& name);
bool RestoreWindowPlacement(QWidget& window, const registry::Store& store, const std::string& key,
                            const std::string& name);

}  // namespace parvel_ui
