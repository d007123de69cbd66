/*
 * Drives the real warning box through its modal loop and checks its answer, its stored value, its
 * texts and its layout. A fixture loads the string table, and its Run helper queues an action that
 * clicks or types in the box once DoModal shows it. The child widgets are found by object name, so
 * those names are part of what the tests rely on. Answers are then compared with what the box left
 * in the settings section, which the fixture reads back directly.
 */
#include "common/ui/dialogs/warn_message_box.h"

#include <QGroupBox>
#include <QScreen>
#include <QTest>
#include <QTimer>

#include <functional>

#include "common/ui/dialogs/warn_message_box_rules.h"
#include "common/ui/widgets/image_button.h"
#include "common/ui/widgets/static_styles.h"
#include "common/ui/widgets/string_table.h"
#include "common/ui/widgets/transparent_static.h"
#include "platform/ui/settings_store.h"
#include "platform/ui/testing/qt_test_app.h"

namespace {

// Ids of the texts that SetUp adds to the string table; 7777, used further down, is left out on
// purpose to stand for a missing text.
constexpr int kHeadline = 9001;
constexpr int kMessageText = 9002;
constexpr int kMessageNumber = 9003;
constexpr int kDetail = 9004;
constexpr int kReason = 9005;
constexpr int kDeleteZip = 9006;
constexpr int kTwoLines = 9007;

class WarnMessageBoxTest : public parvel_ui_test::QtTest {
 protected:
  void SetUp() override {
    QtTest::SetUp();
    CStringTable::Add({{kHeadline, "Delete files"},
                       {kMessageText, "Delete \"%s\" from the archive?"},
                       {kMessageNumber, "Delete %d files?"},
                       {kDetail, "The file %s is read-only."},
                       {kReason, "Why"},
                       {kDeleteZip, "Are you sure you would like to delete current ZIP file '%s'?"},
                       {kTwoLines,
                        "Press Yes to delete the ZIP File, No to skip the delete\nPlease uncheck the box bellow if you "
                        "would not like this message to repeat!"}});
  }

  // The default of -99 is a value no test here stores, so it tells "nothing stored" apart from a
  // stored 0.
  static int Stored(const char* name) { return parvel_ui::GetProfileInt(kWarningBoxesSection, name, -99); }

  // Runs the box, doing action once it is shown.
  static int Run(CWarnMessageBoxOnOff& box, const std::function<void(CWarnMessageBoxOnOff&)>& action) {
    bool shown = false;
    // The zero timer is queued before DoModal and fires inside its event loop, when the box is up.
    // The lambda may capture locals by reference because Run is still waiting in DoModal at that
    // point, and with the box as context the timer cannot outlive it.
    QTimer::singleShot(0, &box, [&] {
      shown = box.isVisible();
      action(box);
      // An action that failed to close the box must not hang the test.
      if (box.isVisible()) {
        ADD_FAILURE() << "the box is still open";
        box.reject();
      }
    });
    const int answer = box.DoModal();
    // Fails when the action never ran, for instance because the box was switched off and DoModal
    // returned at once. Such a box has to be tested with DoModal directly.
    EXPECT_TRUE(shown);
    return answer;
  }

