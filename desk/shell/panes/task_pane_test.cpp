/*
 * Checks the task pane from its data up to its clicks. The first two tests use the group model and
 * the colour tables alone. The others build a real pane on a fixture that collects frame commands,
 * opened addresses and help requests in its own fields, so nothing leaves the test. The stored run
 * counter decides which groups a new pane opens, so StartRun has to come before MakePane.
 */
#include "desk/shell/panes/task_pane.h"

#include <gtest/gtest.h>

#include <QTest>

#include "common/settings/options_store.h"
#include "desk/shell/panes/task_groups.h"
#include "desk/shell/panes/task_pane_colours.h"
#include "platform/registry/registry_store.h"
#include "platform/ui/html_view.h"
#include "platform/ui/settings_store.h"
#include "platform/ui/testing/qt_test_app.h"

namespace {

// The header rows of the groups, in their order.
std::vector<int> HeaderRows(const CTaskGroups& groups) {
  std::vector<int> rows;
  for (const TaskGroup& group : groups.Groups()) rows.push_back(group.headerRow);
  return rows;
}

TEST(TaskGroups, OpeningAndClosingMoveTheHeadersBelow) {
  CTaskGroups groups;
  EXPECT_EQ(groups.AddGroup("A", true), 0);
  EXPECT_EQ(groups.AddGroup("B", false), 1);
  EXPECT_EQ(groups.AddGroup("C", false), 2);
  EXPECT_EQ(groups.AddGroup("b", false), -1);  // names ignore case
  // AddEntry returns the number of entries the group then holds: 1, 2 and 3 for these three calls.
  for (int i = 0; i < 3; ++i) EXPECT_EQ(groups.AddEntry("A", "a" + std::to_string(i), 10 + i, ""), i + 1);
  EXPECT_EQ(groups.AddEntry("b", "b0", 20, ""), 1);
  EXPECT_EQ(groups.AddEntry("X", "x", 1, ""), -1);
  EXPECT_EQ(groups.AddEntryAt(2, "c0", 30, ""), 1);
  EXPECT_EQ(groups.AddEntryAt(7, "none", 1, ""), -1);
  EXPECT_EQ(groups.SetGroupExpanded("X", true), 0);

  const struct {
    const char* group;
    bool open;
    std::vector<int> headers;
    int rows;
  } steps[] = {
      {"A", true, {0, 4, 5}, 6}, {"C", true, {0, 4, 5}, 7}, {"B", true, {0, 4, 6}, 8},  {"A", false, {0, 1, 3}, 5},
      {"A", true, {0, 4, 6}, 8}, {"A", true, {0, 4, 6}, 8}, {"B", false, {0, 4, 5}, 7},
  };
  // Each step builds on the state the last one left. With A open its three entries fill rows 1 to
  // 3, so B's header is at 4, C's at 5, and there are 6 rows. Closing A later, while B and C are
  // open, gives headers 0, 1 and 3 and 5 rows. Opening A twice in a row changes nothing the second
  // time and still returns 1.
  for (const auto& step : steps) {
    EXPECT_EQ(groups.SetGroupExpanded(step.group, step.open), 1);
    EXPECT_EQ(HeaderRows(groups), step.headers) << step.group << step.open;
    EXPECT_EQ(groups.RowCount(), step.rows) << step.group << step.open;
  }
  // An entry row's entry is its place below the header; the last one closes its group.
  EXPECT_EQ(groups.EntryOfRow(3)->text, "a2");
  EXPECT_TRUE(groups.IsLastRowOfGroup(3));
  // The steps end with A and C open and B closed, so C's header is row 5 and row 6 is its entry
  // c0.
  EXPECT_EQ(groups.EntryOfRow(6)->command, 30);
  EXPECT_EQ(groups.EntryOfRow(0), nullptr);
  EXPECT_EQ(groups.RowHeight(0), 37);
  EXPECT_EQ(groups.RowHeight(1), 25);
  // An entry added to an open group takes its row at once.
  EXPECT_EQ(groups.AddEntry("A", "a3", 13, ""), 4);
  // A's fourth entry takes row 4 and pushes both headers below it down by one.
  EXPECT_EQ(HeaderRows(groups), (std::vector<int>{0, 5, 6}));
}

TEST(TaskPaneColours, EveryThemeSetsEveryColourAndOnlyThemeZeroDrawsChevrons) {
  const COLORREF face = 0xD0D0D0;
  const COLORREF window = 0xFFFFFF;
  const TaskPaneColours blue = TaskPaneColoursFor(0, 1, face, window);
  EXPECT_EQ(blue.headerText, 0xC65D21u);
  EXPECT_EQ(blue.backgroundBottom, 0xD67563u);
  EXPECT_TRUE(blue.chevrons);
  EXPECT_EQ(TaskPaneColoursFor(0, 2, face, window).link, 0x2D6656u);  // olive for any other scheme
  // Theme 9 is out of range, so it has to give the same colours as theme 0 with the same scheme.
  const TaskPaneColours above = TaskPaneColoursFor(9, 1, face, window);
  EXPECT_EQ(above.headerText, blue.headerText);
  EXPECT_EQ(above.backgroundTop, blue.backgroundTop);
  // The fields start at 0, so a nonzero value shows that the theme did fill them.
  for (int theme = 1; theme <= 5; ++theme) {
    const TaskPaneColours colours = TaskPaneColoursFor(theme, 1, face, window);
    EXPECT_FALSE(colours.chevrons) << theme;
    EXPECT_NE(colours.headerText, 0u) << theme;
    EXPECT_NE(colours.entryBackground, 0u) << theme;
    EXPECT_NE(colours.link, 0u) << theme;
  }
  // Theme 4 takes its background from the button face at both ends, so the gradient is flat.
  const TaskPaneColours flat = TaskPaneColoursFor(4, 1, face, window);
  EXPECT_EQ(flat.backgroundTop, face);
  EXPECT_EQ(flat.backgroundBottom, face);
  EXPECT_EQ(TaskPaneColoursFor(2, 1, face, window).backgroundTop, 0xFEECDDu);
}

class TaskPaneTest : public parvel_ui_test::QtTest {
 protected:
  // Addresses the pane would open on the desktop are caught in a list instead.
  void SetUp() override {
    QtTest::SetUp();
    parvel_ui::SetProgramKey(COptionsStore::kProgramKey);
    parvel_ui::SetDesktopOpener([this](const QUrl& url) { opened << url.toString(); });
  }
  // The opener set in SetUp holds a pointer to this fixture, so it must be gone before the fixture
  // is.
  void TearDown() override { parvel_ui::SetDesktopOpener(nullptr); }

