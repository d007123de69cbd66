#include "wizard/wizard_job.h"

#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string_view>
#include <unistd.h>

#include "common/records/archive_records.h"
#include "common/zip/delete_if_held.h"
#include "common/zip/sfx_build_texts.h"
#include "common/zip/sfx_writer.h"
#include "common/utility/utility_kit_paths.h"
#include "common/zip/zip_command_runner.h"
#include "common/records/zip_result_text.h"
#include "platform/winbase/item_list.h"
#include "common/utility/made_folders.h"
#include "platform/zipkit/zip_result.h"
#include "platform/zipkit/zip_writer_items.h"
#include "wizard/wizard_texts.h"
#include "wizard/wizard_verdicts.h"

namespace {

CWizardJob* g_runningJob = nullptr;

std::int32_t OnWizardJobEvent(std::uint32_t code, const char* text, std::int32_t value, void*, void* record,
                              std::int32_t first, std::int32_t second, std::string* firstOutput,
                              std::string* secondOutput, std::int32_t* answer) {
  if (!g_runningJob) return 0;
  return g_runningJob->OnEvent(code, text, value, record, first, second, firstOutput, secondOutput, answer);
}

// The first number goes on too: a refusal tells by it whether AES members were the cause.
void OnSfxBuildEvent(std::int32_t code, std::int32_t first, std::int32_t value, const char* archivePath,
                     const char* outputPath, void*) {
  std::string output = outputPath ? outputPath : "";
  std::string second;
  std::int32_t answer = 0;
  OnWizardJobEvent(static_cast<std::uint32_t>(code), archivePath, value, nullptr, nullptr, first, 0, &output, &second,
                   &answer);
}

// The kit's notes and the runner's overwrite decisions come as item reports too, and name no file
// done: "Skipping '<name>': <reason>", "Skipping '<name>'..." and "Overwritting '<name>'...".
bool IsNote(const std::string& text) {
  const auto starts = [&](std::string_view start) { return text.compare(0, start.size(), start) == 0; };
  const bool decision = (starts("Skipping '") || starts("Overwritting '")) && text.size() > 4 &&
                        text.compare(text.size() - 4, 4, "'...") == 0;
  return decision || IsZipMemberFailureNote(text);
}

bool Exists(const std::string& path) {
  struct stat info {};
  return ::lstat(path.c_str(), &info) == 0;
}

// What must be there for a chosen item: a folder chosen as "folder/*.*" (any pattern in the last name)
// is its folder.
std::string SourceOf(const std::string& item) {
  const std::size_t slash = item.rfind('/');
  if (slash == std::string::npos || item.find_first_of("*?", slash) == std::string::npos) return item;
  return slash == 0 ? std::string("/") : item.substr(0, slash);
}

bool SameFile(const struct stat& a, const struct stat& b) {
  return a.st_ino == b.st_ino && a.st_dev == b.st_dev && a.st_mtim.tv_sec == b.st_mtim.tv_sec &&
         a.st_mtim.tv_nsec == b.st_mtim.tv_nsec;
}

}  // namespace

std::string PercentText(long value) {
  char text[32];
  std::snprintf(text, sizeof text, "%3ld%%", value);
  return text;
}

int JobResultTextId(std::int32_t result) { return result == 0 ? 117 : result == kJobCancelled ? 119 : 118; }

std::string JobFailureReason(std::int32_t result) {
  if (JobResultTextId(result) != 118) return std::string();
  if (result == kJobStoredNothing) return "Nothing was stored: the archive was left as it was.";
  if (result == kJobSourcesAway) return "Files or folders to zip are not there: the archive was left as it was.";
  const char* reason = ZipResultTextFor(result);
  return reason ? reason : std::string();
}

