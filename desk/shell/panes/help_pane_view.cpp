/*
 * Shows help topics in an HTML view and turns the toolbar's commands into navigation. Addresses
 * come from CHelpPaneRules and go through ShowAddress, which picks the help file for a help
 * address and treats anything else as a web address. The view is made in CreateContent, and the
 * start page follows from a timer; until the view exists, commands and addresses are dropped. Each
 * change of the page's content also recomputes the pane's least width.
 */
#include "desk/shell/panes/help_pane_view.h"

#include <QAction>
#include <QFileInfo>
#include <QScrollBar>
#include <QTextDocument>
#include <QTimer>
#include <QToolBar>

#include <algorithm>
#include <cmath>
#include <memory>

#include "common/ui/dialogs/warn_message_box.h"
#include "common/ui/widgets/string_table.h"
#include "desk/commands/desk_texts.h"
#include "platform/ui/theme_icons.h"

CDynamicHelpView::CDynamicHelpView(QWidget* parent) : HtmlView(parent) {
  setObjectName(QStringLiteral("helpView"));
  SetResourceSource(QString::fromLatin1(parvel_ui::kHelpScheme),
                    [this](const QUrl& url, QByteArray* bytes) { return m_help.Read(url, bytes); });
}

bool CDynamicHelpView::ShowAddress(const QString& address) {
  parvel_ui::HelpAddress help;
  if (parvel_ui::ParseHelpAddress(address, &help)) {
    // The topic URL does not name the file (chm:/index.html, for example), so the file must be set
    // before navigating, which reads the topic through m_help.
    m_help.SetFile(help.file);
    return NavigateToUrl(parvel_ui::HelpTopicUrl(help.topic));
  }
  return NavigateToUrl(QUrl::fromUserInput(address));
}

void CDynamicHelpView::ShowHelpFileMissing() {
  // setHtml below does not pass through NavigateToUrl, so the view is told here that its page is
  // being left.
  OnPageLeaving(QUrl());
  setHtml(QStringLiteral("<h3>%1</h3><p>%2</p><p><a href=\"%3\">%4</a></p>")
              .arg(CStringTable::Load(desk_text::HelpFileMissingHeadline).toHtmlEscaped(),
                   CStringTable::Load(desk_text::HelpFileMissingDetail).toHtmlEscaped(),
                   CHelpPaneRules::OnlineHelp().toHtmlEscaped(),
                   CStringTable::Load(CHelpPaneRules::kOnlineHelp).section('\n', 1, 1).toHtmlEscaped()));
}

// The check asks for a regular file, so a folder with the help file's name counts as missing.
CHelpPaneView::CHelpPaneView(QString helpFile, QWidget* parent)
    : CPaneView(parent), m_rules(std::move(helpFile), [](const QString& path) { return QFileInfo(path).isFile(); }) {
  desk_text::AddDeskShellTexts();
}

QWidget* CHelpPaneView::CreateContent() {
  m_view = new CDynamicHelpView(this);
  m_view->setFrameShape(QFrame::StyledPanel);
  connect(m_view->document(), &QTextDocument::contentsChanged, this, &CHelpPaneView::FitToPage);
  // Sets a first least width from the toolbar and the still empty page, before any content change
  // arrives.
  FitToPage();
  // The start page comes a moment after the pane, so the frame is up before the file is read.
  QTimer::singleShot(16, this, &CHelpPaneView::ShowStartPage);
  return m_view;
}

void CHelpPaneView::FillToolBar(QToolBar* bar) {
  const struct {
    int id;
    const char* icon;
    QStyle::StandardPixmap fallback;
  } buttons[] = {
      {CHelpPaneRules::kBack, "go-previous", QStyle::SP_ArrowBack},
      {CHelpPaneRules::kForward, "go-next", QStyle::SP_ArrowForward},
      {CHelpPaneRules::kStop, "process-stop", QStyle::SP_BrowserStop},
      {CHelpPaneRules::kRefresh, "view-refresh", QStyle::SP_BrowserReload},
      {CHelpPaneRules::kHomePage, "go-home", QStyle::SP_DirHomeIcon},
      {CHelpPaneRules::kSearch, "system-search", QStyle::SP_FileDialogContentsView},
      {CHelpPaneRules::kOnlineHelp, "help-browser", QStyle::SP_DialogHelpButton},
  };
  for (const auto& button : buttons) {
    // Each text holds two lines: the first is the status tip, the second the button's label.
    const QString text = CStringTable::Load(button.id);
    QAction* action = bar->addAction(ThemeIcon(button.icon, button.fallback), text.section('\n', 1, 1));
    action->setStatusTip(text.section('\n', 0, 0));
    action->setData(button.id);
    // The id is copied into the handler because the table is local and gone by the time a button
    // is clicked.
    connect(action, &QAction::triggered, this, [this, id = button.id] { OnCommand(id); });
  }
}