  static CImageButton* Child(CWarnMessageBoxOnOff& box, const char* name) { return box.findChild<CImageButton*>(name); }
};

// A Yes stores the state of the tick, 0 or 1, while No and Escape store nothing even when the box
// is ticked. Each row uses its own value name, so a stored 1 cannot switch off the box of a later
// row.
TEST_F(WarnMessageBoxTest, AnswersAndWhatTheyStore) {
  const struct {
    const char* name;
    bool tick;
    const char* press;  // "yes", "no" or "escape"
    int answer;
    int stored;  // -99: nothing stored
  } cases[] = {
      {"ConfirmA", false, "yes", IDOK, 0},
      {"ConfirmB", true, "yes", IDOK, 1},
      {"ConfirmC", true, "no", IDCANCEL, -99},
      {"ConfirmD", true, "escape", IDCANCEL, -99},
  };
  for (const auto& c : cases) {
    CWarnMessageBoxOnOff box(kHeadline, kMessageText, c.name, nullptr, "a.txt");
    const int answer = Run(box, [&](CWarnMessageBoxOnOff& shown) {
      if (c.tick) QTest::mouseClick(Child(shown, "dontShowAgain"), Qt::LeftButton);
      if (std::string(c.press) == "escape") {
        QTest::keyClick(&shown, Qt::Key_Escape);
      } else {
        QTest::mouseClick(Child(shown, c.press), Qt::LeftButton);
      }
    });
    EXPECT_EQ(answer, c.answer) << c.name;
    EXPECT_EQ(Stored(c.name), c.stored) << c.name;
  }
}

TEST_F(WarnMessageBoxTest, OnlyAStoredOneSwitchesTheBoxOff) {
  ASSERT_TRUE(parvel_ui::WriteProfileInt(kWarningBoxesSection, "Off", 1));
  CWarnMessageBoxOnOff off(kHeadline, kMessageText, "off", nullptr);  // names ignore case
  EXPECT_TRUE(off.IsSwitchedOff());
  // DoModal is called without Run, since a switched-off box answers IDOK without being shown and
  // Run expects to see it.
  EXPECT_EQ(off.DoModal(), IDOK);
  EXPECT_FALSE(off.isVisible());

  ASSERT_TRUE(parvel_ui::WriteProfileInt(kWarningBoxesSection, "Two", 2));
  CWarnMessageBoxOnOff two(kHeadline, kMessageText, "Two", nullptr);
  EXPECT_FALSE(two.IsSwitchedOff());
  // Return gives the Yes answer. The box was not ticked, so the stored 2 is replaced by 0.
  EXPECT_EQ(Run(two, [](CWarnMessageBoxOnOff& shown) { QTest::keyClick(&shown, Qt::Key_Return); }), IDOK);
  EXPECT_EQ(Stored("Two"), 0);
}

TEST_F(WarnMessageBoxTest, TickAndNoShowsTheBoxAgain) {
  {
    // The first box lives in its own scope and is gone before the second is built, so the second
    // can learn about the tick only from the settings.
    CWarnMessageBoxOnOff box(kHeadline, kMessageText, "Again", nullptr);
    Run(box, [](CWarnMessageBoxOnOff& shown) {
      QTest::mouseClick(Child(shown, "dontShowAgain"), Qt::LeftButton);
      QTest::mouseClick(Child(shown, "no"), Qt::LeftButton);
    });
  }
  CWarnMessageBoxOnOff again(kHeadline, kMessageText, "Again", nullptr);
  EXPECT_FALSE(again.IsSwitchedOff());
}

TEST_F(WarnMessageBoxTest, LockedBoxCannotBeSwitchedOff) {
  // The argument true after the number -1 locks the box; QString() and -1 mean that the message
  // has no argument.
  CWarnMessageBoxOnOff box(kHeadline, kMessageText, "Locked", nullptr, QString(), -1, true);
  const int answer = Run(box, [](CWarnMessageBoxOnOff& shown) {
    CImageButton* check = Child(shown, "dontShowAgain");
    EXPECT_FALSE(check->isEnabled());
    // The click on the disabled tick must have no effect. If it ticked the box, Yes would store 1
    // instead of the 0 expected below.
    QTest::mouseClick(check, Qt::LeftButton);
    QTest::mouseClick(Child(shown, "yes"), Qt::LeftButton);
  });
  EXPECT_EQ(answer, IDOK);
  EXPECT_EQ(Stored("Locked"), 0);
}

TEST_F(WarnMessageBoxTest, SingleOkBoxShowsOneOkButton) {
  // The number 3 fills the "%d" of the message because the text argument is empty, and the last
  // argument, 1, asks for the single OK button.
  CWarnMessageBoxOnOff box(kHeadline, kMessageNumber, "Single", nullptr, QString(), 3, false, 1);
  const int answer = Run(box, [](CWarnMessageBoxOnOff& shown) {
    // The single button is the "yes" widget with another caption, so it still answers IDOK; "no"
    // exists but stays hidden.
    EXPECT_EQ(Child(shown, "yes")->text(), "OK");
    EXPECT_FALSE(Child(shown, "no")->isVisible());
    EXPECT_EQ(shown.windowTitle(), "Parvel Ostrel - Alert!");
    EXPECT_EQ(shown.findChild<CTransparentStatic*>("message")->text(), "Delete 3 files?");
    EXPECT_EQ(Child(shown, "dontShowAgain")->text(), "Do &not show this message again ");
    // The tip already holds its text while hidden, so the text can be checked without showing it.
    EXPECT_FALSE(shown.findChild<CTransparentStatic*>("tip")->isVisible());
    EXPECT_EQ(shown.findChild<CTransparentStatic*>("tip")->text(),
              "Tip: To Reset Warning Messages use Settings General");
    QTest::mouseClick(Child(shown, "yes"), Qt::LeftButton);
  });
  EXPECT_EQ(answer, IDOK);
}

TEST_F(WarnMessageBoxTest, TextsDetailAndReason) {
  CWarnMessageBoxOnOff box(kHeadline, kMessageText, "Texts", nullptr, "b.txt", 5);
  box.SetDetailText(kDetail, "c.txt");
  box.SetReasonText(kReason);
  Run(box, [](CWarnMessageBoxOnOff& shown) {
    EXPECT_EQ(shown.findChild<CTransparentStatic*>("headline")->text(), "Delete files");
    // The text argument wins over the number.
    EXPECT_EQ(shown.findChild<CTransparentStatic*>("message")->text(), "Delete \"b.txt\" from the archive?");
    EXPECT_EQ(shown.findChild<CTransparentStatic*>("detail")->text(), "The file c.txt is read-only.");
    auto* reason = shown.findChild<CTransparentStatic*>("reason");
    EXPECT_EQ(reason->text(), "Why");
    EXPECT_TRUE(reason->font().bold());
    QTest::mouseClick(Child(shown, "no"), Qt::LeftButton);
  });

  // Id 7777 has no entry in the table, and neither SetDetailText nor SetReasonText is called on
  // this box.
  CWarnMessageBoxOnOff plain(kHeadline, 7777, "Missing", nullptr);
  Run(plain, [](CWarnMessageBoxOnOff& shown) {
    // A missing text gives an empty message; without a detail the reason is emptied.
    EXPECT_TRUE(shown.findChild<CTransparentStatic*>("message")->text().isEmpty());
    EXPECT_TRUE(shown.findChild<CTransparentStatic*>("reason")->text().isEmpty());
    QTest::keyClick(&shown, Qt::Key_Escape);
  });
}

// A path of 200 characters deep down a tree, and a name of 200 characters with nowhere to break.
QString LongPath() {
  QString path = QStringLiteral("/home/user");
  // Starts at 10 characters and adds 13 at a time, "/reports-2000" first, so it stops after 14
  // steps at 192. The file name's 11 characters make 203, and left(200) cuts the last three.
  // Stopping below 189 could leave the path short of 200.
  for (int i = 0; path.size() < 189; ++i) path += QStringLiteral("/reports-%1").arg(2000 + i);
  return (path + QStringLiteral("/backup.zip")).left(200);
}

TEST_F(WarnMessageBoxTest, EveryTextShowsWhole) {
  const QString path = LongPath();
  // 196 letters and the 4 of ".zip" make 200 characters without a space or slash, so wrapping at
  // words alone cannot fit it.
  const QString name = QString(196, QChar('q')) + QStringLiteral(".zip");
  ASSERT_EQ(path.size(), 200);
  const struct {
    const char* name;
    int message;
    QString argument;
    int detail;
    QString detailArgument;
    int buttonsKind;
  } cases[] = {
      {"DeleteCurrentZip", kDeleteZip, path, 0, {}, 0},
      {"CopyMoveDone", kHeadline, {}, kDetail, path, 1},
      {"NoBreakInTheName", kDeleteZip, name, kDetail, name, 0},
      {"DeleteAllZipFiles", kTwoLines, {}, 0, {}, 0},
  };
  for (const auto& c : cases) {
    // The headline takes the two-line text in every case, so a tall headline is tested together
    // with the long messages.
    CWarnMessageBoxOnOff box(kTwoLines, c.message, c.name, nullptr, c.argument, -1, true, c.buttonsKind);
    if (c.detail) box.SetDetailText(c.detail, c.detailArgument);
    Run(box, [&](CWarnMessageBoxOnOff& shown) {
      const QRect screen = shown.screen()->availableGeometry();
      EXPECT_LE(shown.width(), screen.width()) << c.name;
      EXPECT_LE(shown.height(), screen.height()) << c.name;
      for (const char* part : {"headline", "message", "detail"}) {
        auto* label = shown.findChild<CTransparentStatic*>(part);
        // A label that the box hides, such as the detail when none was set, has no layout worth
        // measuring.
        if (!label->isVisible()) continue;
        const std::string where = std::string(c.name) + " " + part;
        const QRect inside = label->contentsRect();
        // Even packed as tightly as wrapping anywhere packs it, the text needs this much height.
        const QRect tightest =
            label->fontMetrics().boundingRect(QRect(0, 0, inside.width(), 100000), Qt::TextWrapAnywhere, label->text());
        // This lower bound comes from Qt's own font metrics, so it does not depend on the
        // WrappedTextSize measurement used next.
        EXPECT_GE(inside.height(), tightest.height()) << where;
        // Measures the text at the label's inner width with the draw flags of its own style. A
        // width above that of the label would mean that a long word runs out at the side.
        const QSize drawn =
            WrappedTextSize(label->font(), inside.width(), label->text(), StaticStyleToDrawFlags(label->Style()));
        EXPECT_LE(drawn.width(), inside.width()) << where;
        EXPECT_LE(drawn.height(), inside.height()) << where;
        // A label may be large enough for its text and still be cut off by the box, so its
        // rectangle is checked in the box's coordinates too.
        EXPECT_TRUE(shown.rect().contains(QRect(label->mapTo(&shown, QPoint(0, 0)), label->size()))) << where;
      }
      // The text itself is kept exactly: only its drawing breaks it.
      if (c.message == kDeleteZip) {
        EXPECT_EQ(shown.findChild<CTransparentStatic*>("message")->text(),
                  "Are you sure you would like to delete current ZIP file '" + c.argument + "'?");
      }
      QTest::keyClick(&shown, Qt::Key_Escape);
    });
  }
}

}  // namespace
