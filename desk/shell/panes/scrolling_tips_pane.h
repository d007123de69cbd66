// The hints and tips pane: the tips scroll slowly upwards in a control of their own, one after
// another, with links to pause, to go on, to the help file and to the maker's site.
#pragma once

#include <QColor>
#include <QString>
#include <QTimer>
#include <QWidget>

#include "desk/shell/panes/pane_view.h"
#include "desk/shell/panes/scrolling_text_state.h"
#include "desk/shell/panes/scrolling_tips_list.h"

class QLabel;

// Scrolls one text upwards; tells scrolledOut when the text has left the top.
class CScrollingTextCtrl : public QWidget {
  Q_OBJECT
 public:
  explicit CScrollingTextCtrl(QWidget* parent = nullptr);

  void SetText(const QString& text);
  QString Text() const { return m_text; }
  void SetTextFont(const QString& face, int pointSize, int weight);
  void SetScrolling(bool scrolling) { m_state.SetScrolling(scrolling); }
  void SetRepeat(bool repeat);
  void SetTextColour(const QColor& colour);
  void SetBackgroundColour(const QColor& colour);
  void SetScrollInterval(int milliseconds);
  void SetPauseTime(int milliseconds) { m_state.SetPauseTime(milliseconds); }

  // What the scroll timer and the pause timer do when they fire.
  void OnTimer(bool pauseTimer);
  const CScrollingTextState& State() const { return m_state; }

 signals:
  void scrolledOut();

 protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void wheelEvent(QWheelEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;

 private:
  void Measure();
  void Scroll(CScrollingTextState::ScrollCode code);
  void Apply(const CScrollingTextState::Step& step);

  CScrollingTextState m_state;
  QString m_text;
  QColor m_background = Qt::black;
  QColor m_textColour = Qt::white;
  QTimer m_scrollTimer;
  QTimer m_pauseTimer;
  int m_contentHeight = 0;
  bool m_measured = false;
};

// What a link of the pane does, by its target.
enum class TipsLinkAction { kNothing, kPause, kNextTip, kHelp, kOpen };
TipsLinkAction TipsLinkActionFor(const QString& target);

class CScrollingTipInfoDockingView : public QWidget {
  Q_OBJECT
 public:
  explicit CScrollingTipInfoDockingView(QString tipsFile, QWidget* parent = nullptr);

  // Sets the pane up the first time; later calls do nothing.
  void OnInitialUpdate();
  void LoadTips();
  void ShowNextTip();
  void Pause() { m_text->SetScrolling(false); }
  void NextTip() { m_text->SetScrolling(true); }
  void OnLink(const QString& target);

  CScrollingTextCtrl* TextCtrl() const { return m_text; }
  const CScrollingTipsList& Tips() const { return m_tips; }

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  QLabel* MakeLink(const QString& text, const QString& target, bool underlined);

  QString m_tipsFile;
  CScrollingTextCtrl* m_text;
  CScrollingTipsList m_tips;
  bool m_initialised = false;
};

class CTipsPaneHost : public CPaneView {
  Q_OBJECT
 public:
  explicit CTipsPaneHost(QString tipsFile, QWidget* parent = nullptr)
      : CPaneView(parent), m_tipsFile(std::move(tipsFile)) {}
  CScrollingTipInfoDockingView* View() const { return m_view; }

 protected:
  QWidget* CreateContent() override;

 private:
  QString m_tipsFile;
  CScrollingTipInfoDockingView* m_view = nullptr;
};
