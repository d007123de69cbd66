/*
 * Runs the help pane against the suite's real help file, and once with a path where no file
 * exists. Web addresses are caught in a list instead of reaching a browser, so a test can tell
 * pages shown in the pane from pages sent out. The missing-file question is answered by a callback
 * in place of the box. The last test goes through the whole main frame, from a dialog's help topic
 * to the pane.
 */
#include "desk/shell/panes/help_pane_view.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QDockWidget>
#include <QTest>
#include <QToolBar>

#include "common/ui/widgets/gradient_dialog.h"
#include "common/ui/widgets/help_topics.h"
#include "desk/shell/frame/main_frame.h"
#include "platform/ui/testing/qt_test_app.h"
#include "testing/test_env.h"

namespace {

QString SuiteHelpFile() { return QString::fromStdString(parvel_test::SuiteDir() + "/ParvelOstrelQenHlp.CHM"); }

class HelpPaneTest : public parvel_ui_test::QtTest {
 protected:
  void SetUp() override {
    QtTest::SetUp();
    parvel_ui::SetDesktopOpener([this](const QUrl& url) { opened << url.toString(); });
  }
  void TearDown() override { parvel_ui::SetDesktopOpener(nullptr); }

  std::unique_ptr<CHelpPaneView> MakePane(const QString& helpFile) {
    auto pane = std::make_unique<CHelpPaneView>(helpFile);
    // Creates the view and sets off the delayed start page; until this call View() is null.
    pane->CreateOnce(nullptr);
    pane->resize(400, 500);
    pane->show();
    return pane;
  }
  static QString Button(CHelpPaneView& pane, int id) {
    for (QAction* action : pane.ToolBar()->actions())
      if (action->data().toInt() == id) return action->text();
    return QString();
  }

  QStringList opened;
};

TEST_F(HelpPaneTest, StartsOnTheIndexAndBrowsesTheHelpFile) {
  auto pane = MakePane(SuiteHelpFile());
  EXPECT_EQ(Button(*pane, CHelpPaneRules::kBack), "Navigate Back");
  EXPECT_EQ(Button(*pane, CHelpPaneRules::kOnlineHelp), "View Online Help");
  // The start page is shown from a timer, so the address has to be waited for. Later commands act
  // at once and are checked directly.
  QTRY_COMPARE(pane->View()->CurrentUrl(), QUrl("chm:/index.html"));
  EXPECT_EQ(pane->View()->documentTitle(), "Parvel Quendar Help");

  pane->OnCommand(CHelpPaneRules::kSearch);
  EXPECT_EQ(pane->View()->CurrentUrl(), QUrl("chm:/faq.html"));
  EXPECT_TRUE(pane->View()->toPlainText().contains("Frequently asked questions"));
  // The topic has a space in its file name and an anchor after the #. The checks below compare
  // only the path, which leaves the anchor out.
  pane->ShowHelpUrl(parvel_ui::MakeHelpAddress(SuiteHelpFile(), "explorer dialog_boxes.html#create_new_folder_dialog"));
  EXPECT_TRUE(pane->View()->toPlainText().contains("Create New Folder"));

  pane->OnCommand(CHelpPaneRules::kBack);
  EXPECT_EQ(pane->View()->CurrentUrl(), QUrl("chm:/faq.html"));
  pane->OnCommand(CHelpPaneRules::kForward);
  EXPECT_EQ(pane->View()->CurrentUrl().path(), "/explorer dialog_boxes.html");
  pane->OnCommand(CHelpPaneRules::kRefresh);
  EXPECT_TRUE(pane->View()->toPlainText().contains("Create New Folder"));

  // The maker's pages go to the desktop's browser; the pane keeps its page.
  pane->OnCommand(CHelpPaneRules::kHomePage);
  pane->OnCommand(CHelpPaneRules::kOnlineHelp);
  EXPECT_EQ(opened, (QStringList{"https://www.example.org/parvel", "https://www.example.org/parvel/help/"}));
  EXPECT_EQ(pane->View()->CurrentUrl().path(), "/explorer dialog_boxes.html");
}

TEST_F(HelpPaneTest, WithoutTheHelpFileItSaysSoAndSearchAsksFirst) {
  auto pane = MakePane(QString::fromStdString(parvel_test::ScratchDir() + "/none.CHM"));
  // The built-in error page appears without any question; only Search asks.
  QTRY_VERIFY(pane->View()->toPlainText().contains("Parvel Quendar Help File Error"));
  EXPECT_TRUE(opened.isEmpty());
  int asked = 0;
  pane->SetQuestionAnswer([&] {
    ++asked;
    return IDCANCEL;
  });
  // Cancelling must leave the page as it is, so the text is compared before and after.
  const QString before = pane->View()->toPlainText();
  pane->OnCommand(CHelpPaneRules::kSearch);
  EXPECT_EQ(asked, 1);
  EXPECT_EQ(pane->View()->toPlainText(), before);
  EXPECT_TRUE(opened.isEmpty());
  pane->SetQuestionAnswer([&] {
    ++asked;
    return IDOK;
  });
  pane->OnCommand(CHelpPaneRules::kSearch);
  EXPECT_EQ(opened, QStringList{"https://www.example.org/parvel/help/"});
}

TEST_F(HelpPaneTest, CommandsBeforeTheViewExistsDoNothing) {
  CHelpPaneView pane(SuiteHelpFile());
  // CreateOnce was not called, so there is no view; even the two web page commands, 1734 and 1745,
  // must open nothing.
  for (int id : {1730, 1731, 1732, 1733, 1734, 1737, 1745}) pane.OnCommand(id);
  pane.ShowHelpUrl("https://www.example.org/parvel");
  EXPECT_EQ(pane.View(), nullptr);
  EXPECT_TRUE(opened.isEmpty());
}

TEST_F(HelpPaneTest, DialogsHelpTopicsOpenInTheFramesHelpPane) {
  CMainFrame frame;
  frame.SetProgramFolder(QString::fromStdString(parvel_test::SuiteDir()));
  ASSERT_TRUE(frame.Create());
  frame.show();
  // Hidden first, so that finding it visible afterwards shows that the help topic brought it up.
  frame.Pane(2911)->hide();
  ASSERT_TRUE(HasHelpTopicHandler());
  EXPECT_TRUE(ShowHelpTopic("explorer encryption_dlg.html"));
  EXPECT_FALSE(frame.Pane(2911)->isHidden());
  EXPECT_TRUE(frame.HelpPane()->View()->toPlainText().contains("AES Strong Encryption 256Bit"));
  EXPECT_TRUE(opened.isEmpty());
}

}  // namespace
