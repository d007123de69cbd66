/*
 * Builds the sample folder and ZIP that tests share, drives an archive window and its list the way
 * a test needs, and loads the engine. The folder, the ZIP and the engine binding are function
 * statics, made on first use and kept for the process, and asking for the ZIP makes the folder
 * first.
 */
#include "desk/archive/testing/archive_fixtures.h"

#include <gtest/gtest.h>

#include <QFileInfo>
#include <QLocale>

#include "common/engine/engine_loader.h"
#include "desk/archive/window/archive_list_view.h"
#include "desk/archive/window/child_frame.h"
#include "testing/test_env.h"

namespace archive_fixtures {

std::string SampleFiles() {
  // Later callers get this same folder, so a test that wants to change a file should work on its
  // own copy.
  static const std::string folder = [] {
    const std::string root = parvel_test::MakeDir("sample-files");
    for (const char* sub : {"/docs", "/docs/guide", "/docs/Guide2", "/b", "/b/b"})
      parvel_test::MakeDir("sample-files" + std::string(sub));
    std::string numbers;
    // One number per line, 13,893 bytes in all: 18 for 1 to 9, 270 for 10 to 99, 3,600 for 100 to
    // 999 and 10,005 for the rest.
    for (int i = 1; i <= 3000; ++i) numbers += std::to_string(i) + "\n";
    parvel_test::WriteFile(root + "/readme.txt", std::string(2400, 'r'));
    parvel_test::WriteFile(root + "/c.txt", "c\n");
    parvel_test::WriteFile(root + "/B.txt", "top\n");
    parvel_test::WriteFile(root + "/docs/guide/numbers.txt", numbers);
    parvel_test::WriteFile(root + "/docs/Guide2/x.md", "x\n");
    parvel_test::WriteFile(root + "/b/b/x.txt", "deep\n");
    return root;
  }();
  return folder;
}

std::string SampleZip() {
  static const std::string zip = [] {
    const std::string path = parvel_test::ScratchDir() + "/sample.zip";
    std::string report;
    // Zipping "." keeps member names relative to the sample folder. A failure is reported with the
    // tool's output, but the path is still returned, as a fatal assertion cannot be used in a
    // function with a result.
    EXPECT_EQ(parvel_test::RunTool({"zip", "-qr", path, "."}, &report, SampleFiles()), 0) << report;
    return path;
  }();
  return zip;
}

int OpenInWindow(CChildFrame& frame, const std::string& path) {
  const QString archive = QString::fromStdString(path);
  return frame.Controller().LoadArchive(&archive, nullptr);
}

int OpenWithProperties(CChildFrame& frame, const std::string& path) {
  const int result = OpenInWindow(frame, path);
  CArchiveWindowController& archive = frame.Controller();
  ArchiveInfoRecord info;
  info.path = BStr::FromUtf8(path);
  // The properties are asked for only after a successful load; if either step fails, the pane is
  // filled from null.
  const bool haveInfo =
      result == 0 && archive.Dispatcher().GetArchiveInfo(archive.ArchiveType(), path.c_str(), &info) == 0;
  frame.FillArchiveProperties(haveInfo ? &info : nullptr);
  frame.SetArchiveReady(result == 0);
  return result;
}

QString ShownFileSize(const std::string& path) {
  // The fixed English locale keeps the comma grouping the same on every machine.
  return QLocale(QLocale::English).toString(QFileInfo(QString::fromStdString(path)).size()) + QStringLiteral(" bytes");
}

void SelectRows(CTabManagerListView* view, const QStringList& names) {
  // The old selection goes first because each match below adds to it; a name without a row is
  // passed over, and rows sharing a name are all selected.
  view->selectionModel()->clearSelection();
  const QAbstractItemModel& model = *view->model();
  for (int row = 0; row < model.rowCount(); ++row)
    if (names.contains(model.index(row, list_column::Name).data().toString()))
      view->selectionModel()->select(model.index(row, 0), QItemSelectionModel::Select | QItemSelectionModel::Rows);
}

QStringList RowNames(const CTabManagerListView* view) {
  QStringList names;
  const QAbstractItemModel& model = *view->model();
  for (int row = 0; row < model.rowCount(); ++row) names.append(model.index(row, list_column::Name).data().toString());
  return names;
}

std::string CopyInto(const std::string& file, const std::string& folder) {
  const std::string to =
      parvel_test::MakeDir(folder) + "/" + QFileInfo(QString::fromStdString(file)).fileName().toStdString();
  parvel_test::WriteFile(to, parvel_test::ReadFile(file));
  return to;
}

IArchiveEngine* SuiteEngine() {
  static const EngineBinding binding = LoadArchiveEngine(parvel_test::SuiteDir() + "/libParvelEngine.so", nullptr);
  // The load happens once, but its status is checked on each call, so every test that asks for a
  // missing engine reports it.
  EXPECT_EQ(binding.status, EngineLoadStatus::Loaded) << binding.detail;
  return binding.engine;
}

}  // namespace archive_fixtures