  // The options of a run whose counter is the given one.
  static void StartRun(int runtimes) {
    // The counter is written before Load, which reads the options from the same settings.
    parvel_ui::WriteProfileInt("Settings\\OptionsPanels", "Runtimes", runtimes);
    COptionsStore options(COptionsStore::kProgramKey);
    options.Load();
  }
  // The service callbacks capture the fixture, so a pane must not outlive its test. The fixed size
  // gives the rows real rectangles for the mouse events to land in.
  std::unique_ptr<CTaskPaneResizeFormView> MakePane() {
    TaskPaneServices services;
    services.runFrameCommand = [this](int id) { commands << id; };
    services.showHelpIndex = [this] { ++helpIndex; };
    auto pane = std::make_unique<CTaskPaneResizeFormView>(std::move(services));
    pane->resize(190, 700);
    pane->show();
    pane->OnInitialUpdate();
    return pane;
  }
  static QStringList OpenGroups(CTaskPaneResizeFormView& pane) {
    QStringList open;
    for (const TaskGroup& group : pane.ListBox()->Groups().Groups())
      if (group.expanded) open << QString::fromStdString(group.name);
    return open;
  }
  // Press and release are sent apart, so a test can let go on another row than the one it pressed.
  // The events go to the viewport, because RowRect is in its coordinates.
  static void Click(CTaskListBox* list, int pressRow, int releaseRow) {
    QTest::mousePress(list->viewport(), Qt::LeftButton, {}, list->RowRect(pressRow).center());
    QTest::mouseRelease(list->viewport(), Qt::LeftButton, {}, list->RowRect(releaseRow).center());
  }

