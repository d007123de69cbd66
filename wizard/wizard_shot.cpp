// parvel_wizard_shot PAGE PNG [ARCHIVE]: renders the wizard on one page offscreen (welcome, pick-zip,
// pick-folder, extra, sfx, progress, scheduler, password, other-password).
#include <QApplication>
#include <QImage>
#include <QTimer>

#include <cstdio>
#include <cstring>

#include "wizard/job_record.h"
#include "common/ui/dialogs/password_prompt_dlg.h"
#include "common/ui/dialogs/warn_message_box.h"
#include "wizard/progress_page.h"
#include "wizard/scheduler_page.h"
#include "wizard/wizard_app.h"
#include "wizard/wizard_flow.h"
#include "wizard/wizard_sheet.h"

namespace {

struct Shot {
  const char* name;
  int operation;
  int page;
};
constexpr Shot kShots[] = {{"welcome", WizardOperation::NewZip, WizardPage::Welcome},
                           {"pick-zip", WizardOperation::Extract, WizardPage::PickZip},
                           {"pick-folder", WizardOperation::Extract, WizardPage::PickUnZipFolder},
                           {"extra", WizardOperation::NewZip, WizardPage::ExtraParameters},
                           {"sfx", WizardOperation::MakeSfx, WizardPage::SfxParameters},
                           {"progress", WizardOperation::Extract, WizardPage::Progress},
                           {"scheduler", WizardOperation::NewZip, WizardPage::Scheduler}};

int Save(QWidget& widget, const char* png) {
  widget.show();
  QCoreApplication::processEvents();
  return widget.grab().toImage().save(QString::fromLocal8Bit(png)) ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: parvel_wizard_shot PAGE PNG [ARCHIVE]\n");
    return 2;
  }
  QApplication application(argc, argv);
  InitialiseWizardProgram();
  if (std::strcmp(argv[1], "password") == 0) {
    CParvelPasswordCallback prompt;
    return Save(prompt, argv[2]);
  }
  if (std::strcmp(argv[1], "other-password") == 0)
    return Save(*NewOtherPasswordQuestion(argc > 3 ? argv[3] : "/home/user/Reports 2026.zip", nullptr), argv[2]);
  for (const Shot& shot : kShots) {
    if (std::strcmp(argv[1], shot.name) != 0) continue;
    WizardCommandLine line;
    line.operation = shot.operation;
    if (argc > 3) line.archive = argv[3];
    CWizardApp wizard;
    if (!wizard.Build(line)) return 1;
    // Nothing is opened or started from a picture.
    WizardShellHooks().open = [](const std::string&) { return true; };
    WizardShellHooks().start = [](const std::string&) { return true; };
    CMyResizePropSheet& sheet = *wizard.Sheet();
    sheet.show();
    QCoreApplication::processEvents();
    WizardJob().m_strFilesList = {"/home/user/report.txt", "/home/user/pictures/*.*"};
    // No page leads to the scheduler page: it joins the sheet for its picture only.
    if (shot.page == WizardPage::Scheduler) sheet.AddPage(wizard.Scheduler());
    sheet.SetActivePage(shot.page);
    for (int i = 0; i < 20; ++i) QCoreApplication::processEvents();
    return Save(sheet, argv[2]);
  }
  std::fprintf(stderr, "unknown page %s\n", argv[1]);
  return 2;
}
