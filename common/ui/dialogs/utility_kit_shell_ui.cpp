/*
 * Connects the shell code, which knows no GUI, to Qt. The two Install functions register handlers
 * that outlive the call and run whenever the shell has a failure to tell, a helper to wait for or
 * a help topic to open. The other functions stand alone: they turn text-table ids into a message
 * box or a folder picker, and make grey pictures.
 */
#include "common/ui/dialogs/utility_kit_shell_ui.h"

#include <QApplication>
#include <QFileDialog>
#include <QMessageBox>

#include "common/ui/widgets/help_topics.h"
#include "common/ui/widgets/string_table.h"
#include "common/shell/utility_kit_shell.h"
#include "platform/shell/launcher.h"

namespace CUtilityKit {

void InstallShellMessageBoxes() {
  SetShellMessageHandler([](const std::string& text, const std::string& caption) {
    // The active window is looked up when the failure happens, not at installation, so the box
    // belongs to the window then in use.
    QMessageBox::critical(QApplication::activeWindow(), QString::fromStdString(caption), QString::fromStdString(text));
  });
  // The windows keep painting while a helper is waited for, and take no input that could start a
  // second command inside the first; what a helper says later is told on this thread.
  shell::SetHelperHooks({.whileWaiting = [] { QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents); },
                         .post =
                             [](std::function<void()> told) {
                               // The queued call runs from the event loop on the application's
                               // thread, not inside the caller; without an application object the
                               // message is dropped.
                               if (QCoreApplication* app = QCoreApplication::instance())
                                 QMetaObject::invokeMethod(app, std::move(told), Qt::QueuedConnection);
                             }});
}

void InstallHelpLauncher(const std::string& helpFile) {
  // The file name is captured by value because the handler is called long after the parameter is
  // gone.
  SetHelpTopicHandler([helpFile](const QString& topic) {
    const std::string page = topic.toStdString();
    ShowHtmlHelp(helpFile.c_str(), page.c_str(), kMakerOnlineHelpBase, true);
  });
}

int MessageBoxFromStrings(QWidget* owner, int captionId, int textId, int type) {
  QMessageBox box(owner);
  box.setWindowTitle(CStringTable::Load(captionId).left(260));
  box.setText(CStringTable::Load(textId).left(260));
  // The high hexadecimal digit selects the icon and the low one the buttons: 0x24 is IconQuestion
  // (0x20) with YesNo (0x04). An unknown icon value leaves the box without one.
  switch (type & 0xF0) {
    case MessageBoxKind::IconError:
      box.setIcon(QMessageBox::Critical);
      break;
    case MessageBoxKind::IconQuestion:
      box.setIcon(QMessageBox::Question);
      break;
    case MessageBoxKind::IconWarning:
      box.setIcon(QMessageBox::Warning);
      break;
    case MessageBoxKind::IconInformation:
      box.setIcon(QMessageBox::Information);
      break;
    default:
      break;
  }
  const int buttons = type & 0x0F;
  if (buttons == MessageBoxKind::YesNo) {
    box.setStandardButtons(QMessageBox::Yes | QMessageBox::No);
  } else if (buttons == MessageBoxKind::OkCancel) {
    box.setStandardButtons(QMessageBox::Ok | QMessageBox::Cancel);
  } else {
    // Any button value other than YesNo and OkCancel ends up here with a single OK.
    box.setStandardButtons(QMessageBox::Ok);
  }
  switch (box.exec()) {
    case QMessageBox::Ok:
      return MessageBoxResult::Ok;
    case QMessageBox::Yes:
      return MessageBoxResult::Yes;
    case QMessageBox::No:
      return MessageBoxResult::No;
    default:
      // An answer that is none of the three buttons above must still be one the caller's box
      // offers, so a Yes/No box never yields Cancel.
      return buttons == MessageBoxKind::YesNo ? MessageBoxResult::No : MessageBoxResult::Cancel;
  }
}

std::string BrowseForFolder(QWidget* owner, int titleId, const char* initialFolder) {
  // A null folder becomes an empty string, which leaves the starting place to Qt.
  QString initial = initialFolder ? QString::fromUtf8(initialFolder) : QString();
  // The length check keeps the root folder "/" from being cut to nothing.
  if (initial.size() > 1 && initial.endsWith('/')) initial.chop(1);
  return QFileDialog::getExistingDirectory(owner, CStringTable::Load(titleId), initial).toStdString();
}

QImage GrayImage(const QImage& image) {
  // This format stores each pixel as one 32-bit QRgb with unmultiplied alpha, which the cast of
  // the scan line below depends on.
  QImage grey = image.convertToFormat(QImage::Format_ARGB32);
  for (int y = 0; y < grey.height(); ++y) {
    auto* line = reinterpret_cast<QRgb*>(grey.scanLine(y));
    for (int x = 0; x < grey.width(); ++x) {
      const QRgb pixel = line[x];
      // The formula would turn black into black again, so skipping it changes nothing but the work
      // done.
      if ((pixel & 0xFFFFFF) == 0) continue;
      // The fraction is cut, not rounded: red 10, green 20, blue 30 gives 11.74 + 3.42 + 2.99 =
      // 18.15, so 18.
      const int value = static_cast<int>(0.587 * qGreen(pixel) + 0.114 * qBlue(pixel) + 0.299 * qRed(pixel));
      line[x] = qRgba(value, value, value, qAlpha(pixel));
    }
  }
  return grey;
}

QIcon CreateGrayIcon(const QIcon& icon, int size) {
  if (icon.isNull()) return QIcon();
  // The new icon holds one picture only, taken at the requested size; other sizes of the source
  // are not carried over.
  return QIcon(QPixmap::fromImage(GrayImage(icon.pixmap(size, size).toImage())));
}

}  // namespace CUtilityKit
