/*
 * Drives the start page view over real page files and over a small page written for the test, with
 * services that only record what they are asked to do. The fixture's lists of commands, opened
 * paths and help topics are what the tests compare, next to the current address and the page text.
 * Clicks are simulated by element id with FireClick, links by NavigateToUrl, which returns false
 * when the address was a command and the page stayed. The last test uses a whole main frame
 * instead, to show that its own services are connected.
 */
#include "desk/shell/panes/start_prj_view.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QFileInfo>
#include <QSignalSpy>
#include <QStatusBar>
#include <QTest>
#include <QTextBlock>

#include "desk/shell/frame/main_frame.h"
#include "desk/shell/panes/start_page_rules.h"
#include "platform/ui/testing/qt_test_app.h"
#include "testing/test_env.h"

namespace {

class StartPageTest : public parvel_ui_test::QtTest {
 protected:
  // Builds a shown page that has already loaded its start page. The services hold on to the
  // fixture, not to copies of its lists, so a test may change m_recent later and the page sees the
  // new list the next time it asks.
  std::unique_ptr<CStartPrjView> MakePage(const QStringList& recent = {}, const QString& folder = SuitePages()) {
    m_recent = recent;
    StartPageServices services;
    services.runCommand = [this](int id) { commands << id; };
    services.recentArchives = [this] { return m_recent; };
    services.openArchive = [this](const QString& path) { opened << path; };
    services.showHelpTopic = [this](const QString& topic) { topics << topic; };
    auto page = std::make_unique<CStartPrjView>(folder, std::move(services));
    page->resize(700, 500);
    page->show();
    page->OnInitialUpdate();
    return page;
  }
  static QString SuitePages() { return QString::fromStdString(parvel_test::SuiteDir() + "/Pages"); }
  static QUrl SuitePage(const char* name) { return QUrl::fromLocalFile(SuitePages() + "/" + name); }
  // The addresses of the page's links, in order.
  static QStringList Links(const CStartPrjView& page) {
    QStringList links;
    // A link may be split into several fragments by its formatting, so an address equal to the one
    // just added is skipped. Two neighbouring links to the same address therefore count as one.
    for (QTextBlock block = page.document()->begin(); block.isValid(); block = block.next())
      for (auto it = block.begin(); !it.atEnd(); ++it)
        if (it.fragment().charFormat().isAnchor() && !it.fragment().charFormat().anchorHref().isEmpty() &&
            (links.isEmpty() || links.last() != it.fragment().charFormat().anchorHref()))
          links << it.fragment().charFormat().anchorHref();
    return links;
  }

