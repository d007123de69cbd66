/*
 * Builds the wizard around the one job record that WizardJob() returns, and shows it.
 * InitialiseWizardProgram must have run first, since Build makes the pages. Build resets the
 * record, copies the command line into it and makes every page, whichever kind of run it is. It
 * then adds either the interactive pages or, once LoadTask has succeeded, the progress page alone.
 * Run only shows the sheet that Build left.
 */
#include "wizard/wizard_app.h"

#include <QAction>

#include <cstdio>

#include "common/ui/dialogs/about_box.h"
#include "common/ui/widgets/string_table.h"
#include "common/utility/utility_kit_paths.h"
#include "platform/ui/settings_store.h"
#include "wizard/extra_parameters_page.h"
#include "wizard/job_record.h"
#include "wizard/pick_unzip_folder_page.h"
#include "wizard/pick_zip_page.h"
#include "wizard/progress_page.h"
#include "wizard/scheduler_page.h"
#include "wizard/scheduled_run.h"
#include "wizard/sfx_params_page.h"
#include "wizard/welcome_page.h"
#include "wizard/wizard_settings.h"
#include "wizard/wizard_sheet.h"
#include "wizard/wizard_texts.h"

namespace {
const char* kHelpTopic = "explorer tools and_modules.html#explorer_wizard_details";
}

void InitialiseWizardProgram() {
  parvel_ui::SetProgramKey(kWizardProgramKey);
  ForEachWizardText([](int id, const char* text) { CStringTable::Add({{id, text}}); });
}

CWizardApp::CWizardApp() = default;

// Popping from the back gives the reverse of construction order, which a vector's own destructor
// does not promise: the SFX page, made last, goes first.
CWizardApp::~CWizardApp() {
  while (!m_pages.empty()) m_pages.pop_back();
}

bool CWizardApp::Build(const WizardCommandLine& line) {
  KelvaskJobRecord& job = WizardJob();
  job.Reset();
  job.m_nOperation = line.operation;
  if (!line.archive.empty()) job.m_strCmdLineArchive = line.archive;
  job.m_strCmdLineTaskFile = line.taskFile;
  // Has to precede the IsScheduledRun() tests here and further down, which choose between saved
  // choices and a task file.
  SetScheduledRun(job.m_nOperation == WizardOperation::Scheduled);
  // The pages' last choices are for the person at the pages: a saved job does what its file says.
  if (!IsScheduledRun()) LoadWizardJobSettings();

  m_sheet = std::make_unique<CMyResizePropSheet>(QStringLiteral("Welcome to %1").arg(QString::fromLatin1(kWizardTitle)),
                                                 QString::fromLatin1(kWizardSheetSection), 0);
  m_sheet->SetBannerFont(QStringLiteral("Arial"), 24, 700, true, false);
  const QString helpFile = QString::fromStdString(CUtilityKit::GetModulePath(nullptr, "QuorlixWizardHlp.CHM"));
  m_sheet->SetHelpFile(helpFile);
  // No system menu to carry the About command here: the sheet's context menu has it.
  auto* about = new QAction(QStringLiteral("&About %1...").arg(QString::fromLatin1(kWizardTitle)), m_sheet.get());
  about->setObjectName(QStringLiteral("about"));
  // The action is a child of the sheet, which this object owns, so the captured this outlives the
  // connection. The help path is captured by value because the local is gone when Build returns.
  QObject::connect(about, &QAction::triggered, m_sheet.get(), [this, helpFile] {
    CAboutBoxGenericModule box(QString::fromLatin1(kWizardTitle), helpFile, m_sheet.get(), true);
    box.DoModal();
  });
  m_sheet->addAction(about);
  m_sheet->setContextMenuPolicy(Qt::ActionsContextMenu);

  // The pick pages and the welcome page read their settings as they are made.
  m_pickZip = new CPickZipFileName(job.m_strCmdLineArchive);
  m_pickFolder = new CPickUnZipFolderName;
  m_extra = new CSetExtraParametersPg;
  m_welcome = new CWizardWelcomePg(m_sheet.get());
  m_progress = new CQuorlixExplWizCallBack;
  m_scheduler = new CQuorlixExplorerKelvaskSchedulerPage;
  m_sfx = new CQuorlixOstrelSFXParamsPg;
  // This order is the one the destructor undoes, and is not the order the sheet shows. The
  // scheduler page is in the list so that it is freed too.
  for (CMyResizePropPage* page : std::initializer_list<CMyResizePropPage*>{m_pickZip, m_pickFolder, m_extra, m_welcome,
                                                                           m_progress, m_scheduler, m_sfx}) {
    page->SetHelpTopic(QString::fromLatin1(kHelpTopic));
    m_pages.emplace_back(page);
  }

  if (!IsScheduledRun()) {
    // Without an operation, NextPage would lead from the welcome page to the pick-ZIP page and
    // then stay there.
    if (job.m_nOperation == WizardOperation::None) job.m_nOperation = WizardOperation::NewZip;
    for (CMyResizePropPage* page :
         std::initializer_list<CMyResizePropPage*>{m_welcome, m_pickZip, m_pickFolder, m_extra, m_sfx, m_progress})
      m_sheet->AddPage(page);
    m_sheet->SetBannerText(QStringLiteral("Quorlix Ostrel"));
    return true;
  }
  if (!LoadTask(job.m_strCmdLineTaskFile)) {
    if (m_startMessage == kTaskExpired) {
      std::fprintf(stderr, "ParvelWizard: the task's last day has passed: nothing was run\n");
      return false;
    }
    // A timer's run waits on nobody, display or not (a box would hold its unit forever): the
    // reason goes to the journal.
    std::fprintf(stderr, "ParvelWizard: %s\n", WizardText(m_startMessage));
    return false;
  }
  m_sheet->AddPage(m_progress);
  return true;
}

// Zero means loaded; any other number stays in m_startMessage for Build to report. An empty path
// gives 103 without a read, so Build prints text 103 and returns false.
bool CWizardApp::LoadTask(const std::string& taskFile) {
  if (taskFile.empty()) {
    m_startMessage = 103;
  } else {
    m_startMessage = ReadScheduledTask(taskFile, &WizardJob());
  }
  return m_startMessage == 0;
}

// Returns 0 if Build was never called. After a failed Build the sheet exists but has no pages, so
// check Build's result before calling this.
int CWizardApp::Run() { return m_sheet ? m_sheet->DoModal() : 0; }
