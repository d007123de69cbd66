/*
 * Drives a real HTML view through its pages and checks what a click, a navigation, a change of
 * text or a help address does. The fixture writes two pages to disk, shows the view and collects
 * the addresses meant for the desktop in a list, while a recording subclass notes the lifecycle
 * hooks in the order they run. Clicks are sent as mouse events to the laid-out text, so the view
 * has to be visible first. Tests that judge a single step clear the recorded events just before
 * it.
 */
#include "platform/ui/html_view.h"

#include <gtest/gtest.h>

#include <QTest>
#include <QTextBlock>

#include <filesystem>

#include "platform/chmkit/chm_test_fixture.h"
#include "platform/ui/chm_help_source.h"
#include "platform/ui/testing/qt_test_app.h"
#include "testing/test_env.h"

namespace {

using parvel_ui::HtmlView;

// A view that writes down its lifecycle and may keep its page for one address.
class RecordingView : public HtmlView {
 public:
  // Entries read "leaving ADDRESS", "navigated ADDRESS" or "loaded ADDRESS with ID,ID", in call
  // order.
  QStringList events;
  QString keepFor;

 protected:
  bool OnPageLeaving(const QUrl& url) override {
    events << "leaving " + url.toString();
    // The attempt is recorded before this check, so a refused navigation still leaves its
    // "leaving" entry. Returning here skips the base hook, which would drop the page that is to be
    // kept.
    if (!keepFor.isEmpty() && url.toString() == keepFor) return false;
    return HtmlView::OnPageLeaving(url);
  }
  void OnPageNavigated(const QUrl& url) override { events << "navigated " + url.toString(); }
  void OnPageLoaded(const QUrl& url) override {
    events << QStringLiteral("loaded %1 with %2").arg(url.toString(), ElementIds().join(","));
  }
};

class HtmlViewTest : public parvel_ui_test::QtTest {
 protected:
  void SetUp() override {
    QtTest::SetUp();
    parvel_ui::SetDesktopOpener([this](const QUrl& url) { opened << url.toString(); });
    folder = parvel_test::MakeDir("pages");
    // CLICK1 spans two text fragments because of its bold part, and CLICK2 has no anchor name, so
    // it can be found by its dhtml address alone.
    parvel_test::WriteFile(folder + "/start.html",
                           "<html><body><p><a name=\"CLICK1\" href=\"second.html\">one <b>bold</b></a> "
                           "<a href=\"dhtml:CLICK2\">two</a> <a name=\"Plain\" href=\"second.html\">plain</a> "
                           "<a name=\"Away\" href=\"https://www.example.org/x\">away</a></p>"
                           "<h2 id=\"Heading\">Head line</h2></body></html>");
    parvel_test::WriteFile(folder + "/second.html", "<html><body><p>Second</p></body></html>");
    // The size and the show give the text a layout; the clicks take their coordinates from it.
    view.resize(500, 300);
    view.show();
  }
  // The recorder captures this fixture, so it must be taken out before the fixture is gone.
  void TearDown() override { parvel_ui::SetDesktopOpener(nullptr); }

  QUrl Page(const char* name) const { return QUrl::fromLocalFile(QString::fromStdString(folder) + "/" + name); }

  // Clicks the middle of the element's first character, as a person would.
  void ClickElement(const QString& id) {
    for (QTextBlock block = view.document()->begin(); block.isValid(); block = block.next()) {
      for (auto it = block.begin(); !it.atEnd(); ++it) {
        const QTextCharFormat format = it.fragment().charFormat();
        // A named anchor matches by its name, an event link by its address. The first matching
        // fragment is taken, which for CLICK1 is "one ".
        if (!format.anchorNames().contains(id) && format.anchorHref() != "dhtml:" + id) continue;
        QTextCursor cursor(view.document());
        // One position further on is the right edge of the first character; three pixels to the
        // left of that edge the click lands on the character itself.
        cursor.setPosition(it.fragment().position() + 1);
        const QRect box = view.cursorRect(cursor);
        QTest::mouseClick(view.viewport(), Qt::LeftButton, {}, QPoint(box.left() - 3, box.center().y()));
        return;
      }
    }
    ADD_FAILURE() << "no element " << id.toStdString();
  }