std::string ScheduledRunFailure(bool ended, std::int32_t result, const std::string& archive, const std::string& given) {
  if (!ended) return archive + ": the job did not run";
  if (result == 0) return std::string();
  std::string reason = given.empty() ? JobFailureReason(result) : given;
  if (reason.empty()) reason = result == kJobCancelled ? "the job was stopped" : "nothing was run";
  return archive + ": " + reason + " (result " + std::to_string(result) + ")";
}

ScheduledRunReport ReportScheduledRun(bool ended, std::int32_t result, const std::string& archive,
                                      const CWizardJob* job) {
  if (ended && job && job->NothingNewer(result))
    return {0, archive + ": nothing was newer; the archive was left as it was"};
  // A run that stored its files but left items out ends 0, and its journal names them.
  if (ended && result == 0 && job)
    if (const std::string leftOut = job->FailureReason(0); !leftOut.empty()) return {0, archive + ": " + leftOut};
  const std::string failure = ScheduledRunFailure(ended, result, archive, job ? job->FailureReason(result) : "");
  // The progress page has named the file and the system's reason; the run did not do all it was asked.
  const bool undeleted = job && !job->LastDeletions().failed.empty();
  return {failure.empty() && !undeleted ? 0 : 1, failure};
}

CWizardJob::CWizardJob(KelvaskJobRecord& record, WizardAddChoices choices, std::string skinsFolder)
    : m_record(record), m_choices(std::move(choices)), m_skinsFolder(std::move(skinsFolder)) {}

CWizardJob::~CWizardJob() {
  if (g_runningJob == this) g_runningJob = nullptr;
}

void CWizardJob::Changed() const {
  if (m_questions.changed) m_questions.changed();
}

std::int32_t CWizardJob::Run() {
  if (m_running || g_runningJob) return kJobNotRun;
  m_running = true;
  g_runningJob = this;
  std::int32_t result = kJobNotRun;
  switch (m_record.m_nOperation) {
    case WizardOperation::NewZip:
    case WizardOperation::UpdateZip:
      result = RunAdd();
      break;
    case WizardOperation::Extract:
      result = RunExtract();
      break;
    case WizardOperation::MakeSfx:
      result = RunSfx();
      break;
    default:
      break;
  }
  // The kit stops only when a hook says so, and the hooks say so only for the person (Stop, or Cancel
  // in a question): their cancel, not a failure.
  if (result == zipkit::kStopped && m_stop) result = kJobCancelled;
  g_runningJob = nullptr;
  m_running = false;
  return result;
}

CWizardJob::AddPlan CWizardJob::PlanAdd() const {
  AddPlan plan;
  const int faster = m_record.m_bFasterCompression ? 3 : 7;
  plan.lists.fileSpec = m_record.FilesListText();
  if (!m_choices.fromDialog) {
    plan.level = faster;
    return plan;
  }
  plan.pathMode = m_choices.pathMode;
  plan.level = m_record.m_bFasterCompression ? std::min(m_choices.level, faster) : m_choices.level;
  plan.recurse = m_choices.recurse;
  // The names relative to the folder they were picked in; a name outside it leaves only full paths.
  std::vector<ListItem> relative;
  const std::string& base = m_record.m_strBaseFolder;
  for (const std::string& path : m_record.m_strFilesList) {
    const std::string name = base.empty() ? std::string() : CUtilityKit::GetRelativePath(path, base);
    if (name.empty()) {
      relative.clear();
      break;
    }
    relative.push_back({name, name.find('"') == std::string::npos});
  }
  plan.lists.baseFolder = base;
  plan.lists.includeList = FormatItemList(relative);
  plan.lists = RewriteAddItemLists(ArchiveType::ZIP, plan.lists, plan.pathMode);
  return plan;
}

