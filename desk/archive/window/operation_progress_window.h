// The progress window of one archive operation, for as long as the operation's bracket is open: it is
// published where the operations' callback finds it, shows the frame's status texts and asks for
// passwords with the frame's options, and the wait cursor shows meanwhile. All of it goes with it.
#pragma once

#include <QPointer>

#include "common/ui/progress/operation_progress_adapter.h"
#include "common/operation/operation_bracket.h"

class COperationProgressDlg;
class IMainFrameServices;
class QWidget;

class COperationProgressWindow : public COperationBracket::Display {
 public:
  // frame: null without a main frame. watcher: sees every report while the window is open.
  COperationProgressWindow(QWidget* parent, IMainFrameServices* frame, operation_progress::ReportWatcher watcher);
  ~COperationProgressWindow() override;

 private:
  QPointer<COperationProgressDlg> m_dialog;
};
