// The one channel between an archive window's operation jobs and the window that runs them: every
// question for the user is a typed request with a named answer, as the core's operations send theirs
// as named codes through one callback. The jobs hold no widgets; the window's host shows the boxes,
// the dialogs and the progress window, a test's host scripts the answers.
#pragma once

#include <QString>

#include <cstdint>
#include <functional>
#include <string>

#include "common/records/archive_records.h"
#include "common/operation/operation_bracket.h"
#include "desk/archive/logic/archive_command_rules.h"

class COptionsStore;

namespace archive_jobs {

enum class Answer { Yes, No };  // Yes: the box's Yes or OK, a dialog's OK; No: No, Cancel or closed

// Whether the user may switch a box off by its check: an Always box shows the check greyed.
enum class BoxSwitch { Always, MayBeSwitchedOff };
enum class BoxButtons { YesNo, Ok };
// The values are the warning box's icon kinds.
enum class BoxIcon { Information = 0, Exclamation = 1, Error = 2 };

// A warning box of the program's texts, remembered as switched off by its value name.
struct BoxQuestion {
  int headline;
  int message;
  const char* valueName;
  QString argument = {};
  BoxSwitch switchOff = BoxSwitch::Always;
  BoxButtons buttons = BoxButtons::YesNo;
  BoxIcon icon = BoxIcon::Information;
  int detail = 0;
  QString detailArgument = {};
  int reason = 0;
  int number = -1;  // the message's number argument, -1 for none
};

// The password of an encrypted archive, asked inside an operation bracket; the answer's text out.
struct PasswordQuestion {
  std::string password;
};

// A listing that was stopped shows part of the archive: may it be rewritten all the same?
struct PartialRewriteQuestion {};

// The extract-to dialog over the saved folder; the dialog writes its own options into the store.
struct ExtractToQuestion {
  QString folder;
  COptionsStore* options = nullptr;
  bool selectedOffered = true;  // members are chosen, so "selected files" can be picked
  // What the user chose.
  QString destination;
  int overwriteMode = 0;
  bool recurse = true;
  bool recreateFolders = true;
  bool openFolder = true;
  QString pattern;
};

// The view prompt before an extracted file is opened.
struct ViewPromptQuestion {
  QString file;
  COptionsStore* options = nullptr;
};

// The ZIP Information dialog over the archive's record; the comment as edited out.
struct InformationQuestion {
  const ArchiveInfoRecord* info = nullptr;
  bool commentModified = false;
  QString comment;
};

// The open-archive dialog of the main frame; the archive it opened out.
struct OpenArchiveQuestion {
  QString archivePath;
};

// The self-extractor builder dialog for an archive; the program to write and the stub kind out.
struct SfxBuilderQuestion {
  QString archivePath;
  COptionsStore* options = nullptr;
  QString outputPath;
  int skinMode = 0;
};

class IArchiveJobHost {
 public:
  virtual ~IArchiveJobHost() = default;

  virtual Answer Ask(const BoxQuestion& question) = 0;
  virtual Answer Ask(PasswordQuestion& question) = 0;
  virtual Answer Ask(const PartialRewriteQuestion& question) = 0;
  virtual Answer Ask(ExtractToQuestion& question) = 0;
  virtual Answer Ask(const ViewPromptQuestion& question) = 0;
  virtual Answer Ask(InformationQuestion& question) = 0;
  virtual Answer Ask(OpenArchiveQuestion& question) = 0;
  virtual Answer Ask(SfxBuilderQuestion& question) = 0;

  // The status bar line.
  virtual void ShowStatus(const QString& text) = 0;
  // The status bar line for what comes after the job has ended (a viewer's late verdict); once the
  // window is gone it goes nowhere.
  virtual std::function<void(const QString& text)> LaterStatus() = 0;
  // The bracket of one operation with its progress window, open for the scope's life: empty (nothing
  // begun) while another operation of the program runs.
  [[nodiscard]] virtual COperationScope BeginOperation() = 0;
  // Inside the bracket: the user asked the running operation to stop.
  virtual bool OperationStopped() const = 0;
  // A step of the self-extractor builder, for the progress window.
  virtual void ReportSfxStep(std::int32_t code, std::int32_t first, std::int32_t second, const char* archivePath,
                             const char* outputPath) = 0;
  // The members the last operation could not process, for its failure box.
  virtual archive_commands::MemberFailures OperationFailures() const = 0;
  // The archive on disk changed without a reload of the window: its properties pane reads it again.
  virtual void RefreshArchiveProperties() = 0;
  // A member of the window's archive was replaced in place (a check-in): the window lists the archive
  // again, each member keeping its check-out mark, so its row shows the new sizes and what the mark
  // says, and the properties pane reads it again.
  virtual void ArchiveMembersReplaced() = 0;
};

}  // namespace archive_jobs