  QStringList m_recent;
  QList<int> commands;
  QStringList opened;
  QStringList topics;
};

TEST_F(StartPageTest, LoadsWithTheRecentArchivesAndListsThemAnewWhenTheyChange) {
  auto page = MakePage({"/data/a.zip", "/data/<b>.zip"});
  EXPECT_EQ(page->CurrentUrl(), SuitePage("StartPage.html"));
  EXPECT_TRUE(page->toPlainText().contains("/data/a.zip"));
  EXPECT_TRUE(page->toPlainText().contains("/data/<b>.zip"));  // shown as text, not read as markup

  // The second recent link opens the second archive and leaves the page where it is.
  EXPECT_FALSE(page->NavigateToUrl(QUrl("nav:open_zip:1")));
  // Index 7 is past the two archives, so the command is swallowed without opening anything; that
  // is why only one path is expected below.
  EXPECT_FALSE(page->NavigateToUrl(QUrl("nav:open_zip:7")));
  EXPECT_EQ(opened, QStringList{"/data/<b>.zip"});
  EXPECT_EQ(page->CurrentUrl(), SuitePage("StartPage.html"));
  EXPECT_TRUE(page->HasDocument());

  auto first = MakePage();
  // With an empty list the view leaves the page's own placeholder text in place.
  EXPECT_TRUE(first->toPlainText().contains("No archives opened yet."));
  m_recent = {"/data/new.zip"};
  // Changing m_recent alone shows nothing; the page asks for the list again only when it is
  // reloaded.
  first->RefreshRecentArchives();
  EXPECT_FALSE(first->toPlainText().contains("No archives opened yet."));
  EXPECT_TRUE(first->toPlainText().contains("/data/new.zip"));
  EXPECT_FALSE(first->NavigateToUrl(QUrl("nav:open_zip:0")));
  EXPECT_EQ(opened.last(), "/data/new.zip");
}

TEST_F(StartPageTest, EveryLinkOfItsPagesDoesWhatItSays) {
  auto page = MakePage();
  for (const char* name : {"StartPage.html", "StartPageHowTo.html"}) {
    SCOPED_TRACE(name);
    ASSERT_TRUE(page->NavigateToUrl(SuitePage(name)));
    EXPECT_FALSE(page->toPlainText().contains("Click Here"));
    const QStringList links = Links(*page);
    EXPECT_FALSE(links.isEmpty());
    for (const QString& link : links) {
      const QUrl url(link);
      // The path of such an address is the element id, so "dhtml:NewFile" must find a handler
      // under the id NewFile.
      if (url.scheme() == "dhtml") {
        EXPECT_TRUE(page->FireClick(url.path())) << link.toStdString();
      } else if (url.scheme() == "nav") {
        // Asking the parser instead of following the link keeps this loop on the same page and
        // starts none of the delayed page changes.
        const StartNavKind kind = ParseStartNav(link).kind;
        EXPECT_NE(kind, StartNavKind::kUnknown) << link.toStdString();
        EXPECT_NE(kind, StartNavKind::kNone) << link.toStdString();
      } else {
        // Any other link has to be a file in the pages folder, named relative to it.
        EXPECT_TRUE(QFileInfo::exists(SuitePages() + "/" + link)) << link.toStdString();
      }
    }
  }
  // The rows of what the program does lead to the thing itself.
  ASSERT_TRUE(page->NavigateToUrl(SuitePage("StartPage.html")));
  for (const char* link : {"nav:new_zip", "nav:open_zip", "nav:how_to"}) EXPECT_TRUE(Links(*page).contains(link));
}

TEST_F(StartPageTest, ElementClicksRunCommandsOrNameTheDocument) {
  // A page of named elements, as the view's clicks know them.
  const std::string folder = parvel_test::MakeDir("named-page");
  parvel_test::WriteFile(folder + "/StartPage.html",
                         "<html><body><p><a name=\"CLICK1\" href=\"nav:how_to\">x</a></p>"
                         "<p><a name=\"CLICK2\" href=\"nav:how_to\">y</a></p>"
                         "<p><a name=\"CLICK3\" href=\"nav:how_to\">z</a></p></body></html>");
  auto page = MakePage({}, QString::fromStdString(folder));
  // The x, y and z of the file are already gone, since the texts are replaced as soon as a page
  // has loaded.
  for (const char* id : {"CLICK1", "CLICK2", "CLICK3"}) EXPECT_EQ(page->ElementText(id), "Click Here") << id;
  // The spy starts after the page has loaded, so it counts only the titles that the clicks below
  // send.
  QSignalSpy titles(page.get(), &CStartPrjView::documentTitleChanged);
  EXPECT_TRUE(page->FireClick("NewFile"));
  EXPECT_TRUE(page->FireClick("OpenFile"));
  // NewFile and OpenFile reach the services as the frame's command ids, in the order of the
  // clicks.
  EXPECT_EQ(commands, (QList<int>{57600, 57601}));

  // The element also carries a "nav:how_to" address, but its click handler answers first and only
  // sends the title.
  EXPECT_TRUE(page->FireClick("CLICK2"));
  ASSERT_EQ(titles.size(), 1);
  EXPECT_EQ(titles[0][0].toString(), "Click Here");
  // An empty text leaves the title alone; the click is still cancelled.
  page->SetElementText("CLICK3", "");
  EXPECT_TRUE(page->FireClick("CLICK3"));
  EXPECT_EQ(titles.size(), 1);
  EXPECT_EQ(page->CurrentUrl(), QUrl::fromLocalFile(QString::fromStdString(folder + "/StartPage.html")));
}

TEST_F(StartPageTest, NavCommandsKeepThePageAndOpenTheirTargetsAfterAMoment) {
  auto page = MakePage();
  const struct {
    const char* url;
    QList<int> commands;
    QStringList topics;
  } cases[] = {
      {"nav:new_zip", {57600}, {}},     {"nav:open_zip", {57601}, {}},
      {"nav:help", {}, {"index.html"}}, {"nav:newarchivedlg", {}, {"CD_Saving.html"}},
      {"nav:how_to2", {}, {}},
  };
  for (const auto& c : cases) {
    // The lists are emptied for each case, so a command that ran for an earlier address cannot
    // satisfy a later one.
    commands.clear();
    topics.clear();
    EXPECT_FALSE(page->NavigateToUrl(QUrl(c.url))) << c.url;
    EXPECT_EQ(page->CurrentUrl(), SuitePage("StartPage.html")) << c.url;
    // Some targets open at once, others after the page's moment.
    QTRY_COMPARE(commands, c.commands);
    // Only "nav:newarchivedlg" needs the waiting here: its topic is shown from a timer, while the
    // other commands have run by the time NavigateToUrl returns.
    QTRY_COMPARE(topics, c.topics);
  }

  EXPECT_FALSE(page->NavigateToUrl(QUrl("nav:HOW_TO")));
  // The address is unchanged right after the call because the how-to page is loaded from a timer;
  // the next check waits for it to arrive.
  EXPECT_EQ(page->CurrentUrl(), SuitePage("StartPage.html"));
  QTRY_COMPARE(page->CurrentUrl(), SuitePage("StartPageHowTo.html"));
  // The how-to page's own links are the start page's too.
  EXPECT_TRUE(page->FireClick("OpenFile"));
  EXPECT_EQ(commands, QList<int>{57601});

  // "nav:" alone is left for like any address: it is no page of ours.
  EXPECT_TRUE(page->NavigateToUrl(QUrl("nav:")));
  EXPECT_TRUE(page->toPlainText().contains("cannot be shown"));
}

TEST_F(StartPageTest, TheFramesStartPageRunsTheFramesCommands) {
  CMainFrame frame;
  frame.SetProgramFolder(QString::fromStdString(parvel_test::SuiteDir()));
  ASSERT_TRUE(frame.Create());
  frame.show();
  QStringList asked;
  // The chooser stands in for the open dialog: it notes the folder it was offered and answers with
  // an empty path.
  frame.SetFileChooser([&](const QString& folder) {
    asked << folder;
    return QString();
  });
  frame.OpenStartPage();
  ASSERT_EQ(frame.Area()->subWindowList().size(), 1);
  auto* page = frame.Area()->subWindowList()[0]->findChild<CStartPrjView*>();
  ASSERT_NE(page, nullptr);
  // The click has to pass through the page's handler and the frame's command before the chooser is
  // asked, so one entry in the list proves the whole way.
  EXPECT_TRUE(page->FireClick("OpenFile"));
  EXPECT_EQ(asked.size(), 1);
  // The open dialog's status line names the folder it was given.
  EXPECT_EQ(frame.statusBar()->currentMessage(),
            QString("Retrieving User-Settings for OpenZip Folder dialog. Opening '%1'.").arg(asked[0]));
  EXPECT_FALSE(asked[0].isEmpty());
}

}  // namespace
