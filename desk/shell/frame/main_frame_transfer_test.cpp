/*
 * Drives the frame's FTP and HTTP transfer commands from end to end against servers on the local
 * machine. Each test hands the frame recording services, arms a timer that will fill in the
 * transfer dialog, and then triggers the command, which returns when the dialog has closed and any
 * download has been opened. The arming has to come first, because the trigger blocks in the
 * dialog's own event loop. Afterwards the tests check the archive windows, the served files and
 * the boxes kept in m_record.
 */
#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QTest>
#include <QTimer>

#include <filesystem>
#include <functional>

#include "common/ui/dialogs/history_combo_box.h"
#include "common/ui/widgets/image_button.h"
#include "desk/archive/testing/archive_fixtures.h"
#include "desk/commands/desk_texts.h"
#include "desk/shell/transfer/ftp_transfer_dlgs.h"
#include "desk/shell/transfer/http_download_dlg.h"
#include "desk/shell/frame/main_frame.h"
#include "desk/shell/transfer/testing/recording_transfer.h"
#include "platform/net/testing/local_server.h"
#include "platform/ui/testing/qt_test_app.h"
#include "testing/test_env.h"

namespace {

namespace fs = std::filesystem;

class MainFrameTransferTest : public parvel_ui_test::QtTest {
 protected:
  void SetUp() override {
    QtTest::SetUp();
    // The running count gives each test its own pair of folders, so files fetched by one test are
    // not found by the next.
    const std::string name = "frame-transfer-" + std::to_string(++s_count);
    m_served = parvel_test::MakeDir(name + "-served");
    m_local = parvel_test::MakeDir(name + "-local");
    fs::copy_file(archive_fixtures::SampleZip(), m_served + "/fetched.zip");
    // A file with an archive's name but plain text inside, for the case where the download works
    // and the open fails.
    parvel_test::WriteFile(m_served + "/broken.zip", "this is no archive");
    m_frame = std::make_unique<CMainFrame>();
    ASSERT_TRUE(m_frame->Create());
    m_frame->resize(900, 600);
    m_frame->show();
  }

  // Acts on the transfer dialog once it is the modal window, while the command waits for it.
  template <typename Dialog>
  void WhenShown(std::function<void(Dialog&)> act) {
    // Polls every 20 ms for a modal window of the wanted type; any other modal window is passed
    // over and the polling goes on.
    auto* timer = new QTimer(m_frame.get());
    timer->setInterval(20);
    // act is captured by value, since WhenShown has returned long before the timer fires.
    QObject::connect(timer, &QTimer::timeout, [timer, act] {
      if (auto* dialog = qobject_cast<Dialog*>(QApplication::activeModalWidget())) {
        // Stopped before act runs: a click in act can spin the event loop, and a timer still
        // running would call act a second time.
        timer->stop();
        timer->deleteLater();
        act(*dialog);
      }
    });
    timer->start();
  }

  // Sets whichever field carries the name, combo box or line edit, so the tests need not know
  // which one a dialog uses. A name that matches neither is passed over.
  static void Fill(QWidget& dialog, const char* name, const QString& text) {
    if (auto* combo = dialog.findChild<QComboBox*>(name)) combo->setEditText(text);
    if (auto* edit = dialog.findChild<QLineEdit*>(name)) edit->setText(text);
  }

  static void Start(QWidget& dialog) { QTest::mouseClick(dialog.findChild<CImageButton*>("start"), Qt::LeftButton); }

  // CreateWindow titles a window with the path of its archive, so the file name is looked for
  // within the title.
  bool OpenWindowNamed(const QString& name) const {
    for (QMdiSubWindow* window : m_frame->Area()->subWindowList())
      if (window->windowTitle().contains(name)) return true;
    return false;
  }

