// Answers the modal dialogs a command opens, in the order they come, from the test's own event loop
// turns: each step acts on the first modal window of its class (a progress window is left alone, it
// is no question).
#pragma once

#include <QApplication>
#include <QPointer>
#include <QTimer>
#include <QWidget>

#include <deque>
#include <functional>

namespace parvel_ui_test {

class ModalScript : public QObject {
 public:
  // ignored: the class name of a modal window that is never a step's (the progress window).
  explicit ModalScript(const char* ignored = "COperationProgressDlg") : ignored_(ignored) {
    connect(&timer_, &QTimer::timeout, this, [this] { Poll(); });
    timer_.start(5);
  }
  template <class Dialog>
  ModalScript& Then(std::function<void(Dialog*)> act) {
    steps_.push_back([act](QWidget* widget) {
      auto* dialog = qobject_cast<Dialog*>(widget);
      if (!dialog) return false;
      act(dialog);
      return true;
    });
    return *this;
  }
  bool Done() const { return steps_.empty(); }

 private:
  void Poll() {
    QWidget* modal = QApplication::activeModalWidget();
    if (!modal || modal == last_.data() || steps_.empty() || modal->inherits(ignored_)) return;
    if (!steps_.front()(modal)) return;
    last_ = modal;
    steps_.pop_front();
  }
  const char* ignored_;
  QTimer timer_;
  std::deque<std::function<bool(QWidget*)>> steps_;
  QPointer<QWidget> last_;
};

}  // namespace parvel_ui_test
