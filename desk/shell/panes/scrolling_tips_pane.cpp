/*
 * Draws a text that creeps upwards and feeds it one tip after another. The scroll timer and the
 * pause timer both end in OnTimer, which asks CScrollingTextState for a step; Apply turns that
 * step into a repaint, a running pause timer or the scrolledOut signal. The pane answers the
 * signal by setting the next tip's text. Keys and the wheel go through Scroll to the same Apply.
 * Nothing moves by itself until SetScrollInterval starts the scroll timer, which OnInitialUpdate
 * does for the pane.
 */
#include "desk/shell/panes/scrolling_tips_pane.h"

#include <QFileInfo>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QWheelEvent>

#include "common/utility/maker_links.h"
#include "common/ui/widgets/help_topics.h"
#include "common/ui/widgets/string_table.h"
#include "desk/commands/desk_texts.h"
#include "platform/ui/html_view.h"
#include "platform/ui/theme_icons.h"

namespace {

// Measure and paintEvent must use the same flags, or the measured height would not fit the wrapped
// text that is drawn.
constexpr int kTextFlags = Qt::TextWordWrap | Qt::TextExpandTabs;
const QString kPauseTarget = QStringLiteral("Pause Scrolling");
const QString kNextTipTarget = QStringLiteral("Resume/Scroll Next Tip");
const QString kMoreTarget = QStringLiteral("More On Tips And Hints");
const char* const kProductTitle = "Parvel Quendar v10";

// Red is the low byte and blue the third: 0xFFFFEC becomes red 236, green 255, blue 255.
QColor FromColorRef(unsigned value) { return QColor(value & 0xFF, (value >> 8) & 0xFF, (value >> 16) & 0xFF); }

}  // namespace

CScrollingTextCtrl::CScrollingTextCtrl(QWidget* parent) : QWidget(parent) {
  // paintEvent fills the whole rectangle itself, so Qt need not erase it first.
  setAttribute(Qt::WA_OpaquePaintEvent);
  setFocusPolicy(Qt::StrongFocus);
  m_pauseTimer.setSingleShot(true);
  connect(&m_scrollTimer, &QTimer::timeout, this, [this] { OnTimer(false); });
  connect(&m_pauseTimer, &QTimer::timeout, this, [this] { OnTimer(true); });
}

void CScrollingTextCtrl::SetText(const QString& text) {
  m_text = text;
  // The new height is worked out at the next tick, scroll or paint. The offset stays as it is, so
  // a text set in mid-scroll appears where the old one stood.
  m_measured = false;
  update();
}

void CScrollingTextCtrl::SetTextFont(const QString& face, int pointSize, int weight) {
  QFont font(face.left(32), pointSize);
  font.setWeight(static_cast<QFont::Weight>(std::clamp(weight, 100, 900)));
  font.setStyleHint(QFont::SansSerif);
  setFont(font);
  m_measured = false;
  update();
}

void CScrollingTextCtrl::SetRepeat(bool repeat) {
  m_state.SetRepeat(repeat);
  update();
}

void CScrollingTextCtrl::SetTextColour(const QColor& colour) {
  m_textColour = colour;
  update();
}

void CScrollingTextCtrl::SetBackgroundColour(const QColor& colour) {
  m_background = colour;
  update();
}

void CScrollingTextCtrl::SetScrollInterval(int milliseconds) {
  m_state.SetScrollInterval(milliseconds);
  // The timer takes the interval from the state, not the argument, because the state replaces a
  // negative one by 80.
  m_scrollTimer.start(m_state.ScrollInterval());
}

void CScrollingTextCtrl::Measure() {
  if (m_measured) return;
  // The width leaves out one pixel on each side, as paintEvent does, and stays at least 1 in a
  // very narrow control. The large height only gives the wrapped text room to grow.
  const QRect text = fontMetrics().boundingRect(QRect(1, 0, std::max(1, width() - 2), 100000), kTextFlags, m_text);
  // The 3 extra pixels are the gaps paintEvent leaves around each copy of the text.
  m_contentHeight = 3 + text.height();
  m_state.SetSize(height(), m_contentHeight);
  m_measured = true;
}

void CScrollingTextCtrl::Apply(const CScrollingTextState::Step& step) {
  // Starting a timer that already runs restarts it, so each key or wheel request gives the reader
  // the full pause again.
  if (step.startPause) m_pauseTimer.start(m_state.PauseTime());
  update();
  // Comes last because the slot may set another text at once; by then the state has already moved
  // the offset to its new start.
  if (step.scrolledOut) emit scrolledOut();
}

void CScrollingTextCtrl::OnTimer(bool pauseTimer) {
  Measure();
  // When the timer itself fired it has stopped already; a direct call of OnTimer(true) may find it
  // still running.
  if (pauseTimer) m_pauseTimer.stop();
  Apply(m_state.Tick(pauseTimer));
}

void CScrollingTextCtrl::Scroll(CScrollingTextState::ScrollCode code) {
  Measure();
  Apply(m_state.Scroll(code));
}

