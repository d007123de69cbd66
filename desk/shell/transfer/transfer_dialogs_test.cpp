/*
 * Drives the FTP and HTTP transfer dialogs through their widgets against test servers on the local
 * machine. Each test fills fields found by object name, clicks start and then compares the files
 * on disk, the recorded boxes and what the dialog hands back. The fixture supplies a server
 * folder, a local folder and m_record, whose services keep the dialogs from waiting for a person.
 * In the FTP tests StartFtp has to run before Services, which copies the server's port.
 */
#include <QLineEdit>
#include <QTest>
#include <QApplication>
#include <QTimer>

#include <filesystem>

#include "common/settings/history_values.h"
#include "common/ui/dialogs/history_combo_box.h"
#include "common/ui/widgets/image_button.h"
#include "desk/shell/transfer/ftp_transfer_dlgs.h"
#include "desk/shell/transfer/http_download_dlg.h"
#include "desk/shell/transfer/testing/recording_transfer.h"
#include "desk/shell/transfer/transfer_dialog_rules.h"
#include "desk/shell/transfer/transfer_texts.h"
#include "platform/net/testing/local_server.h"
#include "platform/registry/registry_store.h"
#include "platform/ui/testing/qt_test_app.h"
#include "testing/test_env.h"

namespace {

namespace fs = std::filesystem;

// ExpectPasswordNowhere searches files for exactly this text, so it must be unusual enough not to
// turn up by chance.
constexpr const char* kPassword = "dialog-secret-771";

class TransferDialogsTest : public parvel_ui_test::QtTest {
 protected:
  void SetUp() override {
    QtTest::SetUp();
    // The counter is shared by all tests of the class, so no two in one run get the same folder
    // names and files left by one cannot satisfy another.
    const std::string name = "dialogs-" + std::to_string(++s_count);
    m_root = parvel_test::MakeDir(name + "-server");
    m_local = parvel_test::MakeDir(name + "-local");
    fs::create_directories(m_root + "/pub");
    parvel_test::WriteFile(m_root + "/pub/a.zip", "archive a");
    parvel_test::WriteFile(m_root + "/pub/b.zip", "archive b");
  }

  void StartFtp() {
    m_ftp = std::make_unique<net_testing::FtpTestServer>(m_root, "tester", kPassword);
    ASSERT_GT(m_ftp->Port(), 0) << m_ftp->StartError();
    m_record.ftpPort = m_ftp->Port();
  }

  // Fits any dialog with fields named server, user and password. The template keyword before
  // findChild is required because the type of dialog depends on the parameter.
  template <typename Dialog>
  static void FillLogin(Dialog& dialog, const char* password) {
    dialog.template findChild<CMyHistoryComboBox*>("server")->setEditText("127.0.0.1");
    dialog.template findChild<CMyHistoryComboBox*>("user")->setEditText("tester");
    dialog.template findChild<QLineEdit*>("password")->setText(password);
  }

  // The tests read results straight after this call, so they rely on the click handler finishing
  // the whole transfer before it returns.
  static void Start(QWidget& dialog) { QTest::mouseClick(dialog.findChild<CImageButton*>("start"), Qt::LeftButton); }

  static std::vector<std::string> History(const char* name) {
    std::vector<std::string> texts;
    // Reads through a store of its own instead of asking a dialog, so the result is what was saved
    // and not what a combo box still shows.
    registry::Store store;
    ComboHistory::Load(store, ComboHistory::GroupKey(name), "History", 7, &texts);
    return texts;
  }

  // No file the tests can read holds the password afterwards (registry, histories, logs).
  static void ExpectPasswordNowhere() {
    for (const auto& entry : fs::recursive_directory_iterator(parvel_test::ScratchDir())) {
      // Files above 1 MiB (1 << 20 bytes) are passed over, so the check speaks only for smaller
      // ones.
      if (!entry.is_regular_file() || entry.file_size() > (1 << 20)) continue;
      EXPECT_EQ(parvel_test::ReadFile(entry.path().string()).find(kPassword), std::string::npos) << entry.path();
    }
  }