  QList<int> commands;
  QStringList opened;
  int helpIndex = 0;
};

TEST_F(TaskPaneTest, TheFirstRunOpensTheDefaultsLaterRunsTheStoredGroups) {
  // Both stored values are the opposite of the defaults, so the two runs can be told apart: a
  // counter of 0 ignores them, a counter of 2 obeys them. Mode2, which is not stored, falls back
  // to open in the later run.
  parvel_ui::WriteProfileInt(CTaskPaneResizeFormView::kStatesSection, "Mode1", 0);
  parvel_ui::WriteProfileInt(CTaskPaneResizeFormView::kStatesSection, "Mode4", 1);
  StartRun(0);
  EXPECT_EQ(OpenGroups(*MakePane()), (QStringList{"Start Here", "ZIP Operations"}));

  StartRun(2);
  auto pane = MakePane();
  EXPECT_EQ(OpenGroups(*pane), (QStringList{"ZIP Operations", "Support"}));
  // Closing "Support" is kept; "Help" keeps its own (default) state.
  CTaskListBox* list = pane->ListBox();
  // The row is looked up, as it depends on how many entries the open groups above show.
  const int support = list->Groups().Groups()[3].headerRow;
  Click(list, support, support);
  EXPECT_EQ(OpenGroups(*pane), QStringList{"ZIP Operations"});
  // A second pane knows just what the first one stored, so it proves that the click was saved.
  pane.reset();
  EXPECT_EQ(OpenGroups(*MakePane()), QStringList{"ZIP Operations"});
}

TEST_F(TaskPaneTest, ClicksSendTheirCommandsOnlyWhenPressAndReleaseMeetOnOneRow) {
  StartRun(0);
  auto pane = MakePane();
  CTaskListBox* list = pane->ListBox();
  Click(list, 1, 1);  // "New ZIP"
  Click(list, 5, 5);  // "Add Files"
  Click(list, 1, 2);  // pressed on one row, released on another
  EXPECT_EQ(commands, (QList<int>{57600, 1697}));
  // The 12-pixel margin beside a row is no row.
  EXPECT_EQ(list->HitTest(QPoint(5, list->RowRect(1).center().y())), -1);
  // Five pixels below the top of a header is still inside its 12-pixel inset, so being within
  // RowRect is not enough for a hit.
  EXPECT_EQ(list->HitTest(list->RowRect(0).topLeft() + QPoint(20, 5)), -1);

  // Open "Support" and "Help", then their entries: the maker's pages and the help file's index.
  for (int group : {4, 3}) {
    // The header row is read anew for each group, since opening one moves those below it.
    const int header = list->Groups().Groups()[group].headerRow;
    Click(list, header, header);
  }
  const std::vector<TaskGroup>& groups = list->Groups().Groups();
  for (int offset = 1; offset <= 3; ++offset) Click(list, groups[3].headerRow + offset, groups[3].headerRow + offset);
  Click(list, groups[4].headerRow + 2, groups[4].headerRow + 2);  // "Online Help"
  Click(list, groups[4].headerRow + 1, groups[4].headerRow + 1);  // "Contents"
  EXPECT_EQ(opened,
            (QStringList{"https://www.example.org/parvel/support.html", "https://www.example.org/parvel/products.html",
                         "https://www.example.org/parvel/downloads.html"}));
  EXPECT_EQ(helpIndex, 1);
  EXPECT_EQ(commands.last(), 1714);
  // Space acts on the row clicked last, as a click does.
  QTest::keyClick(list, Qt::Key_Space);
  EXPECT_EQ(commands.last(), 1714);
  // The four are 57600, 1697 and 1714 twice, once by click and once by Space; the web pages and
  // the online help send no frame command.
  EXPECT_EQ(commands.size(), 4);
}

}  // namespace
