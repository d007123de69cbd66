// The run of a wizard job, apart from the progress page: which runner call the job record asks for, how
// the runner's reports change what the page shows, the result texts, and the deletion of the zipped
// files afterwards. The runner calls back without a page, so the running job is process-wide.
#pragma once

#include <cstdint>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "common/records/add_item_lists.h"
#include "common/records/member_failure_notes.h"
#include "common/records/operation_callback.h"
#include "common/zip/delete_if_held.h"
#include "wizard/job_record.h"

// The add options of a new or update job: what the add-files and encryption dialogs chose. A job whose
// dialog never ran (a scheduled run) adds with full paths, action Add, every folder whole, at level 7
// (3 with the faster compression).
struct WizardAddChoices {
  std::string password;  // empty: no encryption
  int kind = 0;
  bool fromDialog = false;  // the add-files dialog chose the values below
  int pathMode = 0;         // the runner's path modes: 0 relative to the base folder, 1 full, 2 names only
  int action = 4;
  int level = 7;  // the faster compression lowers it to 3 at most
  bool recurse = true;
};

// Result of a job whose runner call never ran (no archive, no destination, no stub file).
inline constexpr std::int32_t kJobNotRun = 1;
// The runner's result for a command the user cancelled.
inline constexpr std::int32_t kJobCancelled = 1026;
// An add the kit ended without a fault that left the archive as it was: a run that stored nothing.
inline constexpr std::int32_t kJobStoredNothing = 1027;
// A new archive that was to replace one while some of its sources are away: it would lose what the old
// one holds of them, so nothing was stored and the old archive was left as it was.
inline constexpr std::int32_t kJobSourcesAway = 1028;

// What the page shows while the job runs.
struct JobDisplay {
  std::string itemText;        // current item, or a self-extractor step
  std::string itemPercent;     // "%3ld%%"
  std::string overallPercent;  // "%3ld%%"
  int progress = 0;            // 0-100
  bool processing = false;     // "Processing:" instead of "Preparing..."
  std::string countLine;       // "Processed so far: %d files. ", the files reported done
};

// The questions the job asks the user, answered by the page.
struct JobQuestions {
  // The overwrite question: true when the user answered (the answer and a new name are set).
  std::function<bool(int first, int second, const std::string& target, const std::string& source, std::int32_t* answer,
                     std::string* newName)>
      overwrite;
  // The password prompt: true with the text on OK.
  std::function<bool(std::string* password)> password;
  // Called after every report, so that the window stays alive.
  std::function<void()> changed;
};

class CWizardJob {
 public:
  CWizardJob(KelvaskJobRecord& record, WizardAddChoices choices, std::string skinsFolder);
  ~CWizardJob();
  CWizardJob(const CWizardJob&) = delete;
  CWizardJob& operator=(const CWizardJob&) = delete;

  void SetQuestions(JobQuestions questions) { m_questions = std::move(questions); }

  // Runs the runner call of the job's operation; returns the job result (kJobNotRun when no call ran).
  std::int32_t Run();
  bool IsRunning() const { return m_running; }

  // A confirmed Stop: the runner ends at its next overall report.
  void RequestStop() { m_stop = true; }
  bool StopRequested() const { return m_stop; }

  const JobDisplay& Display() const { return m_display; }
  // The files the runner reported done (folders are no files).
  int ProcessedCount() const { return m_processed; }
  // Whether the job came to its runner call (an add refused for its sources away included), so that its
  // result and reason are the run's.
  bool RanRunner() const { return m_ranRunner; }
  // Names of the members the runner reported complete while the delete option was on.
  const std::vector<std::string>& ProcessedNames() const { return m_processedNames; }
  // The self-extractor this run wrote (empty when none was written).
  const std::string& WrittenSfx() const { return m_writtenSfx; }
  // The chosen files and folders that were not there when the add began.
  const std::vector<std::string>& AwaySources() const { return m_awaySources; }
  // An update of an archive that was there, all of whose sources were there, that found nothing to take
  // and left the archive as it was: a quiet night for a saved job, not a failure.
  bool NothingNewer(std::int32_t result) const;
  // Why the runner call failed: the sources that were away, and whether the archive stayed as it was,
  // when they explain it; which files changed while they were zipped, when that is all; else
  // JobFailureReason, with the kit's notes on the members it failed on. For an add that succeeded, the
  // items it left out (empty for none).
  std::string FailureReason(std::int32_t result) const;

  // The files the runner reported stored (found again from the paths handed to it, never from the
  // stored names) that stayed: kept, as the finished archive does not hold their bytes, or that could
  // not be deleted.
  using Undeleted = HeldDeletions;
  // Deletes each of them that the finished archive holds (a link and what it leads to together), then
  // the folders the add walked that this emptied.
  Undeleted DeleteProcessedFiles();
  // What the last DeleteProcessedFiles left; a file it could not delete fails a scheduled run.
  const Undeleted& LastDeletions() const { return m_lastDeletions; }

  std::int32_t OnEvent(std::uint32_t code, const char* text, std::int32_t value, void* record, std::int32_t first,
                       std::int32_t second, std::string* firstOutput, std::string* secondOutput, std::int32_t* answer);

 private:
  // The reason without the member notes: the builder's failure, the sources away, or the kit's text.
  std::string BaseFailureReason(std::int32_t result) const;

  // The lists and options the add hands the runner, and the walk that finds the files it stored.
  struct AddPlan {
    AddItemLists lists;
    int pathMode = 0;
    int level = 7;
    bool recurse = true;
  };
  AddPlan PlanAdd() const;
  std::int32_t RunAdd();
  std::int32_t RunExtract();
  std::int32_t RunSfx();
  void StepText(const char* text, int value);
  void Changed() const;

  KelvaskJobRecord& m_record;
  WizardAddChoices m_choices;
  std::string m_skinsFolder;
  JobQuestions m_questions;
  JobDisplay m_display;
  bool m_stop = false;
  bool m_running = false;
  int m_processed = 0;
  std::string m_lastDone;
  bool m_ranRunner = false;
  std::vector<std::string> m_processedNames;
  Undeleted m_lastDeletions;
  std::string m_writtenSfx;
  std::vector<std::string> m_awaySources;
  bool m_archiveExisted = false;
  bool m_archiveKept = false;  // a failed add left the archive as it was (or made none)
  std::string m_sfxFailure;    // the self-extractor builder's last failure report
  MemberFailureNotes m_failures;
};

// The result line: 117 success, 119 cancelled (1026), 118 anything else.
int JobResultTextId(std::int32_t result);
// The reason for a result of a runner call that failed (the kit's text, or the job's own for a run that
// stored nothing); empty for success and a cancel.
std::string JobFailureReason(std::int32_t result);
// What a scheduled run tells its journal about the job of that archive: empty when it ran and ended
// without a fault; otherwise why not, the reason the job gave (empty: one from the result alone).
std::string ScheduledRunFailure(bool ended, std::int32_t result, const std::string& archive,
                                const std::string& reason = std::string());
// What a scheduled run tells its journal and the status it ends with: 0 and no line for a job that
// stored, 0 and a note for an update that found nothing newer, else 1 and ScheduledRunFailure's line.
struct ScheduledRunReport {
  int status = 0;
  std::string line;
};
ScheduledRunReport ReportScheduledRun(bool ended, std::int32_t result, const std::string& archive,
                                      const CWizardJob* job);
// A percent as the page shows it, "%3ld%%".
std::string PercentText(long value);