namespace {
// Below this many average characters a line, a help page reads as a column of single words.
constexpr int kLeastLineCharacters = 24;
}  // namespace

// The larger of the toolbar's width and the page's need plus its frame, scroll bar and margins.
// With a toolbar of 200, a widest word of 150, characters 7 wide and 30 of extras, the line needs
// 24 * 7 = 168, and 198 stays below 200; a picture 250 wide would raise the result to 280.
int CHelpPaneView::PageWidth() const {
  int width = ToolBar() ? ToolBar()->sizeHint().width() : 0;
  if (!m_view) return width;
  // Laid out at no width, every line holds one word (or picture): the widest is what the page needs.
  std::unique_ptr<QTextDocument> page(m_view->document()->clone());
  // Done on the copy, so the layout of the page on screen is left alone.
  page->setTextWidth(0);
  const int words = static_cast<int>(std::ceil(page->idealWidth()));
  const int line = m_view->fontMetrics().averageCharWidth() * kLeastLineCharacters;
  const int chrome = 2 * m_view->frameWidth() + m_view->verticalScrollBar()->sizeHint().width() +
                     2 * static_cast<int>(m_view->document()->documentMargin());
  return std::max(width, std::max(words, line) + chrome);
}

void CHelpPaneView::FitToPage() { setMinimumWidth(PageWidth()); }

// Called by the timer from CreateContent. The timer is tied to this pane, so it does not fire once
// the pane is destroyed.
void CHelpPaneView::ShowStartPage() {
  if (!m_view) return;
  const QString start = m_rules.StartAddress();
  if (start.isEmpty())
    m_view->ShowHelpFileMissing();
  else
    m_view->ShowAddress(start);
}

void CHelpPaneView::ShowHelpUrl(const QString& url) {
  if (m_view && !url.isEmpty()) m_view->ShowAddress(url);
}

int AskHelpFileMissing(QWidget* owner, const QString& helpFile) {
  CWarnMessageBoxOnOff box(desk_text::HelpFileMissingHeadline, desk_text::HelpFileMissingMessage,
                           QStringLiteral("WarnOfChmFileNotThere"), owner, QFileInfo(helpFile).fileName(), -1, true, 0);
  box.SetDetailText(desk_text::HelpFileMissingDetail);
  box.SetIconKind(2);
  return box.DoModal();
}

int CHelpPaneView::AskHelpFileMissing() {
  // The leading :: picks the free function above; without it the name would find this method,
  // which takes no arguments.
  return m_answer ? m_answer() : ::AskHelpFileMissing(window(), m_rules.HelpFile());
}

void CHelpPaneView::OnCommand(int id) {
  if (!m_view) return;
  switch (id) {
    case CHelpPaneRules::kBack:
      m_view->GoBack();
      break;
    case CHelpPaneRules::kForward:
      m_view->GoForward();
      break;
    case CHelpPaneRules::kStop:
      // Pages come from the help file at once: there is never a load to stop.
      break;
    case CHelpPaneRules::kRefresh:
      m_view->Refresh();
      break;
    case CHelpPaneRules::kHomePage:
      m_view->ShowAddress(CHelpPaneRules::HomePage());
      break;
    case CHelpPaneRules::kSearch: {
      // An empty address means the question was not answered with IDOK, and the current page
      // stays.
      const QString address = m_rules.SearchAddress([this] { return AskHelpFileMissing(); });
      if (!address.isEmpty()) m_view->ShowAddress(address);
      break;
    }
    case CHelpPaneRules::kOnlineHelp:
      m_view->ShowAddress(CHelpPaneRules::OnlineHelp());
      break;
    default:
      break;
  }
}