std::int32_t CWizardJob::RunAdd() {
  m_ranRunner = true;
  const AddPlan plan = PlanAdd();
  const AddItemLists& lists = plan.lists;
  const std::string& archive = m_record.m_strZipFileName;
  // A new archive is made afresh beside the old one, which stays until the new one is complete.
  const bool afresh = m_record.m_bCreateNew != 0;
  struct stat before {};
  const bool existed = ::stat(archive.c_str(), &before) == 0;
  m_awaySources.clear();
  for (const std::string& item : m_record.m_strFilesList)
    if (!Exists(SourceOf(item))) m_awaySources.push_back(SourceOf(item));
  m_archiveExisted = existed;
  // The old archive may be the only copy of a source that is away tonight: one made without it must
  // not take its place. With no archive there, what can be reached is stored and nothing is lost.
  if (afresh && existed && !m_awaySources.empty()) {
    m_archiveKept = true;
    return kJobSourcesAway;
  }
  const std::int32_t result = CZipCommandRunner::AddFilesToZip(
      nullptr, nullptr, archive.c_str(), lists.fileSpec.c_str(), lists.includeList.c_str(), nullptr,
      m_choices.password.c_str(), m_choices.kind, lists.baseFolder.empty() ? nullptr : lists.baseFolder.c_str(),
      nullptr, afresh ? kAddActionNewArchive : m_choices.action, plan.pathMode, plan.level, plan.recurse ? 1 : 0, 0,
      OnWizardJobEvent);
  // Every change of the archive writes a new file in its place: one still the same stored nothing.
  struct stat after {};
  const bool exists = ::stat(archive.c_str(), &after) == 0;
  const bool kept = existed ? exists && SameFile(before, after) : !exists;
  m_archiveKept = kept;
  // An update or freshen that found nothing newer than the archive's members stored nothing.
  if (result == zipkit::kNothingSelected && existed && !afresh && m_choices.action != ZipFunction::Add)
    return kJobStoredNothing;
  if (result != 0) return result;
  if (!exists) return zipkit::kCannotOpen;
  if (existed && kept) return kJobStoredNothing;
  // Read back: the archive in place must list, with a member in it.
  ZipMemberListing members;
  std::int32_t count = 0;
  const std::int32_t listed =
      CZipCommandRunner::ListZipMembers(nullptr, nullptr, archive.c_str(), &members, &count, nullptr);
  if (listed != 0) return listed;
  return members.Empty() ? kJobStoredNothing : 0;
}

bool CWizardJob::NothingNewer(std::int32_t result) const {
  // The kit's "nothing to process" comes for a folder that holds nothing now (all of it zipped and
  // deleted the night before); an archive still the same comes for files no newer than their members.
  return m_record.m_nOperation == WizardOperation::UpdateZip && !m_record.m_bCreateNew && m_archiveExisted &&
         m_archiveKept && m_awaySources.empty() && (result == zipkit::kNothingSelected || result == kJobStoredNothing);
}

std::string CWizardJob::FailureReason(std::int32_t result) const {
  const bool add =
      m_record.m_nOperation == WizardOperation::NewZip || m_record.m_nOperation == WizardOperation::UpdateZip;
  // An add that stored its files names what it left out all the same.
  if (result == 0) return add ? LeftOutSummary(m_failures) : std::string();
  // Files stored as they were read are all there is to say: the kit's code 29 alone would blame rights.
  if (add && result == zipkit::kCannotOpen && m_awaySources.empty())
    if (std::string changed = ChangedWhileZippedLine(m_failures.notes, m_failures.count); !changed.empty())
      return changed;
  const std::string reason = BaseFailureReason(result);
  // The reason says what went wrong, the kit's notes beneath it on which members.
  return JobResultTextId(result) == 118 ? WithMemberFailures(reason, m_failures) : reason;
}

