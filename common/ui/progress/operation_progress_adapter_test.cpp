/*
 * Sends reports through Forward, as an operation does, with the slot closed and with a window in
 * it. The slot is shared by the whole process, so the first test asserts that it is closed and the
 * second closes it again. The return value says whether to stop, while the answer cell carries the
 * reply to a question.
 */
#include "common/ui/progress/operation_progress_adapter.h"

#include <vector>

#include "common/records/operation_callback.h"
#include "common/ui/progress/operation_progress_dlg.h"
#include "platform/ui/testing/qt_test_app.h"

namespace {

using ProgressAdapter = parvel_ui_test::QtTest;

std::int32_t Report(std::uint32_t code, const char* text, std::int32_t* answer) {
  std::string first;
  std::string second;
  return operation_progress::Forward(code, text, 0, nullptr, nullptr, 0, 0, &first, &second, answer);
}

TEST_F(ProgressAdapter, WithoutAWindowEveryReportIsAnswered0AndGoesOn) {
  // Each sender's preset answer: 0 keeps an existing file and gives no password, so nothing is
  // overwritten that nobody was asked about.
  const struct {
    std::uint32_t code;
    std::int32_t preset;
  } reports[] = {{OperationCode::EngineOverwrite, OperationAnswer::Yes},
                 {OperationCode::RenameQuestion, OperationAnswer::YesToAll},
                 {OperationCode::PasswordRequest, OperationAnswer::Cancel},
                 {OperationCode::ItemStatus, 5}};
  ASSERT_EQ(operation_progress::RunningDialog(), nullptr);
  for (const auto& report : reports) {
    // Each preset differs from 0, so the check below proves that Forward overwrites it.
    std::int32_t answer = report.preset;
    EXPECT_EQ(Report(report.code, "/tmp/target.txt", &answer), 0) << report.code;
    EXPECT_EQ(answer, OperationAnswer::Keep) << report.code;
  }
  EXPECT_EQ(Report(OperationCode::ItemStatus, "x", nullptr), 0);  // no answer cell at all
}

TEST_F(ProgressAdapter, TheOpenWindowAnswersAndItsWatcherSeesEachReportUntilTheSlotCloses) {
  COperationProgressDlg dialog;
  dialog.ResetProgress();
  std::vector<std::uint32_t> seen;
  operation_progress::SetRunningDialog(&dialog, [&seen](std::uint32_t code, const char*) { seen.push_back(code); });
  std::int32_t answer = 5;
  EXPECT_EQ(Report(OperationCode::OverallStatus, "Testing", &answer), 0);
  EXPECT_EQ(answer, 0);
  dialog.reject();  // Stop: the window's cancel flag is the report's result
  EXPECT_EQ(Report(OperationCode::ItemStatus, "a.txt", &answer), 1);
  // The window's cancel flag is still set, so the 0 below comes from the closed slot. Closing here
  // also drops the watcher before seen, which it refers to, goes away.
  operation_progress::SetRunningDialog(nullptr);
  EXPECT_EQ(Report(OperationCode::ItemStatus, "b.txt", &answer), 0);
  // Two entries for three reports: the last one came after the slot was closed.
  EXPECT_EQ(seen, (std::vector<std::uint32_t>{OperationCode::OverallStatus, OperationCode::ItemStatus}));
}

}  // namespace
