/*
 * Drives the search pane inside a real main frame and reads the outcome back through the frame:
 * the result list, the status bar, the enabled commands and the stored projects. The pane tests
 * fill the form with SetForm, start a search or a project command, and check once the call has
 * returned. Questions get the fixture's answer_ and are logged in asked_, while lambdas stand in
 * for the project dialogs, so that no modal box waits for input. The last two tests use the open
 * dialog by itself, with a store of their own.
 */
#include "batch/search_pane.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QStatusBar>
#include <QTimer>
#include <QTest>

#include <filesystem>

#include "batch/batch_pane_manager.h"
#include "batch/search_project_dlgs.h"
#include "batch/testing/batch_frame_fixture.h"
#include "batch/zip_list_view.h"
#include "common/ui/dialogs/history_combo_box.h"
#include "testing/test_env.h"

namespace {

using parvel_test::WriteFile;

// Its folder holds a 2 KB archive at the top, a 20 KB archive in "sub", and fifty text files there
// that the "*.zip" pattern must reject. The tests' expected counts rest on these sizes and places.
class SearchPaneTest : public BatchFrameFixture {
 protected:
  void SetUp() override {
    BatchFrameFixture::SetUp();
    frame_->Panes()->ShowPane(kPaneSearch);
    pane_ = frame_->SearchPane();
    // A fatal failure in SetUp keeps gtest from running the test body, so no test goes on with a
    // null pane_.
    ASSERT_NE(pane_, nullptr);
    root_ = parvel_test::MakeDir("look");
    WriteFile(root_ + "/one.zip", std::string(2048, '1'));
    std::filesystem::create_directories(root_ + "/sub");
    WriteFile(root_ + "/sub/two.zip", std::string(20480, '2'));
    for (int i = 0; i < 50; ++i) WriteFile(root_ + "/sub/f" + std::to_string(i) + ".txt", "x");
  }
  // Leaves both size limits off and the containing box empty, so only folder and pattern decide:
  // for root_ that makes two matches.
  SearchForm FormFor(const std::string& folder) {
    SearchForm form;
    form.lookIn = folder;
    form.namePattern = "*.zip";
    form.includeSubfolders = true;
    return form;
  }
  int Results() { return frame_->GetSearchResultView(false)->Model()->Count(); }

