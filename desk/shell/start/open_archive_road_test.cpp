/*
 * Drives the road against a fake frame and fake windows that write their calls as lines into one
 * shared journal. Tests set the fakes' answers, make a request and compare the journal, which
 * checks the order of the steps as well as their presence. Requests put off by the road are kept
 * in a list, and a test runs them by hand to play the moment when the program becomes idle. The
 * last test checks the reason texts directly, without a frame.
 */
#include "desk/shell/start/open_archive_road.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "common/records/archive_records.h"
#include "common/records/archive_result_text.h"
#include "testing/test_env.h"

namespace {

// Shared by the fakes of all tests, so it must be cleared before each scenario or lines of the
// previous one would remain in the comparison.
std::vector<std::string> journal;

// A window whose listing result is fixed at construction. It reports itself as a ZIP, so a failed
// listing in these tests takes its text from the ZIP table.
class FakeWindow : public OpenRoadWindow {
 public:
  FakeWindow(std::string path, int loadResult) : path_(std::move(path)), loadResult_(loadResult) {}
  std::string ArchivePath() const override { return path_; }
  int LoadArchive(const std::string& path, const std::string& sub) override {
    // The subfolder is written only when there is one, so "load x in docs" shows that it reached
    // the listing, and a plain "load x" that none was passed.
    journal.push_back("load " + path + (sub.empty() ? "" : " in " + sub));
    return loadResult_;
  }
  std::int32_t ArchiveType() const override { return ArchiveType::ZIP; }
  // Logs the path the window holds, not one passed in, so the journal can show a spelling that
  // differs from the resolved path in the neighbouring lines.
  void Activate() override { journal.push_back("activate " + path_); }
  void ShowArchiveReady(const std::string& path) override { journal.push_back("ready " + path); }
  void ShowArchiveRefreshed(const std::string& path) override { journal.push_back("refreshed " + path); }
  void SelectFolder(const std::string& sub) override { journal.push_back("folder " + sub); }
  void Discard() override { journal.push_back("discard " + path_); }

 private:
  std::string path_;
  int loadResult_;
};

// The frame side of the road. It owns the windows, answers from its public fields and performs
// nothing by itself: a queued request stays in waiting until the test calls it.
class FakeFrame : public OpenRoadServices {
 public:
  std::map<std::string, std::unique_ptr<FakeWindow>> windows;
  std::map<std::string, int> recognised;  // path -> dispatcher answer; missing: -1
  int newWindowLoad = 0;
  bool operationRunning = false;
  // With an operation running, 6 lets the request go on to wait and 7 drops it.
  int stopAnswer = 6;
  std::vector<std::function<void()>> waiting;
  // Needed only with reentrantPath, and must be set before the open that triggers it, because
  // BringMainWindowForward calls through this pointer.
  COpenArchiveRoad* road = nullptr;
  std::string reentrantPath;