  std::string m_root;
  std::string m_local;
  std::unique_ptr<net_testing::FtpTestServer> m_ftp;
  RecordedTransfer m_record;
  static inline int s_count = 0;
};

TEST_F(TransferDialogsTest, FtpDownloadFetchesAMaskAndHandsBackTheLastFile) {
  StartFtp();
  CFtpDownloadDlg dialog(nullptr, m_record.Services());
  dialog.show();
  EXPECT_EQ(dialog.windowTitle(), "Parvel Quendar - FTP Download ZIP");
  auto* port = dialog.findChild<QLineEdit*>("port");
  // The field shows a fixed 21, while the transfer takes its port from the services, where
  // StartFtp put the test server's.
  EXPECT_EQ(port->text(), "21");
  EXPECT_TRUE(port->isReadOnly());
  EXPECT_EQ(dialog.findChild<QLineEdit*>("password")->echoMode(), QLineEdit::Password);
  EXPECT_EQ(dialog.findChild<CMyHistoryComboBox*>("localFolder")->currentText(),
            transfer_dialog::DefaultFtpDownloadFolder());
  FillLogin(dialog, kPassword);
  dialog.findChild<QLineEdit*>("remoteFile")->setText("pub/*.zip");
  // Setting this after Services was called still works, because the folder picker reads
  // chosenFolder only when browse is clicked.
  m_record.chosenFolder = QString::fromStdString(m_local);
  QTest::mouseClick(dialog.findChild<CImageButton*>("browse"), Qt::LeftButton);
  Start(dialog);
  EXPECT_EQ(dialog.result(), QDialog::Accepted);
  EXPECT_FALSE(dialog.isVisible());
  // The mask fits a.zip and b.zip. Despite its name, LocalFolder gives the path of the last file
  // written, here b.zip.
  EXPECT_EQ(dialog.LocalFolder().toStdString(), m_local + "/b.zip");
  EXPECT_EQ(parvel_test::ReadFile(m_local + "/a.zip"), "archive a");
  // One box stands for the whole mask, not one for each file.
  ASSERT_EQ(m_record.boxes.size(), 1u);
  EXPECT_EQ(m_record.boxes[0].headlineId, transfer_text::FtpDownloadDoneHeadline);
  EXPECT_EQ(m_record.boxes[0].messageArgument, "pub/*.zip");
  EXPECT_EQ(History(transfer_dialog::kServerHistory), std::vector<std::string>{"127.0.0.1"});
  EXPECT_EQ(History(transfer_dialog::kUserHistory), std::vector<std::string>{"tester"});
  // The local folder's history is read, not written.
  EXPECT_TRUE(History(transfer_dialog::kLocalFolderHistory).empty());
  ExpectPasswordNowhere();
}

TEST_F(TransferDialogsTest, FtpDownloadFailuresGiveTheirBoxAndNothingToOpen) {
  StartFtp();
  // The three cases fail at different stages. A mask that fits nothing ends as done with no file
  // written, while a plain name the server does not have is a failed transfer, so the last two get
  // different messages.
  const struct {
    const char* password;
    const char* remote;
    int messageId;
  } cases[] = {
      {"wrong", "pub/a.zip", transfer_text::LoginRefusedMessage},
      {kPassword, "pub/*.rar", transfer_text::NothingMatchedMessage},
      {kPassword, "pub/none.zip", transfer_text::FtpDownloadFailedMessage},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.remote);
    // Cleared for each case, so that the size check below counts only this dialog's boxes.
    m_record.boxes.clear();
    CFtpDownloadDlg dialog(nullptr, m_record.Services());
    dialog.show();
    FillLogin(dialog, c.password);
    dialog.findChild<QLineEdit*>("remoteFile")->setText(c.remote);
    dialog.findChild<CMyHistoryComboBox*>("localFolder")->setEditText(QString::fromStdString(m_local));
    Start(dialog);
    // An empty path is how the caller learns that there is nothing to open.
    EXPECT_TRUE(dialog.LocalFolder().isEmpty());
    ASSERT_EQ(m_record.boxes.size(), 1u);
    EXPECT_EQ(m_record.boxes[0].messageId, c.messageId);
  }
}

