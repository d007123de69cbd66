/*
 * Runs the wizard's job once and reports its progress and result. OnSetActive prepares the record
 * and any password, then a timer starts RunJob, which hands the job its questions, calls Run and
 * gives the result to OnWizardJobDone. Run holds the calling thread, so the page stays alive only
 * through the events handled in the progress callback, and button presses arrive while the job is
 * still on the stack. For that reason stopping is just a request to m_job, which has to exist
 * until Run returns. m_ended separates the time when the finish button means Stop from the time
 * when it means Done.
 */
#include "wizard/progress_page.h"

#include <QApplication>
#include <QGridLayout>
#include <QGroupBox>
#include <QProgressBar>
#include <QTimer>
#include <QVBoxLayout>

#include <cstdio>

#include "common/settings/options_store.h"
#include "common/ui/dialogs/ask_user_dlg.h"
#include "common/ui/dialogs/encryption_dlg.h"
#include "common/ui/widgets/image_button.h"
#include "common/ui/widgets/transparent_static.h"
#include "common/ui/dialogs/warn_message_box.h"
#include "common/utility/utility_kit_paths.h"
#include "common/shell/utility_kit_shell.h"
#include "common/zip/zip_command_runner.h"
#include "wizard/add_password.h"
#include "wizard/job_record.h"
#include "common/ui/dialogs/password_prompt_dlg.h"
#include "wizard/wizard_flow.h"
#include "wizard/wizard_job.h"
#include "wizard/wizard_settings.h"
#include "wizard/wizard_texts.h"

namespace {

QString Text(int id) { return QString::fromUtf8(WizardText(id)); }

void SetBold(QWidget* widget, bool bold) {
  // Changed on a copy and set again, so family and size stay as they are and only the weight
  // differs.
  QFont font = widget->font();
  font.setBold(bold);
  widget->setFont(font);
}

// What the add-files step stored; a scheduled run has no such step, so its job keeps the fixed values.
WizardAddChoices ChosenAddOptions() {
  const COptionsStore& options = WizardAddOptions();
  // Read when the job is built, after AskForAddPassword has written its outcome to these same
  // options. Password and encryption kind go along for a scheduled run as well.
  WizardAddChoices choices{options.SessionPassword(), options.EncryptionUsed};
  if (IsScheduledRun()) return choices;
  choices.fromDialog = true;
  choices.pathMode = options.AddFilesValueMode;
  choices.action = options.AddFilesActionValueMode;
  choices.level = options.CompressionValueMode;
  choices.recurse = options.ZipRecursive != 0;
  return choices;
}

}  // namespace

WizardShell& WizardShellHooks() {
  // Built on the first call and shared from then on: a caller that assigns to a member through the
  // returned reference changes the action for the whole process.
  static WizardShell shell{
      {},
      [](const std::string& path) { return CUtilityKit::OpenInShell(path.c_str(), false); },
      [](const std::string& program) { return CUtilityKit::LaunchProgram(program.c_str(), nullptr, nullptr); },
      [](const std::string& file, const std::string& subject) {
        return CUtilityKit::SendFileByMail(file.c_str(), subject.c_str(), nullptr, nullptr);
      }};
  return shell;
}

std::unique_ptr<CWarnMessageBoxOnOff> NewOtherPasswordQuestion(const std::string& archive, QWidget* parent) {
  // Without a slash find_last_of returns npos, and npos + 1 wraps to 0, so a bare name is kept
  // whole. For "/tmp/b.zip" the last slash is at 4 and substr(5) gives "b.zip".
  const QString name = QString::fromStdString(archive.substr(archive.find_last_of('/') + 1));
  // Locked: a box switched off would answer Yes, and so choose a second password unasked.
  auto question =
      std::make_unique<CWarnMessageBoxOnOff>(149, 6106, QStringLiteral("PasswordNotOfTheZip"), parent, name, -1, true);
  question->SetIconKind(1);
  return question;
}

