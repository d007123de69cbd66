/*
 * Runs FTP downloads and uploads against a test server on the loopback address, with a recorder
 * standing in for the progress windows. SetUp makes a served folder and a local folder, and Start
 * brings the server up on the first of them. The Download and Upload helpers give the server's
 * port to the recorder and pass its services to the client. A test then judges the run by the
 * return code, the files on disk and the lines and windows the recorder kept. Start has to come
 * before either helper, because both ask m_server for its port.
 */
#include "desk/shell/transfer/ftp_client.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "desk/shell/transfer/testing/recording_transfer.h"
#include "platform/net/testing/local_server.h"
#include "platform/ui/testing/qt_test_app.h"
#include "testing/test_env.h"

namespace {

namespace fs = std::filesystem;

constexpr const char* kUser = "tester";
// Distinctive enough to search for: the last test looks for this text in the recorded output and
// in the files under the scratch folder.
constexpr const char* kPassword = "pa55-w0rd-never-shown";

// gtest builds a new fixture object for each test, so the server, the recorder and m_cancelled
// start afresh. s_count is static and keeps counting, which gives each test its own folder names.
class FtpClientTest : public parvel_ui_test::QtTest {
 protected:
  // The tree holds a case for each rule of the masks: C.ZIP differs from "*.zip" in case alone,
  // notes.txt has another ending, sub/d.zip is reached only by recursion, and the empty folder has
  // no file that could cause it to be created locally.
  void SetUp() override {
    QtTest::SetUp();
    const std::string name = "ftp-client-" + std::to_string(++s_count);
    m_root = parvel_test::MakeDir(name + "-server");
    m_local = parvel_test::MakeDir(name + "-local");
    fs::create_directories(m_root + "/pub/sub");
    fs::create_directories(m_root + "/pub/empty");
    parvel_test::WriteFile(m_root + "/pub/a.zip", "archive a");
    parvel_test::WriteFile(m_root + "/pub/b.zip", "archive b");
    parvel_test::WriteFile(m_root + "/pub/C.ZIP", "upper case");
    parvel_test::WriteFile(m_root + "/pub/notes.txt", "notes");
    parvel_test::WriteFile(m_root + "/pub/sub/d.zip", "archive d");
    parvel_test::WriteFile(m_root + "/top.zip", "top");
  }

  // A failed ASSERT returns from this helper only, so the calling test would carry on after it.
  void Start(net_testing::FtpServerOptions options = {}) {
    m_server = std::make_unique<net_testing::FtpTestServer>(m_root, kUser, kPassword, options);
    ASSERT_GT(m_server->Port(), 0) << m_server->StartError();
  }

  // local goes in as the target folder and comes back as the path of the last file fetched. The
  // port is set again on each call because a test may replace m_record, and the port with it.
  int Download(const QString& remote, QString& local, bool recursive = false, const char* password = kPassword) {
    m_record.ftpPort = m_server->Port();
    return RunFtpDownload(nullptr, "127.0.0.1", kUser, password, true, remote, local, recursive, m_record.Services(),
                          &m_cancelled);
  }

  // With pattern false a "?" or "*" in the local name is an ordinary character; with true it is a
  // wildcard.
  int Upload(const QString& local, const QString& remote, bool pattern = false, bool recursive = false) {
    m_record.ftpPort = m_server->Port();
    return RunFtpUpload(nullptr, "127.0.0.1", kUser, kPassword, true, local, remote, recursive, m_record.Services(),
                        pattern, &m_cancelled);
  }

  // Gives paths relative to m_local, folders marked by a final "/". They are sorted because
  // directory iteration has no defined order.
  std::vector<std::string> LocalFiles() const {
    std::vector<std::string> files;
    for (const auto& entry : fs::recursive_directory_iterator(m_local))
      files.push_back(entry.path().string().substr(m_local.size() + 1) + (entry.is_directory() ? "/" : ""));
    std::sort(files.begin(), files.end());
    return files;
  }

