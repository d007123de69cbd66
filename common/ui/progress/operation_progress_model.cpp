/*
 * Turns each report into changes of the display and a step that names the question or warning to
 * ask, if there is one. Report comes first and AfterReport after it, because the second clears a
 * finished total that the first compares against. The last total is kept outside the objects, so
 * it carries over from one model to the next, while the display belongs to its model.
 */
#include "common/ui/progress/operation_progress_model.h"

#include <sys/stat.h>

#include <algorithm>
#include <cstdio>

#include "common/records/operation_callback.h"
#include "common/zip/sfx_writer.h"
#include "common/utility/utility_kit_paths.h"
#include "common/utility/utility_kit_text.h"

namespace {

// Holds the reported value as it came, not clamped to the bar. It has no lock, so reports from
// different models must not run at the same time.
int g_lastTotal = 0;

// Only the bars are clamped; the percent texts show the number as reported, so 250 gives a full
// bar beside "250%".
int Bar(long value) { return static_cast<int>(std::clamp<long>(value, 0, 100)); }

std::string Text(const char* text) { return text ? text : ""; }

// Anything but a folder standing at the path counts, a dangling link included: writing replaces it.
bool ExistingNonFolder(const std::string& path) {
  // lstat looks at the link itself, so a link to a folder counts as existing here too. If the call
  // fails for whatever reason, the path counts as absent and no question is asked.
  struct stat info {};
  return !path.empty() && lstat(path.c_str(), &info) == 0 && !S_ISDIR(info.st_mode);
}

}  // namespace

std::string COperationProgressModel::PercentText(long percent) {
  char text[32];
  // Padded to three places so the text keeps its width: 5 gives "  5%", 100 gives "100%".
  std::snprintf(text, sizeof text, "%3ld%%", percent);
  return text;
}

int COperationProgressModel::LastTotal() { return g_lastTotal; }
void COperationProgressModel::SetLastTotal(int total) { g_lastTotal = total; }

// Sets the total without comparing, so it can also go down; a caller that wants it only to grow
// checks first.
void COperationProgressModel::ShowTotal(std::int32_t value, const char* text) {
  g_lastTotal = value;
  display_.totalBar = Bar(value);
  display_.overallStatus = Text(text);
  display_.totalPercent = PercentText(value);
}

ProgressStep COperationProgressModel::Report(std::uint32_t code, const char* text, std::int32_t value,
                                             const void* record, const std::int32_t* firstNumber,
                                             const std::int32_t* secondNumber, const std::string* firstOutput,
                                             const std::string* secondOutput) {
  ProgressStep step;
  const std::int32_t first = firstNumber ? *firstNumber : 0;
  const std::int32_t second = secondNumber ? *secondNumber : 0;
  // The outputs are also read as input: a name already in them takes precedence over the target or
  // member below. They are copied and never written here.
  const std::string out1 = firstOutput ? *firstOutput : std::string();
  const std::string out2 = secondOutput ? *secondOutput : std::string();
  switch (code) {
    case OperationCode::ItemStatus: {
      display_.itemBar = Bar(value);
      const std::string shortened = CUtilityKit::ShortenPathLeft(Text(text), kShortenedLength, true);
      // An empty text keeps the previous status, while the bar and percent still move.
      if (!shortened.empty()) display_.itemStatus = shortened;
      display_.itemPercent = PercentText(value);
      step.statusBarText = Text(text);
      break;
    }
    case OperationCode::OverallStatus:
      // An equal or lower total leaves the text alone too: after 60, a report of 40 changes
      // nothing.
      if (value > g_lastTotal) ShowTotal(value, text);
      break;
    case OperationCode::RenameQuestion:
    case OperationCode::EngineOverwrite: {
      // The kit's question names its target in the record; the engine's in the text it carries.
      const auto* question = static_cast<const RenameQuestionRecord*>(record);
      if (code == OperationCode::RenameQuestion && !question) break;
      // With a name already chosen, there is something to ask only if that file exists as well.
      if (code == OperationCode::RenameQuestion && !out1.empty() && !CUtilityKit::FileExists(out1)) break;
      const std::string target = question ? question->targetPath : Text(text);
      if (!ExistingNonFolder(target)) break;
      step.request = ProgressRequest::Overwrite;
      step.firstNumber = first;
      step.secondNumber = second;
      step.target = out1.empty() ? target : out1;
      // The second output wins, then the record's member name, then the file name of the target,
      // so "/out/a.txt" without a record gives "a.txt".
      step.member = !out2.empty() ? out2 : question ? question->memberName : CUtilityKit::ExtractFileName(target);
      break;
    }
    case OperationCode::FoundItem:
    case OperationCode::ItemProgress:
      // The value is the total's here and the item counts as complete. The last total is not
      // touched, so these reports can move the total bar back.
      display_.itemBar = 100;
      display_.itemPercent = "100%";
      display_.itemStatus = Text(text);
      display_.totalBar = Bar(value);
      display_.totalPercent = PercentText(value);
      break;
    case OperationCode::PasswordRequest:
      step.request = ProgressRequest::Password;
      break;
    case OperationCode::ItemAndTotal:
      // The bars never go back here, but the texts follow the latest numbers: 70 and then 20
      // leaves the bar at 70 beside " 20%".
      display_.itemBar = std::max(display_.itemBar, Bar(first));
      display_.itemStatus = Text(text);
      display_.itemPercent = PercentText(first);
      display_.totalBar = std::max(display_.totalBar, Bar(second));
      display_.totalPercent = PercentText(second);
      break;
    case SfxBuildCode::Error:
      step.request = ProgressRequest::SfxWarning;
      step.warningValueName = "WarnOfOstrelSfxCreationError";
      step.warningDetailId = 3554;
      break;
    case SfxBuildCode::Refused:
      step.request = ProgressRequest::SfxWarning;
      step.warningValueName = "WarnOfOstrelSfxCreationNeedsMorvintel";
      step.warningDetailId = first != 0 ? 3551 : 3552;
      break;
    case SfxBuildCode::RefusedOlderMethods:
      step.request = ProgressRequest::SfxWarning;
      step.warningValueName = "WarnOfOstrelSfxCreationNeedsMorvintel";
      step.warningDetailId = 3555;
      break;
    case SfxBuildCode::NotZip:
      step.request = ProgressRequest::SfxWarning;
      step.warningValueName = "WarnOfOstrelSfxCreationError";
      step.warningDetailId = 3553;
      break;
    case SfxBuildCode::Started:
    case SfxBuildCode::Accepted:
    case SfxBuildCode::Examined:
    case SfxBuildCode::OutputCreated:
    case SfxBuildCode::StubWritten:
    case SfxBuildCode::Appended:
    case SfxBuildCode::Finished:
      // Builder steps skip the comparison made for overall reports, so 40 after 60 shows 40.
      ShowTotal(value, text);
      break;
    default:
      break;
  }
  return step;
}

void COperationProgressModel::AfterReport() {
  // If 100 were kept, the next operation's first total, say 5, would not be above it and would be
  // ignored.
  if (g_lastTotal >= 100) g_lastTotal = 0;
}
