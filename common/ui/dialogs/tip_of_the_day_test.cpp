/*
 * Checks the tips file functions, the reader and the dialog against files written for each case.
 * The TipsReader tests call the path functions and CTipsReader directly, while the TipOfTheDay
 * tests build dialogs and read back the tip and the choice they show. One dialog hands over to the
 * next through the profile, so the steps of these tests must stay in order: later checks build on
 * the position or choice left behind by earlier ones.
 */
#include "common/ui/dialogs/tip_of_the_day_dlg.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QTest>

#include <algorithm>
#include <filesystem>

#include "common/ui/dialogs/tips_reader.h"
#include "common/ui/widgets/image_button.h"
#include "platform/ui/settings_store.h"
#include "platform/ui/testing/qt_test_app.h"
#include "testing/test_env.h"

namespace {

std::string TipsFile(const std::string& text) {
  const std::string path = parvel_test::MakeDir("tips") + "/tips.txt";
  parvel_test::WriteFile(path, text);
  return path;
}

TEST(TipsReader, TheUsersFileComesFirstAndTheDefaultGoesWhereItCanBeWritten) {
  const std::string data = parvel_test::MakeDir("tips-data");
  setenv("XDG_DATA_HOME", (data + "/share").c_str(), 1);  // not there yet
  const std::string program = parvel_test::MakeDir("tips-program") + "/" + kTipsFileName;
  // Neither file exists at this point: the program's path comes back as the fallback, without a
  // test that the file is there.
  EXPECT_EQ(LocateTipsFile(program), program);

  EXPECT_EQ(WriteDefaultTipsFile(program), program);
  const std::string written = parvel_test::ReadFile(program);
  EXPECT_EQ(std::count(written.begin(), written.end(), '\n'), 2);
  EXPECT_EQ(WriteDefaultTipsFile(program), program);  // an existing file stays as it is

  // A program folder that cannot be written (its parent is a file): the user's folder takes the file,
  // and from then on the readers find it there.
  parvel_test::WriteFile(data + "/not-a-folder", "");
  // A path below a regular file cannot be created whatever the user's rights, so this case holds
  // even when the tests run as root.
  const std::string locked = data + "/not-a-folder/" + kTipsFileName;
  const std::string user = data + "/share/parvel/" + kTipsFileName;
  EXPECT_EQ(WriteDefaultTipsFile(locked), user);
  EXPECT_EQ(parvel_test::ReadFile(user), written);
  EXPECT_EQ(LocateTipsFile(locked), user);
  // The user's copy now wins even over the program file written above.
  EXPECT_EQ(LocateTipsFile(program), user);
  unsetenv("XDG_DATA_HOME");
}

TEST(TipsReader, SkipsCommentsAndBlanksAndStartsOver) {
  CTipsReader reader;
  ASSERT_TRUE(reader.Open(TipsFile("; comment\n\n  indented\n\tTabbed\nFirst tip\r\n;x\nSecond tip\n")));
  EXPECT_EQ(reader.ReadNextTip(), "First tip");
  EXPECT_EQ(reader.ReadNextTip(), "Second tip");
  EXPECT_EQ(reader.ReadNextTip(), "First tip");
}

TEST(TipsReader, LongLinesComeInPiecesAndAFileWithoutTipsEnds) {
  CTipsReader reader;
  ASSERT_TRUE(reader.Open(TipsFile(std::string(1500, 'a') + "\nnext\n")));
  // A piece holds 999 characters, so 1500 come as 999 and 501.
  EXPECT_EQ(reader.ReadNextTip(), std::string(999, 'a'));
  EXPECT_EQ(reader.ReadNextTip(), std::string(501, 'a'));
  EXPECT_EQ(reader.ReadNextTip(), "next");

  // A remainder that begins with a blank is skipped like any such line.
  ASSERT_TRUE(reader.Open(TipsFile(std::string(999, 'b') + " rest\nnext\n")));
  EXPECT_EQ(reader.ReadNextTip(), std::string(999, 'b'));
  EXPECT_EQ(reader.ReadNextTip(), "next");

  ASSERT_TRUE(reader.Open(TipsFile("; only comments\n\n \n")));
  EXPECT_EQ(reader.ReadNextTip(), "");
  EXPECT_EQ(reader.ReadNextTip(), "");
}

class TipOfTheDay : public parvel_ui_test::QtTest {};

QString ShownTip(const std::string& path) {
  CParvelOstrelSpecialTipOfTheDay dialog(QString::fromStdString(path), nullptr);
  return dialog.TipText();
}

TEST_F(TipOfTheDay, EachShowingGoesOnWhereTheLastStopped) {
  const std::string path = TipsFile("one\ntwo\nthree\n");
  EXPECT_EQ(ShownTip(path), "one");
  EXPECT_EQ(ShownTip(path), "two");
  {
    CParvelOstrelSpecialTipOfTheDay dialog(QString::fromStdString(path), nullptr);
    EXPECT_EQ(dialog.TipText(), "three");
    // Reading past "three" wraps to the start, which leaves the offset at 4, just after "one" and
    // its line end.
    dialog.ReadNextTip();
    EXPECT_EQ(dialog.TipText(), "one");
  }
  // Edited in place: the stamp stays, so does the offset.
  {
    // "r+" writes over the same file without truncating it, and "ONE" is as long as "one", so
    // offset 4 still points at "two".
    std::FILE* file = std::fopen(path.c_str(), "r+");
    std::fputs("ONE\n", file);
    std::fclose(file);
  }
  EXPECT_EQ(ShownTip(path), "two");
  // Replaced by a new file: its first tip comes first.
  const std::string fresh = path + ".new";
  // The new file is made while the old one still exists, so the two cannot share an inode number.
  parvel_test::WriteFile(fresh, "alpha\nbeta\n");
  std::filesystem::rename(fresh, path);
  // The stored offset is 8 by now; if it were kept for the new file, reading would begin inside
  // "beta" and show "ta".
  EXPECT_EQ(ShownTip(path), "alpha");
}

TEST_F(TipOfTheDay, MissingFileAndTheStartUpChoice) {
  {
    CParvelOstrelSpecialTipOfTheDay dialog(QString::fromStdString(parvel_test::ScratchDir() + "/none.txt"), nullptr);
    dialog.show();
    EXPECT_EQ(dialog.TipText(), "Tips file does not exist in the prescribed directory");
    EXPECT_FALSE(dialog.findChild<QAbstractButton*>("nextTip")->isEnabled());
    EXPECT_TRUE(CParvelOstrelSpecialTipOfTheDay::ShowsAtStartUp());
    auto* check = dialog.findChild<CImageButton*>("showAtStartUp");
    EXPECT_EQ(check->GetCheck(), 1);
    QTest::mouseClick(check, Qt::LeftButton);
    EXPECT_FALSE(dialog.ShowAtStartUp());
  }
  // 1 means "do not show"; the default of -1 would reveal an entry that was not written.
  EXPECT_EQ(parvel_ui::GetProfileInt(kTipSection, "StartUp", -1), 1);
  EXPECT_FALSE(CParvelOstrelSpecialTipOfTheDay::ShowsAtStartUp());
  {
    CParvelOstrelSpecialTipOfTheDay dialog(QString(), nullptr);
    dialog.show();
    // This dialog starts from the stored 1, so the click ticks the box again.
    QTest::mouseClick(dialog.findChild<CImageButton*>("showAtStartUp"), Qt::LeftButton);
  }
  EXPECT_EQ(parvel_ui::GetProfileInt(kTipSection, "StartUp", -1), 0);
}

}  // namespace