  std::string m_root;
  std::string m_local;
  std::unique_ptr<net_testing::FtpTestServer> m_server;
  RecordedTransfer m_record;
  bool m_cancelled = false;
  static inline int s_count = 0;
};

using Files = std::vector<std::string>;

TEST_F(FtpClientTest, AServerThatCannotBeReachedIsTriedThreeTimesWithACountdown) {
  Start();
  // Read while the server still exists. The Download helper cannot serve here, since it asks
  // m_server for the port after the reset.
  const int port = m_server->Port();
  m_server.reset();  // nothing listens there any more
  m_record.ftpPort = port;
  QString local = QString::fromStdString(m_local);
  EXPECT_EQ(RunFtpDownload(nullptr, "127.0.0.1", kUser, kPassword, true, "pub/a.zip", local, false, m_record.Services(),
                           &m_cancelled),
            kFtpLoginFailed);
  // Five lines for three attempts: the third failure ends the login without a "Failed to connect"
  // line of its own.
  EXPECT_EQ(m_record.statusLines, (QStringList{
                                      "Connecting to 127.0.0.1 (Attempt 1 of 3)",
                                      "Failed to connect to 127.0.0.1 (Attempt 1 of 3)",
                                      "Connecting to 127.0.0.1 (Attempt 2 of 3)",
                                      "Failed to connect to 127.0.0.1 (Attempt 2 of 3)",
                                      "Connecting to 127.0.0.1 (Attempt 3 of 3)",
                                  }));
  // The first countdown runs from 4 to 1, and the empty line then clears it.
  EXPECT_EQ(m_record.detailLines.mid(0, 5), (QStringList{"Retrying in 4 seconds...", "Retrying in 3 seconds...",
                                                         "Retrying in 2 seconds...", "Retrying in 1 seconds...", ""}));
  // No download window appears, as the job that opens it is not reached without a login.
  EXPECT_EQ(m_record.windows, std::vector<TransferKind>{TransferKind::Login});
  EXPECT_FALSE(m_cancelled);
  // A failed login leaves the folder passed in as it was.
  EXPECT_EQ(local, QString::fromStdString(m_local));
}

// A refusal is an answer from the server, so the login is not repeated as it is for a server that
// cannot be reached. The reply text, starting with FTP code 530, comes back through the last
// argument, for uploads as for downloads.
TEST_F(FtpClientTest, ARefusedLoginIsToldAtOnceWithTheServersReply) {
  Start();
  m_record.ftpPort = m_server->Port();
  QString local = QString::fromStdString(m_local);
  QString refusal;
  EXPECT_EQ(RunFtpDownload(nullptr, "127.0.0.1", kUser, "wrong", true, "pub/a.zip", local, false, m_record.Services(),
                           &m_cancelled, &refusal),
            kFtpLoginRefused);
  EXPECT_EQ(m_record.statusLines, QStringList{"Connecting to 127.0.0.1 (Attempt 1 of 3)"}) << "no second attempt";
  EXPECT_TRUE(m_record.detailLines.filter("Retrying").isEmpty());
  EXPECT_TRUE(refusal.startsWith("530")) << refusal.toStdString();
  EXPECT_FALSE(m_cancelled);
  QString uploadRefusal;
  EXPECT_EQ(RunFtpUpload(nullptr, "127.0.0.1", "nobody", kPassword, true, QString::fromStdString(m_root + "/top.zip"),
                         "/", false, m_record.Services(), false, &m_cancelled, &uploadRefusal),
            kFtpLoginRefused);
  EXPECT_TRUE(uploadRefusal.startsWith("530")) << uploadRefusal.toStdString();
}

// The recorder cancels in the pause after the first failure, so a second attempt never starts. The
// return code is the same as for an unreachable server; m_cancelled is what tells the two apart.
TEST_F(FtpClientTest, CancelDuringTheCountdownEndsTheLoginAtOnce) {
  Start();
  m_record.ftpPort = m_server->Port();
  m_server.reset();
  m_record.cancelAtPause = true;
  QString local = QString::fromStdString(m_local);
  EXPECT_EQ(RunFtpDownload(nullptr, "127.0.0.1", kUser, kPassword, true, "pub/a.zip", local, false, m_record.Services(),
                           &m_cancelled),
            kFtpLoginFailed);
  EXPECT_EQ(m_record.statusLines.filter("Connecting to").size(), 1);
  EXPECT_TRUE(m_cancelled);
}

TEST_F(FtpClientTest, DownloadsOneFileOrWhatAMaskMatches) {
  Start();
  const struct {
    const char* remote;
    bool recursive;
    Files files;
    const char* last;  // the path handed back, below the local folder
  } cases[] = {
      {"pub/a.zip", false, {"a.zip"}, "a.zip"},
      {"/pub/a.zip", false, {"a.zip"}, "a.zip"},
      {"pub/*.zip", false, {"a.zip", "b.zip", "empty/", "sub/"}, "b.zip"},
      {"pub/?.zip", true, {"a.zip", "b.zip", "empty/", "sub/", "sub/d.zip"}, "sub/d.zip"},
      {"", false, {"top.zip"}, "top.zip"},
      {"pub/*.rar", false, {"empty/", "sub/"}, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.remote);
    fs::remove_all(m_local);
    fs::create_directories(m_local);
    m_record = RecordedTransfer();
    QString local = QString::fromStdString(m_local);
    ASSERT_EQ(Download(c.remote, local, c.recursive), kFtpDone);
    Files files = LocalFiles();
    // An empty remote path means "*" in the start folder, so the run also creates "pub/". It is
    // taken out here and does not appear in the table.
    if (std::string(c.remote).empty()) std::erase(files, "pub/");
    EXPECT_EQ(files, c.files);
    const std::string served = m_root + (std::string(c.remote).empty() ? "/" : "/pub/");
    for (const std::string& file : c.files)
      if (file.back() != '/') {
        EXPECT_EQ(parvel_test::ReadFile(m_local + "/" + file), parvel_test::ReadFile(served + file));
      }
    // If nothing matched, the path comes back empty although the result is kFtpDone.
    EXPECT_EQ(local.toStdString(), *c.last ? m_local + "/" + c.last : std::string());
  }
}

// A single file is fetched without a listing, so the job has no size for it. 70000 bytes show as
// 70000 >> 10 = 68 KBytes of 0, and the percentage stays at 0 throughout.
TEST_F(FtpClientTest, ASingleFileOfUnknownSizeShowsZeroKBytes) {
  parvel_test::WriteFile(m_root + "/pub/big.zip", net_testing::TestPattern(70000));
  Start();
  // The final "/" must not be doubled in the "to:" line checked below.
  QString local = QString::fromStdString(m_local + "/");
  ASSERT_EQ(Download("pub/big.zip", local), kFtpDone);
  EXPECT_TRUE(parvel_test::ReadFile(m_local + "/big.zip") == net_testing::TestPattern(70000));
  EXPECT_EQ(m_record.statusLines.last(), "FTP Downloading file 'big.zip' (68 of 0  KBytes transferred)");
  for (int percent : m_record.percents) EXPECT_EQ(percent, 0);
  EXPECT_TRUE(m_record.detailLines.contains(QString::fromStdString("to: " + m_local + "/big.zip")));
}

// The download goes into a folder one level below m_local, so a name that climbs one level would
// land in m_local, where the checks can see it. The result is kFtpDone: bad names are passed over
// and the good ones still arrive.
TEST_F(FtpClientTest, HostileNamesFromTheServerAreNeverWritten) {
  Start({.hostile = true});
  const std::string inner = m_local + "/inner";
  fs::create_directories(inner);
  QString local = QString::fromStdString(inner);
  ASSERT_EQ(Download("pub/*.zip", local), kFtpDone);
  EXPECT_FALSE(fs::exists(m_local + "/escaped.zip"));
  EXPECT_FALSE(fs::exists(m_local + "/escaped2.zip"));
  EXPECT_TRUE(fs::exists(inner + "/a.zip"));
  // rfind(inner, 0) looks at position 0 alone, so 0 means the path starts with inner.
  for (const auto& entry : fs::recursive_directory_iterator(m_local))
    EXPECT_EQ(entry.path().string().rfind(inner, 0), 0u) << entry.path();
}

// For a single file just the last level of the remote folder is created. "/uploaded ZIP files/"
// therefore works, while "/missing/deeper/" fails and leaves no "/missing" behind.
TEST_F(FtpClientTest, UploadsOneFileAndCreatesOneMissingLevel) {
  Start();
  const std::string archive = m_local + "/what?.zip";
  parvel_test::WriteFile(archive, "question");
  parvel_test::WriteFile(m_local + "/whatA.zip", "other");
  ASSERT_EQ(Upload(QString::fromStdString(archive), "/uploaded ZIP files/"), kFtpDone);
  // The archive's own name is no pattern: only that file went.
  EXPECT_EQ(parvel_test::ReadFile(m_root + "/uploaded ZIP files/what?.zip"), "question");
  EXPECT_FALSE(fs::exists(m_root + "/uploaded ZIP files/whatA.zip"));
  EXPECT_EQ(m_record.windows, (std::vector<TransferKind>{TransferKind::Login, TransferKind::FtpUpload}));
  EXPECT_EQ(Upload(QString::fromStdString(archive), "/missing/deeper/"), kFtpUploadFailed);
  EXPECT_FALSE(fs::exists(m_root + "/missing"));
  EXPECT_EQ(Upload(QString::fromStdString(m_local + "/none.zip"), "/x/"), kFtpUploadFailed);
  // A name without any "/" has no local folder part, which the upload job rejects.
  EXPECT_EQ(Upload("none.zip", "/x/"), kFtpUploadFailed);
}

// With a mask both missing levels of "drop/here" are created, unlike for a single file. Local sub
// folders are recreated too, even "sub/deeper", which holds no file.
TEST_F(FtpClientTest, UploadsWhatATypedMaskMatchesWithSubFolders) {
  Start();
  fs::create_directories(m_local + "/sub/deeper");
  parvel_test::WriteFile(m_local + "/x.zip", "x");
  parvel_test::WriteFile(m_local + "/y.zip", "y");
  parvel_test::WriteFile(m_local + "/n.txt", "n");
  parvel_test::WriteFile(m_local + "/sub/z.zip", "z");
  ASSERT_EQ(Upload(QString::fromStdString(m_local + "/*.zip"), "drop/here", true, true), kFtpDone);
  EXPECT_EQ(parvel_test::ReadFile(m_root + "/drop/here/x.zip"), "x");
  EXPECT_EQ(parvel_test::ReadFile(m_root + "/drop/here/y.zip"), "y");
  EXPECT_EQ(parvel_test::ReadFile(m_root + "/drop/here/sub/z.zip"), "z");
  EXPECT_TRUE(fs::is_directory(m_root + "/drop/here/sub/deeper"));
  EXPECT_FALSE(fs::exists(m_root + "/drop/here/n.txt"));
}

TEST_F(FtpClientTest, CancelMidTransferKeepsThePartialFile) {
  parvel_test::WriteFile(m_root + "/pub/big.zip", net_testing::TestPattern(6 << 20));
  parvel_test::WriteFile(m_local + "/up.zip", net_testing::TestPattern(6 << 20));
  Start({.slow = true});
  // Positions are also reported before the transfer begins, so the cancel waits for the first
  // download line. The percentage cannot be the signal, as it stays 0 for a single download.
  m_record.onPosition = [this](qint64, bool* cancel) {
    if (!m_record.statusLines.filter("FTP Downloading file").isEmpty()) *cancel = true;
  };
  QString local = QString::fromStdString(m_local);
  EXPECT_EQ(Download("pub/big.zip", local), kFtpDownloadFailed);
  EXPECT_TRUE(m_cancelled);
  EXPECT_GT(fs::file_size(m_local + "/big.zip"), 0u);
  EXPECT_LT(fs::file_size(m_local + "/big.zip"), std::uintmax_t{6 << 20});
  // A new recorder drops the old lines and callback; Upload sets the port again.
  m_record = RecordedTransfer();
  // The size of an upload is known, so the percentage moves: 1 percent of 6 MiB is reached at
  // 62915 bytes.
  m_record.onPosition = [](qint64 percent, bool* cancel) {
    if (percent >= 1) *cancel = true;
  };
  EXPECT_EQ(Upload(QString::fromStdString(m_local + "/up.zip"), "/"), kFtpUploadFailed);
  ASSERT_TRUE(fs::exists(m_root + "/up.zip"));
  EXPECT_LT(fs::file_size(m_root + "/up.zip"), std::uintmax_t{6 << 20});
}

// m_record is kept across both runs, so the search covers the lines of the successful login and of
// the refused one.
TEST_F(FtpClientTest, ThePasswordAppearsInNoLineAndNoFileLeftBehind) {
  Start();
  QString local = QString::fromStdString(m_local);
  ASSERT_EQ(Download("pub/*.zip", local), kFtpDone);
  EXPECT_EQ(Download("pub/a.zip", local, false, "wrong-password-too"), kFtpLoginRefused);
  EXPECT_FALSE(m_record.Everything().contains(kPassword));
  EXPECT_FALSE(m_record.Everything().contains("wrong-password-too"));
  for (const auto& entry : fs::recursive_directory_iterator(parvel_test::ScratchDir())) {
    // Files above 1 MiB are left out of the search, which reads each file whole.
    if (!entry.is_regular_file() || entry.file_size() > (1 << 20)) continue;
    EXPECT_EQ(parvel_test::ReadFile(entry.path().string()).find(kPassword), std::string::npos) << entry.path();
  }
}

}  // namespace