CQuorlixExplWizCallBack::CQuorlixExplWizCallBack(QWidget* parent) : CMyResizePropPage(WizardPage::Progress, parent) {
  const auto label = [this](const char* name) {
    auto* text = new CTransparentStatic(QString(), this);
    text->setObjectName(QString::fromLatin1(name));
    text->setWordWrap(true);
    return text;
  };
  m_operation1053 = label("operationLine");
  m_result1054 = label("resultLine");
  m_reason = label("reasonLine");
  // Takes no room in the layout until OnWizardJobDone has a reason to show.
  m_reason->hide();
  m_monitor1072 = label("monitorLine");
  auto* group = new QGroupBox(tr("Progress"), this);
  m_processing1069 = new CTransparentStatic(tr("Preparing..."), group);
  m_item1052 = new CTransparentStatic(QString(), group);
  m_item1052->setObjectName(QStringLiteral("itemLine"));
  m_item1052->setMinimumWidth(300);
  m_itemPercent1064 = new CTransparentStatic(QString(), group);
  m_bar = new QProgressBar(group);
  // ShowProgress passes the job's progress on unscaled, so it has to lie within 0 to 100;
  // QProgressBar ignores a value outside its range.
  m_bar->setRange(0, 100);
  m_bar->setValue(0);
  m_bar->setTextVisible(false);
  m_overallPercent1050 = new CTransparentStatic(QString(), group);
  m_count1056 = new CTransparentStatic(QString(), group);
  m_count1056->setObjectName(QStringLiteral("countLine"));
  m_count1056->setWordWrap(true);
  auto* grid = new QGridLayout(group);
  grid->addWidget(m_processing1069, 0, 0);
  grid->addWidget(m_item1052, 0, 1);
  grid->addWidget(m_itemPercent1064, 0, 2);
  grid->addWidget(m_bar, 1, 0, 1, 2);
  grid->addWidget(m_overallPercent1050, 1, 2);
  grid->addWidget(m_count1056, 2, 0, 1, 3);
  grid->setColumnStretch(1, 1);
  // A minimum width keeps the bar beside them from changing its length as the text grows from one
  // digit to three.
  for (CTransparentStatic* percent : {m_itemPercent1064, m_overallPercent1050}) percent->setMinimumWidth(40);
  m_email = new CImageButton(tr("&Email ZIP"), this);
  m_email->setObjectName(QStringLiteral("email"));
  m_email->setToolTip(Text(367));
  m_open = new CImageButton(tr("&Open ZIP"), this);
  m_open->setObjectName(QStringLiteral("open"));
  m_open->setToolTip(Text(368));
  auto* buttons = new QHBoxLayout;
  buttons->addWidget(m_email);
  buttons->addWidget(m_open);
  buttons->addStretch(1);

  auto* layout = TitledLayout(tr("Performing Operation"));
  layout->addWidget(m_operation1053);
  layout->addWidget(group);
  layout->addLayout(buttons);
  layout->addWidget(m_result1054);
  layout->addWidget(m_reason);
  layout->addStretch(1);
  layout->addWidget(m_monitor1072);

  connect(m_email, &QAbstractButton::clicked, this, &CQuorlixExplWizCallBack::OnEmailZip);
  connect(m_open, &QAbstractButton::clicked, this, &CQuorlixExplWizCallBack::OnOpenZip);
}

// Defined here and not in the header, which only declares CWizardJob: the unique_ptr needs the
// complete type to delete the job.
CQuorlixExplWizCallBack::~CQuorlixExplWizCallBack() = default;

void CQuorlixExplWizCallBack::OnInitDialog() {
  m_email->setEnabled(false);
  m_open->setEnabled(false);
  // A new archive replaces the old one only once it is made (the job does that): nothing goes before.
  connect(Sheet(), &CMyResizePropSheet::quitRequested, this, [this] {
    // Before RunJob has made the job there is nothing to stop. Afterwards quitting only asks for a
    // stop, as Run may be on the stack at that moment.
    if (m_job) m_job->RequestStop();
  });
}

