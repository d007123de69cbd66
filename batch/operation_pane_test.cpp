/*
 * Drives the batch operation pane through the main frame with real ZIP files made by the zip tool.
 * A test adds archives to the explorer list, selects rows, presets the answers a person would
 * give, and runs a command. It then reads the pane's log, the list and the disk. The commands run
 * to their end before they return, so results can be checked on the next line, and anything that
 * must happen during a batch is hooked in beforehand by a timer or a signal.
 */
#include "batch/operation_pane_wnd.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QDialog>
#include <QSortFilterProxyModel>
#include <QStandardItemModel>
#include <QTimer>
#include <QTreeView>

#include <filesystem>
#include <memory>
#include <set>
#include <utility>
#include <vector>

#include "batch/batch_pane_manager.h"
#include "batch/folder_panel.h"
#include "batch/main_frame.h"
#include "batch/unzip_to_dlg.h"
#include "batch/testing/batch_frame_fixture.h"
#include "batch/zip_list_view.h"
#include "common/ui/widgets/gradient_dialog.h"
#include "common/ui/dialogs/history_combo_box.h"
#include "common/ui/progress/operation_progress_dlg.h"
#include "platform/shell/testing/recording_launcher.h"
#include "platform/ui/testing/qt_test_app.h"
#include "platform/ui/theme_icons.h"
#include "testing/test_env.h"

namespace {

using parvel_test::MakeDir;
using parvel_test::ReadFile;
using parvel_test::RunTool;
using parvel_test::WriteFile;

// Holds the pane under test and the folder in which the source files and archives lie. The frame,
// the recorded questions in asked_ and the preset reply in answer_ are not declared here but come
// from the base fixture.
class OperationPaneTest : public BatchFrameFixture {
 protected:
  void SetUp() override {
    // The base goes first, since frame_ is used on the next line.
    BatchFrameFixture::SetUp();
    pane_ = frame_->OperationPane();
    ASSERT_TRUE(pane_ && pane_->IsCreated());
    folder_ = MakeDir("zips");
    WriteFile(folder_ + "/a.txt", "alpha\n");
    // These thirty members go only into archives made with many set, which then hold 31 files
    // instead of one.
    for (int i = 0; i < 30; ++i) WriteFile(folder_ + "/m" + std::to_string(i) + ".txt", std::string(2000, 'm'));
  }
  // Adds a ZIP made by zip to the explorer list; its rows are listed newest first.
  std::string AddZip(const std::string& name, bool corrupt = false, bool many = false) {
    EXPECT_TRUE(parvel_test::HaveTool("zip")) << "zip is not installed (.ci/packages)";
    std::vector<std::string> argv = {"zip", "-q", name, "a.txt"};
    if (many)
      for (int i = 0; i < 30; ++i) argv.push_back("m" + std::to_string(i) + ".txt");
    EXPECT_EQ(RunTool(argv, nullptr, folder_), 0);
    const std::string path = folder_ + "/" + name;
    if (corrupt) {
      std::string bytes = ReadFile(path);
      // Damages the first member's data and leaves the headers whole, so the archive can still be
      // listed. A ZIP local header has 30 fixed bytes, with the name length at offset 26 and the
      // extra field's length at 28. For "a.txt" with an extra field of 28 bytes the changed byte
      // is 30 + 5 + 28 + 1 = 64, the second byte of data. Only the low byte of each length is
      // read, so both must stay below 256.
      bytes[30 + static_cast<unsigned char>(bytes[26]) + static_cast<unsigned char>(bytes[28]) + 1] ^= 0x55;
      WriteFile(path, bytes);
    }
    // The record is taken after any damage, so it describes the file as the batch will find it.
    frame_->AddExplorerListRow(zip_rows::RecordOfFile(path));
    return path;
  }
  CAdvancedItemsListViewReport* List() { return frame_->GetExplorerListView(false); }
  // Reads the top-level rows, one for each archive handled. The steps of an operation are children
  // of these rows and are not included.
  QStringList TopColumn(int column) {
    QStringList texts;
    for (int row = 0; row < pane_->Log()->rowCount(); ++row) texts << pane_->Log()->item(row, column)->text();
    return texts;
  }
  // Answers the extract dialog in advance; returning true stands for OK. The values are captured
  // by copy because the pane calls the chooser after this function has returned. In these tests
  // overwrite 0 asks, 2 always skips and 3 always overwrites.
  void ExtractTo(const std::string& destination, int overwrite) {
    pane_->SetExtractChooser([=](COperationPaneWnd::ExtractChoice* choice) {
      choice->destination = QString::fromStdString(destination);
      choice->overwrite = overwrite;
      return true;
    });
  }

