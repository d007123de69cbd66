/*
 * Shows the start and how-to pages and turns what the user does there into calls of the services.
 * There are two ways in: clicks on named elements go through the event map set in the constructor,
 * and "nav:" addresses are caught in OnPageLeaving before the page is left. After each load
 * OnPageLoaded fills in the link texts and the recent archives, which the page files do not hold.
 * Each service may be unset, and is tested before it is called.
 */
#include "desk/shell/panes/start_prj_view.h"

#include <QDir>
#include <QFileInfo>
#include <QTimer>

#include "desk/commands/desk_commands.h"
#include "desk/shell/panes/start_page_rules.h"

namespace {

constexpr int kNewZipCommand = CommandId(DeskCommand::NewZip);
constexpr int kOpenZipCommand = CommandId(DeskCommand::OpenZip);
// In milliseconds, for the commands that must not act while the navigation that brought them is
// still running.
constexpr int kPageDelay = 20;
const QString kRecentList = QStringLiteral("RecentList");

}  // namespace

CStartPrjView::CStartPrjView(QString pagesFolder, StartPageServices services, QWidget* parent)
    : HtmlView(parent), m_pagesFolder(std::move(pagesFolder)), m_services(std::move(services)) {
  setObjectName(QStringLiteral("startPage"));
  // Makes the click handler for one command. It returns 1 whether or not a service is set, so the
  // click counts as handled either way.
  const auto run = [this](int command) {
    return [this, command](const QString&) {
      if (m_services.runCommand) m_services.runCommand(command);
      return 1;
    };
  };
  std::vector<parvel_ui::HtmlEventEntry> map;
  for (const char* id : {"CLICK1", "CLICK2", "CLICK3", "CLICK4"})
    map.push_back({parvel_ui::kHtmlEntryById, parvel_ui::kHtmlEventClick, QString::fromLatin1(id),
                   [this](const QString& element) { return TitleFromElement(element); }});
  map.push_back(
      {parvel_ui::kHtmlEntryById, parvel_ui::kHtmlEventClick, QStringLiteral("NewFile"), run(kNewZipCommand)});
  map.push_back(
      {parvel_ui::kHtmlEntryById, parvel_ui::kHtmlEventClick, QStringLiteral("OpenFile"), run(kOpenZipCommand)});
  // The map is complete before any page is loaded, as OnInitialUpdate comes after construction.
  SetEventMap(std::move(map));
}

void CStartPrjView::OnInitialUpdate() {
  Start();
  LoadPageResource(kStartPage);
}

bool CStartPrjView::LoadPageResource(int pageId) {
  const QString name = StartPageFileName(pageId);
  if (name.isEmpty()) return false;
  const QString path = QDir(m_pagesFolder).filePath(name);
  // A missing file is noticed before navigating, so the page on show stays.
  if (!QFileInfo(path).isFile()) return false;
  return NavigateToUrl(QUrl::fromLocalFile(path));
}

int CStartPrjView::TitleFromElement(const QString& id) {
  const QString text = ElementText(id);
  // An element that is missing or empty must not wipe the title, but its click still counts as
  // handled.
  if (!text.isEmpty()) emit documentTitleChanged(text);
  return 1;
}

bool CStartPrjView::OnPageLeaving(const QUrl& url) {
  const StartNavCommand command = ParseStartNav(url.toString());
  if (command.kind == StartNavKind::kNone) return HtmlView::OnPageLeaving(url);
  switch (command.kind) {
    case StartNavKind::kOpenZip: {
      const QStringList recent = m_services.recentArchives ? m_services.recentArchives() : QStringList();
      // Three cases: no index asks for the open prompt, an index within the list opens that
      // archive, and one past its end, such as 7 of 2, does nothing.
      if (command.recentIndex < 0) {
        if (m_services.runCommand) m_services.runCommand(kOpenZipCommand);
      } else if (command.recentIndex < recent.size() && m_services.openArchive) {
        m_services.openArchive(recent.at(command.recentIndex));
      }
      break;
    }
    case StartNavKind::kHowTo:
      // We are still inside a navigation that is about to be refused, so the next one waits for
      // the timer. With the view as its context the timer does not fire once the view is gone.
      QTimer::singleShot(kPageDelay, this, [this] { LoadPageResource(kHowToPage); });
      break;
    case StartNavKind::kNewArchive:
      QTimer::singleShot(kPageDelay, this, [this] {
        if (m_services.showHelpTopic) m_services.showHelpTopic(QStringLiteral("CD_Saving.html"));
      });
      break;
    case StartNavKind::kNewZip:
      if (m_services.runCommand) m_services.runCommand(kNewZipCommand);
      break;
    case StartNavKind::kHelp:
      if (m_services.showHelpTopic) m_services.showHelpTopic(QStringLiteral("index.html"));
      break;
    default:
      break;
  }
  // A command never leaves the page.
  return false;
}

void CStartPrjView::OnPageLoaded(const QUrl& url) {
  HtmlView::OnPageLoaded(url);
  OnUpdate(kUpdateLinkTexts);
}

void CStartPrjView::OnUpdate(int hint) {
  if (hint != kUpdateLinkTexts) return;
  for (const char* id : {"CLICK1", "CLICK2", "CLICK3", "CLICK4"})
    SetElementText(QString::fromLatin1(id), QStringLiteral("Click Here"));
  FillRecentArchives();
}

void CStartPrjView::RefreshRecentArchives() {
  const QString startPage = QDir(m_pagesFolder).filePath(StartPageFileName(kStartPage));
  // A reload is needed, not just a refill: it brings back the file's own text, which has to show
  // again when the list has become empty. On another page nothing is done, since the list is
  // filled when the start page next loads.
  if (CurrentUrl() == QUrl::fromLocalFile(startPage)) reload();
}

void CStartPrjView::FillRecentArchives() {
  const QStringList recent = m_services.recentArchives ? m_services.recentArchives() : QStringList();
  if (recent.isEmpty()) return;
  QString html;
  for (int i = 0; i < recent.size(); ++i) {
    if (i > 0) html += QStringLiteral("<br>");
    // The link carries only the place in the list, and the click looks it up in a list asked for
    // anew, so a change of the list should be followed by RefreshRecentArchives. The path is put
    // in last, so a "%1" in a file name is not taken for a placeholder.
    html += QStringLiteral("<a href=\"nav:open_zip:%1\">%2</a>").arg(i).arg(recent.at(i).toHtmlEscaped());
  }
  SetElementHtml(kRecentList, html);
}
