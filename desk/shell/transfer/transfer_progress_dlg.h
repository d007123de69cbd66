// The progress window of every FTP and HTTP transfer: two status lines, a speed line, the looping
// animation, a bar whose percent also stands in the caption ("45% Receiving ..."), and Cancel, which
// only raises the cancel flag. While shown it is application-modal: no second transfer or archive
// command can start inside the running one, and closing it counts as Cancel, so it never goes away
// under the transfer that reports to it.
#pragma once

#include <QString>

#include "common/ui/widgets/gradient_dialog.h"
#include "desk/shell/transfer/transfer_progress.h"

class CImageButton;
class CTransferAnimation;
class CTransparentStatic;
class QGroupBox;
class QProgressBar;

class CTransferProgressDlg : public CParvelOstrelGradientDlg, public ITransferProgress {
  Q_OBJECT
 public:
  // pause waits with the events running (see TransferServices::pause); null waits as the program does.
  CTransferProgressDlg(TransferKind kind, int animationId, std::function<void(int, const bool*)> pause = {});
  ~CTransferProgressDlg() override;

  // Shows the window owned by owner (or none), bound to the cancel flag; false when it cannot.
  bool Create(QWidget* owner, bool* cancel);

  void SetTitle(const QString& title) override { m_title = title; }
  void SetStatusLine(const QString& text, bool pause = false) override;
  void SetDetailLine(const QString& text, bool pause = false) override;
  void SetSpeedLine(const QString& text) override;
  void SetRange(qint64 maximum) override;
  void SetPos(qint64 value) override;
  void Pump() override;

  QString StatusLine() const;
  QString DetailLine() const;
  QString SpeedLine() const;
  int BarValue() const;
  bool AnimationPlaying() const;

 public slots:
  void reject() override;  // Cancel and Escape

 protected:
  void closeEvent(QCloseEvent* event) override;

 private:
  void Wait(int milliseconds);

  bool* m_cancel = nullptr;
  qint64 m_minimum = 0;
  qint64 m_maximum = 100;
  QString m_title;
  std::function<void(int, const bool*)> m_pause;
  CTransferAnimation* m_animation;
  QGroupBox* m_group;
  CTransparentStatic* m_status;
  CTransparentStatic* m_detail;
  CTransparentStatic* m_speed;
  QProgressBar* m_bar;
  CImageButton* m_cancelButton;
};
