/*
 * Checks the transfer dialog rules as plain functions, without widgets or servers. One test runs
 * pairs of folder and URL through HttpTargetPath, the other feeds result codes to the box
 * functions and looks at the box that comes back, if there is one. The codes are written as bare
 * numbers, so a changed result constant can make a check fail here.
 */
#include "desk/shell/transfer/transfer_dialog_rules.h"

#include <gtest/gtest.h>

#include "desk/shell/transfer/transfer_texts.h"

namespace {

// The first two rows differ only in the folder's final slash and must give the same path, so the
// separator is neither doubled nor lost. The others cover a query, which is cut off, and URLs
// without a usable file name.
TEST(TransferDialogRules, HttpTargetJoinsFolderAndTheUrlsFileName) {
  const struct {
    const char* folder;
    const char* url;
    const char* target;
  } cases[] = {
      {"/home/u/My HTTP Downloads/", "http://host/pub/a.zip", "/home/u/My HTTP Downloads/a.zip"},
      {"/home/u/My HTTP Downloads", "http://host/pub/a.zip", "/home/u/My HTTP Downloads/a.zip"},
      {"/d", "http://host/get.php?id=3", "/d/get.php"},
      {"/d", "http://host/dir/", "/d/download.zip"},
      {"/d", "http://host/..", "/d/download.zip"},
      {"/d", "", "/d/download.zip"},
  };
  for (const auto& c : cases) EXPECT_EQ(transfer_dialog::HttpTargetPath(c.folder, c.url), c.target) << c.url;
  EXPECT_EQ(transfer_dialog::UrlForHistory("http://me:pw@host/a.zip"), "http://host/a.zip");
}

TEST(TransferDialogRules, WhichBoxAResultShows) {
  using transfer_dialog::FtpDownloadResultBox;
  EXPECT_EQ(FtpDownloadResultBox(0, false, "pub/*.zip", "/d/b.zip", "srv")->valueName, "ftpDownload");
  // The same code 0 as above: the empty path alone turns success into nothing matched.
  EXPECT_EQ(FtpDownloadResultBox(0, false, "pub/*.zip", "", "srv")->messageId, transfer_text::NothingMatchedMessage);
  EXPECT_EQ(FtpDownloadResultBox(17, false, "x", "", "srv")->messageArgument, "srv");
  EXPECT_EQ(FtpDownloadResultBox(17, false, "x", "", "srv")->messageId, transfer_text::ConnectionErrorMessage);
  const auto refused = FtpDownloadResultBox(18, false, "x", "", "srv", "530 Authentication failed.");
  EXPECT_EQ(refused->messageId, transfer_text::LoginRefusedMessage);
  EXPECT_EQ(refused->detailArgument, "530 Authentication failed.");
  EXPECT_EQ(transfer_dialog::FtpUploadResultBox(18, false, "/a.zip", "srv", "530 no")->messageId,
            transfer_text::LoginRefusedMessage);
  // Code 35 has no case of its own and so reaches the general failure, as 33 does for the upload.
  EXPECT_EQ(FtpDownloadResultBox(35, false, "x", "", "srv")->messageId, transfer_text::FtpDownloadFailedMessage);
  // These codes gave boxes above; only the cancel flag differs.
  EXPECT_FALSE(FtpDownloadResultBox(17, true, "x", "", "srv"));
  EXPECT_FALSE(FtpDownloadResultBox(35, true, "x", "", "srv"));
  EXPECT_EQ(transfer_dialog::FtpUploadResultBox(0, false, "/a.zip", "srv")->valueName, "ftpUpload");
  EXPECT_EQ(transfer_dialog::FtpUploadResultBox(33, false, "/a.zip", "srv")->messageId,
            transfer_text::FtpUploadFailedMessage);
  EXPECT_FALSE(transfer_dialog::FtpUploadResultBox(33, true, "/a.zip", "srv"));
  EXPECT_EQ(transfer_dialog::HttpDownloadResultBox(0, "/d/a.zip")->valueName, "httpDownload");
  EXPECT_FALSE(transfer_dialog::HttpDownloadResultBox(35, ""));
  EXPECT_FALSE(transfer_dialog::HttpDownloadResultBox(-1, ""));
}

}  // namespace
