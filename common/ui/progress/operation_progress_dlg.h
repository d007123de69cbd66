// The modeless progress window of an archive operation: two bars, their texts and Stop. Its
// OnOperationCallback answers every report of the operation and of the self-extractor builder, asks
// the questions they carry, and keeps the program alive by processing events after each report.
// While shown it is application-modal, so no other window takes input and no second command can start
// inside the running one; Stop, Escape and closing only raise the cancel flag, which the operation
// reads at its next report, so the window never goes away under its own callback.
//
// An operation may instead ask the window to show itself only once the work has run for a while: a
// short one (listing a folder's archive) ends without the window ever covering what it works for.
// Until it shows, a report turns the event loop without user input, so nothing can start meanwhile.
#pragma once

#include <QString>
#include <chrono>
#include <cstdint>
#include <functional>
#include <string>

#include "common/ui/progress/operation_progress_model.h"
#include "common/ui/widgets/gradient_dialog.h"

class CImageButton;
class COptionsStore;
class CTransparentStatic;
class QProgressBar;

class COperationProgressDlg : public CParvelOstrelGradientDlg {
  Q_OBJECT
 public:
  explicit COperationProgressDlg(QWidget* parent = nullptr);

  using Clock = std::function<std::chrono::steady_clock::time_point()>;
  static constexpr std::chrono::milliseconds kShowDelay{500};

  // Clears the cancel flag and sets both bars to 0 of 100.
  void ResetProgress();
  // Shows the window, raised and active, at the first report once the delay has passed from now.
  void ShowWhenLong(std::chrono::milliseconds delay = kShowDelay);
  // The clock the delay is measured by (the steady clock unless a test gives its own).
  void SetClock(Clock clock) { m_clock = std::move(clock); }

  std::int32_t OnOperationCallback(std::uint32_t code, const char* text, std::int32_t value, void* record,
                                   void* context, std::int32_t* firstNumber, std::int32_t* secondNumber,
                                   std::string* firstOutput, std::string* secondOutput, std::int32_t* answer);

  // Asks for a password (true with *password on OK). Without one, password requests go unanswered.
  void SetPasswordPrompt(std::function<bool(std::string* password)> prompt) { m_passwordPrompt = std::move(prompt); }
  // Password requests go to the encryption dialog, opened on the options (its session password) with
  // only the password to type. The password goes nowhere but the report's text output.
  void UseEncryptionDialog(COptionsStore* options);
  // The edition label beside the web link ("Parvel Quendar v10" unless a program names its own).
  void SetEditionText(const QString& text);
  // Receives the whole item text of each item report (the main window's status bar).
  void SetStatusSink(std::function<void(const std::string&)> sink) { m_statusSink = std::move(sink); }

  std::int32_t CancelFlag() const { return m_cancel; }
  // The file bar and the total bar, for callers that drive them between reports.
  QProgressBar* ItemBar() const { return m_itemBar; }
  QProgressBar* TotalBar() const { return m_totalBar; }
  const QString& NewName() const { return m_newName; }
  const ProgressDisplay& Display() const { return m_model.Display(); }

 public slots:
  void reject() override;  // Stop

 protected:
  void closeEvent(QCloseEvent* event) override;

 private:
  void Show();
  void ShowIfDue();
  // What a question opens over: this window once shown, else the window it stands for, so a box asked
  // before the progress shows does not open in a corner of the screen.
  QWidget* QuestionOwner();
  void Ask(const ProgressStep& step, std::string* firstOutput, std::int32_t* answer);
  void Warn(const ProgressStep& step);

  COperationProgressModel m_model;
  std::int32_t m_cancel = 0;
  QString m_newName;
  std::function<bool(std::string*)> m_passwordPrompt;
  std::function<void(const std::string&)> m_statusSink;
  Clock m_clock = [] { return std::chrono::steady_clock::now(); };
  bool m_showPending = false;
  std::chrono::steady_clock::time_point m_showAt;
  CTransparentStatic* m_edition;
  CTransparentStatic* m_itemStatus;
  CTransparentStatic* m_itemPercent;
  CTransparentStatic* m_overallStatus;
  CTransparentStatic* m_totalPercent;
  QProgressBar* m_itemBar;
  QProgressBar* m_totalBar;
  CImageButton* m_stop;
};
