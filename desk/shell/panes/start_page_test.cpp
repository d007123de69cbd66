#include "desk/shell/panes/start_prj_view.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QSignalSpy>
#include <QTest>

#include "desk/shell/frame/main_frame.h"
#include "desk/shell/panes/start_page_rules.h"
#include "platform/ui/testing/qt_test_app.h"
#include "testing/test_env.h"

namespace {

TEST(StartPageRules, NavLinksAreCommandsByTheirLowerCaseWord) {
  const struct {
    const char* url;
    StartNavKind kind;
    int recent;
  } cases[] = {
      {"nav:how_to", StartNavKind::kHowTo, -1},
      {"nav:HOW_TO", StartNavKind::kHowTo, -1},
      {"nav:how_to2", StartNavKind::kUnknown, -1},
      {"nav:open_zip", StartNavKind::kOpenZip, -1},
      {"nav:Open_Zip_now", StartNavKind::kOpenZip, -1},
      {"nav:open_zip:2", StartNavKind::kOpenZip, 2},
      {"nav:open_zip:x", StartNavKind::kOpenZip, -1},
      {"nav:newarchivedlg", StartNavKind::kNewArchive, -1},
      {"nav:NewArchiveDlg.html", StartNavKind::kNewArchive, -1},
      {"nav:new_zip", StartNavKind::kNewZip, -1},
      {"nav:help", StartNavKind::kHelp, -1},
      {"nav:", StartNavKind::kNone, -1},  // "nav:" alone is an ordinary address
      {"file:///tmp/nav:how_to", StartNavKind::kNone, -1},
      {"NAV:how_to", StartNavKind::kNone, -1},
  };
  for (const auto& c : cases) {
    const StartNavCommand command = ParseStartNav(c.url);
    EXPECT_EQ(command.kind, c.kind) << c.url;
    EXPECT_EQ(command.recentIndex, c.recent) << c.url;
  }
}

class StartPageTest : public parvel_ui_test::QtTest {
 protected:
  std::unique_ptr<CStartPrjView> MakePage(const QStringList& recent = {}) {
    StartPageServices services;
    services.runCommand = [this](int id) { commands << id; };
    services.recentArchives = [recent] { return recent; };
    services.openArchive = [this](const QString& path) { opened << path; };
    services.showHelpTopic = [this](const QString& topic) { topics << topic; };
    auto page = std::make_unique<CStartPrjView>(QString::fromStdString(parvel_test::SuiteDir() + "/Pages"),
                                                std::move(services));
    page->resize(700, 500);
    page->show();
    page->OnInitialUpdate();
    return page;
  }
  static QUrl SuitePage(const char* name) {
    return QUrl::fromLocalFile(QString::fromStdString(parvel_test::SuiteDir() + "/Pages/") + name);
  }

  QList<int> commands;
  QStringList opened;
  QStringList topics;
};

TEST_F(StartPageTest, LoadsWithClickHereLinksAndTheRecentArchives) {
  auto page = MakePage({"/data/a.zip", "/data/<b>.zip"});
  EXPECT_EQ(page->CurrentUrl(), SuitePage("StartPage.html"));
  for (const char* id : {"CLICK1", "CLICK2", "CLICK3", "CLICK4"}) EXPECT_EQ(page->ElementText(id), "Click Here") << id;
  EXPECT_TRUE(page->toPlainText().contains("/data/a.zip"));
  EXPECT_TRUE(page->toPlainText().contains("/data/<b>.zip"));  // shown as text, not read as markup

  // The second recent link opens the second archive and leaves the page where it is.
  EXPECT_FALSE(page->NavigateToUrl(QUrl("nav:open_zip:1")));
  EXPECT_FALSE(page->NavigateToUrl(QUrl("nav:open_zip:7")));
  EXPECT_EQ(opened, QStringList{"/data/<b>.zip"});
  EXPECT_EQ(page->CurrentUrl(), SuitePage("StartPage.html"));
  EXPECT_TRUE(page->HasDocument());
}

TEST_F(StartPageTest, ElementClicksRunCommandsOrNameTheDocument) {
  auto page = MakePage();
  QSignalSpy titles(page.get(), &CStartPrjView::documentTitleChanged);
  EXPECT_TRUE(page->FireClick("NewFile"));
  EXPECT_TRUE(page->FireClick("OpenFile"));
  EXPECT_EQ(commands, (QList<int>{57600, 57601}));

  EXPECT_TRUE(page->FireClick("CLICK2"));
  ASSERT_EQ(titles.size(), 1);
  EXPECT_EQ(titles[0][0].toString(), "Click Here");
  // An empty text leaves the title alone; the click is still cancelled.
  page->SetElementText("CLICK3", "");
  EXPECT_TRUE(page->FireClick("CLICK3"));
  EXPECT_EQ(titles.size(), 1);
  EXPECT_EQ(page->CurrentUrl(), SuitePage("StartPage.html"));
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
    commands.clear();
    topics.clear();
    EXPECT_FALSE(page->NavigateToUrl(QUrl(c.url))) << c.url;
    EXPECT_EQ(page->CurrentUrl(), SuitePage("StartPage.html")) << c.url;
    // Some targets open at once, others after the page's moment.
    QTRY_COMPARE(commands, c.commands);
    QTRY_COMPARE(topics, c.topics);
  }

  EXPECT_FALSE(page->NavigateToUrl(QUrl("nav:HOW_TO")));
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
  frame.SetFileChooser([&](const QString& folder) {
    asked << folder;
    return QString();
  });
  frame.OpenStartPage();
  ASSERT_EQ(frame.Area()->subWindowList().size(), 1);
  auto* page = frame.Area()->subWindowList()[0]->findChild<CStartPrjView*>();
  ASSERT_NE(page, nullptr);
  EXPECT_TRUE(page->FireClick("OpenFile"));
  EXPECT_EQ(asked.size(), 1);
  EXPECT_TRUE(page->FireClick("CLICK1"));
  EXPECT_EQ(frame.Area()->subWindowList()[0]->windowTitle(), "Click Here");
}

}  // namespace
