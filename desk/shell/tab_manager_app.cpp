/*
 * Connects the start sequence to the main window. InitInstance passes this object to
 * RunStartSequence as its services, and most of the service methods hand the call on to m_frame.
 * Those methods use m_frame unchecked, so CreateMainFrame must run first, as the sequence does.
 * Requests from another instance arrive later through OnAnotherInstance.
 */
#include "desk/shell/tab_manager_app.h"

#include <QMessageBox>

#include "common/ui/string_table.h"
#include "common/ui/warn_message_box.h"
#include "desk/shell/desk_texts.h"
#include "desk/shell/main_frame.h"

CTabManagerApp::CTabManagerApp(std::string programPath) : m_install(std::move(programPath)) {}

CTabManagerApp::~CTabManagerApp() = default;

int CTabManagerApp::InitInstance(const StartRequest& request) {
  const int result = RunStartSequence(request, m_install, *this);
  // A start without an archive greets the user with the start page.
  if (result && m_frame && request.kind == StartRequest::kPlainStart) m_frame->OpenStartPage();
  return result;
}

void CTabManagerApp::OnAnotherInstance(const parvel_instance::Request& request) {
  // Such a request can come before the window exists; it is then dropped.
  if (!m_frame) return;
  if (request.kind == parvel_instance::Request::kOpenPath) {
    m_frame->Options()->SetLastOpenedArchive(request.path.toStdString().c_str());
    m_frame->OpenArchive(request.path, nullptr, true);
    return;
  }
  if (request.kind == parvel_instance::Request::kZipPath) {
    m_frame->ZipIntoNewArchive(request.path.toStdString());
    return;
  }
  // showNormal would also shrink a maximized window, so it is called only for one that is
  // minimized or hidden.
  if (m_frame->isMinimized() || m_frame->isHidden()) m_frame->showNormal();
  m_frame->raise();
  m_frame->activateWindow();
}

bool CTabManagerApp::CreateMainFrame() {
  // m_frame is set before Create runs, so it is not null even when Create fails; the return value
  // tells the two apart.
  m_frame = std::make_unique<CMainFrame>();
  return m_frame->Create();
}

bool CTabManagerApp::IsFirstRun() { return m_frame->IsFirstRun(); }

void CTabManagerApp::CentreMainWindow() { m_frame->CentreOnScreen(); }

void CTabManagerApp::RestorePlacementAndShow() { m_frame->RestorePlacementAndShow(); }

void CTabManagerApp::ShowEngineFatalError() {
  // The box has no parent window, so it does not depend on the state of the frame.
  QMessageBox::critical(nullptr, CStringTable::Load(desk_text::FatalErrorCaption),
                        CStringTable::Load(desk_text::EngineExportsMissing));
}

int CTabManagerApp::ShowInstallFilesMissing(const std::string& programFolder) {
  CWarnMessageBoxOnOff box(desk_text::InstallFilesMissingHeadline, desk_text::InstallFilesMissingMessage,
                           "InstallFilesMissing", m_frame.get(), QString::fromStdString(programFolder), -1, false, 1);
  // RunStartSequence compares this result with 1 and ends the start on any other answer.
  return box.DoModal();
}

void CTabManagerApp::UseEngine(IArchiveEngine* engine) { m_frame->SetEngine(engine); }

void CTabManagerApp::ShowTipOfTheDay() { m_frame->ShowTipOfTheDay(true); }

void CTabManagerApp::CheckFirstRun() { m_frame->CheckFirstRun(); }

void CTabManagerApp::RunStartUpDialog(int mode) { m_frame->RunStartUpDialog(mode); }

void CTabManagerApp::StartSampleArchiveTimer(int milliseconds) { m_frame->StartSampleArchiveTimer(milliseconds); }

void CTabManagerApp::SetLastOpenedArchive(const std::string& path) {
  m_frame->Options()->SetLastOpenedArchive(path.c_str());
}

void CTabManagerApp::ZipIntoNewArchive(const std::string& item) { m_frame->ZipIntoNewArchive(item); }

int CTabManagerApp::OpenArchive(const std::string& path) {
  return m_frame->OpenArchive(QString::fromStdString(path), nullptr, true);
}