  COperationPaneWnd* pane_ = nullptr;
  std::string folder_;
};

TEST_F(OperationPaneTest, ExtractGoesOnAfterAFailureAndHonoursTheOverwriteChoice) {
  AddZip("one.zip");
  AddZip("two.zip", true);
  AddZip("three.zip");
  List()->SelectAllRows();
  // "/new" does not exist yet; the extraction has to make it.
  const std::string out = MakeDir("out") + "/new";
  ExtractTo(out, 3);
  frame_->Command(BatchCommand::UnZip)->trigger();
  EXPECT_EQ(TopColumn(2), (QStringList{"three.zip", "two.zip", "one.zip"}));
  // The middle cell is compared with itself here, because its error code is not fixed. The next
  // line checks how it begins.
  EXPECT_EQ(TopColumn(3), (QStringList{"Return OK!", TopColumn(3)[1], "Return OK!"}));
  EXPECT_TRUE(TopColumn(3)[1].startsWith("Return Error Code "));
  for (int row = 0; row < 3; ++row) EXPECT_EQ(pane_->Log()->item(row)->rowCount(), 1) << row;
  EXPECT_EQ(ReadFile(out + "/one/a.txt"), "alpha\n") << "the destination is made when the extraction runs";
  // One failed archive among three gives one warning.
  EXPECT_EQ(asked_, QStringList{"ExtractionError"});

  // Within an archive's folder, without its folders recreated, always skip keeps the member that came
  // first and always overwrite puts the later one of that name over it.
  WriteFile(folder_ + "/sub/a.txt", "beta\n");
  ASSERT_EQ(RunTool({"zip", "-q", "twice.zip", "a.txt", "sub/a.txt"}, nullptr, folder_), 0);
  frame_->AddExplorerListRow(zip_rows::RecordOfFile(folder_ + "/twice.zip"));
  for (const auto& [mode, kept] : {std::pair{2, "alpha\n"}, std::pair{3, "beta\n"}}) {
    const std::string into = MakeDir("twice" + std::to_string(mode));
    List()->SelectNoRows();
    // The archive added last is at the top, so row 0 is twice.zip.
    List()->selectionModel()->select(List()->Proxy()->index(0, 0),
                                     QItemSelectionModel::Select | QItemSelectionModel::Rows);
    // The mode is captured as a new variable because C++17 does not let a lambda capture a
    // structured binding directly.
    pane_->SetExtractChooser([into, mode = mode](COperationPaneWnd::ExtractChoice* choice) {
      choice->destination = QString::fromStdString(into);
      choice->overwrite = mode;
      // Without their folders, "a.txt" and "sub/a.txt" both land on "twice/a.txt", which forces
      // the overwrite choice to decide.
      choice->recreateFolders = 0;
      return true;
    });
    pane_->OnOperationsCommand(BatchCommand::UnZip);
    EXPECT_EQ(ReadFile(into + "/twice/a.txt"), kept) << mode;
  }
}

// Each archive goes into a folder of its own, named after it without its extension: two archives of one
// name from two folders, and one whose folder a person already has, never meet, and nothing is asked.
TEST_F(OperationPaneTest, ArchivesOfOneNameGoIntoFoldersOfTheirOwn) {
  for (const char* group : {"groupA", "groupB"}) {
    WriteFile(folder_ + "/" + group + "/report.txt", std::string("the report of ") + group + "\n");
    ASSERT_EQ(RunTool({"zip", "-q", "same.zip", "report.txt"}, nullptr, folder_ + "/" + group), 0);
    frame_->AddExplorerListRow(zip_rows::RecordOfFile(folder_ + "/" + group + "/same.zip"));
  }
  AddZip("kept.zip");
  const std::string out = MakeDir("same-out");
  // The folder "kept" is already taken, so kept.zip must go to "kept(1)" and leave this file
  // alone.
  WriteFile(out + "/kept/a.txt", "the person's own");
  WriteFile(out + "/same(2)", "a file of that name");
  List()->SelectAllRows();
  ExtractTo(out, 0);  // ask before overwriting
  QStringList questions;
  QTimer watch;
  // A question box would block the command in its own event loop, where this timer still fires. It
  // notes the box's class and rejects it, so an unexpected question fails the test instead of
  // hanging it. The progress window is expected and is passed over.
  QObject::connect(&watch, &QTimer::timeout, [&] {
    QWidget* modal = QApplication::activeModalWidget();
    if (!modal || modal->inherits("COperationProgressDlg")) return;
    questions << modal->metaObject()->className();
    if (auto* dialog = qobject_cast<QDialog*>(modal)) dialog->reject();
  });
  watch.start(5);
  pane_->OnOperationsCommand(BatchCommand::UnZip);
  watch.stop();
  EXPECT_TRUE(questions.isEmpty()) << questions.join(", ").toStdString();
  EXPECT_EQ(TopColumn(3), (QStringList{"Return OK!", "Return OK!", "Return OK!"}));
  // The rows come newest first: kept.zip, then groupB's, then groupA's.
  std::set<std::string> reports = {ReadFile(out + "/same/report.txt"), ReadFile(out + "/same(1)/report.txt")};
  // Compared as a set, because the test does not fix which of the two archives gets "same" and
  // which "same(1)".
  EXPECT_EQ(reports, (std::set<std::string>{"the report of groupA\n", "the report of groupB\n"}));
  EXPECT_EQ(ReadFile(out + "/same(2)"), "a file of that name");
  EXPECT_EQ(ReadFile(out + "/kept/a.txt"), "the person's own");
  EXPECT_EQ(ReadFile(out + "/kept(1)/a.txt"), "alpha\n");
  for (const auto& entry : std::filesystem::directory_iterator(out))
    EXPECT_NE(entry.path().extension(), ".zip") << entry.path();
}

// "Open UnZIP Folder" opens the one destination once the batch ends, and only when something went into it.
TEST_F(OperationPaneTest, TheDestinationOpensOnceWhenAsked) {
  shell::RecordingLauncher launcher;
  AddZip("bad.zip", true);
  AddZip("one.zip");
  AddZip("two.zip");
  const std::string out = MakeDir("opened") + "/new";
  // Extracts the first rows of the list and returns what was launched meanwhile. With 3 rows that
  // is two.zip, one.zip and the damaged bad.zip, so one failure does not keep the folder from
  // opening.
  const auto extract = [&](bool open, int rows) {
    pane_->SetExtractChooser([=](COperationPaneWnd::ExtractChoice* choice) {
      choice->destination = QString::fromStdString(out);
      choice->overwrite = 3;
      choice->openFolder = open;
      return true;
    });
    List()->SelectNoRows();
    for (int row = 0; row < rows; ++row)
      List()->selectionModel()->select(List()->Proxy()->index(row, 0),
                                       QItemSelectionModel::Select | QItemSelectionModel::Rows);
    // Cleared before each batch, so the returned starts belong to that batch alone.
    launcher.started.clear();
    pane_->OnOperationsCommand(BatchCommand::UnZip);
    return launcher.started;
  };
  using Starts = std::vector<std::vector<std::string>>;
  // Three archives, yet a single start, and it names the common destination and not the folder of
  // one archive.
  EXPECT_EQ(extract(true, 3), (Starts{{"xdg-open", out}}));
  EXPECT_EQ(extract(false, 3), Starts{});
  // The damaged archive alone (listed last) extracted nothing: there is nothing to show.
  List()->SelectNoRows();
  pane_->SetExtractChooser([&](COperationPaneWnd::ExtractChoice* choice) {
    choice->destination = QString::fromStdString(out + "2");
    choice->openFolder = true;
    return true;
  });
  // bad.zip was added first and is therefore at row 2.
  List()->selectionModel()->select(List()->Proxy()->index(2, 0),
                                   QItemSelectionModel::Select | QItemSelectionModel::Rows);
  launcher.started.clear();
  pane_->OnOperationsCommand(BatchCommand::UnZip);
  EXPECT_EQ(TopColumn(2), QStringList{"bad.zip"});
  EXPECT_EQ(launcher.started, Starts{});
}

TEST_F(OperationPaneTest, AnEncryptedZipWithoutTheSessionPasswordLeavesNoFolderBehind) {
  // Encrypted by the zip tool itself, with a password that the extraction is expected not to have.
  ASSERT_EQ(RunTool({"zip", "-q", "-P", "secret", "locked.zip", "a.txt"}, nullptr, folder_), 0);
  frame_->AddExplorerListRow(zip_rows::RecordOfFile(folder_ + "/locked.zip"));
  AddZip("open.zip");
  List()->SelectAllRows();
  const std::string out = MakeDir("plain") + "/new";
  ExtractTo(out, 3);
  pane_->OnOperationsCommand(BatchCommand::UnZip);
  EXPECT_EQ(TopColumn(2), (QStringList{"open.zip", "locked.zip"}));
  EXPECT_EQ(TopColumn(3)[0], "Return OK!");
  EXPECT_TRUE(TopColumn(3)[1].startsWith("Return Error Code ")) << "extracted with the session password as it is";
  EXPECT_EQ(ReadFile(out + "/open/a.txt"), "alpha\n");
  // The folder meant for the failed archive is gone, while the destination stays because open.zip
  // filled it.
  EXPECT_FALSE(std::filesystem::exists(out + "/locked"));

  // Alone, the failed archive takes back the destination folder it made as well.
  const std::string alone = MakeDir("alone") + "/new";
  List()->SelectNoRows();
  // open.zip was added later and holds row 0, so locked.zip is row 1.
  List()->selectionModel()->select(List()->Proxy()->index(1, 0),
                                   QItemSelectionModel::Select | QItemSelectionModel::Rows);
  ExtractTo(alone, 3);
  pane_->OnOperationsCommand(BatchCommand::UnZip);
  EXPECT_EQ(TopColumn(2), QStringList{"locked.zip"});
  EXPECT_FALSE(std::filesystem::exists(alone));
}

TEST_F(OperationPaneTest, StopEndsTheBatchAfterThatZip) {
  // Added first but run second: the newest row is at the top, so first.zip is the archive that
  // gets stopped.
  AddZip("second.zip", false, true);
  AddZip("first.zip", false, true);
  List()->SelectAllRows();
  ExtractTo(MakeDir("stopped"), 3);
  // A zero timer fires as soon as events are processed, which happens inside the batch, since the
  // test calls the command without returning to an event loop. Rejecting the progress window is
  // the same as pressing Stop. The null test covers the case that no window is up.
  QTimer::singleShot(0, frame_.get(), [this] {
    if (COperationProgressDlg* progress = frame_->ProgressDialog()) progress->reject();
  });
  // Gets one entry per signal, true only if the pane is running and the progress window exists at
  // that moment. The expected {true, false} therefore also shows that the operation started once
  // and ended once.
  std::vector<bool> windowUp;
  QObject::connect(frame_.get(), &CMainFrame::operationRunningChanged, frame_.get(), [&](bool running) {
    windowUp.push_back(running && pane_->Running() && frame_->ProgressDialog() != nullptr);
  });
  pane_->OnOperationsCommand(BatchCommand::UnZip);
  // A batch that ends early leaves no progress window and no busy program behind.
  EXPECT_EQ(windowUp, (std::vector<bool>{true, false})) << "one operation, its window up while it ran";
  EXPECT_FALSE(pane_->Running());
  EXPECT_EQ(frame_->ProgressDialog(), nullptr);
  // An object released with deleteLater stays a child of the frame until its event is handled. No
  // event loop runs here, so the events are sent by hand before the children are searched.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_TRUE(frame_->findChildren<COperationProgressDlg*>().isEmpty());
  EXPECT_TRUE(frame_->Command(BatchCommand::Test)->isEnabled());
  // Two archives were selected but one row was logged: the second was never begun.
  ASSERT_EQ(pane_->Log()->rowCount(), 1) << TopColumn(3).join("|").toStdString();
  // The person's Stop is no failure: no warning box, and a row that says it was stopped, not bold.
  EXPECT_EQ(TopColumn(3), QStringList{"Stopped"});
  EXPECT_EQ(TopColumn(4), QStringList{"Operation has been canceled, at user request!"});
  EXPECT_FALSE(pane_->Log()->item(0, 3)->font().bold());
  // Nor a done one: the row's picture is the stop mark, not the tick.
  const qint64 icon = pane_->Log()->item(0, 0)->icon().cacheKey();
  EXPECT_EQ(icon, ThemeIcon("process-stop", QStyle::SP_BrowserStop).cacheKey());
  EXPECT_NE(icon, ThemeIcon("emblem-ok", QStyle::SP_DialogApplyButton).cacheKey());
  EXPECT_TRUE(asked_.isEmpty()) << asked_.join(", ").toStdString();
}

TEST_F(OperationPaneTest, DeleteAsksOnceAndNoDeletesNothing) {
  const std::string a = AddZip("a.zip");
  const std::string b = AddZip("b.zip");
  List()->SelectAllRows();
  answer_ = IDCANCEL;
  pane_->OnOperationsCommand(BatchCommand::Delete);
  // One question covers both archives.
  EXPECT_EQ(asked_, QStringList{"DeleteAllZipFiles"});
  EXPECT_TRUE(std::filesystem::exists(a) && std::filesystem::exists(b));
  EXPECT_EQ(TopColumn(4), (QStringList{"Files Skipped", "Files Skipped"}));

  // The rows of the deleted archives leave both lists; a row not chosen stays.
  const std::string kept = AddZip("kept.zip");
  // Puts a.zip into the search results as well, so that deleting it has to clear a row in both
  // lists.
  frame_->AddSearchResultRow(zip_rows::RecordOfFile(a));
  List()->SelectAllRows();
  // kept.zip is the newest and so row 0; taking it out leaves a.zip and b.zip selected.
  List()->selectionModel()->select(List()->Proxy()->index(0, 0),
                                   QItemSelectionModel::Deselect | QItemSelectionModel::Rows);
  answer_ = IDOK;
  pane_->OnOperationsCommand(BatchCommand::Delete);
  EXPECT_FALSE(std::filesystem::exists(a) || std::filesystem::exists(b));
  EXPECT_EQ(TopColumn(3), (QStringList{"Return OK!", "Return OK!"}));
  ASSERT_EQ(List()->Model()->Count(), 1);
  EXPECT_EQ(List()->Model()->Row(0).record.Path(), kept);
  // The selection must not slide from the deleted rows to the one that remains.
  EXPECT_TRUE(List()->SelectedRecords().empty());
  EXPECT_EQ(frame_->GetSearchResultView(false)->Model()->Count(), 0);

  // A file that is gone by now cannot be deleted: the system's error is logged, and its row goes.
  std::filesystem::remove(kept);
  List()->SelectAllRows();
  pane_->OnOperationsCommand(BatchCommand::Delete);
  // 2 is ENOENT, the system's code for a file that does not exist.
  EXPECT_EQ(TopColumn(3), QStringList{"Return Error Code 2"});
  EXPECT_EQ(TopColumn(4), QStringList{"Error deleting the file!"});
  EXPECT_EQ(List()->Model()->Count(), 0);
}

TEST_F(OperationPaneTest, SelectionCommandsNamelessRowsAndTheEmptySelection) {
  AddZip("x.zip");
  _ZIP_SEARCH_VECTOR_ITEM nameless;
  // A folder without a file name gives a row that can be selected but names no archive.
  nameless.m_szZipItemFolderName = folder_ + "/";
  frame_->AddExplorerListRow(nameless);
  // Nothing is selected yet, so the command only tells the person to select rows.
  pane_->OnOperationsCommand(BatchCommand::Test);
  EXPECT_EQ(asked_, QStringList{"SelectRows"});
  frame_->Command(BatchCommand::SelectAll)->trigger();
  // The nameless row counts as selected; it is the operation that passes over it.
  EXPECT_EQ(List()->SelectedRecords().size(), 2u);
  frame_->Command(BatchCommand::Test)->trigger();
  EXPECT_EQ(TopColumn(2), QStringList{"x.zip"}) << "a row without a name is passed over";
  frame_->Command(BatchCommand::InvertSelection)->trigger();
  EXPECT_TRUE(List()->SelectedRecords().empty());
  EXPECT_EQ(pane_->Log()->rowCount(), 0) << "every command empties the log";
  // Inverting an empty selection selects both rows, which gives DeselectAll something to clear.
  frame_->Command(BatchCommand::InvertSelection)->trigger();
  frame_->Command(BatchCommand::DeselectAll)->trigger();
  EXPECT_TRUE(List()->SelectedRecords().empty());
}

TEST_F(OperationPaneTest, EncodingLogsItsStepsAndCommandsWaitWhileItRuns) {
  const std::string zip = AddZip("e.zip");
  // Takes the name the encoder would use, so it has to move on to "(1)".
  WriteFile(zip + ".uue", "already here");
  List()->SelectAllRows();
  // Starts as true, so the false expected below can come only from the signal having fired with
  // the command disabled.
  bool enabledDuringBatch = true;
  QObject::connect(frame_.get(), &CMainFrame::operationRunningChanged, frame_.get(), [&](bool running) {
    if (running) enabledDuringBatch = frame_->Command(BatchCommand::Test)->isEnabled();
  });
  frame_->Command(BatchCommand::UuEncode)->trigger();
  EXPECT_FALSE(enabledDuringBatch);
  EXPECT_TRUE(frame_->Command(BatchCommand::Test)->isEnabled());
  ASSERT_EQ(pane_->Log()->rowCount(), 1);
  EXPECT_EQ(TopColumn(1), QStringList{"UU Encoding File"});
  EXPECT_EQ(TopColumn(3), QStringList{"Return OK!"});
  QStandardItem* start = pane_->Log()->item(0);
  // Asserted because child() returns null for a missing row, and the lines below use its result at
  // once.
  ASSERT_EQ(start->rowCount(), 3);
  EXPECT_EQ(start->child(0, 1)->text(), "Initializing UU Encoding Engine");
  EXPECT_EQ(start->child(0, 4)->text().toStdString(),
            "File '" + zip + ".uue' already exists, renamed to '" + zip + "(1).uue'");
  EXPECT_EQ(start->child(1, 1)->text(), "Creating UU Encoded File, part 1 of 1");
  EXPECT_EQ(start->child(1, 4)->text(), "This is not a multi-volume UU Encoding file");
  EXPECT_EQ(ReadFile(zip + ".uue"), "already here");
  EXPECT_TRUE(std::filesystem::exists(zip + "(1).uue"));

  frame_->Command(BatchCommand::XxEncode)->trigger();
  // Row 0 now belongs to the XX run, since each command empties the log first.
  EXPECT_EQ(pane_->Log()->item(0)->child(0, 1)->text(), "Initializing XX Encoding Engine");
  EXPECT_TRUE(std::filesystem::exists(zip + ".xxe"));
}

TEST_F(OperationPaneTest, TheExtractDialogKeepsItsChoicesAndCreatesNothingWhileBrowsing) {
  const std::string root = MakeDir("dest");
  const QRect placed(40, 30, 760, 560);
  {
    // The inner scope destroys this dialog before the second one is built, so the second can know
    // the choices only from what was stored.
    CUnZipToPropertyPg dialog(QString::fromStdString(root), nullptr);
    dialog.show();
    QApplication::processEvents();
    // With a null second argument the dialog offers scope 0 alone.
    EXPECT_FALSE(dialog.ScopeButton(1)->isEnabled());
    EXPECT_FALSE(dialog.ScopeButton(2)->isEnabled());
    EXPECT_TRUE(dialog.ScopeButton(0)->isChecked());
    dialog.OverwriteButtons()->button(2)->click();
    dialog.RecreateBox()->setChecked(false);
    dialog.DestinationBox()->setEditText(QString::fromStdString(root + "/new/out"));
    dialog.OnSyncTree();
    EXPECT_FALSE(std::filesystem::exists(root + "/new")) << "a typed path is made only when extracting";
    EXPECT_EQ(dialog.Destination().toStdString(), root + "/new/out");

    dialog.FolderTree()->SelectPath(QString::fromStdString(root));
    // Stands in for the new-folder dialog: it returns a path ending in "/" and creates nothing, so
    // only the handling of the result is tested.
    dialog.SetNewFolderRunner([](const QString& location) { return location + "/made/"; });
    dialog.OnNewFolder();
    EXPECT_EQ(dialog.Destination().toStdString(), root + "/made/");
    // Moved just before reject(), so that closing has a known placement to store.
    dialog.setGeometry(placed);
    dialog.reject();
  }
  CUnZipToPropertyPg again(QString(), nullptr);
  EXPECT_EQ(again.Options().overwrite, 2) << "Cancel keeps the choices too";
  EXPECT_EQ(again.Options().recreateFolders, 0);
  EXPECT_TRUE(again.OverwriteButtons()->button(2)->isChecked());
  registry::Value value;
  // Checks only that something was stored under this name; the geometry below shows that it is the
  // right placement.
  ASSERT_EQ(registry::Store().GetValue(kBatchProgramKeyPath, "UnZIPFilesDlg", &value), registry::kOk);
  // The geometry is compared only once the dialog has been shown.
  again.show();
  EXPECT_EQ(again.geometry(), placed) << "and its placement";
}

}  // namespace
