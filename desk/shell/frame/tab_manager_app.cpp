/*
 * Carries out the steps of the program's start on the main frame. InitInstance passes this object
 * to RunStartSequence as the services to call back. CreateMainFrame has to come before the steps
 * that go through m_frame. AfterFirstPaint puts off the rest of the start until the window has
 * been painted, and requests from other starts that arrive meanwhile are queued and replayed
 * through OnAnotherInstance.
 */
#include "desk/shell/frame/tab_manager_app.h"

#include <QApplication>
#include <QEvent>
#include <QMessageBox>
#include <QTimer>

#include <utility>

#include "common/ui/dialogs/warn_message_box.h"
#include "common/ui/widgets/string_table.h"
#include "desk/commands/desk_texts.h"
#include "desk/shell/frame/main_frame.h"

CTabManagerApp::CTabManagerApp(std::string programPath) : m_install(std::move(programPath)) {}

CTabManagerApp::~CTabManagerApp() = default;

int CTabManagerApp::InitInstance(const StartRequest& request) { return RunStartSequence(request, m_install, *this); }

// With no main frame yet, the request is dropped. A path to open or to zip goes to the frame, and
// a request of another kind only brings the window to the front.
void CTabManagerApp::OnAnotherInstance(const parvel_instance::Request& request) {
  if (!m_frame) return;
  // Until the rest of the start has run, the engine is not loaded and the start's own archive is not
  // open: a request from another start waits for it.
  if (m_startWaiting) {
    m_heldRequests.push_back(request);
    return;
  }
  if (request.kind == parvel_instance::Request::kOpenPath) {
    m_frame->Options()->SetLastOpenedArchive(request.path.toStdString().c_str());
    m_frame->OpenArchive(request.path, nullptr, true);
    return;
  }
  if (request.kind == parvel_instance::Request::kZipPath) {
    m_frame->ZipIntoNewArchive(request.path.toStdString());
    return;
  }
  // showNormal would also undo a maximized state, so it is called just for a minimized or hidden
  // window.
  if (m_frame->isMinimized() || m_frame->isHidden()) m_frame->showNormal();
  m_frame->raise();
  m_frame->activateWindow();
}

bool CTabManagerApp::CreateMainFrame() {
  // The frame stays in m_frame even when Create reports failure.
  m_frame = std::make_unique<CMainFrame>();
  return m_frame->Create();
}

bool CTabManagerApp::IsFirstRun() { return m_frame->IsFirstRun(); }

void CTabManagerApp::CentreMainWindow() { m_frame->CentreOnScreen(); }

void CTabManagerApp::RestorePlacementAndShow() { m_frame->RestorePlacementAndShow(); }

namespace {

// Waits for the first paint of one window, then runs the rest of the start from the event loop once the
// paint is done. A window that is not painted soon (no screen to show it on) starts the rest anyway.
class FirstPaintWait : public QObject {
 public:
  // The window is the parent, so its destruction also removes this object and its timer. The
  // filter sits on the application because the first paint may go to a child widget, whose events
  // a filter on the window would not see.
  FirstPaintWait(QWidget* window, std::function<void()> rest)
      : QObject(window), window_(window), rest_(std::move(rest)) {
    qApp->installEventFilter(this);
    auto* longest = new QTimer(this);
    longest->setObjectName(CTabManagerApp::kLongestWaitTimer);
    longest->setSingleShot(true);
    connect(longest, &QTimer::timeout, this, [this] { Run(); });
    longest->start(kLongestWaitMs);
  }

  bool eventFilter(QObject* watched, QEvent* event) override {
    // The application's filter sees events of objects that are not widgets too, so the type is
    // checked before the cast. Comparing window() accepts a paint of the window itself or of a
    // widget inside it.
    if (event->type() == QEvent::Paint && watched->isWidgetType() &&
        static_cast<QWidget*>(watched)->window() == window_) {
      qApp->removeEventFilter(this);
      // A filter runs before the event is delivered. The zero timer lets this paint finish first.
      QTimer::singleShot(0, this, [this] { Run(); });
    }
    return QObject::eventFilter(watched, event);
  }

 private:
  static constexpr int kLongestWaitMs = 1000;

  // Both timers can get here. If the rest opens a modal box that stays up for three seconds, the
  // 1000 ms timer fires inside that box's event loop, finds rest_ empty and returns.
  void Run() {
    if (!rest_) return;
    qApp->removeEventFilter(this);
    // The function is moved out and the member cleared before the call, since a moved-from
    // std::function is not guaranteed to be empty.
    const std::function<void()> rest = std::move(rest_);
    rest_ = nullptr;
    rest();
    deleteLater();
  }

  QWidget* window_;
  std::function<void()> rest_;
};

}  // namespace

void CTabManagerApp::AfterFirstPaint(std::function<void()> rest) {
  m_startWaiting = true;
  // No pointer is kept: the waiting object belongs to the window and deletes itself after it has
  // run the rest.
  new FirstPaintWait(m_frame.get(), [this, rest = std::move(rest)] {
    rest();
    // The flag is cleared only after the rest returns, so requests arriving while one of its boxes
    // is open are held as well.
    m_startWaiting = false;
    // From the event loop, so a start that ended the program opens nothing more.
    QTimer::singleShot(0, m_frame.get(), [this] {
      // The exchange empties the member first, so the loop walks a list of its own, whatever the
      // replayed calls do.
      for (const parvel_instance::Request& held : std::exchange(m_heldRequests, {})) OnAnotherInstance(held);
    });
  });
}

// This tells the event loop to return 0 and does not end the process here, so the calling code
// still runs to its end.
void CTabManagerApp::EndStart() { QCoreApplication::exit(0); }

void CTabManagerApp::OpenStartPage() { m_frame->OpenStartPage(); }

void CTabManagerApp::ShowEngineFatalError() {
  QMessageBox::critical(nullptr, CStringTable::Load(desk_text::FatalErrorCaption),
                        CStringTable::Load(desk_text::EngineExportsMissing));
}

int CTabManagerApp::ShowInstallFilesMissing(const std::string& programFolder) {
  CWarnMessageBoxOnOff box(desk_text::InstallFilesMissingHeadline, desk_text::InstallFilesMissingMessage,
                           "InstallFilesMissing", m_frame.get(), QString::fromStdString(programFolder), -1, false, 1);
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
