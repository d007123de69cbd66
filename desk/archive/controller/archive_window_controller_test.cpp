// The archive window's controller without widgets: what it tells the widgets while it lists an archive.
#include "desk/archive/controller/archive_window_controller.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <functional>

#include "common/ui/widgets/string_table.h"
#include "desk/archive/logic/archive_texts.h"
#include "desk/archive/testing/fake_job_host.h"
#include "desk/archive/testing/fake_main_frame.h"
#include "platform/shell/testing/recording_launcher.h"
#include "testing/test_env.h"

namespace {

using Log = std::vector<std::string>;

// The window's widgets as the controller sees them: what it tells them is written down.
class RecordingView : public IArchiveWindowView {
 public:
  Log log;
  std::vector<int> selected;
  std::vector<int> SelectedPositions() const override { return selected; }
  void ClearRows() override { log.push_back("clear rows"); }
  void ShowBuiltFolder() override { log.push_back("rows"); }
  void ShowFolderTree(bool withFolders) override { log.push_back(withFolders ? "tree" : "root only"); }
  void SelectFolderInTree(const QString&) override { log.push_back("select in tree"); }
  std::unique_ptr<COperationBracket::Display> ShowProgress(archive_commands::MemberFailures&) override {
    log.push_back("progress");
    return nullptr;
  }
  void CommandStatesChanged() override { log.push_back("states"); }
  void CloseWindow() override { log.push_back("close"); }
};

struct Window {
  explicit Window(const ArchiveWindowServices& services = {})
      : controller(services, view, &archive_jobs::Quiet, MakeHost()) {}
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

// Another program replaces or deletes the listed archive: before each operation the window finds out,
// lists the archive again and says so, or says it is gone and does nothing.
// An archive on a read-only file system opens as such, is tested as any other, and every command that
// would change it (an add, a delete, a check-in) is refused with the reason before anything begins; an
// add into another archive is judged by that one's file system.
TEST(ArchiveWindowController, AnArchiveOnAReadOnlyFileSystemIsReadButNeverChanged) {
  AddArchiveWindowTexts();
  QTemporaryDir folder;
  ASSERT_TRUE(folder.isValid());
  const std::string files = folder.path().toStdString();
  parvel_test::WriteFile(files + "/a.txt", "a");
  ASSERT_EQ(parvel_test::RunTool({"zip", "-q", "ro.zip", "a.txt"}, nullptr, files), 0);
  const QString archive = folder.filePath("ro.zip");
  const std::string before = parvel_test::ReadFile(archive.toStdString());
  FakeMainFrame frame;
  ArchiveWindowServices services = frame.Services();
  services.onReadOnlyFileSystem = [](const std::string& path) { return path.find("/ro.zip") != std::string::npos; };
  Window window(services);
  const QString top;
  ASSERT_EQ(window.controller.LoadArchive(&archive, &top), 0);
  EXPECT_TRUE(window.controller.ArchiveReadOnly());
  window.view.selected = {0};
  const std::function<void()> commands[] = {
      [&] {
        window.controller.AddChosenFiles({folder.path(), QStringLiteral("a.txt"), QString(), false}, nullptr, 1);
      },
      [&] { window.controller.OnDeleteFiles(); },
      [&] { window.controller.CheckInFile(0); },
  };
  for (const auto& command : commands) {
    window.host->log.clear();
    window.host->boxes.clear();
    command();
    EXPECT_EQ(window.host->log, (Log{"box ArchiveReadOnly"}));
    ASSERT_EQ(window.host->boxes.size(), 1u);
    EXPECT_EQ(CStringTable::Load(window.host->boxes[0].message).replace("%s", window.host->boxes[0].argument),
              "The archive '" + archive +
                  "' is on a read-only file system: it can be listed, tested and extracted, but not changed. "
                  "Nothing was done.");
  }
  EXPECT_EQ(parvel_test::ReadFile(archive.toStdString()), before);
  window.host->log.clear();
  window.controller.OnTestArchive();
  EXPECT_EQ(std::count(window.host->log.begin(), window.host->log.end(), "begin"), 1) << "tested as any other";
  // Another archive the window's add names is judged by its own file system.
  const QString beside = folder.filePath("new.zip");
  window.host->log.clear();
  window.controller.AddChosenFiles({folder.path(), QStringLiteral("a.txt"), QString(), false}, &beside, 1);
  EXPECT_EQ(std::count(window.host->log.begin(), window.host->log.end(), "box ArchiveReadOnly"), 0);
}

TEST(ArchiveWindowController, AnArchiveChangedOnDiskIsListedAgainOrFoundGoneBeforeAnOperation) {
  AddArchiveWindowTexts();
  shell::RecordingLauncher launcher;  // a fast extraction opens its folder
  QTemporaryDir folder;
  ASSERT_TRUE(folder.isValid());
  const std::string files = folder.path().toStdString();
  parvel_test::WriteFile(files + "/a.txt", "a");
  parvel_test::WriteFile(files + "/b.txt", "b");
  parvel_test::WriteFile(files + "/c.txt", "c");
  ASSERT_EQ(parvel_test::RunTool({"zip", "-q", "other.zip", "b.txt", "c.txt"}, nullptr, files), 0);
  const QString archive = folder.filePath("listed.zip");
  const QString extracted = folder.filePath("listed");
  enum class Disk { Kept, Replaced, Deleted };
  enum class Command { Test, ExtractAll, ExtractSelected, Add };
  const struct {
    const char* name;
    Disk disk;
    Command command;
    bool ran;             // the command's own operation began
    std::size_t members;  // listed afterwards
    const char* box;      // the box that says what became of the archive, empty for none
  } cases[] = {
      {"as listed", Disk::Kept, Command::Test, true, 1, ""},
      {"replaced: listed again, then tested", Disk::Replaced, Command::Test, true, 2,
       "The archive 'listed.zip' was changed by another program since it was listed, so it is listed again "
       "before going on."},
      {"replaced: every member extracted from it", Disk::Replaced, Command::ExtractAll, true, 2,
       "The archive 'listed.zip' was changed by another program since it was listed, so it is listed again "
       "before going on."},
      {"replaced: the selected rows were of the old listing", Disk::Replaced, Command::ExtractSelected, false, 2,
       "The archive 'listed.zip' was changed by another program since it was listed, so it is listed again: "
       "choose the members and the command again."},
      {"deleted: no test", Disk::Deleted, Command::Test, false, 1, "is no longer there"},
      {"deleted: no extraction", Disk::Deleted, Command::ExtractAll, false, 1, "is no longer there"},
      {"deleted: no new archive holding the added file alone", Disk::Deleted, Command::Add, false, 1,
       "is no longer there"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    QFile::remove(archive);
    QDir(extracted).removeRecursively();
    ASSERT_EQ(parvel_test::RunTool({"zip", "-q", "listed.zip", "a.txt"}, nullptr, files), 0);
    Window window;
    const QString top;
    ASSERT_EQ(window.controller.LoadArchive(&archive, &top), 0);
    window.view.selected = c.command == Command::ExtractSelected ? std::vector<int>{0} : std::vector<int>{};
    if (c.disk == Disk::Replaced) {
      // Written beside and renamed over it, as a program that saves safely does.
      ASSERT_TRUE(QFile::copy(folder.filePath("other.zip"), folder.filePath("new.tmp")));
      ASSERT_EQ(std::rename(folder.filePath("new.tmp").toUtf8().constData(), archive.toUtf8().constData()), 0);
    }
    if (c.disk == Disk::Deleted) {
      ASSERT_TRUE(QFile::remove(archive));
    }
    window.host->log.clear();
    switch (c.command) {
      case Command::Test:
        window.controller.OnTestArchive();
        break;
      case Command::ExtractAll:
      case Command::ExtractSelected:
        window.controller.OnFastExtract(c.command == Command::ExtractAll);
        break;
      case Command::Add:
        window.controller.AddChosenFiles({folder.path(), QStringLiteral("a.txt"), QString(), false}, nullptr,
                                         ArchiveType::ZIP);
        break;
    }
    // Each operation, the listing again among them, is one bracket.
    const auto begun = std::count(window.host->log.begin(), window.host->log.end(), "begin");
    EXPECT_EQ(begun, (c.disk == Disk::Replaced ? 1 : 0) + (c.ran ? 1 : 0));
    // The first box is the one about the archive; the operation's own may follow.
    QString said;
    if (!window.host->boxes.empty()) {
      const archive_jobs::BoxQuestion& box = window.host->boxes.front();
      said = CStringTable::Load(box.message).replace(QStringLiteral("%s"), box.argument);
    }
    const QString expected = QString::fromUtf8(c.box);
    EXPECT_TRUE(expected.isEmpty() ? !said.contains("another program") : said.contains(expected)) << said.toStdString();
    EXPECT_EQ(window.controller.Browser().Members().size(), c.members);
    EXPECT_EQ(QFile::exists(archive), c.disk != Disk::Deleted);
    EXPECT_EQ(QFileInfo::exists(extracted + "/b.txt"), c.command == Command::ExtractAll && c.ran)
        << "extracted from the archive as it is now, or not at all";
  }
}

}  // namespace