// True lets the run start, also when no password is needed; false means the person backed out, and
// OnSetActive then closes the wizard without a job.
bool CQuorlixExplWizCallBack::AskForPassword() {
  KelvaskJobRecord& job = WizardJob();
  // The builder copies the archive as it is, encrypted members and all: it needs no password.
  if (job.m_nOperation == WizardOperation::MakeSfx) return true;
  const bool add = job.m_nOperation == WizardOperation::NewZip || job.m_nOperation == WizardOperation::UpdateZip;
  // A new archive is made afresh: the old one's passwords matter to nothing the job does.
  if (add && job.m_bCreateNew) return true;
  if (!CZipCommandRunner::HasEncryptedMembers(nullptr, nullptr, job.m_strZipFileName.c_str())) return true;
  if (add) return AskForAddPassword();
  // A password already in the record skips the dialog. OK on an empty field asks again, and only a
  // cancel leaves the loop without a password.
  while (job.m_strPassword.empty()) {
    CZIPandAESForAddEncryptionDlg dialog(&WizardAddOptions(), this);
    dialog.SetLocked(true);
    if (dialog.DoModal() != IDOK) break;
    job.m_strPassword = dialog.Password().toStdString();
  }
  if (!job.m_strPassword.empty()) return true;
  // Going on without a password is allowed once confirmed; RunJob gives the job a password
  // question of its own.
  CWarnMessageBoxOnOff question(149, 195, QStringLiteral("EmptytZipStillNoPassword"), this);
  return question.DoModal() == IDOK;
}

bool CQuorlixExplWizCallBack::AskForAddPassword() {
  COptionsStore& options = WizardAddOptions();
  const std::string& archive = WizardJob().m_strZipFileName;
  // A password chosen in the add-files step is tried first; what the person types here is what the
  // added files are encrypted with, so the kind is theirs too.
  std::string password = options.SessionPassword();
  int kind = options.EncryptionUsed;
  // The callbacks below hold references to this function's locals, so they may be used only while
  // ChooseAddPassword is running.
  AddPasswordQuestions questions;
  questions.ask = [&](std::string* typed, int* chosenKind) {
    options.SetSessionPassword({});  // the dialog opens empty, never on the password refused
    CZIPandAESForAddEncryptionDlg dialog(&options, this);
    if (dialog.DoModal() != IDOK) return false;
    *typed = dialog.Password().toStdString();
    *chosenKind = dialog.EncryptionKind();
    return true;
  };
  // Built anew for each refused password; OK keeps the typed one for the added files.
  questions.keepForAddedFiles = [&] { return NewOtherPasswordQuestion(archive, this)->DoModal() == IDOK; };
  questions.addUnencrypted = [this] {
    CWarnMessageBoxOnOff question(149, 6105, QStringLiteral("AddUnencryptedToEncryptedZip"), this);
    return question.DoModal() == IDOK;
  };
  const AddPassword chosen = ChooseAddPassword(archive, &password, &kind, questions);
  // Written back after a cancel too, because the ask callback may have emptied the session
  // password by then.
  options.SetSessionPassword(password);
  // With no password there is nothing to encrypt with, so the stored kind is left as it was.
  if (!password.empty()) options.EncryptionUsed = kind;
  return chosen != AddPassword::kCancelled;
}

void CQuorlixExplWizCallBack::OnSetActive() {
  // The job is started by activation, so a second activation must not prepare or schedule it
  // again.
  if (m_activated) return;
  m_activated = true;
  KelvaskJobRecord& job = WizardJob();
  m_email->setEnabled(false);
  m_open->setEnabled(false);
  // The caption the name page gave the sheet would still say a ZIP file is being chosen.
  Sheet()->setWindowTitle(tr("Parvel Ostrel Wizard v3.1 - Performing Operation"));
  Sheet()->SetSheetButtons(SheetButtons::Finish);
  Sheet()->SetFinishButtonText(tr("Stop"));
  if (IsScheduledRun()) {
    // A scheduled record carries its operation in m_nTaskOperation, while the rest of the page
    // reads m_nOperation; the copy has to come before the first such read.
    job.m_nOperation = job.m_nTaskOperation;
    m_autoClose = true;
    m_monitor1072->setText(Text(180));
  } else {
    m_monitor1072->setText(Text(job.m_bMonitoring ? 190 : 183));
    SetBold(m_monitor1072, job.m_bMonitoring != 0);
    // Only an interactive run gets here, so a scheduled one never waits at a password dialog.
    if (!AskForPassword()) {
      // Both flags are needed to leave without a job: CloseLater does nothing unless m_autoClose
      // is set, and without m_ended OnWizardFinish would refuse a press because m_job is null.
      m_autoClose = true;
      m_ended = true;
      CloseLater(75);
      return;
    }
  }
  // 0 stands for no text: a MakeSfx job leaves the operation line empty.
  const int line = job.m_nOperation == WizardOperation::NewZip      ? 110
                   : job.m_nOperation == WizardOperation::UpdateZip ? 111
                   : job.m_nOperation == WizardOperation::Extract   ? 112
                                                                    : 0;
  m_operation1053->setText(line ? QString::fromStdString(FormatWizardText(line, job.m_strZipFileName)) : QString());
  m_result1054->setText(Text(114));
  // The delay lets this activation return and the page be painted before Run takes over the
  // thread.
  QTimer::singleShot(30, this, &CQuorlixExplWizCallBack::RunJob);
}

