/*
 * Ties the progress dialog and the wait cursor to this object's lifetime: the constructor
 * publishes the dialog to the operations' callback, and the destructor withdraws it before
 * deleting it.
 */
#include "desk/archive/window/operation_progress_window.h"

#include <QApplication>

#include "common/ui/progress/operation_progress_dlg.h"
#include "desk/archive/controller/main_frame_services.h"

COperationProgressWindow::COperationProgressWindow(QWidget* parent, IMainFrameServices* frame,
                                                   operation_progress::ReportWatcher watcher)
    : m_dialog(new COperationProgressDlg(parent)) {
  // Closing must not delete the dialog, as the destructor does that.
  m_dialog->setAttribute(Qt::WA_DeleteOnClose, false);
  if (frame) {
    // The sink holds the bare frame pointer, so the frame must outlive the dialog.
    m_dialog->SetStatusSink([frame](const std::string& text) { frame->ShowStatusText(QString::fromStdString(text)); });
    if (frame->Options()) m_dialog->UseEncryptionDialog(frame->Options());
  }
  m_dialog->ResetProgress();
  m_dialog->ShowWhenLong();
  operation_progress::SetRunningDialog(m_dialog, std::move(watcher));
  QApplication::setOverrideCursor(Qt::WaitCursor);
}

COperationProgressWindow::~COperationProgressWindow() {
  operation_progress::SetRunningDialog(nullptr);
  // Null when the dialog's parent has already deleted it.
  if (m_dialog) {
    m_dialog->hide();
    delete m_dialog.data();
  }
  if (QWidget* grabber = QWidget::mouseGrabber()) grabber->releaseMouse();
  QApplication::restoreOverrideCursor();
}