  std::string m_served;
  std::string m_local;
  // Declared before the frame and so destroyed after it, as the frame holds services obtained from
  // this record.
  RecordedTransfer m_record;
  std::unique_ptr<CMainFrame> m_frame;
  static inline int s_count = 0;
};

TEST_F(MainFrameTransferTest, AnFtpDownloadOpensTheArchiveAndBlocksTheFrameMeanwhile) {
  net_testing::FtpTestServer server(m_served, "tester", "pw");
  ASSERT_GT(server.Port(), 0) << server.StartError();
  m_record.ftpPort = server.Port();
  m_frame->SetTransferServices(m_record.Services());
  ASSERT_TRUE(m_frame->Command(DeskCommand::FtpDownload)->isEnabled());
  // Noted while the dialog is open and checked after the command returns, so the test also fails
  // if the dialog never came up.
  bool blocked = false;
  WhenShown<CFtpDownloadDlg>([&](CFtpDownloadDlg& dialog) {
    blocked = m_frame->TransferRunning() && !m_frame->menuBar()->isEnabled() && !m_frame->Area()->isEnabled();
    // A second transfer and the frame's own close both wait for this one.
    m_frame->Command(DeskCommand::HttpDownload)->trigger();
    // The refused close shows a box of its own, which is why the record holds two: this one first,
    // then the download's.
    EXPECT_FALSE(m_frame->close());
    Fill(dialog, "server", "127.0.0.1");
    Fill(dialog, "user", "tester");
    Fill(dialog, "password", "pw");
    Fill(dialog, "remoteFile", "fetched.zip");
    Fill(dialog, "localFolder", QString::fromStdString(m_local));
    Start(dialog);
  });
  m_frame->Command(DeskCommand::FtpDownload)->trigger();
  EXPECT_TRUE(blocked);
  EXPECT_FALSE(m_frame->TransferRunning());
  EXPECT_TRUE(m_frame->menuBar()->isEnabled());
  EXPECT_TRUE(OpenWindowNamed("fetched.zip"));
  ASSERT_EQ(m_record.boxes.size(), 2u);
  EXPECT_EQ(m_record.boxes[0].valueName, "_transferRunning");
  EXPECT_EQ(m_record.boxes[1].valueName, "ftpDownload");
}

TEST_F(MainFrameTransferTest, AnHttpDownloadOpensTheArchiveOrSaysItCannot) {
  net_testing::HttpTestServer server(m_served);
  ASSERT_GT(server.Port(), 0) << server.StartError();
  m_frame->SetTransferServices(m_record.Services());
  std::vector<int> questions;
  // Answers the frame's questions with IDOK and notes their headline ids in order.
  m_frame->SetQuestionAnswer([&](int headlineId) {
    questions.push_back(headlineId);
    return IDOK;
  });
  for (const char* name : {"fetched.zip", "broken.zip"}) {
    SCOPED_TRACE(name);
    // Both rounds share one record and one list, so each starts empty and the counts below hold
    // for one download.
    m_record.boxes.clear();
    questions.clear();
    WhenShown<CHttpDownloadDlg>([&](CHttpDownloadDlg& dialog) {
      Fill(dialog, "url", QString::fromStdString(server.Url(std::string("/static/") + name)));
      Fill(dialog, "localFolder", QString::fromStdString(m_local));
      Start(dialog);
    });
    m_frame->Command(DeskCommand::HttpDownload)->trigger();
    ASSERT_FALSE(m_record.boxes.empty());
    EXPECT_EQ(m_record.boxes[0].valueName, "httpDownload");
    EXPECT_EQ(m_record.boxes.size(), 1u);
    if (std::string(name) == "fetched.zip") {
      EXPECT_TRUE(OpenWindowNamed(name));
      // A good archive opens without a question.
      EXPECT_TRUE(questions.empty());
    } else {
      EXPECT_FALSE(OpenWindowNamed(name));
      // The open's own box with its reason, then the download's.
      EXPECT_EQ(questions, (std::vector<int>{desk_text::CouldNotLoadHeadline, desk_text::CouldNotLoadHeadline}));
    }
  }
}

// The archive is opened first because the upload takes the active archive window; without one the
// command would ask for a file instead.
TEST_F(MainFrameTransferTest, TheOpenArchiveIsUploaded) {
  net_testing::FtpTestServer server(m_served, "tester", "pw");
  ASSERT_GT(server.Port(), 0) << server.StartError();
  m_record.ftpPort = server.Port();
  m_frame->SetTransferServices(m_record.Services());
  const std::string archive = m_local + "/mine.zip";
  fs::copy_file(archive_fixtures::SampleZip(), archive);
  ASSERT_EQ(m_frame->OpenArchive(QString::fromStdString(archive), nullptr, true), 0);
  WhenShown<CFtpUploadDlg>([&](CFtpUploadDlg& dialog) {
    // The dialog comes up with the path of the active archive already filled in.
    EXPECT_EQ(dialog.findChild<QLineEdit*>("archive")->text().toStdString(), archive);
    Fill(dialog, "server", "127.0.0.1");
    Fill(dialog, "user", "tester");
    Fill(dialog, "password", "pw");
    Fill(dialog, "remoteFolder", "/incoming/");
    Start(dialog);
  });
  m_frame->Command(DeskCommand::FtpUpload)->trigger();
  // The upload keeps the file name under the remote folder, so /incoming/ and mine.zip meet in the
  // served folder, where the bytes must equal the source.
  EXPECT_EQ(parvel_test::ReadFile(m_served + "/incoming/mine.zip"), parvel_test::ReadFile(archive));
  ASSERT_EQ(m_record.boxes.size(), 1u);
  EXPECT_EQ(m_record.boxes[0].valueName, "ftpUpload");
}

}  // namespace
