/*
 * Drives the real dialog without running it modally: the tests build it from a prepared record,
 * act on its child widgets by object name and read the results through the page accessors. Boxes
 * that open on the way are answered by a script set up before the call that raises them.
 */
#include "desk/shell/dialogs/zip_info_dlg.h"

#include <QMessageBox>
#include <QPlainTextEdit>
#include <QTest>

#include "common/ui/dialogs/warn_message_box.h"
#include "common/ui/widgets/image_button.h"
#include "desk/shell/dialogs/zip_info_rules.h"
#include "platform/ui/testing/modal_script.h"
#include "platform/ui/testing/qt_test_app.h"
#include "testing/test_env.h"

namespace {

using ZipInfo = parvel_ui_test::QtTest;
using namespace zip_info;

// The sizes exceed or approach 32 bits on purpose, and their ratio comes out even: 1,760,000,000
// of 5,000,000,000 is 352 thousandths, or 35.2%.
ArchiveInfoRecord Record(std::int32_t type, const std::string& path) {
  ArchiveInfoRecord info;
  info.type = type;
  info.path = BStr::FromUtf8(path);
  info.comment = BStr::FromUtf8("hello");
  info.lowestVersionNeeded = 45;
  info.fileCount = 1234567;
  info.folderCount = 3;
  info.totalUncompressedSize = 5'000'000'000ull;
  info.totalCompressedSize = 1'760'000'000ull;
  info.encryptedCount = 2;
  return info;
}

TEST_F(ZipInfo, TheGeneralPageShowsSixtyFourBitFigures) {
  const std::string path = parvel_test::ScratchDir() + "/big.zip";
  // The file has to exist with a known length, because "ZIP File Size" is read from disk and not
  // from the record.
  parvel_test::WriteFile(path, std::string(1500, 'z'));
  const ArchiveInfoRecord info = Record(ArchiveType::ZIP, path);
  CZipInfoDialog dialog(nullptr, &info);
  const CZipInfoGeneralPage* page = dialog.GeneralPage();
  EXPECT_EQ(page->Value("Files"), "1,234,567");
  EXPECT_EQ(page->Value("Original Size"), "5,000,000,000");
  EXPECT_EQ(page->Value("Compressed Size"), "1,760,000,000");
  EXPECT_EQ(page->Value("ZIP File Size"), "1,500");
  EXPECT_EQ(page->Value("ZIP File Name"), "big.zip");
  // The label may show a shortened path; Value returns the full one from the tooltip.
  EXPECT_EQ(page->Value("ZIP File Location"), QString::fromStdString(path));
  EXPECT_EQ(page->Value("Min Version to Extract"), "4.5");
  EXPECT_EQ(page->Value("Files Encrypted"), "Yes");
  EXPECT_EQ(page->Value("Main Comment"), "Present");
  EXPECT_EQ(page->RatioText(), "35.2%");
  // A TAR shows 3.2 without the caller's record being changed.
  const ArchiveInfoRecord tar = Record(ArchiveType::TAR, path);
  CZipInfoDialog tarDialog(nullptr, &tar);
  EXPECT_EQ(tarDialog.GeneralPage()->Value("Min Version to Extract"), "3.2");
  EXPECT_EQ(tar.lowestVersionNeeded, 45);
}

TEST_F(ZipInfo, TheCommentPageEditsLoadsAndRemoves) {
  const ArchiveInfoRecord zip = Record(ArchiveType::ZIP, "");
  CZipInfoDialog dialog(nullptr, &zip);
  CZipInfoCommentDlg* page = dialog.CommentPage();
  // Needed although the record already holds "hello": the record's comment only decides "Present"
  // on the General page.
  page->SetComment("hello");
  auto* edit = page->findChild<QPlainTextEdit*>("comment");
  ASSERT_TRUE(page->IsEditable());
  EXPECT_FALSE(page->IsModified());
  // Typing a character and taking it back still counts as a change.
  edit->appendPlainText("!");
  // Setting the text from outside the page runs OnTextChanged just as typing does, because
  // m_filling is not raised.
  edit->setPlainText("hello");
  EXPECT_TRUE(page->IsModified());
  EXPECT_EQ(page->Comment(), "hello");

  const std::string dir = parvel_test::MakeDir("comments");
  // One file is exactly at the limit and the other one byte over it; each "c" encodes to one byte.
  parvel_test::WriteFile(dir + "/fits.txt", std::string(65535, 'c'));
  parvel_test::WriteFile(dir + "/large.txt", std::string(65536, 'c'));
  EXPECT_TRUE(page->LoadCommentFile(QString::fromStdString(dir + "/fits.txt")));
  EXPECT_EQ(page->LengthText(), "65,535");
  QString refusal;
  // The box opens inside LoadCommentFile, which does not return until it is closed, so its answer
  // has to be arranged first.
  parvel_ui_test::ModalScript script;
  script.Then<CWarnMessageBoxOnOff>([&](CWarnMessageBoxOnOff* box) {
    refusal = box->findChild<QWidget*>("message")->property("text").toString();
    QTest::mouseClick(box->findChild<CImageButton*>("yes"), Qt::LeftButton);
  });
  EXPECT_FALSE(page->LoadCommentFile(QString::fromStdString(dir + "/large.txt")));
  EXPECT_TRUE(script.Done());
  EXPECT_TRUE(refusal.contains("cannot exceed 65,535 bytes")) << refusal.toStdString();
  // The refused file left the comment loaded from fits.txt in place.
  EXPECT_EQ(page->Comment().size(), 65535);

  // Pasting past the limit is cut at it.
  edit->setPlainText(QString(70000, 'p'));
  EXPECT_EQ(page->Comment().size(), kCommentLimit);

  page->RemoveComment();
  EXPECT_TRUE(page->IsModified());
  EXPECT_TRUE(page->Comment().isEmpty());
  // The exclamation mark is the form for a comment emptied by a change; an untouched empty one
  // reads "Not present".
  EXPECT_EQ(page->LengthText(), "Not present!");
}

TEST_F(ZipInfo, OnlyZipAndJarCommentsAreEditableAndASignatureIsRefused) {
  const ArchiveInfoRecord gz = Record(ArchiveType::GZIP, "");
  CZipInfoDialog gzDialog(nullptr, &gz);
  EXPECT_FALSE(gzDialog.CommentPage()->IsEditable());
  // Both the editor and the Load button are disabled for a GZ archive, while its heading still
  // names the type.
  EXPECT_FALSE(gzDialog.CommentPage()->findChild<QPlainTextEdit*>("comment")->isEnabled());
  EXPECT_FALSE(gzDialog.CommentPage()->findChild<CImageButton*>("load")->isEnabled());
  EXPECT_EQ(gzDialog.CommentPage()->findChild<QWidget*>("head")->property("text").toString(), "GZ File Comment");

  const ArchiveInfoRecord zip = Record(ArchiveType::ZIP, "");
  CZipInfoDialog dialog(nullptr, &zip);
  // This goes through OnTextChanged and sets the modified flag, without which accept would skip
  // the signature check. Editing itself lets the bytes in.
  dialog.CommentPage()->findChild<QPlainTextEdit*>("comment")->setPlainText(QString::fromLatin1("x PK\x05\x06 y"));
  bool warned = false;
  parvel_ui_test::ModalScript script("");
  script.Then<QMessageBox>([&](QMessageBox* box) {
    warned = true;
    box->accept();
  });
  dialog.accept();
  EXPECT_TRUE(warned);
  // accept returned before reaching the base class, so the dialog's result was not set to
  // Accepted.
  EXPECT_NE(dialog.result(), QDialog::Accepted);
}

}  // namespace
