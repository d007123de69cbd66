#include "desk/shell/transfer/http_downloader.h"

#include <gtest/gtest.h>

#include <QDir>

#include <cstdio>

#include "desk/shell/transfer/testing/recording_transfer.h"
#include "desk/shell/transfer/transfer_texts.h"
#include "platform/net/testing/local_server.h"
#include "platform/ui/testing/qt_test_app.h"
#include "testing/test_env.h"

namespace {

class HttpDownloaderTest : public parvel_ui_test::QtTest {
 protected:
  void SetUp() override {
    QtTest::SetUp();
    ASSERT_GT(m_server.Port(), 0) << m_server.StartError();
    m_folder = QString::fromStdString(parvel_test::MakeDir("http-" + std::to_string(++s_count)));
  }

  int Download(const std::string& path, QString& target) {
    return RunHttpDownload(nullptr, QString::fromStdString(m_server.Url(path)), target, m_record.Services());
  }

  QString Target(const QString& name) const { return m_folder + "/" + name; }

  net_testing::HttpTestServer m_server;
  RecordedTransfer m_record;
  QString m_folder;
  static inline int s_count = 0;
};

TEST_F(HttpDownloaderTest, DownloadsWithAndWithoutLengthAndThroughARedirect) {
  for (const char* path : {"/file/a.zip?size=70000", "/chunked/a.zip?size=70000", "/redirect/a.zip?size=70000"}) {
    SCOPED_TRACE(path);
    m_record = RecordedTransfer();
    m_record.clockStepMs = 300;
    QString target = Target("a.zip");
    std::remove(target.toLocal8Bit().constData());
    EXPECT_EQ(Download(path, target), kHttpDownloadDone);
    EXPECT_EQ(target, Target("a.zip"));
    EXPECT_TRUE(m_record.questions.empty());
    EXPECT_TRUE(parvel_test::ReadFile(target.toStdString()) == net_testing::TestPattern(70000));
    EXPECT_EQ(m_record.titles.value(0), "Parvel Quendar v10 - ZIP Download");
    EXPECT_EQ(m_record.statusLines.value(0), "Initializing HTTP Connection...");
    EXPECT_TRUE(m_record.detailLines.contains("Downloading 'a.zip'... 100%") ||
                m_record.detailLines.contains("Downloading 'a.zip'... 0%"));
    EXPECT_EQ(m_record.detailLines.last(), "Download complete");
    EXPECT_TRUE(m_record.boxes.empty());
    // The speed line says nothing before a second has passed, then KB per second.
    EXPECT_EQ(m_record.speedLines.value(0), "");
    EXPECT_TRUE(m_record.speedLines.last().startsWith("Downloading at ")) << m_record.speedLines.last().toStdString();
    EXPECT_TRUE(m_record.speedLines.last().endsWith("kb/sec"));
  }
}

TEST_F(HttpDownloaderTest, ThirtyMegabytesShowEveryPercentUpToHundred) {
  QString target = Target("big.zip");
  ASSERT_EQ(Download("/file/big.zip?size=31457280", target), kHttpDownloadDone);
  ASSERT_FALSE(m_record.percents.empty());
  for (std::size_t i = 1; i < m_record.percents.size(); ++i)
    ASSERT_GE(m_record.percents[i], m_record.percents[i - 1]) << "at report " << i;
  EXPECT_EQ(m_record.percents.back(), 100);
  EXPECT_TRUE(m_record.detailLines.contains("Downloading 'big.zip'... 100%"));
}

TEST_F(HttpDownloaderTest, FailuresKeepAnExistingFileAndShowTheOpenUrlBox) {
  for (const char* path : {"/missing", "/early/a.zip?size=80000"}) {
    SCOPED_TRACE(path);
    m_record = RecordedTransfer();
    QString target = Target("kept.zip");
    parvel_test::WriteFile(target.toStdString(), "old");
    m_record.answers = {{kAnswerYes, QString()}};
    EXPECT_EQ(Download(path, target), kHttpDownloadFailed);
    EXPECT_TRUE(
        m_record.detailLines.contains("Connection has failed. Please check the file name to download and retry!"));
    ASSERT_EQ(m_record.boxes.size(), 1u);
    EXPECT_EQ(m_record.boxes[0].valueName, "_warnoferroronOpenUrl");
    EXPECT_EQ(m_record.boxes[0].headlineId, transfer_text::OpenUrlErrorHeadline);
    EXPECT_EQ(m_record.boxes[0].detailId, transfer_text::OpenUrlErrorDetail);
    EXPECT_FALSE(m_record.detailLines.contains("Download complete"));
    // Neither the error page nor the broken body reached the file it was to replace.
    EXPECT_EQ(parvel_test::ReadFile(target.toStdString()), "old");
  }
}

TEST_F(HttpDownloaderTest, ABrokenOrStoppedDownloadLeavesNothingUnderItsName) {
  const struct {
    const char* path;
    bool stop;
  } cases[] = {{"/early/part.zip?size=80000", false}, {"/slow/part.zip?size=3000000", true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path);
    m_record = RecordedTransfer();
    m_folder = QString::fromStdString(parvel_test::MakeDir("broken-" + std::to_string(++s_count)));
    if (c.stop)
      m_record.onPosition = [](qint64 position, bool* cancel) {
        if (position > 20000) *cancel = true;
      };
    QString target = Target("part.zip");
    EXPECT_EQ(Download(c.path, target), kHttpDownloadFailed);
    // No part file, under the name or beside it.
    EXPECT_TRUE(QDir(m_folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot).isEmpty())
        << QDir(m_folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot).join(' ').toStdString();
  }
}

TEST_F(HttpDownloaderTest, AnExistingTargetIsAskedAbout) {
  const struct {
    std::vector<std::pair<int, QString>> answers;
    int result;
    const char* written;  // the file that holds the download, or null
    int questions;
  } cases[] = {
      {{{kAnswerNo, ""}}, kHttpDownloadNotAttempted, nullptr, 1},
      {{{kAnswerCancel, ""}}, kHttpDownloadNotAttempted, nullptr, 1},
      {{{kAnswerYes, ""}}, kHttpDownloadDone, "a.zip", 1},
      {{{kAnswerAll, ""}}, kHttpDownloadDone, "a.zip", 1},
      {{{kAnswerYes, "renamed.zip"}}, kHttpDownloadDone, "renamed.zip", 1},
      // A rename onto another existing file asks again.
      {{{kAnswerYes, "other.zip"}, {kAnswerYes, "third.zip"}}, kHttpDownloadDone, "third.zip", 2},
  };
  for (const auto& c : cases) {
    m_record = RecordedTransfer();
    m_folder = QString::fromStdString(parvel_test::MakeDir("ask-" + std::to_string(++s_count)));
    parvel_test::WriteFile(Target("a.zip").toStdString(), "old");
    parvel_test::WriteFile(Target("other.zip").toStdString(), "other");
    m_record.answers = c.answers;
    QString target = Target("a.zip");
    EXPECT_EQ(Download("/file/a.zip?size=5000", target), c.result);
    EXPECT_EQ(static_cast<int>(m_record.questions.size()), c.questions);
    if (c.written) {
      EXPECT_EQ(target, Target(c.written));
      EXPECT_TRUE(parvel_test::ReadFile(target.toStdString()) == net_testing::TestPattern(5000));
    } else {
      EXPECT_EQ(parvel_test::ReadFile(Target("a.zip").toStdString()), "old");
    }
    EXPECT_EQ(parvel_test::ReadFile(Target("other.zip").toStdString()), "other");
    EXPECT_TRUE(m_record.boxes.empty());
  }
}

TEST_F(HttpDownloaderTest, CancelStopsWithoutAnErrorBox) {
  m_record.onPosition = [](qint64 position, bool* cancel) {
    if (position > 20000) *cancel = true;
  };
  QString target = Target("slow.zip");
  EXPECT_EQ(Download("/slow/slow.zip?size=3000000", target), kHttpDownloadFailed);
  EXPECT_TRUE(m_record.detailLines.contains("Download cancelled by user"));
  EXPECT_EQ(m_record.detailLines.last(), "File transfer is aborted by the user");
  EXPECT_TRUE(m_record.boxes.empty());
}

TEST_F(HttpDownloaderTest, NothingIsAttemptedWithoutWindowOrTexts) {
  QString target = Target("x.zip");
  m_record.failWindows = true;
  EXPECT_EQ(Download("/file/x.zip?size=10", target), kHttpDownloadNotAttempted);
  QString empty;
  EXPECT_EQ(RunHttpDownload(nullptr, "http://127.0.0.1/x.zip", empty, m_record.Services()), kHttpDownloadFailed);
  EXPECT_EQ(RunHttpDownload(nullptr, "", target, m_record.Services()), kHttpDownloadFailed);
}

TEST_F(HttpDownloaderTest, AnUnwritableTargetIsReportedAsSuch) {
  QString target = m_folder + "/no such folder/a.zip";
  EXPECT_EQ(Download("/file/a.zip?size=100", target), kHttpDownloadFailed);
  ASSERT_EQ(m_record.boxes.size(), 1u);
  EXPECT_EQ(m_record.boxes[0].messageId, transfer_text::HttpTargetFailedMessage);
  EXPECT_EQ(m_record.boxes[0].messageArgument, target);
}

TEST_F(HttpDownloaderTest, AUserAndPasswordInTheUrlAreNeverShown) {
  const QString url = QStringLiteral("http://someone:hunter2@127.0.0.1:%1/missing").arg(m_server.Port());
  QString target = Target("x.zip");
  EXPECT_EQ(RunHttpDownload(nullptr, url, target, m_record.Services()), kHttpDownloadFailed);
  ASSERT_FALSE(m_record.boxes.empty());
  EXPECT_FALSE(m_record.Everything().contains("hunter2"));
  EXPECT_FALSE(m_record.Everything().contains("someone"));
}

}  // namespace