void CScrollingTextCtrl::resizeEvent(QResizeEvent* event) {
  // The width decides the line breaks and the state holds the height, so both need measuring
  // again.
  m_measured = false;
  QWidget::resizeEvent(event);
}

void CScrollingTextCtrl::paintEvent(QPaintEvent*) {
  Measure();
  QPainter painter(this);
  painter.fillRect(rect(), m_background);
  painter.setPen(m_textColour);
  const int textHeight = m_contentHeight - 3;
  // With a text height of 40 and offset 0 the copies start at 2 and 45, which is 43 apart, the
  // content height. At offset -43 the second copy stands at 2; the next tick sets the offset back
  // to 0 and the first copy is drawn at 2, so a repeating text does not jump.
  int y = m_state.Offset() + 1;
  do {
    y += 1;
    painter.drawText(QRect(1, y, width() - 2, std::max(textHeight, height())), kTextFlags, m_text);
    y += textHeight + 2;
  } while (y < height() && m_state.Repeats());
}

void CScrollingTextCtrl::keyPressEvent(QKeyEvent* event) {
  switch (event->key()) {
    case Qt::Key_PageUp:
      Scroll(CScrollingTextState::kPageUp);
      break;
    case Qt::Key_PageDown:
      Scroll(CScrollingTextState::kPageDown);
      break;
    case Qt::Key_Up:
      Scroll(CScrollingTextState::kLineUp);
      break;
    case Qt::Key_Down:
      Scroll(CScrollingTextState::kLineDown);
      break;
    default:
      QWidget::keyPressEvent(event);
      return;
  }
}

void CScrollingTextCtrl::wheelEvent(QWheelEvent* event) {
  const int delta = event->angleDelta().y();
  // A turn of 120 gives two line steps, 16 pixels in all. A delta of 0, as from a purely
  // horizontal turn, still gives one step down.
  for (int i = CScrollingTextState::WheelLines(delta); i > 0; --i)
    Scroll(delta <= 0 ? CScrollingTextState::kLineDown : CScrollingTextState::kLineUp);
  event->accept();
}

void CScrollingTextCtrl::mousePressEvent(QMouseEvent* event) {
  setFocus(Qt::MouseFocusReason);
  QWidget::mousePressEvent(event);
}

// Compares the pane's own targets first and exactly, so a file that happens to have such a name
// cannot take over a command. Other targets open when they contain a web prefix or name an
// existing file.
TipsLinkAction TipsLinkActionFor(const QString& target) {
  if (target.isEmpty()) return TipsLinkAction::kNothing;
  if (target == kPauseTarget) return TipsLinkAction::kPause;
  if (target == kNextTipTarget) return TipsLinkAction::kNextTip;
  if (target == kMoreTarget) return TipsLinkAction::kHelp;
  if (target.contains(QLatin1String("http://")) || target.contains(QLatin1String("https://")) ||
      target.contains(QLatin1String("www.")) || QFileInfo(target).exists())
    return TipsLinkAction::kOpen;
  return TipsLinkAction::kNothing;
}

CScrollingTipInfoDockingView::CScrollingTipInfoDockingView(QString tipsFile, QWidget* parent)
    : QWidget(parent), m_tipsFile(std::move(tipsFile)), m_text(new CScrollingTextCtrl(this)) {
  desk_text::AddDeskShellTexts();
  setObjectName(QStringLiteral("tipsPane"));
  setAutoFillBackground(false);
  m_text->SetText(QStringLiteral("Please wait, initializing..."));
  connect(m_text, &CScrollingTextCtrl::scrolledOut, this, &CScrollingTipInfoDockingView::ShowNextTip);
}

QLabel* CScrollingTipInfoDockingView::MakeLink(const QString& text, const QString& target, bool underlined) {
  auto* link = new QLabel(this);
  const QString style = underlined ? QString() : QStringLiteral(" style=\"text-decoration:none\"");
  // The three-argument arg() fills the places in one pass, so a percent sign in a target or text
  // is not taken for a place marker.
  link->setText(QStringLiteral("<a href=\"%1\"%2>%3</a>").arg(target.toHtmlEscaped(), style, text.toHtmlEscaped()));
  link->setTextFormat(Qt::RichText);
  link->setCursor(Qt::PointingHandCursor);
  connect(link, &QLabel::linkActivated, this, &CScrollingTipInfoDockingView::OnLink);
  return link;
}

