/*
 * Stands in for the transfer services in tests, without windows, waits or questions to a person.
 * Services returns callbacks that write into this RecordedTransfer, and the progress windows they
 * make write into the same record, so a test can read afterwards what was shown. The record must
 * stay alive and at the same address while the services or their windows are in use, because both
 * refer back to it.
 */
#include "desk/shell/transfer/testing/recording_transfer.h"

#include <memory>

namespace {

class RecordingProgress : public ITransferProgress {
 public:
  RecordingProgress(RecordedTransfer& record, bool* cancel) : m_record(record), m_cancel(cancel) {}
  void SetTitle(const QString& title) override { m_record.titles << title; }
  void SetStatusLine(const QString& text, bool) override { m_record.statusLines << text; }
  void SetDetailLine(const QString& text, bool) override { m_record.detailLines << text; }
  void SetSpeedLine(const QString& text) override { m_record.speedLines << text; }
  void SetRange(qint64 maximum) override { m_maximum = maximum; }
  void SetPos(qint64 value) override {
    const int percent = TransferPercent(value, 0, m_maximum);
    // A negative percent is left out of the record, but onPosition still runs for that position.
    if (percent >= 0) m_record.percents.push_back(percent);
    if (m_record.onPosition) m_record.onPosition(value, m_cancel);
  }
  void Pump() override {}

 private:
  RecordedTransfer& m_record;
  bool* m_cancel;
  qint64 m_maximum = 100;
};

}  // namespace

QString RecordedTransfer::Everything() const {
  QStringList all = statusLines + detailLines + speedLines + titles;
  for (const TransferBox& box : boxes) all << box.messageArgument << box.detailArgument;
  return all.join('\n');
}

TransferServices RecordedTransfer::Services() {
  TransferServices services;
  services.makeProgress = [this](QWidget*, TransferKind kind, int, bool* cancel) -> std::unique_ptr<ITransferProgress> {
    if (failWindows) return nullptr;
    windows.push_back(kind);
    // Only the newest window's flag is remembered, and it is not owned: with cancelAtPause set it
    // must still exist when a pause comes.
    m_lastCancel = cancel;
    return std::make_unique<RecordingProgress>(*this, cancel);
  };
  services.askOverwrite = [this](const QString& path, QString* newName) {
    questions.push_back(path);
    if (answers.empty()) return kAnswerCancel;
    // Copied before the erase, which moves the next answer into the front slot.
    const auto [answer, name] = answers.front();
    answers.erase(answers.begin());
    if (newName) *newName = name;
    return answer;
  };
  services.showBox = [this](const TransferBox& box) { boxes.push_back(box); };
  services.pause = [this](int milliseconds, const bool*) {
    clockMs += milliseconds;
    if (cancelAtPause && m_lastCancel) *m_lastCancel = true;
  };
  services.now = [this] {
    // Steps before it reads: from 0 with a step of 250 the readings are 250, 500 and so on.
    clockMs += clockStepMs;
    return clockMs;
  };
  services.chooseFolder = [this](QWidget*, const QString&) { return chosenFolder; };
  // Copied now, so a test sets ftpPort before it calls Services; chosenFolder and the answers are
  // read at each call.
  services.ftpPort = ftpPort;
  return services;
}
