#include <sys/stat.h>

#include <cerrno>
#include <cstdlib>

#include <QDir>
#include <QFileInfo>
#include <QPlainTextEdit>
#include <QTest>

#include "common/settings/options_store.h"
#include "common/ui/dialogs/warn_message_box.h"
#include "common/ui/widgets/image_button.h"
#include "desk/archive/testing/archive_fixtures.h"
#include "desk/archive/testing/command_desk.h"
#include "desk/archive/window/archive_list_view.h"
#include "desk/archive/window/child_frame.h"
#include "desk/archive/window/properties_pane.h"
#include "desk/shell/dialogs/view_prompt_dlg.h"
#include "desk/shell/dialogs/zip_info_dlg.h"
#include "platform/shell/testing/recording_launcher.h"
#include "platform/ui/testing/modal_script.h"
#include "platform/ui/testing/qt_test_app.h"
#include "testing/test_env.h"

namespace {

using archive_fixtures::SelectRows;

int Open(CChildFrame& frame, const std::string& path) { return archive_fixtures::OpenInWindow(frame, path); }
std::string Copy(const std::string& file, const std::string& folder) {
  return archive_fixtures::CopyInto(file, folder);
}

using ArchiveViewCommands = parvel_ui_test::QtTest;
using parvel_ui_test::ModalScript;

struct Desk : CommandDesk {
  Desk() { options.PromptOnViewCommand = 0; }
};

int MemberIndex(const CChildFrame& frame, const char* name) {
  const ArchiveItemVector& members = frame.Controller().Browser().Members();
  for (std::size_t i = 0; i < members.size(); ++i)
    if (members[i].Name() == name) return static_cast<int>(i);
  return -1;
}

std::function<void(CWarnMessageBoxOnOff*)> Answer(const char* button, QString* message = nullptr,
                                                  QString* detail = nullptr) {
  return [=](CWarnMessageBoxOnOff* box) {
    if (message) *message = box->findChild<QWidget*>("message")->property("text").toString();
    if (detail) *detail = box->findChild<QWidget*>("detail")->property("text").toString();
    QTest::mouseClick(box->findChild<CImageButton*>(button), Qt::LeftButton);
  };
}

TEST_F(ArchiveViewCommands, AViewedMemberOpensFromAPrivateFolderAsOneArgument) {
  Desk desk;
  std::string tempFolder;
  {
    CChildFrame frame(desk.main.Services());
    ASSERT_EQ(Open(frame, archive_fixtures::SampleZip()), 0);
    CTabManagerListView* view = frame.ListView();
    // The desktop's opener (what a double click on the row does).
    frame.Controller().ViewFile(MemberIndex(frame, "docs/guide/numbers.txt"));
    ASSERT_EQ(desk.launcher.started.size(), 1u);
    const std::string opened = desk.launcher.started[0].back();
    EXPECT_EQ(QFileInfo(QString::fromStdString(opened)).fileName(), "numbers.txt");
    EXPECT_EQ(parvel_test::ReadFile(opened).substr(0, 2), "1\n");
    tempFolder = QFileInfo(QString::fromStdString(opened)).absolutePath().toStdString();
    EXPECT_EQ(QFileInfo(QString::fromStdString(tempFolder)).permissions() & (QFile::ReadOther | QFile::ReadGroup), 0)
        << "the view folder is private";

    // Another program: the file is its one argument, and two rows open the last one's copy.
    desk.options.OpenViewFileMode = 256;
    desk.options.LastFileViewAssociatedProgram = "/bin/cat";
    SelectRows(view, {"c.txt", "B.txt"});
    view->OnViewFile();
    ASSERT_EQ(desk.launcher.started.size(), 2u);
    const std::vector<std::string>& argv = desk.launcher.started[1];
    ASSERT_EQ(argv.size(), 2u);
    EXPECT_EQ(argv[0], "/bin/cat");
    const QFileInfo last(QString::fromStdString(argv[1]));
    EXPECT_TRUE(last.fileName() == "c.txt" || last.fileName() == "B.txt");
    EXPECT_TRUE(QFileInfo::exists(last.absolutePath() + "/c.txt") && QFileInfo::exists(last.absolutePath() + "/B.txt"));
    EXPECT_NE(last.absolutePath().toStdString(), tempFolder) << "every view gets a folder of its own";

    // A bare name is looked up on the search path; one that is nowhere is said so and nothing is started.
    const std::string bin = parvel_test::MakeDir("viewer-bin");
    parvel_test::WriteFile(bin + "/myviewer", "#!/bin/sh\n");
    chmod((bin + "/myviewer").c_str(), 0755);
    const std::string path = getenv("PATH");
    setenv("PATH", (bin + ":" + path).c_str(), 1);
    desk.options.LastFileViewAssociatedProgram = "myviewer";
    SelectRows(view, {"c.txt"});
    view->OnViewFile();
    ASSERT_EQ(desk.launcher.started.size(), 3u);
    EXPECT_EQ(desk.launcher.started[2][0], bin + "/myviewer");
    desk.options.LastFileViewAssociatedProgram = "no-such-viewer-here";
    desk.main.statusTexts.clear();
    view->OnViewFile();
    setenv("PATH", path.c_str(), 1);
    EXPECT_EQ(desk.launcher.started.size(), 3u) << "no opener stands in for a missing program";
    ASSERT_FALSE(desk.main.statusTexts.isEmpty());
    EXPECT_EQ(
        desk.main.statusTexts.last().toStdString(),
        "File View Operation has failed! Please select a different file viewer from the Prompt View Dialog and try "
        "again. The program 'no-such-viewer-here' was not found on the search path.");
  }
  EXPECT_FALSE(QFileInfo::exists(QString::fromStdString(tempFolder))) << "view copies go with their window";
}

TEST_F(ArchiveViewCommands, AViewThatOpensNothingSaysWhy) {
  Desk desk;
  CChildFrame frame(desk.main.Services());
  ASSERT_EQ(Open(frame, archive_fixtures::SampleZip()), 0);
  const QString noApplication = "There is no application associated with the given file name extension.";
  const struct {
    int error;
    int exitStatus;  // -1: the opener still runs when the wait is over, and ends later with lateStatus
    int lateStatus;
    QString reason;  // empty: the view succeeded
  } cases[] = {
      {0, 0, 0, ""},  {0, 3, 0, noApplication},  {0, 4, 0, noApplication}, {ENOENT, -1, 0, noApplication},
      {0, -1, 0, ""}, {0, -1, 3, noApplication},
  };
  for (const auto& c : cases) {
    desk.launcher.answer = {c.error, c.exitStatus};
    desk.main.statusTexts.clear();
    frame.Controller().ViewFile(MemberIndex(frame, "readme.txt"));
    if (c.error == 0 && c.exitStatus == -1) {
      // An opener that has not ended has brought nothing up yet: no verdict until it ends.
      for (const QString& said : desk.main.statusTexts)
        EXPECT_FALSE(said.startsWith("Operation has been") || said.startsWith("File View")) << said.toStdString();
      desk.launcher.EndLate(c.lateStatus);
    }
    ASSERT_FALSE(desk.main.statusTexts.isEmpty());
    const QString last = desk.main.statusTexts.last();
    if (!c.reason.isEmpty()) {
      EXPECT_TRUE(last.startsWith("File View Operation has failed!")) << last.toStdString();
      EXPECT_TRUE(last.endsWith(c.reason)) << last.toStdString();
    } else {
      EXPECT_EQ(last, "Operation has been successful!");
    }
  }
}

TEST_F(ArchiveViewCommands, TheViewPromptAndAProgramInTheArchiveAskFirst) {
  Desk desk;
  desk.options.PromptOnViewCommand = 1;
  CChildFrame frame(desk.main.Services());
  ASSERT_EQ(Open(frame, archive_fixtures::SampleZip()), 0);
  ModalScript cancel;
  cancel.Then<CPromptForViewFileDlg>([](CPromptForViewFileDlg* prompt) { prompt->reject(); });
  frame.Controller().ViewFile(MemberIndex(frame, "readme.txt"));
  EXPECT_TRUE(cancel.Done());
  EXPECT_TRUE(desk.launcher.started.empty());

  // A script from the archive is not handed to the desktop's opener without a question.
  desk.options.PromptOnViewCommand = 0;
  const std::string work = parvel_test::MakeDir("script-zip");
  parvel_test::WriteFile(work + "/run.sh", "#!/bin/sh\necho hi\n");
  ASSERT_EQ(parvel_test::RunTool({"zip", "-q", work + "/s.zip", "run.sh"}, nullptr, work), 0);
  ASSERT_EQ(Open(frame, work + "/s.zip"), 0);
  QString question;
  ModalScript refuse;
  refuse.Then<CWarnMessageBoxOnOff>(Answer("no", &question));
  frame.Controller().ViewFile(MemberIndex(frame, "run.sh"));
  EXPECT_TRUE(refuse.Done());
  EXPECT_TRUE(question.contains("run.sh")) << question.toStdString();
  EXPECT_TRUE(desk.launcher.started.empty());
}

TEST_F(ArchiveViewCommands, TestingGoodAndDamagedArchivesOfSeveralFormats) {
  const std::string files = archive_fixtures::SampleFiles();
  const std::string work = parvel_test::MakeDir("test-archives");
  ASSERT_EQ(parvel_test::RunTool({"bsdtar", "-czf", work + "/good.tgz", "readme.txt", "docs"}, nullptr, files), 0);
  ASSERT_EQ(parvel_test::RunTool({"zip", "-q", "-j", work + "/one.zip", files + "/docs/guide/numbers.txt"}), 0);
  // Damaged copies: a flipped byte in the middle, inside the one member's compressed data.
  const auto damage = [&](const std::string& from, const std::string& to) {
    std::string bytes = parvel_test::ReadFile(from);
    bytes[bytes.size() / 2] = static_cast<char>(bytes[bytes.size() / 2] ^ 0x55);
    parvel_test::WriteFile(to, bytes);
    return to;
  };
  const std::string lha = parvel_test::SourceDir() + "/engine/formats/lha/testdata/l2_lh5.lzh";
  const struct {
    std::string path;
    bool good;
  } cases[] = {{work + "/one.zip", true},
               {work + "/good.tgz", true},
               {lha, true},
               {damage(work + "/one.zip", work + "/bad.zip"), false},
               {damage(lha, work + "/bad.lzh"), false}};
  for (const auto& test : cases) {
    SCOPED_TRACE(test.path);
    Desk desk;
    CChildFrame frame(desk.main.Services(archive_fixtures::SuiteEngine()));
    ASSERT_EQ(Open(frame, test.path), 0);
    QString message;
    QString detail;
    ModalScript script;
    QString statusUnderBox;
    script.Then<CWarnMessageBoxOnOff>([&, answer = Answer("yes", &message, &detail)](CWarnMessageBoxOnOff* box) {
      statusUnderBox = desk.main.statusTexts.value(desk.main.statusTexts.size() - 1);
      answer(box);
    });
    frame.Controller().OnTestArchive();
    EXPECT_TRUE(script.Done());
    const QString name = QFileInfo(QString::fromStdString(test.path)).fileName();
    if (test.good) {
      EXPECT_EQ(message, "Parvel Quendar Operation on ZIP has been successful!");
      EXPECT_TRUE(detail.contains(name)) << detail.toStdString();
      EXPECT_EQ(desk.main.statusTexts.last(),
                QString("No errors reported during testing '%1'! All files have reported CRC OK!").arg(name));
    } else {
      EXPECT_TRUE(message.contains("has failed")) << message.toStdString();
      EXPECT_TRUE(detail.startsWith("The Following Error has been reported: ")) << detail.toStdString();
      EXPECT_GT(detail.size(), QString("The Following Error has been reported: ").size());
      EXPECT_EQ(desk.main.statusTexts.last(), "Error encountered while testing current archive");
      // The box sends the user to the status line: it already tells of the failure.
      EXPECT_EQ(statusUnderBox, "Error encountered while testing current archive");
    }
  }
}

TEST_F(ArchiveViewCommands, DeletingFromZipTarAndLhaIsReadBackByThePeers) {
  const std::string files = archive_fixtures::SampleFiles();
  const std::string work = parvel_test::MakeDir("delete-archives");
  ASSERT_EQ(
      parvel_test::RunTool({"bsdtar", "-cf", work + "/sample.tar", "readme.txt", "c.txt", "docs"}, nullptr, files), 0);
  const std::string lha = Copy(parvel_test::SourceDir() + "/engine/formats/lha/testdata/l2_lh5.lzh", "delete-lha");
  const struct {
    std::string path;
    std::vector<std::string> lister;
    QStringList rows;
    std::vector<std::string> gone;
    std::string kept;
  } cases[] = {
      {Copy(archive_fixtures::SampleZip(), "delete-zip"),
       {"unzip", "-Z1"},
       {"docs", "c.txt"},
       {"docs/guide/numbers.txt", "docs/Guide2/x.md", "c.txt"},
       "readme.txt"},
      {work + "/sample.tar", {"bsdtar", "-tf"}, {"docs", "c.txt"}, {"docs/guide/numbers.txt", "c.txt"}, "readme.txt"},
      {lha, {"lha", "l"}, {"docs"}, {"docs/"}, ""},
  };
  for (const auto& test : cases) {
    SCOPED_TRACE(test.path);
    Desk desk;
    CChildFrame frame(desk.main.Services(archive_fixtures::SuiteEngine()));
    ASSERT_EQ(Open(frame, test.path), 0);
    SelectRows(frame.ListView(), test.rows);
    QString question;
    ModalScript script;
    script.Then<CWarnMessageBoxOnOff>(Answer("yes", &question));
    frame.Controller().OnDeleteFiles();
    EXPECT_TRUE(script.Done());
    EXPECT_EQ(question, QString("Are you sure you would like to delete %1 item(s) in ZIP?").arg(test.rows.size()));
    std::vector<std::string> argv = test.lister;
    argv.push_back(test.path);
    std::string listing;
    EXPECT_EQ(parvel_test::RunTool(argv, &listing), 0) << listing;
    for (const std::string& name : test.gone)
      EXPECT_EQ(listing.find(name), std::string::npos) << name << "\n" << listing;
    if (!test.kept.empty()) {
      EXPECT_NE(listing.find(test.kept), std::string::npos) << listing;
    }
    // The window lists its own archive again; the frame's open road is not taken.
    const QStringList shown = archive_fixtures::RowNames(frame.ListView());
    for (const QString& row : test.rows) EXPECT_FALSE(shown.contains(row)) << row.toStdString();
    if (!test.kept.empty()) {
      EXPECT_TRUE(shown.contains(QString::fromStdString(test.kept)));
    }
    EXPECT_TRUE(desk.main.openedPaths.isEmpty());
  }
  // Only the up row: nothing to delete, and no failure box.
  Desk desk;
  CChildFrame frame(desk.main.Services(archive_fixtures::SuiteEngine()));
  ASSERT_EQ(Open(frame, archive_fixtures::SampleZip()), 0);
  const QString docs = "docs\\";
  frame.Controller().ShowFolder(&docs);
  frame.ListView()->selectionModel()->select(frame.ListView()->model()->index(0, 0),
                                             QItemSelectionModel::Select | QItemSelectionModel::Rows);
  ModalScript script;
  script.Then<CWarnMessageBoxOnOff>(Answer("yes"));
  frame.Controller().OnDeleteFiles();
  EXPECT_EQ(desk.main.statusTexts.last(), "Operation Canceled!");
  EXPECT_TRUE(desk.main.openedPaths.isEmpty());
}

TEST_F(ArchiveViewCommands, TheCommentIsSetAndRemovedAndTheFiguresOfAZip64ArchiveShown) {
  Desk desk;
  const std::string work = parvel_test::MakeDir("comment-zip");
  const std::string zip = work + "/big.zip";
  ASSERT_EQ(parvel_test::RunTool({"zip", "-q", "-fz", zip, "readme.txt", "c.txt", "B.txt"}, nullptr,
                                 archive_fixtures::SampleFiles()),
            0);
  CChildFrame frame(desk.main.Services());
  ASSERT_EQ(archive_fixtures::OpenWithProperties(frame, zip), 0);
  const CPropertiesPane& pane = *frame.PropertiesPane();
  ASSERT_EQ(pane.RowValue("Comment"), "Not Present");
  const auto setComment = [&](const QString& text, QString* files, QString* version) {
    ModalScript script;
    script
        .Then<CZipInfoDialog>([=](CZipInfoDialog* dialog) {
          if (files) *files = dialog->GeneralPage()->Value("Files");
          if (version) *version = dialog->GeneralPage()->Value("Min Version to Extract");
          if (text.isEmpty())
            dialog->CommentPage()->RemoveComment();
          else
            dialog->CommentPage()->findChild<QPlainTextEdit*>("comment")->setPlainText(text);
          dialog->accept();
        })
        .Then<CWarnMessageBoxOnOff>(Answer("yes"));
    frame.Controller().OnInformation();
    EXPECT_TRUE(script.Done());
  };
  QString files;
  QString version;
  setComment("Weekly backup", &files, &version);
  EXPECT_EQ(files, "3");
  EXPECT_EQ(version, "4.5") << "a Zip64 archive needs 4.5";
  std::string listing;
  EXPECT_EQ(parvel_test::RunTool({"unzip", "-z", zip}, &listing), 0);
  EXPECT_NE(listing.find("Weekly backup"), std::string::npos) << listing;
  EXPECT_EQ(desk.main.statusTexts.last(), "ZIP properties has been successfuly updated!");
  // The pane follows the change at once, without a reload of the window.
  EXPECT_EQ(pane.RowValue("Comment"), "Present");
  EXPECT_EQ(pane.RowValue("Content"), "Weekly backup");
  EXPECT_EQ(pane.RowValue("Size"), archive_fixtures::ShownFileSize(zip));
  EXPECT_EQ(pane.RowValue("Files"), "3");

  setComment("", nullptr, nullptr);
  EXPECT_EQ(parvel_test::RunTool({"unzip", "-z", zip}, &listing), 0);
  EXPECT_EQ(listing.find("Weekly backup"), std::string::npos) << listing;
  EXPECT_EQ(pane.RowValue("Comment"), "Not Present");
  EXPECT_EQ(pane.RowValue("Content"), "");
  EXPECT_EQ(pane.RowValue("Size"), archive_fixtures::ShownFileSize(zip));
}

}  // namespace
