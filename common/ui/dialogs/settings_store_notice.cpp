/*
 * Tells the user that a damaged settings file was set aside, in a message box or on standard
 * error.
 */
#include "common/ui/dialogs/settings_store_notice.h"

#include <QGuiApplication>
#include <QMessageBox>

#include <cstdio>

QString SettingsStoreNoticeText(const registry::SetAsideNotice& notice) {
  // The three texts are filled in by one call, so a "%1" inside a path is not taken for a
  // placeholder.
  return QObject::tr(
             "The settings file\n%1\nwas damaged (%2), so its settings could not be read.\n\n"
             "It is kept unchanged as\n%3\nand the program goes on with fresh settings.")
      .arg(QString::fromStdString(notice.file), QString::fromStdString(notice.why),
           QString::fromStdString(notice.keptAs));
}

// The caller owns the box; with a parent given, it must be destroyed before that parent, which
// would otherwise delete it too.
std::unique_ptr<QMessageBox> MakeSettingsStoreNoticeBox(const registry::SetAsideNotice& notice, QWidget* parent) {
  auto box = std::make_unique<QMessageBox>(QMessageBox::Warning, QGuiApplication::applicationDisplayName(),
                                           SettingsStoreNoticeText(notice), QMessageBox::Ok, parent);
  box->setTextInteractionFlags(Qt::TextSelectableByMouse);
  return box;
}

void ShowSettingsStoreNotice(QWidget* parent) {
  // The answer is not needed; the call makes the store read its file, so that any notice exists
  // before it is taken.
  registry::Store().KeyExists(registry::kCurrentUser);
  const auto notice = registry::TakeSetAsideNotice();
  if (!notice) return;
  const QString platform = QGuiApplication::platformName();
  // These platforms show no window, so a modal box would wait for a click that cannot come.
  if (platform == QLatin1String("offscreen") || platform == QLatin1String("minimal")) {
    std::fprintf(stderr, "%s\n", SettingsStoreNoticeText(*notice).toLocal8Bit().constData());
    return;
  }
  MakeSettingsStoreNoticeBox(*notice, parent)->exec();
}