TEST_F(TransferDialogsTest, ARefusedLoginBringsTheDialogBackWithWhatWasTyped) {
  StartFtp();
  CFtpDownloadDlg dialog(nullptr, m_record.Services());
  const QString local = QString::fromStdString(m_local);
  std::vector<std::string> seen;  // each showing: server, user, remote file, local folder, password
  bool acting = false;
  QTimer poll;
  // DoModal blocks in an event loop of its own, so the test has to act from a timer that fires
  // inside that loop.
  QObject::connect(&poll, &QTimer::timeout, [&] {
    // Ticks are ignored until the dialog is the active modal widget. The acting flag stops ticks
    // that arrive while a started transfer handles events, which would otherwise type and click a
    // second time.
    if (acting || QApplication::activeModalWidget() != &dialog) return;
    acting = true;
    // Taken before anything is typed, so each entry shows what the dialog itself brought up.
    seen.push_back((dialog.findChild<CMyHistoryComboBox*>("server")->currentText() + "|" +
                    dialog.findChild<CMyHistoryComboBox*>("user")->currentText() + "|" +
                    dialog.findChild<QLineEdit*>("remoteFile")->text() + "|" +
                    dialog.findChild<CMyHistoryComboBox*>("localFolder")->currentText() + "|" +
                    dialog.findChild<QLineEdit*>("password")->text())
                       .toStdString());
    if (seen.size() == 1) {
      FillLogin(dialog, "wrong");
      dialog.findChild<QLineEdit*>("remoteFile")->setText("pub/a.zip");
      dialog.findChild<CMyHistoryComboBox*>("localFolder")->setEditText(local);
    } else {
      // Only the login is filled in again. The remote file and the local folder must have survived
      // the refusal, or the second try could not fetch a.zip into m_local.
      FillLogin(dialog, kPassword);
    }
    Start(dialog);
    acting = false;
  });
  // Must start before DoModal, which returns only after the dialog has ended.
  poll.start(5);
  EXPECT_EQ(dialog.DoModal(), IDOK);
  ASSERT_EQ(seen.size(), 2u);
  // Nothing follows the last bar, because the password field has to come back empty.
  EXPECT_EQ(seen[1], "127.0.0.1|tester|pub/a.zip|" + m_local + "|") << "all but the password comes back";
  ASSERT_EQ(m_record.boxes.size(), 2u);
  EXPECT_EQ(m_record.boxes[0].messageId, transfer_text::LoginRefusedMessage);
  EXPECT_EQ(m_record.boxes[0].messageArgument, "127.0.0.1");
  // 530 is the FTP reply code for a login that was not accepted. Only the code is compared, so the
  // server's wording may change.
  EXPECT_TRUE(m_record.boxes[0].detailArgument.startsWith("530")) << m_record.boxes[0].detailArgument.toStdString();
  EXPECT_EQ(m_record.boxes[1].headlineId, transfer_text::FtpDownloadDoneHeadline);
  EXPECT_EQ(parvel_test::ReadFile(m_local + "/a.zip"), "archive a");
  ExpectPasswordNowhere();
}

