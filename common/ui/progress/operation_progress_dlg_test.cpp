/*
 * Drives a real progress dialog with hand-made reports and checks its bars, texts, answers and
 * window placement, reaching child widgets by object name. A report that asks a question does not
 * return until the question closes, so the tests queue a zero-delay timer before sending it; the
 * timer then runs inside the question's own event loop and answers from there. The last total is a
 * static of the model and outlives each dialog, so it is set back to 0 before a dialog is used.
 */
#include "common/ui/progress/operation_progress_dlg.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QTest>
#include <QTimer>
#include <functional>

#include "common/records/operation_callback.h"
#include "common/zip/sfx_writer.h"
#include "common/ui/dialogs/ask_user_dlg.h"
#include "common/ui/dialogs/encryption_dlg.h"
#include "common/ui/widgets/image_button.h"
#include "platform/ui/testing/qt_test_app.h"
#include "testing/test_env.h"

namespace {

using ProgressDialog = parvel_ui_test::QtTest;

// Runs the action on the question once it is shown.
void WhenAsked(std::function<void(QWidget*)> action) {
  // Queue this before the report that asks: the report blocks in the question's event loop, which
  // is where the timer fires. The action is captured by value because this function has returned
  // by then. The progress window is modal too once shown, so the cast makes sure that the question
  // is what gets the action.
  QTimer::singleShot(0, [action] {
    QWidget* modal = QApplication::activeModalWidget();
    ASSERT_NE(qobject_cast<CParvelAskUsrCallback*>(modal), nullptr);
    action(modal);
  });
}

// Returns void because ASSERT_NE leaves the function with a plain return. A wrong button name then
// fails with that name instead of clicking on null.
void Click(QWidget* dialog, const char* name) {
  auto* button = dialog->findChild<CImageButton*>(name);
  ASSERT_NE(button, nullptr) << name;
  QTest::mouseClick(button, Qt::LeftButton);
}

// A shown dialog with the arguments most tests leave alone filled in. Report returns the cancel
// flag as the operation would see it: 0 to go on, 1 once stopped.
struct Dialog {
  COperationProgressDlg dialog;
  std::int32_t Report(std::uint32_t code, const char* text, std::int32_t value, void* record = nullptr,
                      std::string* out1 = nullptr, std::int32_t* answer = nullptr) {
    // Fresh number cells for each report, dropped afterwards; tests that care about them call the
    // dialog directly.
    std::int32_t a = 0;
    std::int32_t b = 0;
    return dialog.OnOperationCallback(code, text, value, record, nullptr, &a, &b, out1, nullptr, answer);
  }
  QString Label(const char* name) { return dialog.findChild<QLabel*>(name)->text(); }
  int Bar(const char* name) { return dialog.findChild<QProgressBar*>(name)->value(); }
  Dialog() {
    // A total left by an earlier test, say 60, would make the model ignore an overall report of 40
    // here.
    COperationProgressModel::SetLastTotal(0);
    dialog.show();
    dialog.ResetProgress();
  }
};

TEST_F(ProgressDialog, ReportsMoveTheBarsAndStopStopsTheOperation) {
  Dialog d;
  EXPECT_TRUE(d.dialog.isModal());
  EXPECT_EQ(d.Label("itemStatus"), "Please wait...");
  std::string status;
  d.dialog.SetStatusSink([&status](const std::string& text) { status = text; });
  EXPECT_EQ(d.Report(OperationCode::ItemStatus, "Adding 'a.txt'...", 40), 0);
  EXPECT_EQ(d.Bar("itemBar"), 40);
  EXPECT_EQ(d.Label("itemPercent"), " 40%");
  EXPECT_EQ(status, "Adding 'a.txt'...");
  // 60 is above the last total of 0 and is shown; 30 is not above 60, so the second report changes
  // neither the bar nor the text.
  d.Report(OperationCode::OverallStatus, "Processing ZIP File [1/2]", 60);
  d.Report(OperationCode::OverallStatus, "Processing ZIP File [2/2]", 30);
  EXPECT_EQ(d.Bar("totalBar"), 60);
  EXPECT_EQ(d.Label("overallStatus"), "Processing ZIP File [1/2]");

  QTest::mouseClick(d.dialog.findChild<CImageButton*>("stop"), Qt::LeftButton);
  // The click only raised the flag; the operation learns of it from the result of its next report.
  EXPECT_EQ(d.Report(OperationCode::ItemStatus, "next", 10), 1);
  d.dialog.close();  // closing is a Stop too; the window stays for its operation
  EXPECT_TRUE(d.dialog.isVisible());
  // Clears the raised flag, so the same window can serve another operation without stopping it at
  // its first report.
  d.dialog.ResetProgress();
  EXPECT_EQ(d.Report(OperationCode::ItemStatus, "again", 10), 0);
}

// Replaces the clock to step over the delay without waiting. The limit itself counts as passed: at
// 499 ms the window is still hidden, at 500 ms it shows.
TEST_F(ProgressDialog, AnOperationAskingToWaitShowsTheWindowOnlyOnceItHasRunForTheDelay) {
  using std::chrono::milliseconds;
  const struct {
    milliseconds lastReport;
    bool shown;
  } cases[] = {
      {milliseconds(0), false}, {milliseconds(499), false}, {milliseconds(500), true}, {milliseconds(2000), true}};
  for (const auto& c : cases) {
    COperationProgressModel::SetLastTotal(0);
    COperationProgressDlg dialog;
    auto now = std::chrono::steady_clock::time_point{};
    // Set before ShowWhenLong, which counts the delay from the moment it is called. The lambda
    // reads now by reference, so assigning to it moves the dialog's time.
    dialog.SetClock([&now] { return now; });
    dialog.ResetProgress();
    dialog.ShowWhenLong(milliseconds(500));
    std::int32_t a = 0;
    std::int32_t b = 0;
    // The first report at 0 comes before the delay has passed in each case, so only the second can
    // show the window.
    for (milliseconds at : {milliseconds(0), c.lastReport}) {
      now = std::chrono::steady_clock::time_point{} + at;
      dialog.OnOperationCallback(OperationCode::ItemStatus, "Listing...", 50, nullptr, nullptr, &a, &b, nullptr,
                                 nullptr, nullptr);
    }
    EXPECT_EQ(dialog.isVisible(), c.shown) << c.lastReport.count();
    EXPECT_EQ(dialog.ItemBar()->value(), 50);  // shown or not, it follows the reports
    if (c.shown) {
      EXPECT_TRUE(dialog.isModal());
      // Once shown, Stop works as ever.
      QTest::mouseClick(dialog.findChild<CImageButton*>("stop"), Qt::LeftButton);
      EXPECT_EQ(dialog.OnOperationCallback(OperationCode::ItemStatus, "next", 60, nullptr, nullptr, &a, &b, nullptr,
                                           nullptr, nullptr),
                1);
    }
  }
}

// Each button has its own answer number, and only cancel also raises the cancel flag, so its
// report returns 1 as well as answering 2.
TEST_F(ProgressDialog, QuestionsAreAnsweredByTheirButtons) {
  const std::string target = parvel_test::MakeDir("out") + "/report.txt";
  // The model asks only when something other than a folder stands at the target, so without this
  // file no question would open.
  parvel_test::WriteFile(target, "old");
  const struct {
    const char* button;
    std::int32_t answer;
    std::int32_t cancel;
  } cases[] = {{"yes", 6, 0}, {"no", 7, 0}, {"all", 5, 0}, {"cancel", 2, 1}};
  for (const auto& c : cases) {
    Dialog d;
    WhenAsked([&c](QWidget* question) { Click(question, c.button); });
    std::string newName;
    std::int32_t answer = 0;
    EXPECT_EQ(d.Report(OperationCode::EngineOverwrite, target.c_str(), 0, nullptr, &newName, &answer), c.cancel);
    EXPECT_EQ(answer, c.answer) << c.button;
    // None of these four buttons gives a new name; the output stays empty, which tells a plain yes
    // from a rename.
    EXPECT_EQ(newName, "");
  }
}

// The rename button is enabled only while the field holds a name that is neither empty nor the
// current one. The edits go back and forth to show that the state follows each change, not just
// the first.
TEST_F(ProgressDialog, RenameNeedsADifferentName) {
  const std::string target = parvel_test::MakeDir("out") + "/report.txt";
  parvel_test::WriteFile(target, "old");
  Dialog d;
  RenameQuestionRecord record{"docs/report.txt", target, {}};
  WhenAsked([](QWidget* question) {
    auto* edit = question->findChild<QLineEdit*>("newName");
    auto* rename = question->findChild<CImageButton*>("rename");
    EXPECT_EQ(edit->text(), "report.txt");
    EXPECT_FALSE(rename->isEnabled());
    edit->setText("report (2).txt");
    EXPECT_TRUE(rename->isEnabled());
    edit->setText("report.txt");
    EXPECT_FALSE(rename->isEnabled());
    edit->setText("");
    EXPECT_FALSE(rename->isEnabled());
    edit->setText("report (2).txt");
    Click(question, "rename");
  });
  std::string newName;
  std::int32_t answer = 0;
  EXPECT_EQ(d.Report(OperationCode::RenameQuestion, nullptr, 0, &record, &newName, &answer), 0);
  // The same number as yes; the caller tells a rename by the name in the first output.
  EXPECT_EQ(answer, 6);
  EXPECT_EQ(newName, "report (2).txt");
}

TEST_F(ProgressDialog, PasswordsComeFromThePrompt) {
  Dialog d;
  std::string password;
  std::int32_t answer = 0;
  // With no prompt set the request returns without opening anything, and the answer keeps its 0.
  d.Report(OperationCode::PasswordRequest, nullptr, 0, nullptr, &password, &answer);
  EXPECT_EQ(answer, 0);  // nobody to ask
  d.dialog.SetPasswordPrompt([](std::string* typed) {
    *typed = "s3cret";
    return true;
  });
  d.Report(OperationCode::PasswordRequest, nullptr, 0, nullptr, &password, &answer);
  EXPECT_EQ(password, "s3cret");
  // A prompt returning false counts as a cancel and answers 2.
  d.dialog.SetPasswordPrompt([](std::string*) { return false; });
  d.Report(OperationCode::PasswordRequest, nullptr, 0, nullptr, &password, &answer);
  EXPECT_EQ(answer, 2);

  // From here requests open the encryption dialog instead of calling the prompt set above; it is
  // given no options store.
  d.dialog.UseEncryptionDialog(nullptr);
  QTimer::singleShot(0, [] {
    auto* dialog = qobject_cast<CZIPandAESForAddEncryptionDlg*>(QApplication::activeModalWidget());
    ASSERT_NE(dialog, nullptr);
    dialog->findChild<QLineEdit*>("password")->setText("typed");
    dialog->findChild<QLineEdit*>("verify")->setText("typed");
    QTest::mouseClick(dialog->findChild<CImageButton*>("ok"), Qt::LeftButton);
  });
  // The refused prompt left 2 here; cleared so that the 0 expected below belongs to this request.
  answer = 0;
  d.Report(OperationCode::PasswordRequest, nullptr, 0, nullptr, &password, &answer);
  EXPECT_EQ(password, "typed");
  EXPECT_EQ(answer, 0);
}

// A question asked before the window has shown (an operation waiting to show it) opens over the window
// the operation runs for, not in a corner of the screen; once shown, over the progress window.
TEST_F(ProgressDialog, QuestionsOpenOverTheirWindow) {
  const std::string target = parvel_test::MakeDir("owned") + "/report.txt";
  parvel_test::WriteFile(target, "old");
  const struct {
    const char* question;
    std::uint32_t code;
  } cases[] = {{"overwrite", OperationCode::EngineOverwrite},
               {"password", OperationCode::PasswordRequest},
               {"self-extractor refusal", static_cast<std::uint32_t>(SfxBuildCode::Refused)}};
  for (const auto& c : cases) {
    for (const bool progressShown : {false, true}) {
      SCOPED_TRACE(std::string(c.question) + (progressShown ? ", progress shown" : ", progress waiting"));
      QWidget window;
      // Placed away from the screen's corner, so a question that opened there would have its
      // centre outside this window and fail the check.
      window.setGeometry(500, 300, 700, 500);
      window.show();
      COperationProgressModel::SetLastTotal(0);
      // Declared after its parent, so it is destroyed first; in the other order the parent would
      // delete a child that lives on the stack.
      COperationProgressDlg dialog(&window);
      dialog.UseEncryptionDialog(nullptr);
      dialog.ResetProgress();
      if (progressShown)
        dialog.show();
      else
        dialog.ShowWhenLong(std::chrono::hours(1));
      QWidget* owner = nullptr;
      QPoint centre;
      // Owner and position are read while the question is open; closing it is what lets the report
      // below return. Capturing by reference works because that report runs in the same scope.
      QTimer::singleShot(0, [&] {
        QWidget* question = QApplication::activeModalWidget();
        ASSERT_NE(question, nullptr);
        owner = question->parentWidget();
        centre = question->frameGeometry().center();
        question->close();
      });
      std::int32_t a = 0, b = 0, answer = 0;
      std::string out;
      // The target goes along with all three codes, but only the overwrite question reads it.
      dialog.OnOperationCallback(c.code, target.c_str(), 0, nullptr, nullptr, &a, &b, &out, nullptr, &answer);
      QWidget* expected = progressShown ? static_cast<QWidget*>(&dialog) : &window;
      EXPECT_EQ(owner, expected);
      EXPECT_TRUE(expected->frameGeometry().contains(centre))
          << centre.x() << "," << centre.y() << " outside " << expected->frameGeometry().x() << ","
          << expected->frameGeometry().y();
    }
  }
}

}  // namespace

TEST_F(ProgressDialog, ThePictureLetsTheBackgroundThroughItsWhite) {
  Dialog d;
  auto* picture = d.dialog.findChild<QWidget*>("picture");
  ASSERT_NE(picture, nullptr);
  // Renders the dialog with its children into an image, so the picture is seen as blended with
  // what lies behind it.
  const QImage shot = d.dialog.grab().toImage();
  const QPoint origin = picture->mapTo(&d.dialog, QPoint(0, 0));
  // The corner is white in the bitmap: the dialog's own background shows there; the box is drawn.
  EXPECT_NE(shot.pixelColor(origin + QPoint(1, 1)), QColor(Qt::white));
  // Compares a pixel inside the picture with one two pixels to its left on the same row, where
  // only the dialog's background is drawn.
  EXPECT_EQ(shot.pixelColor(origin + QPoint(1, 1)), shot.pixelColor(origin + QPoint(-2, 1)));
  EXPECT_EQ(shot.pixelColor(origin + QPoint(8, 20)), QColor(214, 168, 92));
}
