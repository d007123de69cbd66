/*
 * Saves and restores a main window's layout and a widget's placement as binary values in the
 * registry store. Saving passes Qt's own state bytes to Write; restoring fetches them with Read
 * and hands them back to Qt only when there are some.
 */
#include "platform/ui/window_state.h"

#include <QMainWindow>

namespace parvel_ui {
namespace {

// Qt stores this number with the layout, and restoreState refuses a layout saved under another
// one.
constexpr int kLayoutVersion = 1;

bool Write(registry::Store& store, const std::string& key, const std::string& name, const QByteArray& bytes) {
  return store.SetBinary(key, name, std::vector<std::uint8_t>(bytes.begin(), bytes.end())) == registry::kOk;
}

QByteArray Read(const registry::Store& store, const std::string& key, const std::string& name) {
  registry::Value value;
  // A missing value and one of another type both come back empty, which the restore functions
  // report as false.
  if (store.GetValue(key, name, &value) != registry::kOk || value.type != registry::kTypeBinary) return {};
  // Copies the bytes, so the result outlives the local value.
  return QByteArray(reinterpret_cast<const char*>(value.bytes.data()), static_cast<int>(value.bytes.size()));
}

}  // namespace

bool SaveWindowLayout(const QMainWindow& window, registry::Store& store, const std::string& key,
                      const std::string& name) {
  return Write(store, key, name, window.saveState(kLayoutVersion));
}

bool RestoreWindowLayout(QMainWindow& window, const registry::Store& store, const std::string& key,
                         const std::string& name) {
  const QByteArray bytes = Read(store, key, name);
  return !bytes.isEmpty() && window.restoreState(bytes, kLayoutVersion);
}

bool SaveWindowPlacement(const QWidget& window, registry::Store& store, const std::string& key,
                         const std::string& name) {
  return Write(store, key, name, window.saveGeometry());
}

bool RestoreWindowPlacement(QWidget& window, const registry::Store& store, const std::string& key,
                            const std::string& name) {
  const QByteArray bytes = Read(store, key, name);
  return !bytes.isEmpty() && window.restoreGeometry(bytes);
}

}  // namespace parvel_ui