TEST_F(TransferDialogsTest, FtpUploadSendsTheArchiveIntoTheRemoteFolder) {
  StartFtp();
  // The file name and the remote folder both contain spaces, so the test also covers paths that
  // must not be split at a blank.
  const std::string archive = m_local + "/open archive.zip";
  parvel_test::WriteFile(archive, "the open archive");
  CFtpUploadDlg dialog(QString::fromStdString(archive), nullptr, m_record.Services());
  dialog.show();
  EXPECT_EQ(dialog.windowTitle(), "Parvel Quendar - FTP Upload ZIP");
  auto* shown = dialog.findChild<QLineEdit*>("archive");
  EXPECT_EQ(shown->text().toStdString(), archive);
  EXPECT_TRUE(shown->isReadOnly());
  EXPECT_EQ(dialog.findChild<QComboBox*>("remoteFolder")->currentText(), "/uploaded ZIP files/");
  FillLogin(dialog, kPassword);
  Start(dialog);
  // SetUp creates only pub on the server, so the target folder has to come into being during the
  // upload.
  EXPECT_EQ(parvel_test::ReadFile(m_root + "/uploaded ZIP files/open archive.zip"), "the open archive");
  ASSERT_EQ(m_record.boxes.size(), 1u);
  EXPECT_EQ(m_record.boxes[0].valueName, "ftpUpload");
  EXPECT_EQ(m_record.boxes[0].messageArgument.toStdString(), archive);
  ExpectPasswordNowhere();
}

TEST_F(TransferDialogsTest, HttpDownloadKeepsTheUrlWithoutCredentialsAndHandsBackTheTarget) {
  net_testing::HttpTestServer http;
  ASSERT_GT(http.Port(), 0) << http.StartError();
  // Does not exist yet, so a successful download also shows that the target folder gets created.
  const std::string folder = m_local + "/new folder";
  // The order matters for the history check at the end, which expects the failed URL as the newest
  // entry.
  for (const char* path : {"/file/got.zip?size=900", "/missing"}) {
    SCOPED_TRACE(path);
    m_record.boxes.clear();
    CHttpDownloadDlg dialog(nullptr, m_record.Services());
    dialog.show();
    EXPECT_EQ(dialog.windowTitle(), "Parvel Quendar - HTTP Download ZIP");
    // Each arg call fills the lowest numbered marker still left, so password, port and path must
    // be given in this order.
    const QString url = QStringLiteral("http://who:%1@127.0.0.1:%2%3").arg(kPassword).arg(http.Port()).arg(path);
    dialog.findChild<CMyHistoryComboBox*>("url")->setEditText(url);
    dialog.findChild<QComboBox*>("localFolder")->setEditText(QString::fromStdString(folder));
    Start(dialog);
    // Success is told by the dialog's result box and failure by the download itself; either way
    // exactly one box may appear.
    ASSERT_EQ(m_record.boxes.size(), 1u);
    if (std::string(path) == "/missing") {
      EXPECT_TRUE(dialog.TargetPath().isEmpty());
      EXPECT_EQ(m_record.boxes[0].valueName, "_warnoferroronOpenUrl");
    } else {
      // The query asks for 900 bytes but is no part of the file name, so the target is got.zip.
      EXPECT_EQ(dialog.TargetPath().toStdString(), folder + "/got.zip");
      // Compared inside EXPECT_TRUE, so a mismatch does not print both 900-byte texts.
      EXPECT_TRUE(parvel_test::ReadFile(folder + "/got.zip") == net_testing::TestPattern(900));
      EXPECT_EQ(m_record.boxes[0].valueName, "httpDownload");
      EXPECT_EQ(m_record.boxes[0].headlineId, transfer_text::HttpDownloadDoneHeadline);
    }
  }
  const std::vector<std::string> history = History(transfer_dialog::kUrlHistory);
  // A URL is remembered even when its download fails, so both are there.
  ASSERT_EQ(history.size(), 2u);
  // The expected text lacks the user name and password that were typed, since UrlForHistory takes
  // them out.
  EXPECT_EQ(history[0], "http://127.0.0.1:" + std::to_string(http.Port()) + "/missing");
  ExpectPasswordNowhere();
}

}  // namespace
