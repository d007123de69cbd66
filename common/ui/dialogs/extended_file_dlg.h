// The plain open and save file dialog of the programs (our own Qt dialog, never the desktop's, so that
// it behaves the same everywhere and can be driven offscreen). PromptFileName sets title, filter and
// file name in one call and can put the chosen file at the top of the recent-file list.
#pragma once

#include <QString>
#include <QStringList>

#include <cstdint>
#include <functional>

#include "common/ui/dialogs/extended_file_rules.h"

class QFileDialog;
class QWidget;
namespace parvel_ui {
class RecentFileList;
}

// What the dialog needs of the program: its main window and its recent-file list (either may be null).
class IFileDialogApplication {
 public:
  virtual ~IFileDialogApplication() = default;
  virtual QWidget* MainWindow() = 0;
  virtual parvel_ui::RecentFileList* RecentFiles() = 0;
};

class CXTendedFileDlg {
 public:
  CXTendedFileDlg(bool open, const QString& defaultExtension, const QString& fileName, std::uint32_t flags,
                  const QString& filter, QWidget* parent);

  void SetApplication(IFileDialogApplication* application) { m_application = application; }
  void SetParentWindow(QWidget* parent) { m_parent = parent; }
  void SetFilterText(const QString& filter) { m_filter = filter; }
  void SetInitialFolder(const QString& folder) { m_initialFolder = folder; }
  void SetTitle(const QString& title) { m_title = title; }
  std::uint32_t Flags() const { return m_flags; }

  // False at once without an application object. The title comes from the text table (empty for an
  // unknown id); only the flags of kPromptFileNameFlags are kept.
  bool PromptFileName(QWidget* parent, QString& fileName, const QString& filter, std::uint32_t extraFlags, int titleId,
                      bool addToRecent);
  // 1 when a file was chosen, else 2.
  int DoModal();
  QString PathName() const { return m_fileName; }
  // The chosen filter, counted from 1 as the filter text lists them (0 without a filter).
  void SetFilterIndex(int index) { m_filterIndex = index; }
  int FilterIndex() const { return m_filterIndex; }

  // Called with the dialog just before it runs, so that tests can drive it.
  static void SetShowHook(void (*hook)(QFileDialog& dialog));
  // Answers in the dialog's place with the chosen path (empty: cancelled), given the initial folder;
  // for callers whose tests cannot wait on a modal dialog.
  using Chooser = std::function<QString(const QString& initialFolder)>;
  void SetChooser(Chooser chooser) { m_chooser = std::move(chooser); }

 private:
  bool m_open;
  QString m_defaultExtension;
  QString m_fileName;
  QString m_filter;
  QString m_title;
  QString m_initialFolder;
  std::uint32_t m_flags;
  int m_filterIndex = 1;
  QWidget* m_parent;
  IFileDialogApplication* m_application = nullptr;
  Chooser m_chooser;
};
