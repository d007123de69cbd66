/*
 * Tests the ZIP list in two settings. ZipListTest uses a list without a frame and checks order,
 * fonts, drops and header commands through the model and the sorting proxy. ZipOperationsTest
 * takes the list from a real frame, builds archives with the zip tool and scripts the answers to
 * the password prompt, so that testing, extracting and encoding run through to files, status
 * messages and the stored password.
 */
#include "batch/zip_list_view.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <utime.h>

#include <QApplication>
#include <QHeaderView>
#include <QMimeData>
#include <QSortFilterProxyModel>
#include <QStatusBar>
#include <QUrl>

#include <ctime>
#include <memory>

#include "batch/main_frame.h"
#include "batch/testing/batch_frame_fixture.h"
#include "common/ui/widgets/gradient_dialog.h"
#include "platform/ui/report_view.h"
#include "platform/ui/testing/qt_test_app.h"
#include "testing/test_env.h"

namespace {

using parvel_test::MakeDir;
using parvel_test::ReadFile;
using parvel_test::RunTool;
using parvel_test::WriteFile;

// Describes a file that need not exist. The time is given only as a number, so the list has to
// format it itself.
_ZIP_SEARCH_VECTOR_ITEM Record(const std::string& name, std::uint64_t size, std::int64_t modified) {
  _ZIP_SEARCH_VECTOR_ITEM record;
  record.m_szZipItemFileName = name;
  record.m_szZipItemFolderName = "/data/";
  record.m_ulZipItemSize = size;
  record.m_ulZipItemModified = modified;
  return record;
}

// Reads from the sorting proxy, so group rows do not appear and a hidden column can still be read.
QStringList Column(const CAdvancedItemsListViewReport& view, int column) {
  QStringList texts;
  for (int row = 0; row < view.Proxy()->rowCount(); ++row) texts << view.Proxy()->index(row, column).data().toString();
  return texts;
}

class ZipListTest : public parvel_ui_test::QtTest {};

TEST_F(ZipListTest, RowsGoOnTopAndSortByNumbersNotTexts) {
  CAdvancedItemsListViewReport view;
  const std::int64_t now = std::time(nullptr);
  // Fixes the moment for the date groups, so the model and the ages below count from the same
  // second.
  view.Model()->SetNow(now);
  view.AddZipItemRow(Record("big.zip", 1536000, now - 3600), QString(), false);
  // 400 days is longer than any year, so this row is never in the current year, whatever day the
  // test runs.
  view.AddZipItemRow(Record("small.zip", 20 * 1024, now - 400 * 86400), QString(), false);
  // 5 << 32 is 21,474,836,480 bytes, or 20,971,520 KiB. Its low 32 bits are all zero, so a size
  // cut to 32 bits would show as 0.
  view.AddZipItemRow(Record("huge.zip", 5ull << 32, now - 2 * 86400), QString(), false);
  EXPECT_EQ(Column(view, CZipListModel::kName), (QStringList{"huge.zip", "small.zip", "big.zip"}));
  EXPECT_EQ(Column(view, CZipListModel::kSize), (QStringList{"20,971,520KB", "20KB", "1,500KB"}));

  view.sortByColumn(CZipListModel::kSize, Qt::AscendingOrder);
  // By text, "1,500KB" would come first and "20,971,520KB" would stand before "20KB"; only the
  // byte counts give this order.
  EXPECT_EQ(Column(view, CZipListModel::kName), (QStringList{"small.zip", "big.zip", "huge.zip"}));
  view.sortByColumn(CZipListModel::kModified, Qt::DescendingOrder);
  EXPECT_EQ(Column(view, CZipListModel::kName), (QStringList{"big.zip", "huge.zip", "small.zip"}));

  // Older rows are struck out; today's are not.
  const QModelIndex today = view.Proxy()->index(0, CZipListModel::kName);
  // Row 2 is small.zip only because of the descending sort above; the indexes are positions in the
  // sorted proxy. New rows count as read, so the bold font does not hide the strike-out.
  const QModelIndex old = view.Proxy()->index(2, CZipListModel::kName);
  EXPECT_FALSE(today.data(Qt::FontRole).value<QFont>().strikeOut());
  EXPECT_TRUE(old.data(Qt::FontRole).value<QFont>().strikeOut());
  EXPECT_EQ(view.Proxy()->index(0, CZipListModel::kModified).data().toString(),
            CZipListModel::ModifiedText(now - 3600));

  view.ClearItems();
  EXPECT_EQ(view.Proxy()->rowCount(), 0);
}

TEST_F(ZipListTest, DroppedFilesJoinTheListWithTheirOwnTime) {
  CAdvancedItemsListViewReport view;
  view.resize(600, 300);
  view.show();
  const std::string folder = MakeDir("drop");
  WriteFile(folder + "/notes.txt", std::string(4096, 'n'));
  // A fixed time far in the past, so the check below can tell the file's own time from the
  // clock's.
  utimbuf times{1000000000, 1000000000};
  ASSERT_EQ(::utime((folder + "/notes.txt").c_str(), &times), 0);
  QMimeData data;
  data.setUrls({QUrl::fromLocalFile(QString::fromStdString(folder + "/notes.txt"))});
  QDragEnterEvent enter(QPoint(50, 50), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
  // Sent to the viewport, as in a real drag, and the enter comes before the drop.
  QApplication::sendEvent(view.viewport(), &enter);
  EXPECT_TRUE(enter.isAccepted());
  QDropEvent drop(QPointF(50, 50), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(view.viewport(), &drop);
  ASSERT_EQ(view.Model()->Count(), 1);
  // A text file is listed too: the drop does not look for ZIP files.
  EXPECT_EQ(view.Model()->Row(0).record.m_szZipItemFileName, "notes.txt");
  EXPECT_EQ(view.Model()->Row(0).record.m_szZipItemDescription, ".TXT Document");
  EXPECT_EQ(view.Model()->Row(0).modified, 1000000000);
  // The preview belongs to the row, so column 0 serves as well as another.
  EXPECT_EQ(view.Proxy()->index(0, 0).data(kPreviewTextRole).toString(), "Added using Drag & Drop");
}

TEST_F(ZipListTest, HeaderCommandsHideSortAndAlign) {
  CAdvancedItemsListViewReport view;
  // The times 1 and 2 are tiny but not 0, so the model keeps them instead of taking the current
  // time.
  view.AddZipItemRow(Record("b.zip", 10, 1), QString(), false);
  view.AddZipItemRow(Record("a.zip", 20, 2), QString(), false);
  view.RunHeaderCommand(CAdvancedItemsListViewReport::kRemoveColumnCommand, CZipListModel::kLocation);
  EXPECT_TRUE(view.header()->isSectionHidden(CZipListModel::kLocation));
  // Two ways to name a column: some commands take it as the second argument, others have it added
  // to the command number and get -1 there.
  view.RunHeaderCommand(CAdvancedItemsListViewReport::kToggleColumnCommand + CZipListModel::kLocation, -1);
  EXPECT_FALSE(view.header()->isSectionHidden(CZipListModel::kLocation));
  view.RunHeaderCommand(CAdvancedItemsListViewReport::kArrangeByCommand + CZipListModel::kName, -1);
  EXPECT_EQ(Column(view, CZipListModel::kName), (QStringList{"a.zip", "b.zip"}));
  view.RunHeaderCommand(CAdvancedItemsListViewReport::kSortDescendingCommand, CZipListModel::kName);
  // The rows were added so that a.zip is on top; this order can come only from the sort.
  EXPECT_EQ(Column(view, CZipListModel::kName), (QStringList{"b.zip", "a.zip"}));
  view.RunHeaderCommand(CAdvancedItemsListViewReport::kAlignRightCommand, CZipListModel::kSize);
  // Tests the bit instead of comparing, because the model adds vertical centring to the value.
  EXPECT_TRUE(view.Proxy()->index(0, CZipListModel::kSize).data(Qt::TextAlignmentRole).value<Qt::Alignment>() &
              Qt::AlignRight);
}

// Gives each test a folder with two text files and a queue of password answers. A test fills
// passwords_ before it runs an operation and reads prompts_ afterwards.
class ZipOperationsTest : public BatchFrameFixture {
 protected:
  void SetUp() override {
    // The base class goes first, since frame_ is used right after it.
    BatchFrameFixture::SetUp();
    frame_->SetPasswordPrompt([this](std::string* password) {
      // Counted before the queue is looked at, so a declined prompt counts too. An empty queue
      // declines.
      ++prompts_;
      if (passwords_.isEmpty()) return false;
      *password = passwords_.takeFirst().toStdString();
      return true;
    });
    folder_ = MakeDir("ops");
    WriteFile(folder_ + "/a.txt", "alpha alpha alpha\n");
    WriteFile(folder_ + "/b.txt", std::string(5000, 'b'));
  }
  // Packs both files with the zip tool and returns the full path. It runs inside folder_, so the
  // members are stored as bare names, and a.txt comes first, which the test with the damaged
  // archive relies on.
  std::string Zip(const std::string& name, const std::string& password = "") {
    EXPECT_TRUE(parvel_test::HaveTool("zip")) << "zip is not installed (.ci/packages)";
    std::vector<std::string> argv = {"zip", "-q"};
    if (!password.empty()) argv.insert(argv.end(), {"-P", password});
    argv.insert(argv.end(), {name, "a.txt", "b.txt"});
    EXPECT_EQ(RunTool(argv, nullptr, folder_), 0);
    return folder_ + "/" + name;
  }
  CAdvancedItemsListViewReport* List() { return frame_->GetExplorerListView(false); }

  std::string folder_;
  QStringList passwords_;
  int prompts_ = 0;
};

TEST_F(ZipOperationsTest, TestExtractAndEncodeThroughTheRunner) {
  const std::string zip = Zip("plain.zip");
  EXPECT_EQ(List()->TestZip(QString::fromStdString(zip)), 0);
  EXPECT_EQ(frame_->statusBar()->currentMessage(),
            "No errors reported testing 'plain.zip'! All files have reported CRC OK!");
  EXPECT_EQ(prompts_, 0) << "no password question for an archive without encrypted members";

  const std::string out = MakeDir("out");
  EXPECT_EQ(List()->ExtractZipTo(QString::fromStdString(zip), QString::fromStdString(out)), 0);
  EXPECT_EQ(ReadFile(out + "/b.txt"), std::string(5000, 'b'));
  EXPECT_EQ(frame_->ProgressDialog(), nullptr) << "the extraction closes its progress window";
  // An empty path ends before an operation is opened and leaves only the status message.
  EXPECT_EQ(List()->ExtractZipTo(QString(), QString::fromStdString(out)), -1);
  EXPECT_EQ(frame_->statusBar()->currentMessage(), "Empty File Name for Operation !?");

  QString first, second;
  EXPECT_EQ(List()->EncodeZipUU(QString::fromStdString(zip), QString(), nullptr, nullptr, &first), 0);
  // The first output now exists, so the same call has to find a numbered name.
  EXPECT_EQ(List()->EncodeZipUU(QString::fromStdString(zip), QString(), nullptr, nullptr, &second), 0);
  EXPECT_EQ(first.toStdString(), zip + ".uue");
  EXPECT_EQ(second.toStdString(), zip + "(1).uue");
  QString xx;
  EXPECT_EQ(List()->EncodeZipXX(QString::fromStdString(zip), QString(), nullptr, nullptr, &xx), 0);
  EXPECT_EQ(xx.toStdString(), zip + ".xxe");
  EXPECT_EQ(List()->EncodeZipUU(QString(), QString(), nullptr, nullptr), -1);
  PARVEL_REQUIRE_TOOL("uudecode");
  // Decodes the numbered file with a separate tool; equal bytes show that the encoding loses
  // nothing.
  ASSERT_EQ(RunTool({"uudecode", "-o", folder_ + "/back.zip", second.toStdString()}), 0);
  EXPECT_EQ(ReadFile(folder_ + "/back.zip"), ReadFile(zip));
}

TEST_F(ZipOperationsTest, AFailedExtractionIsReportedAndForgetsThePassword) {
  const std::string zip = Zip("broken.zip");
  std::string bytes = ReadFile(zip);
  // Inside a.txt's data, after its local header's name and extra field: its CRC no longer fits.
  const std::size_t data = 30 + static_cast<unsigned char>(bytes[26]) + static_cast<unsigned char>(bytes[28]);
  // The fixed part of a local header is 30 bytes and "a.txt" adds 5, so the data starts at 35 plus
  // the extra field. XOR with a nonzero value is sure to change the byte.
  bytes[data + 2] ^= 0x55;
  WriteFile(zip, bytes);
  // The archive is not encrypted, so this password has no part in the failure; it is there to be
  // seen cleared.
  frame_->Options().SetSessionPassword("stale");
  const std::string out = MakeDir("broken_out");
  EXPECT_GT(List()->ExtractZipTo(QString::fromStdString(zip), QString::fromStdString(out)), 0);
  // One question only: the extraction reports by a box, while the test below reports in the status
  // bar.
  EXPECT_EQ(asked_, QStringList{"ExtractionError"});
  EXPECT_TRUE(frame_->Options().SessionPassword().empty());
  EXPECT_GT(List()->TestZip(QString::fromStdString(zip)), 0);
  EXPECT_EQ(frame_->statusBar()->currentMessage(), "Error encountered while testing current archive");
}

TEST_F(ZipOperationsTest, TheSessionPasswordIsAskedOnceAndKeptUntilATestFails) {
  const std::string one = Zip("one.zip", "secret");
  const std::string two = Zip("two.zip", "secret");
  const std::string other = Zip("other.zip", "different");
  passwords_ = {"", "secret"};  // an empty answer asks again
  EXPECT_EQ(List()->TestZip(QString::fromStdString(one)), 0);
  EXPECT_EQ(prompts_, 2);
  EXPECT_EQ(frame_->Options().SessionPassword(), "secret");
  // The queue is empty by now, so another prompt would be declined and could not give 0.
  EXPECT_EQ(List()->TestZip(QString::fromStdString(two)), 0);
  EXPECT_EQ(prompts_, 2) << "the session password serves the next archive";
  // A positive result, not -1, shows that the stored password was tried and no question was
  // declined. The failure also clears it, which the last part needs in order to be prompted again.
  EXPECT_GT(List()->TestZip(QString::fromStdString(other)), 0);
  EXPECT_TRUE(frame_->Options().SessionPassword().empty()) << "a failure forgets it";

  // Declining the question: Yes asks again, No skips the archive.
  prompts_ = 0;
  answer_ = IDOK;
  int round = 0;
  // Replaces the question handler, so this one has to note the names in asked_ itself.
  frame_->SetQuestionAnswer([&](const QString& name) {
    asked_ << name;
    return ++round == 1 ? IDOK : IDCANCEL;
  });
  // The prompt is declined, IDOK brings it back, it is declined again, and IDCANCEL ends the loop
  // with -1: two prompts and two questions.
  EXPECT_EQ(List()->TestZip(QString::fromStdString(one)), -1);
  EXPECT_EQ(prompts_, 2);
  EXPECT_EQ(asked_.count("AreYouSureToCancelPasswrd"), 2);
  // TestZip() returns before its own messages here, so this text is set by the services it calls.
  EXPECT_EQ(frame_->statusBar()->currentMessage(), "Cancel or User Password");
}

}  // namespace