  bool OperationRunning() override { return operationRunning; }
  int AskStopCurrentOperation() override { return journal.push_back("stop?"), stopAnswer; }
  void RetryWhenIdle(std::function<void()> request) override {
    journal.push_back("wait");
    waiting.push_back(std::move(request));
  }
  void BringMainWindowForward() override {
    journal.push_back("front");
    // A request that arrives while the road runs (an event handled while it pumps).
    if (!reentrantPath.empty()) {
      // Emptied before the nested call, so the second request is made once; otherwise the queued
      // request would issue it again when it brings the window forward.
      const std::string path = std::exchange(reentrantPath, {});
      // The outer open is still busy here, so the nested one must be put off with 1.
      EXPECT_EQ(road->OpenArchive(path, {}, true), 1);
    }
  }
  std::vector<OpenRoadWindow*> OpenWindows() override {
    std::vector<OpenRoadWindow*> open;
    for (const auto& [path, window] : windows) open.push_back(window.get());
    return open;
  }
  int Recognise(const std::string& path, std::string* reason) override {
    journal.push_back("recognise " + path);
    const auto found = recognised.find(path);
    // A listed path returns its answer without touching reason; any other path gets a reason and
    // -1.
    if (found != recognised.end()) return found->second;
    *reason = "no reader";
    return -1;
  }
  OpenRoadWindow* CreateWindow(const std::string& path) override {
    journal.push_back("new window " + path);
    // The map owns the window and the road receives a bare pointer, valid as long as the entry is
    // not replaced and the frame lives.
    auto& window = windows[path];
    window = std::make_unique<FakeWindow>(path, newWindowLoad);
    return window.get();
  }
  void ShowCouldNotLoad(const std::string& name, const std::string& reason) override {
    journal.push_back("could not load " + name + ": " + reason);
  }
  void AddToHistory(const std::string& path) override { journal.push_back("history " + path); }
};

// Each case starts with shown.zip already open and makes one request; the full journal is
// compared, so an extra step fails as surely as an absent one.
TEST(OpenArchiveRoad, DecisionsOverTheWindowList) {
  const std::string folder = parvel_test::MakeDir("archives");
  const std::string shown = folder + "/shown.zip";
  const std::string fresh = folder + "/fresh.tar";
  const std::string broken = folder + "/broken.zip";
  const std::string text = folder + "/notes.txt";
  for (const auto& file : {shown, fresh, broken, text}) parvel_test::WriteFile(file, "x");
  const std::string missing = folder + "/gone.zip";
  // The quoted case goes through "x/..", so that folder is made for real.
  parvel_test::MakeDir("archives/x");

  const struct {
    const char* label;
    std::string path;
    std::string subFolder;
    // Only cases that ask for shown.zip reach this answer; the others are decided by newWindowLoad
    // or by recognition.
    int openWindowLoad;  // the already open window's reload answer
    int newWindowLoad;
    int expected;
    std::vector<std::string> journal;
  } cases[] = {
      {"open path reloads its window",
       shown,
       "",
       0,
       0,
       0,
       {"front", "load " + shown, "activate " + shown, "refreshed " + shown}},
      {"quoted and indirect path meets its window",
       "\"" + folder + "/./x/../shown.zip\"",
       "",
       0,
       0,
       0,
       {"front", "load " + shown, "activate " + shown, "refreshed " + shown}},
      {"failed reload", shown, "", 3, 0, -1, {"front", "load " + shown}},
      {"new path",
       fresh,
       "docs",
       0,
       0,
       0,
       {"front", "recognise " + fresh, "new window " + fresh, "load " + fresh + " in docs", "history " + fresh,
        "folder docs", "ready " + fresh}},
      {"new path that cannot be listed",
       broken,
       "",
       0,
       3,
       1,
       {"front", "recognise " + broken, "new window " + broken, "load " + broken, "discard " + broken,
        "could not load broken.zip: Zip file structure invalid"}},
      {"missing file", missing, "", 0, 0, 1, {"front", "recognise " + missing, "could not load gone.zip: no reader"}},
      {"not an archive", text, "", 0, 0, 1, {"front", "recognise " + text, "could not load notes.txt: no reader"}},
  };
  for (const auto& c : cases) {
    journal.clear();
    FakeFrame frame;
    frame.windows[shown] = std::make_unique<FakeWindow>(shown, c.openWindowLoad);
    // Only these two are recognised. notes.txt exists and gone.zip does not, but both get the
    // fake's -1 and "no reader", since the road leaves the existence check to recognition.
    frame.recognised = {{fresh, 0}, {broken, 0}};
    frame.newWindowLoad = c.newWindowLoad;
    COpenArchiveRoad road(frame);
    EXPECT_EQ(road.OpenArchive(c.path, c.subFolder, true), c.expected) << c.label;
    EXPECT_EQ(journal, c.journal) << c.label;
  }
}

// A window that holds its archive in an indirect form is still the window of that file.
TEST(OpenArchiveRoad, AWindowIsMetByTheFileItShowsNotByItsSpelling) {
  const std::string folder = parvel_test::MakeDir("spelled");
  parvel_test::MakeDir("spelled/sub");
  const std::string file = folder + "/a.zip";
  parvel_test::WriteFile(file, "x");
  journal.clear();
  FakeFrame frame;
  // The keys "held" and "other" are not paths on purpose: the match has to come from ArchivePath,
  // resolved from "/sub/../a.zip" to the same file.
  frame.windows["held"] = std::make_unique<FakeWindow>(folder + "/sub/../a.zip", 0);
  frame.windows["other"] = std::make_unique<FakeWindow>(folder + "/b.zip", 0);
  COpenArchiveRoad road(frame);
  EXPECT_EQ(road.FindWindow(file), frame.windows["held"].get());
  EXPECT_EQ(road.FindWindow(folder + "/c.zip"), nullptr);
  EXPECT_EQ(road.OpenArchive(file, {}, true), 0);
  // Loading and refreshing receive the resolved path, while "activate" shows the window's own
  // spelling. No "recognise" or "new window" line appears, so no second window was made.
  EXPECT_EQ(journal, (std::vector<std::string>{"front", "load " + file, "activate " + folder + "/sub/../a.zip",
                                               "refreshed " + file}));
}

// The first part meets a running operation, once for each answer to the stop question; the second
// sends a request from inside another open.
TEST(OpenArchiveRoad, NoOpenInsideARunningOperationOrAnotherOpen) {
  const std::string path = parvel_test::MakeDir("busy") + "/a.zip";
  parvel_test::WriteFile(path, "x");
  for (const int answer : {7, 6}) {
    journal.clear();
    FakeFrame frame;
    frame.recognised = {{path, 0}};
    frame.operationRunning = true;
    frame.stopAnswer = answer;
    COpenArchiveRoad road(frame);
    EXPECT_EQ(road.OpenArchive(path, {}, true), 1);
    if (answer == 7) {
      // Nothing follows the question, not even "front": a dropped request leaves the main window
      // alone.
      EXPECT_EQ(journal, std::vector<std::string>{"stop?"});
      EXPECT_TRUE(frame.waiting.empty());
      continue;
    }
    // Stopping lets the operation end first; the open follows once the program is idle.
    EXPECT_EQ(journal, (std::vector<std::string>{"stop?", "wait"}));
    // The operation must be over before the request is run, since it passes the same check again
    // and would otherwise ask and wait once more.
    frame.operationRunning = false;
    frame.waiting.front()();
    EXPECT_EQ(journal.back(), "ready " + path);
  }

  journal.clear();
  FakeFrame frame;
  const std::string second = parvel_test::MakeDir("second") + "/b.zip";
  parvel_test::WriteFile(second, "x");
  frame.recognised = {{path, 0}, {second, 0}};
  COpenArchiveRoad road(frame);
  frame.road = &road;
  // Makes the frame request the second archive while the first open is bringing the main window
  // forward.
  frame.reentrantPath = second;
  EXPECT_EQ(road.OpenArchive(path, {}, true), 0);
  ASSERT_EQ(frame.waiting.size(), 1u);
  // The first line is "front", and "wait" follows it directly: with no operation running, the
  // nested request is queued without the stop question.
  EXPECT_EQ(journal[1], "wait");
  EXPECT_FALSE(road.Busy());
  // The first open has released the busy flag, so the queued one now runs to its end.
  frame.waiting.front()();
  EXPECT_EQ(journal.back(), "ready " + second);
}

// The rows follow the order of precedence: a file that does not exist, then the ZIP kit's result,
// then the engine. In the third row the kit's text for 3 wins although no engine is loaded.
TEST(OpenArchiveRoad, TheReasonOfAFileNotShownIsTheKitsOrTheEnginesWord) {
  const struct {
    bool exists;
    int zipResult;
    bool engine;
    const char* reason;
  } cases[] = {
      {false, 0, true, "File not found"},
      {true, 2, true, "Unexpected end of zip file"},
      {true, 3, false, "Zip file structure invalid"},
      {true, 0, true, "None of the archive formats that Parvel Quendar reads matches this file."},
      {true, 0, false, "The archive engine is not loaded, so only ZIP and JAR archives can be opened."},
  };
  for (const auto& c : cases)
    EXPECT_EQ(NotRecognisedReason(c.exists, c.zipResult, c.engine), c.reason) << c.zipResult << c.engine;
  // A failed listing speaks of the archive's own format: the same number means another thing in each.
  EXPECT_EQ(NotListedReason(ArchiveType::ZIP, 39), "Bad CRC");
  EXPECT_EQ(NotListedReason(ArchiveType::ZIP, 2), "Unexpected end of zip file");
  // Compared with the table's own answer instead of a fixed text, which shows that the TAR type is
  // handed on.
  EXPECT_EQ(NotListedReason(ArchiveType::TAR, 2), ArchiveResultText(ArchiveType::TAR, 2));
  EXPECT_EQ(NotListedReason(ArchiveType::LZH, 6), "the data is damaged (CRC error)");
  // The ZIP table has no text for -1, so the general sentence is used.
  EXPECT_EQ(NotListedReason(ArchiveType::ZIP, -1), "The archive's contents could not be read.");
}

}  // namespace