  std::string folder;
  // Members are initialised in the order they are declared, and a widget needs a QApplication. The
  // comma expression creates the application here, ahead of the view below; moving this line under
  // the view would break the fixture.
  bool applicationMade_ = (parvel_ui_test::EnsureApplication(), true);
  RecordingView view;
  QStringList opened;
};

TEST_F(HtmlViewTest, ClicksRunTheMappedHandlersAndTheirResultDecidesTheLink) {
  const struct {
    const char* element;
    int result;
    bool pageLeft;
  } cases[] = {
      {"CLICK1", 1, false},  // cancelled: the anchor's own address is not followed
      {"CLICK1", 0, true},   // let through: the page is left for the anchor's address
      {"CLICK2", 0, false},  // an event link has no address to follow
      {"Plain", 1, true},    // not in the map: an ordinary link
  };
  // The handlers capture this row and its list by reference, so the map is replaced in every round
  // before anything is clicked.
  for (const auto& c : cases) {
    QStringList called;
    view.SetEventMap({{parvel_ui::kHtmlEntryById, parvel_ui::kHtmlEventClick, "CLICK1",
                       [&](const QString& id) {
                         called << id;
                         return c.result;
                       }},
                      {parvel_ui::kHtmlEntryById, parvel_ui::kHtmlEventClick, "CLICK2", [&](const QString& id) {
                         called << id;
                         return c.result;
                       }}});
    // An earlier row may have ended on the second page, so each row loads the start page again.
    ASSERT_TRUE(view.NavigateToUrl(Page("start.html")));
    view.events.clear();
    ClickElement(c.element);
    EXPECT_EQ(called, QString(c.element) == "Plain" ? QStringList() : QStringList{c.element}) << c.element;
    EXPECT_EQ(view.CurrentUrl() == Page("second.html"), c.pageLeft) << c.element << " " << c.result;
    // The hooks must have run exactly when the page was left: a cancelled click may not even ask
    // the leaving hook.
    EXPECT_EQ(!view.events.isEmpty(), c.pageLeft) << view.events.join("|").toStdString();
  }
}

TEST_F(HtmlViewTest, OutsidePagesGoToTheDesktopAndThePageStays) {
  ASSERT_TRUE(view.NavigateToUrl(Page("start.html")));
  view.events.clear();
  ClickElement("Away");
  // A direct call takes the same way out as the click: the address goes to the desktop and the
  // result is false.
  EXPECT_FALSE(view.NavigateToUrl(QUrl("mailto:someone@example.org")));
  EXPECT_EQ(opened, (QStringList{"https://www.example.org/x", "mailto:someone@example.org"}));
  EXPECT_TRUE(view.events.isEmpty());
  EXPECT_EQ(view.CurrentUrl(), Page("start.html"));
  EXPECT_TRUE(view.HasDocument());
}

TEST_F(HtmlViewTest, LifecycleRunsLeavingNavigatedLoadedAndKeptPagesStay) {
  ASSERT_TRUE(view.NavigateToUrl(Page("start.html")));
  ASSERT_TRUE(view.NavigateToUrl(Page("second.html")));
  const QString start = Page("start.html").toString();
  const QString second = Page("second.html").toString();
  // The leaving hook is given the address being opened, not the one being left, so even the first
  // navigation starts with "leaving" and the start page. CLICK2 is missing from the ids because it
  // has no name of its own.
  EXPECT_EQ(view.events, (QStringList{"leaving " + start, "navigated " + start,
                                      "loaded " + start + " with CLICK1,Plain,Away,Heading", "leaving " + second,
                                      "navigated " + second, "loaded " + second + " with "}));

  // Back and forward run the same hooks; a page kept by its leaving hook stays with its elements.
  view.events.clear();
  view.GoBack();
  EXPECT_EQ(view.CurrentUrl(), Page("start.html"));
  EXPECT_EQ(view.events.size(), 3);
  // From here the hook refuses the second page, so going forward has to end where it began.
  view.keepFor = second;
  view.GoForward();
  EXPECT_EQ(view.CurrentUrl(), Page("start.html"));
  EXPECT_TRUE(view.HasDocument());
  EXPECT_EQ(view.ElementText("CLICK1"), "one bold");
}

TEST_F(HtmlViewTest, ElementTextsAreReadAndWrittenInPlace) {
  ASSERT_TRUE(view.NavigateToUrl(Page("start.html")));
  EXPECT_EQ(view.ElementText("Heading"), "Head line");
  EXPECT_EQ(view.ElementText("Missing"), "");
  EXPECT_FALSE(view.SetElementText("Missing", "x"));

  ASSERT_TRUE(view.SetElementText("CLICK1", "Click Here"));
  EXPECT_EQ(view.ElementText("CLICK1"), "Click Here");
  // The new text is two characters longer than "one bold" (10 against 8), so the elements behind
  // it move; this reads one of them at its new place.
  EXPECT_EQ(view.ElementText("Plain"), "plain");
  EXPECT_TRUE(view.toPlainText().startsWith("Click Here two plain"));
  // The written text is still the element's link.
  QStringList called;
  view.SetEventMap({{parvel_ui::kHtmlEntryById, parvel_ui::kHtmlEventClick, "CLICK1", [&](const QString& id) {
                       called << id;
                       return 1;
                     }}});
  ClickElement("CLICK1");
  EXPECT_EQ(called, QStringList{"CLICK1"});
}

TEST_F(HtmlViewTest, HelpTopicsComeFromTheHelpFileOnly) {
  PARVEL_REQUIRE_TOOL("chmcmd");
  parvel_ui::ChmHelpSource help;
  ASSERT_TRUE(help.SetFile(QString::fromStdString(chm_test::Fixture())));
  view.SetResourceSource("chm", [&help](const QUrl& url, QByteArray* bytes) { return help.Read(url, bytes); });

  parvel_ui::HelpAddress address;
  // The address is built and parsed again, so file and topic must survive the round trip.
  ASSERT_TRUE(parvel_ui::ParseHelpAddress(parvel_ui::MakeHelpAddress(help.File(), "index.html"), &address));
  EXPECT_EQ(address.file, help.File());
  ASSERT_TRUE(view.NavigateToUrl(parvel_ui::HelpTopicUrl(address.topic)));
  EXPECT_TRUE(view.toPlainText().contains("b"));
  // A relative link of the page resolves inside the file.
  view.NavigateToUrl(QUrl("topics/b.html"));
  EXPECT_EQ(view.CurrentUrl(), QUrl("chm:/topics/b.html"));
  EXPECT_EQ(view.toPlainText().trimmed(), "B");

  QByteArray bytes;
  // Topic names are matched without regard to case.
  EXPECT_TRUE(help.Read(QUrl("chm:/TOPICS/B.HTML"), &bytes));
  // In turn: a parent step, the same step percent-encoded, a topic that does not exist, another
  // scheme, and an address without a topic.
  for (const char* refused :
       {"chm:/topics/../index.html", "chm:/%2e%2e/index.html", "chm:/missing.html", "file:///etc/passwd", "chm:/"}) {
    EXPECT_FALSE(help.Read(QUrl(refused), &bytes)) << refused;
  }
  const std::string outside = parvel_test::ScratchDir() + "/secret.html";
  parvel_test::WriteFile(outside, "<p>Only on disk</p>");
  // The file does exist on disk, so its text would appear if the parent steps were followed out of
  // the help file.
  view.NavigateToUrl(QUrl(QString::fromStdString("chm:/../../../../../../.." + outside)));
  EXPECT_FALSE(view.toPlainText().contains("Only on disk"));
  EXPECT_TRUE(view.toPlainText().contains("cannot be shown"));

  EXPECT_FALSE(help.SetFile(QString::fromStdString(outside)));
  // A file that cannot be opened also clears the earlier one; the source does not fall back to it.
  EXPECT_TRUE(help.File().isEmpty());
}

}  // namespace
