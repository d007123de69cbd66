// The archive window's controller without widgets: what it tells the widgets while it lists an archive.
#include "desk/archive/controller/archive_window_controller.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

#include "desk/archive/testing/fake_job_host.h"
#include "testing/test_env.h"

namespace {

using Log = std::vector<std::string>;

// The window's widgets as the controller sees them: what it tells them is written down.
class RecordingView : public IArchiveWindowView {
 public:
  Log log;
  std::vector<int> SelectedPositions() const override { return {}; }
  void ClearRows() override { log.push_back("clear rows"); }
  void ShowBuiltFolder() override { log.push_back("rows"); }
  void ShowFolderTree(bool withFolders) override { log.push_back(withFolders ? "tree" : "root only"); }
  void SelectFolderInActiveTree(const QString&) override { log.push_back("select in tree"); }
  std::unique_ptr<COperationBracket::Display> ShowProgress(archive_commands::MemberFailures&) override {
    log.push_back("progress");
    return nullptr;
  }
  void CommandStatesChanged() override { log.push_back("states"); }
  void CloseWindow() override { log.push_back("close"); }
};

struct Window {
  Window() : controller({}, view, &archive_jobs::Quiet, MakeHost()) {}
  std::unique_ptr<archive_jobs::IArchiveJobHost> MakeHost() {
    auto made = std::make_unique<archive_jobs::FakeHost>();
    host = made.get();
    return made;
  }
  RecordingView view;
  archive_jobs::FakeHost* host = nullptr;
  CArchiveWindowController controller;
};

TEST(ArchiveWindowController, AListingTellsTheWidgetsWhatToShowAndAFailedOneLeavesNoRows) {
  QTemporaryDir folder;
  ASSERT_TRUE(folder.isValid());
  const std::string files = folder.path().toStdString();
  parvel_test::WriteFile(files + "/docs/a.txt", "a");
  parvel_test::WriteFile(files + "/b.txt", "b");
  ASSERT_EQ(parvel_test::RunTool({"zip", "-q", "-r", "listed.zip", "docs", "b.txt"}, nullptr, files), 0);
  const struct {
    const char* name;
    QString path;
    bool busy;  // another operation runs
    int result;
    Log shown;
    std::size_t members;
  } cases[] = {
      {"listed", folder.filePath("listed.zip"), false, 0, {"clear rows", "states", "tree", "rows", "states"}, 3},
      {"not an archive", folder.filePath("b.txt"), false, -1, {"clear rows", "states", "root only"}, 0},
      {"another operation runs", folder.filePath("listed.zip"), true, -1, {"clear rows", "states"}, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Window window;
    window.host->busy = c.busy;
    const QString top;
    EXPECT_EQ(window.controller.LoadArchive(&c.path, &top), c.result);
    EXPECT_EQ(window.view.log, c.shown);
    EXPECT_EQ(window.controller.Browser().Members().size(), c.members);
    EXPECT_EQ(window.controller.ArchivePath(), c.path) << "the path is the new one whatever came of it";
  }
}

}  // namespace