  CQuorlixSearchZipsPane* pane_ = nullptr;
  std::string root_;
};

TEST_F(SearchPaneTest, SearchFillsTheResultListWithItsCriteria) {
  SearchForm form = FormFor(root_);
  pane_->SetForm(form);
  frame_->Command(BatchCommand::StartSearch)->trigger();
  EXPECT_EQ(Results(), 2);
  EXPECT_EQ(frame_->TabView()->currentIndex(), 1);
  EXPECT_EQ(frame_->statusBar()->currentMessage(), "Search complete, 2 files found!");
  EXPECT_EQ(pane_->SearchButton()->text(), "Start Search");

  // Each of the two limits is needed for a count of 0: one.zip is at the top but has only 2 KB,
  // and two.zip has 20 KB but lies in "sub". The count also shows that the two earlier rows were
  // cleared.
  form.useAtLeast = true;
  form.atLeast = "10";
  form.includeSubfolders = false;
  pane_->SetForm(form);
  pane_->OnSearchNow();
  EXPECT_EQ(Results(), 0);
  EXPECT_EQ(frame_->statusBar()->currentMessage(), "Search complete, no files found!");

  pane_->SetForm(FormFor(root_ + "/missing"));
  answer_ = IDCANCEL;
  pane_->OnSearchNow();
  // The whole list is compared, so this also proves that the two earlier searches asked nothing.
  EXPECT_EQ(asked_, QStringList{"LookInFolderNotValid"});
}

TEST_F(SearchPaneTest, ASecondPressStopsTheSearch) {
  pane_->SetForm(FormFor(root_));
  bool runningSeen = false;
  // A zero timer fires on the next pass of the event loop. Here that pass comes from within
  // OnSearchNow, which lets events in while it works, so the lambda sees the pane in mid-search.
  QTimer::singleShot(0, pane_, [&] {
    runningSeen = pane_->Running() && frame_->Command(BatchCommand::StopSearch)->isEnabled() &&
                  !frame_->Command(BatchCommand::StartSearch)->isEnabled();
    frame_->Command(BatchCommand::StopSearch)->trigger();
  });
  pane_->OnSearchNow();
  EXPECT_TRUE(runningSeen);
  EXPECT_FALSE(pane_->Running());
  EXPECT_TRUE(frame_->statusBar()->currentMessage().startsWith("Searching stopped"));
  EXPECT_TRUE(frame_->Command(BatchCommand::StartSearch)->isEnabled());
}

// The list shows the rows a search adds as it goes, but is not painted again for every file: the
// events are let in a few times a second (a pass every 40 ms at most after the first), not once a file.
TEST_F(SearchPaneTest, ASearchPaintsTheListAFewTimesASecondNotOnceAFile) {
  const std::string many = parvel_test::MakeDir("many");
  for (int i = 0; i < 400; ++i) WriteFile(many + "/archive" + std::to_string(i) + ".zip", "PK");
  // The frame owns the view; the test only borrows it.
  CQuorlixSearchListReportView* results = frame_->GetSearchResultView(false);
  struct PaintCounter : QObject {
    int paints = 0;
    bool eventFilter(QObject*, QEvent* event) override {
      if (event->type() == QEvent::Paint) ++paints;
      // Returning false passes the event on, so the list still paints as usual while being
      // counted.
      return false;
    }
  } counter;
  // An item view paints on its viewport, so a filter on the view itself would miss these events.
  results->viewport()->installEventFilter(&counter);
  pane_->SetForm(FormFor(many));
  QElapsedTimer took;
  took.start();
  pane_->OnSearchNow();
  // Read before the checks, so that their time does not widen the limit below.
  const qint64 elapsed = took.elapsed();
  EXPECT_EQ(Results(), 400);
  // The limit grows with the time taken: a search of 200 ms may paint 2 + 200 / 40 = 7 times, far
  // below one paint for each of the 400 files.
  EXPECT_LE(counter.paints, 2 + elapsed / 40) << elapsed << " ms";
}

TEST_F(SearchPaneTest, ClosingDuringASearchWaitsForItToReturn) {
  pane_->SetForm(FormFor(root_));
  // The close request arrives in the middle of the search. The fixture's default IDOK answers the
  // question it raises, and the frame must be hidden by the time OnSearchNow returns.
  QTimer::singleShot(0, frame_.get(), [&] { frame_->close(); });
  pane_->OnSearchNow();
  EXPECT_EQ(asked_, QStringList{"StopAndeXit"});
  EXPECT_FALSE(frame_->isVisible());
  // Handles what is still queued, to show that no late event brings the window back.
  QApplication::processEvents();
  EXPECT_FALSE(frame_->isVisible());
  // The form went into the project named in the box.
  SearchForm saved;
  // Load gives an empty form for a project that does not exist, so it is the folder compared next
  // that proves the save.
  search_projects::Load(registry::Store(), "SearchZipFilesOnDiskC", &saved);
  EXPECT_EQ(saved.lookIn, root_);
}

TEST_F(SearchPaneTest, ProjectsAreSavedOpenedAndDeleted) {
  SearchForm form = FormFor(root_);
  form.useAtMost = true;
  form.atMost = "300";
  form.includeSubfolders = false;
  form.containing = "*.txt";
  pane_->SetForm(form);
  // A backslash separates registry keys, so this name also tests that it is stored as one key and
  // comes back unchanged.
  pane_->ProjectBox()->setEditText("a\\b");
  frame_->Command(BatchCommand::SaveSearch)->trigger();
  EXPECT_EQ(search_projects::Names(registry::Store()), std::vector<std::string>{"a\\b"});

  // Empties the form first, so that the values compared below can only come from the opened
  // project.
  pane_->SetForm(SearchForm{});
  pane_->SetProjectChooser([] { return QStringLiteral("a\\b"); });
  frame_->Command(BatchCommand::OpenSearch)->trigger();
  EXPECT_EQ(pane_->Form(), form);
  EXPECT_EQ(frame_->statusBar()->currentMessage(), "ZIP Search Project 'a\\b' loaded successfully!");
  EXPECT_EQ(frame_->windowTitle(), "Parvel Ostrel Orlisk - a\\b") << "the words of the title keep their order";

  // Without a name the name is asked for; no answer writes nothing.
  pane_->ProjectBox()->setEditText(QString());
  pane_->SetNameAsker([] { return QString(); });
  pane_->OnSaveSearchProject();
  EXPECT_EQ(search_projects::Names(registry::Store()).size(), 1u);

  pane_->ProjectBox()->setEditText("a\\b");
  // A refused question must leave the project stored; the same call with IDOK then removes it.
  answer_ = IDCANCEL;
  pane_->OnDeleteSearchProject();
  EXPECT_EQ(search_projects::Names(registry::Store()).size(), 1u);
  answer_ = IDOK;
  pane_->OnDeleteSearchProject();
  EXPECT_TRUE(search_projects::Names(registry::Store()).empty());
  EXPECT_EQ(pane_->Form(), form) << "the form keeps what it shows";
}

TEST_F(SearchPaneTest, SaveAsAsksForANameAndLeavesTheNamedProjectAlone) {
  const SearchForm first = FormFor(root_);
  pane_->SetForm(first);
  frame_->Command(BatchCommand::SaveSearch)->trigger();
  EXPECT_EQ(frame_->statusBar()->currentMessage(), "ZIP Search Project 'SearchZipFilesOnDiskC' saved successfully!");

  SearchForm second = first;
  second.namePattern = "backup*.zip";
  pane_->SetForm(second);
  QAction* saveAs = frame_->Command(BatchCommand::SaveSearchAs);
  EXPECT_TRUE(saveAs->isEnabled());
  pane_->SetNameAsker([] { return QString(); });
  saveAs->trigger();
  EXPECT_EQ(search_projects::Names(registry::Store()).size(), 1u) << "a cancelled name saves nothing";
  pane_->SetNameAsker([] { return QStringLiteral("Backups"); });
  saveAs->trigger();
  SearchForm stored;
  // The first project must still hold the old pattern, which shows that the new name did not
  // overwrite it.
  search_projects::Load(registry::Store(), "SearchZipFilesOnDiskC", &stored);
  EXPECT_EQ(stored, first);
  search_projects::Load(registry::Store(), "Backups", &stored);
  EXPECT_EQ(stored, second);
  EXPECT_EQ(pane_->ProjectBox()->currentText(), "Backups") << "Save goes on under the new name";
  EXPECT_GE(pane_->ProjectBox()->findText("Backups"), 0);
  EXPECT_EQ(frame_->statusBar()->currentMessage(), "ZIP Search Project 'Backups' saved successfully!");
}

TEST_F(SearchPaneTest, EnterInTheSearchBoxesSearches) {
  pane_->SetForm(FormFor(root_));
  QTest::keyClick(pane_->NamedBox()->lineEdit(), Qt::Key_Return);
  EXPECT_EQ(Results(), 2);
  EXPECT_EQ(frame_->statusBar()->currentMessage(), "Search complete, 2 files found!");

  // Enter in the project box loads nothing and searches nothing.
  frame_->GetSearchResultView(false)->ClearItems();
  QTest::keyClick(pane_->ProjectBox()->lineEdit(), Qt::Key_Return);
  EXPECT_EQ(Results(), 0);
}

TEST_F(SearchPaneTest, TheOpenDialogKeepsItsPlacementWhenAProjectIsOpened) {
  registry::Store store;
  // The dialog needs a row to choose, as its accept does nothing without a current item.
  search_projects::Save(store, "kept", SearchForm{});
  const QRect placed(60, 50, 520, 410);
  {
    CDravikOpenZipSearchPrj dialog(nullptr);
    dialog.show();
    // Set after show, so that it replaces any placement the dialog took on when it opened.
    dialog.setGeometry(placed);
    dialog.List()->setCurrentRow(0);
    dialog.accept();
  }
  registry::Value value;
  ASSERT_EQ(store.GetValue(kBatchProgramKeyPath, "ParvelOpenSearchZIPlacement", &value), registry::kOk);
  // The first dialog is gone by now, so the second can learn the placement only from the store.
  CDravikOpenZipSearchPrj again(nullptr);
  again.show();
  EXPECT_EQ(again.geometry(), placed);
}

TEST_F(SearchPaneTest, TheOpenDialogDeletesInPlace) {
  registry::Store store;
  {
    CDravikOpenZipSearchPrj empty(nullptr);
    EXPECT_EQ(empty.List()->count(), 0);
  }
  search_projects::Save(store, "first", SearchForm{});
  search_projects::Save(store, "x\\y", SearchForm{});
  CDravikOpenZipSearchPrj dialog(nullptr);
  dialog.show();
  ASSERT_EQ(dialog.List()->count(), 2);
  EXPECT_EQ(dialog.List()->item(1)->text(), "x\\y");
  dialog.List()->setCurrentRow(0);
  dialog.OnDelete();
  EXPECT_TRUE(dialog.isVisible()) << "the dialog stays open and never loads what it deleted";
  EXPECT_EQ(dialog.List()->count(), 1);
  EXPECT_EQ(search_projects::Names(store), std::vector<std::string>{"x\\y"});
  // OnDelete leaves no row chosen, so one must be picked again or accept would return early.
  dialog.List()->setCurrentRow(0);
  dialog.accept();
  EXPECT_EQ(dialog.ChosenName(), "x\\y");
}

}  // namespace
