// The program's own transfer services: real windows and an event-pumping pause.
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>

#include "common/ui/dialogs/ask_user_dlg.h"
#include "common/ui/dialogs/utility_kit_shell_ui.h"
#include "common/ui/dialogs/warn_message_box.h"
#include "desk/shell/transfer/transfer_progress.h"
#include "desk/shell/transfer/transfer_progress_dlg.h"
#include "desk/shell/transfer/transfer_texts.h"

namespace {

constexpr int kCancelPollMs = 50;

// Waits in slices of at most 50 ms and looks at the flag between them, so a Cancel ends the pause
// about one slice later at most. A pause of 120 ms runs as roughly 50, 50 and 20. With a null flag
// the full time is waited.
void PauseWithEvents(int milliseconds, const bool* cancel) {
  QElapsedTimer elapsed;
  elapsed.start();
  while (elapsed.elapsed() < milliseconds && !(cancel && *cancel)) {
    QEventLoop loop;
    QTimer::singleShot(std::min<qint64>(kCancelPollMs, milliseconds - elapsed.elapsed()), &loop, &QEventLoop::quit);
    loop.exec();
  }
}

}  // namespace

TransferServices DefaultTransferServices() {
  TransferServices services;
  services.makeProgress = [](QWidget* owner, TransferKind kind, int animation,
                             bool* cancel) -> std::unique_ptr<ITransferProgress> {
    auto window = std::make_unique<CTransferProgressDlg>(kind, animation, PauseWithEvents);
    // On failure the window is destroyed here, and the caller gets null.
    if (!window->Create(owner, cancel)) return nullptr;
    return window;
  };
  services.askOverwrite = [](const QString& path, QString* newName) {
    CParvelAskUsrCallback question(path, nullptr);
    question.DoModal();
    // Written whichever button ended the question, so the answer has to be looked at as well.
    if (newName) *newName = question.GetNewName();
    return question.Answer();
  };
  services.showBox = [](const TransferBox& request) {
    CWarnMessageBoxOnOff box(request.headlineId, request.messageId, request.valueName, request.parent,
                             request.messageArgument, request.numberArgument, request.locked, 1);
    // Zero stands for not given, both here and for the detail text, and leaves the box as
    // constructed.
    if (request.iconKind) box.SetIconKind(request.iconKind);
    if (request.detailId) box.SetDetailText(request.detailId, request.detailArgument);
    box.DoModal();
  };
  services.pause = PauseWithEvents;
  services.now = [] {
    // One clock shared by all callers, started by the first call; only differences between two
    // readings mean anything.
    static QElapsedTimer clock;
    if (!clock.isValid()) clock.start();
    return clock.elapsed();
  };
  services.chooseFolder = [](QWidget* owner, const QString& start) {
    return QString::fromStdString(
        CUtilityKit::BrowseForFolder(owner, transfer_text::BrowseTitle, start.toUtf8().constData()));
  };
  return services;
}