void CQuorlixExplWizCallBack::ShowProgress() {
  // Needs m_job; the one caller is the callback that RunJob installs after creating it.
  const JobDisplay& shown = m_job->Display();
  m_item1052->setText(QString::fromStdString(shown.itemText));
  m_itemPercent1064->setText(QString::fromStdString(shown.itemPercent));
  m_overallPercent1050->setText(QString::fromStdString(shown.overallPercent));
  m_bar->setValue(shown.progress);
  // Replaces "Preparing..." once the job reports processing; there is no way back to the first
  // text.
  if (shown.processing) m_processing1069->setText(Text(576));
  // After a stop request the line holds the message written by OnWizardFinish, which the next
  // progress report would otherwise overwrite.
  if (!m_job->StopRequested()) m_count1056->setText(QString::fromStdString(shown.countLine));
}

void CQuorlixExplWizCallBack::RunJob() {
  // RunJob is public as well as timer driven; a second call must not replace a job that may still
  // be running.
  if (m_job) return;
  m_job = std::make_unique<CWizardJob>(WizardJob(), ChosenAddOptions(), WizardShellHooks().skinsFolder);
  JobQuestions questions;
  // The answer and the new name are written only after OK. On a cancel the function returns false
  // and leaves both outputs untouched.
  questions.overwrite = [this](int first, int second, const std::string& target, const std::string& source,
                               std::int32_t* answer, std::string* newName) {
    CParvelAskUsrCallback ask(first, second, QString::fromStdString(target), QString::fromStdString(source), this);
    if (ask.DoModal() != IDOK) return false;
    *answer = ask.Answer();
    *newName = ask.GetNewName().toStdString();
    return true;
  };
  questions.password = [this](std::string* password) {
    CParvelPasswordCallback prompt(this);
    if (prompt.DoModal() != IDOK) return false;
    *password = prompt.Password().toStdString();
    return true;
  };
  // Run does not return to the event loop, so painting and button presses get their turn here. A
  // press of Stop therefore enters OnWizardFinish from inside Run, and its request takes effect
  // only after this callback has returned.
  questions.changed = [this] {
    ShowProgress();
    QCoreApplication::processEvents();
  };
  m_job->SetQuestions(std::move(questions));
  // The busy state also spans OnWizardJobDone, so it still holds while processed files are being
  // deleted.
  Sheet()->SetBusy(true);
  const int result = m_job->Run();
  OnWizardJobDone(result);
  Sheet()->SetBusy(false);
}

