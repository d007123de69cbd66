// What every FTP and HTTP transfer reports to the person waiting for it, and the services a transfer
// asks of the program: its progress window, the overwrite question, the warning boxes and the clock
// of its pauses. The program passes the real ones (DefaultTransferServices); tests pass their own.
#pragma once

#include <QString>

#include <functional>
#include <memory>

class QWidget;

// The animations of the progress window: one for a file transfer, one for a connection.
constexpr int kAnimationFileTransfer = 3435;
constexpr int kAnimationConnection = 3436;

// Which transfer a progress window belongs to; it gives the window's caption until the first position.
enum class TransferKind { Login, FtpDownload, FtpUpload, HttpDownload };

class ITransferProgress {
 public:
  virtual ~ITransferProgress() = default;
  virtual void SetTitle(const QString& title) = 0;
  // Line 1 and line 2; pause waits 200 ms afterwards, so that a phase can be read.
  virtual void SetStatusLine(const QString& text, bool pause = false) = 0;
  virtual void SetDetailLine(const QString& text, bool pause = false) = 0;
  virtual void SetSpeedLine(const QString& text) = 0;
  // The range becomes 0..maximum; a maximum of 0 shows no progress.
  virtual void SetRange(qint64 maximum) = 0;
  // Dispatches the waiting events first (so Cancel can be clicked), then moves the bar.
  virtual void SetPos(qint64 value) = 0;
  // Dispatches the waiting events without moving anything.
  virtual void Pump() = 0;
};

// The percent a position shows, or -1 when nothing is shown (a maximum of 0). Anything other than
// exactly 100 is taken modulo 100, so a position past the end starts over.
int TransferPercent(qint64 value, qint64 minimum, qint64 maximum);

// One warning box of the transfers (see CWarnMessageBoxOnOff).
struct TransferBox {
  int headlineId = 0;
  int messageId = 0;
  QString valueName;
  QString messageArgument;
  int numberArgument = -1;
  bool locked = false;
  int iconKind = 0;
  int detailId = 0;
  QString detailArgument;
  QWidget* parent = nullptr;
};

// The answers of the overwrite question: Yes, All, No, Cancel (Rename answers Yes with a new name).
constexpr int kAnswerYes = 6;
constexpr int kAnswerAll = 5;
constexpr int kAnswerNo = 7;
constexpr int kAnswerCancel = 2;

struct TransferServices {
  // The progress window bound to the cancel flag; null when it cannot be made.
  std::function<std::unique_ptr<ITransferProgress>(QWidget* owner, TransferKind kind, int animation, bool* cancel)>
      makeProgress;
  // Asks before the file at path is replaced; newName gets the typed name of a Rename.
  std::function<int(const QString& path, QString* newName)> askOverwrite;
  std::function<void(const TransferBox& box)> showBox;
  // Waits while the program stays alive; stops early when *cancel (if given) becomes true.
  std::function<void(int milliseconds, const bool* cancel)> pause;
  // Milliseconds of a steady clock.
  std::function<qint64()> now;
  // Asks for a folder, starting at start; empty when none was chosen.
  std::function<QString(QWidget* owner, const QString& start)> chooseFolder;
  // The port of the FTP entries: 21 in the program, a test server's in tests.
  int ftpPort = 21;
};

// The program's own: the progress window, the question dialog, the warning box, an event-pumping pause.
TransferServices DefaultTransferServices();