std::string CWizardJob::BaseFailureReason(std::int32_t result) const {
  if (!m_sfxFailure.empty() && JobResultTextId(result) == 118) return m_sfxFailure;
  // The kit's text blames a read-only destination; an unmounted disk's folder is simply not there.
  if (result == zipkit::kCannotCreate)
    if (std::string missing = MissingFolderText(m_record.m_strZipFileName); !missing.empty()) return missing;
  if (m_awaySources.empty() || JobResultTextId(result) != 118) return JobFailureReason(result);
  // The kit names what it could not open, which may be the archive: the person needs the sources.
  std::string reason =
      m_awaySources.size() == 1 ? "a file or folder to zip is not there: " : "files or folders to zip are not there: ";
  const std::size_t shown = std::min<std::size_t>(m_awaySources.size(), 3);
  for (std::size_t i = 0; i < shown; ++i) reason += (i ? ", " : "") + m_awaySources[i];
  if (m_awaySources.size() > shown) reason += " and " + std::to_string(m_awaySources.size() - shown) + " more";
  reason += m_archiveKept ? "; the archive was left as it was" : "";
  return reason;
}

std::int32_t CWizardJob::RunExtract() {
  if (m_record.m_strZipFileName.empty() || m_record.m_strUnZipFolder.empty()) return kJobNotRun;
  m_ranRunner = true;
  // The destination's missing levels are made here and taken back when a failed run left only folders.
  CMadeFolders made;
  made.Create(m_record.m_strUnZipFolder);
  const std::int32_t result = CZipCommandRunner::ExtractFromZip(
      nullptr, nullptr, m_record.m_strZipFileName.c_str(), "*", m_record.m_strUnZipFolder.c_str(), nullptr,
      m_record.m_strPassword.c_str(), 1, 0, 1, 0, OnWizardJobEvent);
  if (result != 0) made.RemoveEmpty();
  return result;
}

std::int32_t CWizardJob::RunSfx() {
  const std::string stub = SfxStubPath(m_skinsFolder, m_record.m_strSfxSkinTag);
  if (m_record.m_strSfxFileName.empty() || !Exists(stub)) return kJobNotRun;
  m_ranRunner = true;
  const std::int32_t result =
      CZipCommandRunner::BuildSfxFromZip(nullptr, nullptr, m_record.m_strZipFileName.c_str(),
                                         m_record.m_strSfxFileName.c_str(), 0, 0, stub.c_str(), OnSfxBuildEvent, this);
  if (result == 0) m_writtenSfx = m_record.m_strSfxFileName;
  return result;
}

void CWizardJob::StepText(const char* text, int value) {
  m_display.itemText = text;
  m_display.progress = value;
  m_display.overallPercent = PercentText(value);
}

