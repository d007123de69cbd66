/*
 * Checks the model without a window: reports go in, and the tests look at the resulting display or
 * at the request in the returned step. Display tests go through RunReports, which starts from a
 * last total of 0 and calls AfterReport each time. Question tests call Report directly and need
 * real files, because the model looks at the disk before it asks.
 */
#include "common/ui/progress/operation_progress_model.h"

#include <gtest/gtest.h>

#include "common/records/operation_callback.h"
#include "common/zip/sfx_writer.h"
#include "testing/test_env.h"

namespace {

// One report in short form; the two numbers matter only to codes that read the number cells, so
// most rows leave them at 0.
struct Report {
  std::uint32_t code;
  const char* text;
  std::int32_t value;
  std::int32_t first = 0;
  std::int32_t second = 0;
};

// Runs the reports through a fresh model as the dialog does and returns its display.
ProgressDisplay RunReports(std::initializer_list<Report> reports) {
  // The last total is shared by all models, so a fresh model alone would still compare against the
  // previous run's total.
  COperationProgressModel::SetLastTotal(0);
  COperationProgressModel model;
  for (const Report& r : reports) {
    model.Report(r.code, r.text, r.value, nullptr, &r.first, &r.second, nullptr, nullptr);
    // Needed between reports: it is what clears a total of 100 before the next report is compared.
    model.AfterReport();
  }
  return model.Display();
}

// Code 257 takes the overall status path: 60 is shown, then 40 is not above it, so both the bar
// and the text "a" stay.
TEST(OperationProgressModel, TotalsOnlyGrowWithinAnOperation) {
  EXPECT_EQ(RunReports({{257, "a", 60}, {257, "b", 40}}).totalBar, 60);
  EXPECT_EQ(RunReports({{257, "a", 60}, {257, "b", 40}}).overallStatus, "a");
  // After 100 the next operation starts again from 0.
  const ProgressDisplay next = RunReports({{257, "a", 100}, {257, "new", 5}});
  // 100 was cleared after its report, so 5 is compared with 0 and shown.
  EXPECT_EQ(next.totalBar, 5);
  EXPECT_EQ(next.totalPercent, "  5%");
  // The builder's steps set the total whatever came before.
  const ProgressDisplay build = RunReports({{257, "a", 60}, {SfxBuildCode::OutputCreated, "/a.zip", 40}});
  EXPECT_EQ(build.totalBar, 40);
  EXPECT_EQ(build.overallStatus, "/a.zip");
  EXPECT_EQ(RunReports({{SfxBuildCode::Finished, "/a.zip", 100}}).totalPercent, "100%");
  // Relies on the run just above, which ended at 100 and so cleared the shared total.
  EXPECT_EQ(COperationProgressModel::LastTotal(), 0);
}

TEST(OperationProgressModel, ItemReports) {
  // 11 + 70 + 11 = 92 characters, over the limit of 60, so the status is the last 60 behind a
  // ".../" prefix.
  const std::string longPath = "/home/user/" + std::string(70, 'x') + "/member.txt";
  const ProgressDisplay item = RunReports({{256, longPath.c_str(), 37}});
  EXPECT_EQ(item.itemBar, 37);
  EXPECT_EQ(item.itemPercent, " 37%");
  EXPECT_EQ(item.itemStatus, ".../" + longPath.substr(longPath.size() - 60));
  std::string wide;  // 70 two-byte characters: the last 60 are kept whole
  for (int i = 0; i < 70; ++i) wide += "\xC3\xA9";
  // The limit counts characters, not bytes: 10 of the 70 are dropped, which is 20 bytes, and no
  // character is cut in half.
  EXPECT_EQ(RunReports({{256, wide.c_str(), 1}}).itemStatus, ".../" + wide.substr(20));
  // An empty text leaves the initial status standing.
  EXPECT_EQ(RunReports({{256, "", 10}}).itemStatus, "Please wait...");
  const ProgressDisplay found = RunReports({{288, "Found Item 'a'...", 45}});
  EXPECT_EQ(found.itemBar, 100);
  EXPECT_EQ(found.itemPercent, "100%");
  EXPECT_EQ(found.totalBar, 45);
  // The second report is lower in both numbers: the bars keep 70 and 30, while the text and
  // percent follow the latest report.
  const ProgressDisplay both = RunReports({{292, "x", 0, 70, 30}, {292, "y", 0, 20, 10}});
  EXPECT_EQ(both.itemBar, 70);
  EXPECT_EQ(both.totalBar, 30);
  EXPECT_EQ(both.itemPercent, " 20%");
  EXPECT_EQ(both.itemStatus, "y");
  EXPECT_EQ(RunReports({{256, "x", 250}}).itemBar, 100);  // bars stay in their range
}

TEST(OperationProgressModel, QuestionsAreAskedOnlyForExistingTargets) {
  const std::string dir = parvel_test::MakeDir("q");
  const std::string existing = dir + "/a.txt";
  parvel_test::WriteFile(existing, "x");
  COperationProgressModel model;
  RenameQuestionRecord record{"docs/a.txt", existing, {}};
  ProgressStep step =
      model.Report(OperationCode::RenameQuestion, nullptr, 0, &record, nullptr, nullptr, nullptr, nullptr);
  EXPECT_EQ(step.request, ProgressRequest::Overwrite);
  EXPECT_EQ(step.target, existing);
  // The record's member name is used whole, with its folder; the engine's question below has only
  // the path and gives the bare file name.
  EXPECT_EQ(step.member, "docs/a.txt");
  // The engine's question carries its target as the text and no record.
  step = model.Report(OperationCode::EngineOverwrite, existing.c_str(), 0, nullptr, nullptr, nullptr, nullptr, nullptr);
  EXPECT_EQ(step.request, ProgressRequest::Overwrite);
  EXPECT_EQ(step.target, existing);
  EXPECT_EQ(step.member, "a.txt");
  // Four ways to get no question: a rename question without its record, even though its text names
  // an existing file, a missing target by either code, and a folder at the target.
  const struct {
    std::uint32_t code;
    std::string target;
    bool withRecord;
  } unasked[] = {{OperationCode::RenameQuestion, existing, false},
                 {OperationCode::RenameQuestion, dir + "/missing", true},
                 {OperationCode::EngineOverwrite, dir + "/missing", false},
                 {OperationCode::EngineOverwrite, dir, false}};
  for (const auto& c : unasked) {
    RenameQuestionRecord r{"m", c.target, {}};
    step = model.Report(c.code, c.target.c_str(), 0, c.withRecord ? &r : nullptr, nullptr, nullptr, nullptr, nullptr);
    EXPECT_EQ(step.request, ProgressRequest::None) << c.code << " " << c.target;
  }
}

// Only the Refused code reads the first number: nonzero selects detail 3551, zero 3552. The other
// codes have one fixed detail each.
TEST(OperationProgressModel, BuilderFailuresAskForTheirWarning) {
  const struct {
    std::int32_t code;
    std::int32_t first;
    const char* valueName;
    int detail;
  } cases[] = {{SfxBuildCode::Error, 0, "WarnOfOstrelSfxCreationError", 3554},
               {SfxBuildCode::Refused, 1, "WarnOfOstrelSfxCreationNeedsMorvintel", 3551},
               {SfxBuildCode::Refused, 0, "WarnOfOstrelSfxCreationNeedsMorvintel", 3552},
               {SfxBuildCode::RefusedOlderMethods, 0, "WarnOfOstrelSfxCreationNeedsMorvintel", 3555},
               {SfxBuildCode::NotZip, 0, "WarnOfOstrelSfxCreationError", 3553}};
  for (const auto& c : cases) {
    COperationProgressModel model;
    const ProgressStep step =
        model.Report(static_cast<std::uint32_t>(c.code), "/a.zip", 0, nullptr, &c.first, nullptr, nullptr, nullptr);
    EXPECT_EQ(step.request, ProgressRequest::SfxWarning);
    EXPECT_STREQ(step.warningValueName, c.valueName);
    EXPECT_EQ(step.warningDetailId, c.detail);
  }
  COperationProgressModel model;
  // Everything but the code is null or 0 here, which Report accepts; an unknown code such as 999
  // asks for nothing.
  EXPECT_EQ(model.Report(290, nullptr, 0, nullptr, nullptr, nullptr, nullptr, nullptr).request,
            ProgressRequest::Password);
  EXPECT_EQ(model.Report(999, nullptr, 0, nullptr, nullptr, nullptr, nullptr, nullptr).request, ProgressRequest::None);
}

}  // namespace