void CScrollingTipInfoDockingView::OnInitialUpdate() {
  if (m_initialised) return;
  m_initialised = true;

  auto* bulb = new QLabel(this);
  bulb->setPixmap(ThemeIcon("dialog-information", QStyle::SP_MessageBoxInformation).pixmap(32, 32));
  bulb->setAlignment(Qt::AlignTop | Qt::AlignHCenter);
  auto* heading = new QLabel(QStringLiteral("Did you know..."), this);
  QFont headingFont(QStringLiteral("Tahoma"));
  headingFont.setStyleHint(QFont::SansSerif);
  headingFont.setPixelSize(13);
  headingFont.setWeight(QFont::DemiBold);
  heading->setFont(headingFont);

  m_text->SetTextFont(QStringLiteral("Tahoma"), 9, 100);
  // The welcome is set here directly and is also entry 0 of the list, so it scrolls by twice
  // before the first tip.
  m_text->SetText(
      CStringTable::Load(desk_text::TipsWelcome).replace(QLatin1String("%s"), QLatin1String(kProductTitle)));
  // Without repeat one copy is drawn, and after scrolling out the next text starts below the
  // bottom edge instead of at the top.
  m_text->SetRepeat(false);
  // One pixel every 30 milliseconds: 100 pixels take about 3 seconds, pauses aside.
  m_text->SetScrollInterval(30);
  m_text->SetPauseTime(8000);
  m_text->SetBackgroundColour(FromColorRef(0xFFFFEC));
  m_text->SetTextColour(FromColorRef(0));
  m_text->setMinimumHeight(40);

  QLabel* pause = MakeLink(QStringLiteral("Pause"), kPauseTarget, true);
  pause->setObjectName(QStringLiteral("pauseLink"));
  QLabel* next = MakeLink(QStringLiteral("Next Tip"), kNextTipTarget, true);
  next->setObjectName(QStringLiteral("nextTipLink"));
  QLabel* visit = MakeLink(QStringLiteral(" Visit us online, at"), QString::fromLatin1(kMakerProductsPage), false);
  QLabel* address = MakeLink(QString::fromLatin1(kMakerWebPageLabel), QString::fromLatin1(kMakerWebPage), true);
  QLabel* more = MakeLink(QStringLiteral("More..."), kMoreTarget, false);
  more->setObjectName(QStringLiteral("moreLink"));

  auto* grid = new QGridLayout(this);
  grid->setContentsMargins(6, 5, 6, 4);
  grid->setHorizontalSpacing(8);
  grid->setVerticalSpacing(3);
  grid->addWidget(bulb, 0, 0, 3, 1);
  grid->addWidget(heading, 0, 1);
  grid->addWidget(m_text, 1, 1, 2, 1);
  grid->addWidget(pause, 1, 2, Qt::AlignTop | Qt::AlignRight);
  grid->addWidget(next, 2, 2, Qt::AlignTop | Qt::AlignRight);
  auto* links = new QHBoxLayout;
  links->setSpacing(4);
  links->addWidget(visit);
  links->addWidget(address);
  links->addStretch(1);
  links->addWidget(more);
  grid->addLayout(links, 3, 1, 1, 2);
  grid->setColumnStretch(1, 1);
  // The spare height goes to row 2, which keeps the Next Tip link right below Pause.
  grid->setRowStretch(2, 1);

  // The scroll timer already runs, but it can fire only from the event loop, so the list is filled
  // before the first scrolledOut.
  LoadTips();
}

void CScrollingTipInfoDockingView::LoadTips() {
  const QString title = QString::fromLatin1(kProductTitle);
  const QString welcome = CStringTable::Load(desk_text::TipsWelcome).replace(QLatin1String("%s"), title);
  const std::vector<std::string> builtIns = {
      QStringLiteral("The hints and tips file of %1 could not be found. You may need to install %1 again.")
          .arg(title)
          .toStdString(),
      QStringLiteral("The online help pages of %1 offer help and documentation on every command.")
          .arg(title)
          .toStdString(),
      QStringLiteral("The support page of %1 offers the latest downloads and news.").arg(title).toStdString(),
  };
  m_tips.Load(m_tipsFile.toStdString(), welcome.toStdString(), builtIns);
}

// Runs while the offset equals the control's height, so the text is swapped out of sight.
void CScrollingTipInfoDockingView::ShowNextTip() { m_text->SetText(QString::fromStdString(m_tips.NextTip())); }

void CScrollingTipInfoDockingView::OnLink(const QString& target) {
  switch (TipsLinkActionFor(target)) {
    case TipsLinkAction::kPause:
      Pause();
      break;
    case TipsLinkAction::kNextTip:
      // Only lets the scrolling go on, ending an automatic pause early as well; the next text
      // still waits until this one has scrolled out.
      NextTip();
      break;
    case TipsLinkAction::kHelp:
      ShowHelpTopic(QStringLiteral("index.html"));
      break;
    case TipsLinkAction::kOpen:
      parvel_ui::OpenOnDesktop(QUrl::fromUserInput(target));
      break;
    case TipsLinkAction::kNothing:
      break;
  }
}

void CScrollingTipInfoDockingView::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.fillRect(rect(), Qt::white);
}

// CreateOnce calls this while the content is still null, so there is one view per host. The view
// is set up here, which also starts its scrolling.
QWidget* CTipsPaneHost::CreateContent() {
  m_view = new CScrollingTipInfoDockingView(m_tipsFile, this);
  m_view->OnInitialUpdate();
  return m_view;
}