std::int32_t CWizardJob::OnEvent(std::uint32_t code, const char* text, std::int32_t value, void* record,
                                 std::int32_t first, std::int32_t second, std::string* firstOutput,
                                 std::string* secondOutput, std::int32_t* answer) {
  const std::string shown = text ? text : "";
  std::int32_t result = 0;
  if (const char* failure = SfxBuildFailureText(static_cast<std::int32_t>(code), first)) m_sfxFailure = failure;
  switch (code) {
    case OperationCode::ItemStatus:
      m_failures.Take(text);
      m_display.itemText = shown;
      m_display.itemPercent = PercentText(value);
      if (value == 100 && m_record.m_bDeleteAfterZip == 1) m_processedNames.push_back(shown);
      // The overall reports follow the bytes, not the files: the count is of the items done, a
      // folder member or a note not among them.
      if (value == 100 && !shown.empty() && shown.back() != '/' && shown != m_lastDone && !IsNote(shown)) {
        m_lastDone = shown;
        m_display.countLine = FormatWizardText(128, ++m_processed);
      }
      break;
    case OperationCode::OverallStatus:
      if (m_stop) return 1;
      m_display.overallPercent = PercentText(value);
      m_display.progress = std::clamp(value, 0, 100);
      m_display.processing = true;
      break;
    case OperationCode::RenameQuestion:
    case OperationCode::EngineOverwrite: {
      const auto* question = static_cast<const RenameQuestionRecord*>(record);
      if (code == OperationCode::RenameQuestion) {
        const bool freeName = firstOutput && !firstOutput->empty() && !Exists(*firstOutput);
        const bool freeTarget = question && !question->targetPath.empty() && !Exists(question->targetPath);
        if (freeName || freeTarget) break;
      }
      std::string target = firstOutput && !firstOutput->empty()        ? *firstOutput
                           : question && !question->targetPath.empty() ? question->targetPath
                                                                       : shown;
      std::string source = secondOutput && !secondOutput->empty()      ? *secondOutput
                           : question && !question->memberName.empty() ? question->memberName
                                                                       : shown;
      std::string newName;
      std::int32_t given = 2;
      const bool answered =
          m_questions.overwrite && m_questions.overwrite(first, second, target, source, &given, &newName);
      if (!answered) m_stop = true;
      if (answer) *answer = answered ? given : 2;
      if (firstOutput) *firstOutput = newName;
      break;
    }
    case OperationCode::PasswordRequest: {
      std::string password;
      if (m_questions.password && m_questions.password(&password)) {
        if (firstOutput) *firstOutput = password;
      } else if (answer) {
        *answer = 2;
      }
      break;
    }
    case SfxBuildCode::Error:
      StepText("Please Wait, Error generated on building the SFX File!", value);
      break;
    case SfxBuildCode::Started:
      m_display.itemText = "Initializing...";
      break;
    case SfxBuildCode::Accepted:
      StepText("ZIP File OK! Please wait...", value);
      break;
    case SfxBuildCode::Examined:
      StepText("Checking ZIP File", value);
      break;
    case SfxBuildCode::Refused:
    case SfxBuildCode::RefusedOlderMethods:
      StepText("Please Wait, Warning... Skipping ZIP File!", value);
      break;
    case SfxBuildCode::NotZip:
      StepText("Please Wait, Warning... Skipping Non-ZIP File!", value);
      break;
    case SfxBuildCode::OutputCreated:
    case SfxBuildCode::StubWritten:
    case SfxBuildCode::Appended:
    case SfxBuildCode::Finished: {
      const std::string step =
          "Please Wait while building Ostrel SFX... Step " + std::to_string(code - SfxBuildCode::OutputCreated + 1);
      StepText(step.c_str(), value);
      break;
    }
    default:
      break;
  }
  Changed();
  return result;
}

CWizardJob::Undeleted CWizardJob::DeleteProcessedFiles() {
  m_lastDeletions = {};
  if (!m_record.m_bDeleteAfterZip || m_processedNames.empty()) return {};
  // The same walk the add made, so each stored name leads back to the file it came from.
  const AddPlan plan = PlanAdd();
  const bool relative = !plan.lists.baseFolder.empty();
  const std::string& walked = relative ? plan.lists.includeList : plan.lists.fileSpec;
  zipkit::ItemOptions options;
  options.recurse = plan.recurse && walked.find("/*.*") != std::string::npos;
  options.namesOnly = plan.pathMode == 2;
  options.relative = relative;
  // The folders the add walked, which hold what a run took out of them.
  options.directoryEntries = true;
  if (relative) options.includeOnly = ItemNames(plan.lists.includeList);
  const zipkit::ItemScan scan = zipkit::ScanItems(ItemNames(plan.lists.fileSpec), options);
  const std::set<std::string> stored(m_processedNames.begin(), m_processedNames.end());
  std::vector<ArchivedFile> files;
  std::vector<ArchivedFile> folders;
  for (const zipkit::SourceFile& file : scan.files) {
    if (file.directory) {
      folders.push_back({file.path, file.name});
    } else if (stored.count(file.name)) {
      files.push_back({file.path, file.name});
    }
  }
  // A report at 100 % is no proof: an update reports the files it passed over too.
  const CArchiveHoldings archive = HeldZipMembers(m_record.m_strZipFileName, m_choices.password);
  m_lastDeletions = DeleteHeldFiles(files, archive);
  RemoveEmptiedFolders(std::move(folders), m_lastDeletions.deleted, archive);
  return m_lastDeletions;
}