void CQuorlixExplWizCallBack::OnWizardJobDone(int result) {
  KelvaskJobRecord& job = WizardJob();
  // Set first, so that a press of the finish button from here on closes the wizard instead of
  // asking whether to stop.
  m_ended = true;
  m_result = result;
  // With a stop on record, a late ShowProgress leaves the count line alone and cannot overwrite
  // the closing text set below.
  if (m_job) m_job->RequestStop();
  Sheet()->SetSheetButtons(SheetButtons::Finish);
  Sheet()->SetFinishButtonText(tr("Done"));
  m_result1054->setText(Text(JobResultTextId(result)));
  SetBold(m_result1054, true);
  // A reason is asked for only if the runner really ran. m_job is null when this method is called
  // without RunJob.
  const std::string reason = m_job && m_job->RanRunner() ? m_job->FailureReason(result) : std::string();
  m_reason->setText(QString::fromStdString(reason));
  m_reason->setVisible(!reason.empty());
  m_email->setEnabled(result == 0);
  m_open->setEnabled(result == 0);
  if (job.m_nOperation == WizardOperation::Extract) {
    // An extract ends here with its last count still shown; the deletion, the closing text and the
    // automatic close below belong to the other operations.
    if (result == 0) WizardShellHooks().open(job.m_strUnZipFolder);
    return;
  }
  // A timer's run starts no program for a person who is not there.
  if (job.m_nOperation == WizardOperation::MakeSfx && m_job && !m_job->WrittenSfx().empty() && !IsScheduledRun())
    WizardShellHooks().start(m_job->WrittenSfx());
  QString closing = Text(121);
  // The source files are touched only after a result of 0 and only if the record asks for it; with
  // another result they all stay.
  if (result == 0 && job.m_bDeleteAfterZip && m_job) {
    const CWizardJob::Undeleted undeleted = m_job->DeleteProcessedFiles();
    // Each kind of file left behind says so; the last one told names its first file.
    const auto tell = [&closing](const std::vector<std::string>& files, const QString& text, const std::string& log) {
      if (files.empty()) return;
      closing = text;
      std::fprintf(stderr, "ParvelWizard: %zu %s\n", files.size(), log.c_str());
    };
    const auto count = [](const std::vector<std::string>& files) { return static_cast<int>(files.size()); };
    const auto first = [](const std::vector<std::string>& files) { return QString::fromStdString(files.front()); };
    // The emptiness test has to stand outside tell: its arguments are evaluated before the call,
    // and front() on an empty vector is undefined. The order matters as well, since each call
    // replaces closing: with two files kept and one failed, stderr gets both lines but the page
    // shows the failure.
    if (!undeleted.kept.empty())
      tell(undeleted.kept,
           tr("%n file(s) kept, as the archive does not hold them as they are, the first: %1", nullptr,
              count(undeleted.kept))
               .arg(first(undeleted.kept)),
           "file(s) kept: the archive does not hold them as they are");
    if (!undeleted.linked.empty())
      tell(undeleted.linked,
           tr("%n file(s) kept, as a link that was kept leads to them, the first: %1", nullptr, count(undeleted.linked))
               .arg(first(undeleted.linked)),
           "file(s) kept: a link that was kept leads to them");
    // This text comes from FirstUndeletedText and not from the front of the list, and an empty one
    // means there is no failure to tell.
    const std::string failed = FirstUndeletedText(undeleted);
    if (!failed.empty())
      tell(undeleted.failed,
           tr("%n file(s) could not be deleted, the first: %1", nullptr, count(undeleted.failed))
               .arg(QString::fromStdString(failed)),
           "zipped file(s) could not be deleted, the first: " + failed);
  }
  m_count1056->setText(closing);
  if (m_autoClose) {
    // Two seconds leave the result readable before the wizard closes by itself.
    CloseLater(2000);
  } else if (job.m_bMonitoring) {
    m_monitor1072->setText(Text(182));
  }
}

void CQuorlixExplWizCallBack::CloseLater(int milliseconds) {
  // With the page as context the timer is dropped if the page is destroyed first, and m_autoClose
  // is read when the time is up, not when the timer is set.
  QTimer::singleShot(milliseconds, this, [this] {
    if (m_autoClose) Sheet()->CloseSheet();
  });
}

bool CQuorlixExplWizCallBack::OnWizardFinish() {
  // True lets the wizard finish, which is right only once the job is over or was never started.
  if (m_ended) return true;
  // Ignores a press in the short time before RunJob has made the job, and repeated presses after a
  // stop was requested.
  if (!m_job || m_job->StopRequested()) return false;
  CWarnMessageBoxOnOff question(149, 109, QStringLiteral("stopWizoper"), this);
  // Events are handled while the question is open, so m_ended is read again: a job that has ended
  // needs no stop.
  if (question.DoModal() != IDOK || m_ended) return false;
  m_job->RequestStop();
  // Done only once the runner has returned: the job is still on the stack below this press.
  Sheet()->EnableFinish(false);
  // Stays visible because ShowProgress no longer writes this line after the request. The count is
  // the one reached when the stop was asked for.
  m_count1056->setText(QString::fromStdString(FormatWizardText(128, m_job->ProcessedCount())) + Text(163));
  return false;
}

void CQuorlixExplWizCallBack::OnEmailZip() {
  const std::string& zip = WizardJob().m_strZipFileName;
  // The archive's full path serves both as the attachment and as the subject.
  WizardShellHooks().mail(zip, zip);
}

void CQuorlixExplWizCallBack::OnOpenZip() { WizardShellHooks().open(WizardJob().m_strZipFileName); }
