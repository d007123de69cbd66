/*
 * Connects the shell helpers to Qt: it installs handlers that show message boxes and open help
 * pages, and offers a folder dialog and grey versions of images and icons. The two Install
 * functions have to run before the messages or help topics they are meant to serve.
 */
#include "common/utility_kit_shell_ui.h"

#include <QFileDialog>
#include <QMessageBox>

#include "common/ui/help_topics.h"
#include "common/ui/string_table.h"
#include "common/utility_kit_shell.h"

namespace CUtilityKit {

void InstallShellMessageBoxes() {
  SetShellMessageHandler([](const std::string& text, const std::string& caption) {
    QMessageBox::critical(nullptr, QString::fromStdString(caption), QString::fromStdString(text));
  });
}

void InstallHelpLauncher(const std::string& helpFile) {
  // The file name is captured by value because the handler runs after this function has returned.
  SetHelpTopicHandler([helpFile](const QString& topic) {
    const std::string page = topic.toStdString();
    ShowHtmlHelp(helpFile.c_str(), page.c_str(), kOnlineHelpBase, true);
  });
}

std::string BrowseForFolder(QWidget* owner, int titleId, const char* initialFolder) {
  QString initial = initialFolder ? QString::fromUtf8(initialFolder) : QString();
  // The closing slash goes, except for the root, which would become empty.
  if (initial.size() > 1 && initial.endsWith('/')) initial.chop(1);
  // Cancelling the dialog gives an empty string.
  return QFileDialog::getExistingDirectory(owner, CStringTable::Load(titleId), initial).toStdString();
}

QImage GrayImage(const QImage& image) {
  // The loop below reads each pixel as a QRgb, which needs this 32-bit layout.
  QImage grey = image.convertToFormat(QImage::Format_ARGB32);
  for (int y = 0; y < grey.height(); ++y) {
    auto* line = reinterpret_cast<QRgb*>(grey.scanLine(y));
    for (int x = 0; x < grey.width(); ++x) {
      const QRgb pixel = line[x];
      if ((pixel & 0xFFFFFF) == 0) continue;
      // The weights add up to 1, so the value stays within 0 to 255; pure red, for example,
      // becomes 76.
      const int value = static_cast<int>(0.587 * qGreen(pixel) + 0.114 * qBlue(pixel) + 0.299 * qRed(pixel));
      line[x] = qRgba(value, value, value, qAlpha(pixel));
    }
  }
  return grey;
}

QIcon CreateGrayIcon(const QIcon& icon, int size) {
  if (icon.isNull()) return QIcon();
  return QIcon(QPixmap::fromImage(GrayImage(icon.pixmap(size, size).toImage())));
}

}  // namespace CUtilityKit
