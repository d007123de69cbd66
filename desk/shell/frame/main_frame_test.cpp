#include "desk/shell/frame/main_frame.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDockWidget>
#include <QFileDialog>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPointer>
#include <QLineEdit>
#include <QMdiArea>
#include <QMenu>
#include <QMenuBar>
#include <QMdiSubWindow>
#include <QScreen>
#include <QStatusBar>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>
#include <QDateTime>
#include <QLocale>
#include <QTreeView>
#include <QToolBar>

#include <filesystem>
#include <map>
#include <memory>
#include <tuple>

#include "common/ui/widgets/balloon_help.h"
#include "common/ui/widgets/image_button.h"
#include "common/ui/dialogs/extended_file_dlg.h"
#include "common/ui/dialogs/warn_message_box.h"
#include "desk/commands/desk_texts.h"
#include "desk/shell/frame/new_zip_dialog.h"
#include "desk/shell/frame/tab_succession.h"
#include "desk/shell/options/options_dialog.h"
#include "desk/shell/panes/help_pane_view.h"
#include "desk/shell/panes/start_prj_view.h"
#include "desk/archive/window/archive_folder_tree.h"
#include "desk/archive/window/archive_list_model.h"
#include "desk/archive/window/archive_list_view.h"
#include "desk/archive/window/properties_pane.h"
#include "desk/archive/window/child_frame.h"
#include "desk/archive/testing/archive_fixtures.h"
#include "platform/ui/paint_manager.h"
#include "platform/winbase/full_path.h"
#include "shellmenu/service_menu.h"
#include "platform/ui/system_colours.h"
#include "platform/ui/testing/modal_script.h"
#include "platform/ui/testing/qt_test_app.h"
#include "testing/test_env.h"

namespace {

class MainFrameTest : public parvel_ui_test::QtTest {
 protected:
  std::unique_ptr<CMainFrame> MakeFrame() {
    auto frame = std::make_unique<CMainFrame>();
    EXPECT_TRUE(frame->Create());
    frame->resize(900, 600);
    frame->show();
    return frame;
  }
  std::string CopyOfSample(const std::string& name) {
    const std::string path = parvel_test::ScratchDir() + "/" + name;
    std::filesystem::copy_file(archive_fixtures::SampleZip(), path, std::filesystem::copy_options::overwrite_existing);
    return path;
  }
  static bool Enabled(CMainFrame& frame, DeskCommand command) {
    return frame.Command(command) && frame.Command(command)->isEnabled();
  }
};

TEST_F(MainFrameTest, CommandsFollowTheActiveArchiveWindow) {
  auto frame = MakeFrame();
  EXPECT_FALSE(frame->ShowsArchiveMenu());
  EXPECT_FALSE(Enabled(*frame, DeskCommand::CloseZip));
  EXPECT_FALSE(Enabled(*frame, DeskCommand::CloseAllWindows));
  EXPECT_FALSE(Enabled(*frame, DeskCommand::ExtractFiles));
  EXPECT_TRUE(Enabled(*frame, DeskCommand::OpenZip));
  EXPECT_TRUE(Enabled(*frame, DeskCommand::About));

  ASSERT_EQ(frame->OpenArchive(QString::fromStdString(CopyOfSample("one.zip")), nullptr, true), 0);
  EXPECT_TRUE(frame->ShowsArchiveMenu());
  using C = DeskCommand;
  for (C command : {C::CloseZip, C::CloseAllWindows, C::AddFiles, C::ExtractFiles, C::Information})
    EXPECT_TRUE(Enabled(*frame, command)) << CommandId(command);
  for (C command : {C::FtpUpload, C::FtpDownload, C::HttpDownload})
    EXPECT_TRUE(Enabled(*frame, command)) << CommandId(command);
  EXPECT_TRUE(frame->windowTitle().contains("one.zip"));

  frame->Command(DeskCommand::CloseZip)->trigger();
  QTRY_VERIFY(frame->Area()->subWindowList().isEmpty());
  EXPECT_FALSE(frame->ShowsArchiveMenu());
  EXPECT_FALSE(Enabled(*frame, DeskCommand::CloseZip));
}

TEST_F(MainFrameTest, TheStartPageListsWhatWasOpenedAndShowsNoOtherTabsStatus) {
  auto frame = MakeFrame();
  frame->SetProgramFolder(QString::fromStdString(parvel_test::SuiteDir()));
  frame->OpenStartPage();
  QMdiSubWindow* start = frame->Area()->subWindowList().value(0);
  ASSERT_NE(start, nullptr);
  auto* page = start->findChild<CStartPrjView*>();
  ASSERT_NE(page, nullptr);
  EXPECT_TRUE(page->toPlainText().contains("No archives opened yet."));

  const std::string path = CopyOfSample("listed.zip");
  ASSERT_EQ(frame->OpenArchive(QString::fromStdString(path), nullptr, true), 0);
  EXPECT_TRUE(page->toPlainText().contains(QString::fromStdString(path)));
  EXPECT_FALSE(page->toPlainText().contains("No archives opened yet."));
  // The archive's tab writes its status; back on the start page, none of it stands there.
  frame->ShowStatusText("listed.zip - /");
  frame->Area()->setActiveSubWindow(start);
  EXPECT_FALSE(frame->statusBar()->currentMessage().contains("listed.zip"))
      << frame->statusBar()->currentMessage().toStdString();
}

TEST_F(MainFrameTest, OpenRoadReusesTheWindowOfAPathAndKeepsTheHistory) {
  auto frame = MakeFrame();
  const std::string first = CopyOfSample("first.zip");
  const std::string second = CopyOfSample("second.zip");
  ASSERT_EQ(frame->OpenArchive(QString::fromStdString(first), nullptr, true), 0);
  ASSERT_EQ(frame->OpenArchive(QString::fromStdString(second), nullptr, true), 0);
  EXPECT_EQ(frame->Area()->subWindowList().size(), 2);
  // The first again, quoted and through "..": its window comes forward, no new one is made.
  const QString indirect = QString::fromStdString("\"" + parvel_test::ScratchDir() + "/x/../first.zip\"");
  std::filesystem::create_directories(parvel_test::ScratchDir() + "/x");
  EXPECT_EQ(frame->OpenArchive(indirect, nullptr, true), 0);
  EXPECT_EQ(frame->Area()->subWindowList().size(), 2);
  auto* active = qobject_cast<CChildFrame*>(frame->Area()->activeSubWindow());
  ASSERT_NE(active, nullptr);
  EXPECT_TRUE(active->windowTitle().endsWith("first.zip"));
  EXPECT_TRUE(active->IsArchiveReady());

  // Not an archive, a ZIP cut short, or gone: no window, and a box names the file and the reason.
  const std::string text = parvel_test::ScratchDir() + "/notes.txt";
  parvel_test::WriteFile(text, "plain words\n");
  const std::string cut = parvel_test::ScratchDir() + "/cut.zip";
  const std::string bytes = parvel_test::ReadFile(first);
  parvel_test::WriteFile(cut, bytes.substr(0, bytes.size() / 2));
  const struct {
    std::string path;
    const char* name;
    const char* reason;
  } bad[] = {
      // This frame has no engine: only the ZIP kit reads.
      {text, "notes.txt", "The archive engine is not loaded, so only ZIP and JAR archives can be opened."},
      {cut, "cut.zip", "Zip file structure invalid"},
      {parvel_test::ScratchDir() + "/gone.zip", "gone.zip", "File not found"},
  };
  for (const auto& c : bad) {
    QString message, detail;
    parvel_ui_test::ModalScript answer;
    answer.Then<CWarnMessageBoxOnOff>([&](CWarnMessageBoxOnOff* box) {
      message = box->findChild<QWidget*>("message")->property("text").toString();
      detail = box->findChild<QWidget*>("detail")->property("text").toString();
      box->accept();
    });
    EXPECT_EQ(frame->OpenArchive(QString::fromStdString(c.path), nullptr, true), 1) << c.name;
    EXPECT_TRUE(answer.Done()) << c.name << ": no box";
    EXPECT_TRUE(message.contains(QString::fromLatin1(c.name))) << message.toStdString();
    EXPECT_TRUE(detail.contains(QString::fromLatin1(c.reason))) << detail.toStdString();
  }
  EXPECT_EQ(frame->Area()->subWindowList().size(), 2);

  CHistoryList history("Recently Opened ZIP", "File_");
  const std::vector<std::string> recent = history.MenuEntries();
  ASSERT_EQ(recent.size(), 2u);
  EXPECT_TRUE(recent[0].ends_with("second.zip"));
  EXPECT_TRUE(recent[1].ends_with("first.zip"));
}

// The program's recent-file list, as stored.
std::vector<std::string> StoredRecentFiles() {
  std::vector<std::string> paths;
  for (int i = 1; i <= 35; ++i) {
    registry::Value value;
    if (registry::Store().GetValue("HKEY_CURRENT_USER\\Software\\Parvel\\Parvel Quendar v10\\Recent File List",
                                   "File" + std::to_string(i), &value) == registry::kOk)
      paths.push_back(value.text);
  }
  return paths;
}

TEST_F(MainFrameTest, RecentFileListTakesEveryArchiveWindowAndTheOpenDialogsChoice) {
  const std::string first = FullPath(CopyOfSample("first.zip"));
  const std::string second = FullPath(CopyOfSample("second.zip"));
  const std::string text = FullPath(parvel_test::ScratchDir() + "/notes.txt");
  parvel_test::WriteFile(text, "plain words\n");
  {
    auto frame = MakeFrame();
    ASSERT_EQ(frame->OpenArchive(QString::fromStdString(first), nullptr, true), 0);
    EXPECT_EQ(StoredRecentFiles(), std::vector<std::string>{first});

    // The Open dialog enters its choice before the open road looks at it: a file that is no archive
    // gets into this list, but not into the history of opened archives.
    QString answer = QString::fromStdString(text);
    QString shownWhileChoosing;
    QString openedIn;
    frame->SetFileChooser([&](const QString& folder) {
      shownWhileChoosing = frame->statusBar()->currentMessage();
      openedIn = folder;
      return answer;
    });
    // The status line names the folder the dialog opens in.
    frame->SetQuestionAnswer([](int) { return IDOK; });
    EXPECT_FALSE(frame->OpenArchiveWithDialog());
    EXPECT_FALSE(openedIn.isEmpty());
    EXPECT_EQ(shownWhileChoosing,
              QString("Retrieving User-Settings for OpenZip Folder dialog. Opening '%1'.").arg(openedIn));
    answer = QString::fromStdString(second);
    EXPECT_TRUE(frame->OpenArchiveWithDialog());
    EXPECT_EQ(StoredRecentFiles(), (std::vector<std::string>{second, text, first}));
    CHistoryList history("Recently Opened ZIP", "File_");
    EXPECT_EQ(history.MenuEntries(), (std::vector<std::string>{second, first}));

    // Bringing an open window forward makes no window; a window made again, from the history, does.
    ASSERT_EQ(frame->OpenArchive(QString::fromStdString(first), nullptr, false), 0);
    EXPECT_EQ(StoredRecentFiles(), (std::vector<std::string>{second, text, first}));
    frame->Area()->closeAllSubWindows();
    QTRY_VERIFY(frame->Area()->subWindowList().isEmpty());
    ASSERT_EQ(frame->OpenArchive(QString::fromStdString(first), nullptr, false), 0);
    EXPECT_EQ(StoredRecentFiles(), (std::vector<std::string>{first, second, text}));
  }
  // The next start reads the list back.
  CMainFrame again;
  EXPECT_EQ(again.RecentFiles()->Entries(), (std::vector<std::string>{first, second, text}));
}

TEST_F(MainFrameTest, TheFirstWindowTakesMostOfTheScreenAndTheMemberListTheRoom) {
  CMainFrame frame;
  ASSERT_TRUE(frame.Create());
  const QRect screen = frame.screen()->availableGeometry();
  EXPECT_GE(frame.width(), screen.width() * 8 / 10);
  EXPECT_GE(frame.height(), screen.height() * 8 / 10);
  frame.CentreOnScreen();
  EXPECT_LE((frame.frameGeometry().center() - screen.center()).manhattanLength(), 2);
  // A 1280x800 screen's first window with every pane of the frame open.
  frame.resize(1152, 720);
  for (int pane : {CMainFrame::kHelpPaneId, CMainFrame::kTipsPaneId, CMainFrame::kTaskPaneId}) frame.Pane(pane)->show();
  frame.show();
  ASSERT_EQ(frame.OpenArchive(QString::fromStdString(CopyOfSample("room.zip")), nullptr, true), 0);
  CChildFrame* window = frame.ActiveArchiveWindow();
  ASSERT_NE(window, nullptr);
  const auto widths = [&] {
    QApplication::processEvents();
    return std::tuple{window->TreePane()->width(), window->ListView()->width(), window->PropertiesPane()->width()};
  };
  const auto [tree, list, properties] = widths();
  EXPECT_GE(list, window->width() * 55 / 100) << tree << " " << list << " " << properties;
  EXPECT_GE(tree, 80);
  EXPECT_GE(properties, 110);
  // The name and its sizes are in sight, and most of its date beside the help pane at its page's width.
  const QHeaderView* head = window->ListView()->header();
  EXPECT_LE(head->sectionPosition(list_column::Modified) + head->sectionSize(list_column::Modified) / 2,
            window->ListView()->viewport()->width());
  // A wider window gives the panes their full widths, and the list everything beyond.
  frame.resize(frame.width() + 700, frame.height());
  const auto [tree2, list2, properties2] = widths();
  EXPECT_EQ(std::tuple(tree2, properties2), std::tuple(200, 300));
  EXPECT_GT(list2, list + 500);
  frame.resize(frame.width() + 300, frame.height());
  const auto [tree3, list3, properties3] = widths();
  EXPECT_EQ(std::tuple(tree3, properties3), std::tuple(200, 300));
  EXPECT_EQ(list3, list2 + 300);
  // Once the user has taken a pane's edge, the panes keep their widths while the window grows, and give
  // way to their shares when it narrows.
  QMouseEvent press(QEvent::MouseButtonPress, QPointF(1, 1), QPointF(1, 1), Qt::LeftButton, Qt::LeftButton,
                    Qt::NoModifier);
  QApplication::sendEvent(window->widget(), &press);
  QMouseEvent release(QEvent::MouseButtonRelease, QPointF(1, 1), QPointF(1, 1), Qt::LeftButton, Qt::NoButton,
                      Qt::NoModifier);
  QApplication::sendEvent(window->widget(), &release);
  frame.resize(frame.width() + 100, frame.height());
  EXPECT_EQ(std::get<2>(widths()), 300);
  frame.resize(1152, 720);
  const auto [tree4, list4, properties4] = widths();
  EXPECT_EQ(std::tuple(tree4, list4, properties4), std::tuple(tree, list, properties));
}

// The help pane opens no narrower than its page and its toolbar need and keeps the width it was given;
// a narrower window takes room back from the side panes that reach past their shares.
TEST_F(MainFrameTest, TheHelpPaneKeepsItsPageWhileTheSidePanesGiveWayToANarrowWindow) {
  auto frame = MakeFrame();
  frame->resize(1100, 680);
  QDockWidget* help = frame->Pane(CMainFrame::kHelpPaneId);
  QDockWidget* task = frame->Pane(CMainFrame::kTaskPaneId);
  frame->Command(DeskCommand::HelpPane)->trigger();
  ASSERT_TRUE(QTest::qWaitFor([&] { return !frame->HelpPane()->View()->document()->isEmpty(); }));
  QApplication::processEvents();
  const int page = frame->HelpPane()->PageWidth();
  EXPECT_GE(help->width(), page);
  QToolBar* tools = frame->HelpPane()->ToolBar();
  EXPECT_TRUE(tools->widgetForAction(tools->actions().back())->isVisible()) << "every button of the toolbar in sight";
  frame->resizeDocks({help}, {40}, Qt::Horizontal);
  QApplication::processEvents();
  EXPECT_GE(help->width(), page) << "dragged narrower than its page";
  frame->resizeDocks({help}, {420}, Qt::Horizontal);
  frame->Command(DeskCommand::HelpPane)->trigger();
  frame->Command(DeskCommand::HelpPane)->trigger();
  QApplication::processEvents();
  EXPECT_EQ(help->width(), 420) << "closed and opened again";
  // The next start shows it as it was left, closed or open.
  for (bool open : {true, false}) {
    frame->Command(DeskCommand::HelpPane)->setChecked(open);
    help->setVisible(open);
    frame->close();
    frame = MakeFrame();
    frame->resize(1100, 680);
    if (!open) frame->Command(DeskCommand::HelpPane)->trigger();
    QApplication::processEvents();
    EXPECT_EQ(frame->Pane(CMainFrame::kHelpPaneId)->width(), 420) << open;
    help = frame->Pane(CMainFrame::kHelpPaneId);
  }
  task = frame->Pane(CMainFrame::kTaskPaneId);

  ASSERT_EQ(frame->OpenArchive(QString::fromStdString(CopyOfSample("narrow.zip")), nullptr, true), 0);
  frame->resize(640, 480);
  QApplication::processEvents();
  EXPECT_EQ(help->width(), std::max(page, HelpPaneWidthFor(640)));
  EXPECT_LE(task->width(), TaskPaneWidthFor(640));
  EXPECT_GE(frame->Area()->width(), 640 - task->width() - help->width() - 20);
  EXPECT_GE(frame->Area()->width(), 200);
  // The member list still shows its names: the archive window's panes stand in one column.
  CTabManagerListView* list = frame->ActiveArchiveWindow()->ListView();
  EXPECT_GE(list->viewport()->width() - list->header()->sectionViewportPosition(list_column::Name), 60);
  // Panes within their shares keep their widths when the window grows again.
  frame->resize(1000, 680);
  QApplication::processEvents();
  EXPECT_EQ(help->width(), std::max(page, HelpPaneWidthFor(640)));
}

// The tabs start short, each showing its file name alone, and "Show Full ZIP File Name" (checked then)
// shows the full names until it is chosen again.
TEST_F(MainFrameTest, TabsKeepTheFileNameAndShowTheFullNameOnlyWhenAskedTo) {
  auto frame = MakeFrame();
  const std::string folder = parvel_test::MakeDir("a folder with a long name/and another one below it");
  const std::string path = folder + "/quarterly report.zip";
  std::filesystem::copy_file(archive_fixtures::SampleZip(), path);
  ASSERT_EQ(frame->OpenArchive(QString::fromStdString(path), nullptr, true), 0);
  QApplication::processEvents();
  auto* tabs = frame->Area()->findChild<QTabBar*>();
  ASSERT_NE(tabs, nullptr);
  QAction* full = frame->Command(DeskCommand::FullTabNames);
  const auto label = [&] {
    QApplication::processEvents();
    return tabs->tabText(tabs->currentIndex());
  };
  EXPECT_FALSE(full->isChecked());
  EXPECT_EQ(label(), "quarterly report.zip");
  EXPECT_EQ(tabs->tabToolTip(tabs->currentIndex()), QString::fromStdString(path));
  full->trigger();
  frame->UpdateCommands();
  EXPECT_TRUE(full->isChecked());
  EXPECT_EQ(label(), QString::fromStdString(path));
  full->trigger();
  frame->UpdateCommands();
  EXPECT_FALSE(full->isChecked());
  EXPECT_EQ(label(), "quarterly report.zip");
}

QStringList g_openFilters;
int g_dateRoom = 0;
int g_dateNeed = 0;

// The Open dialog offers, after the ZIP kinds, one filter that finds every kind the engine reads; its
// dates show whole.
TEST_F(MainFrameTest, TheOpenDialogFindsEveryKindOfArchiveTheEngineReads) {
  auto frame = MakeFrame();
  CXTendedFileDlg::SetShowHook([](QFileDialog& dialog) {
    g_openFilters = dialog.nameFilters();
    auto* details = dialog.findChild<QTreeView*>(QStringLiteral("treeView"));
    g_dateRoom = details ? details->header()->sectionSize(3) : 0;
    g_dateNeed = QFontMetrics(dialog.font())
                     .horizontalAdvance(
                         QLocale().toString(QDateTime(QDate(2026, 12, 17), QTime(4, 48, 55)), QLocale::ShortFormat));
    QTimer::singleShot(0, &dialog, &QDialog::reject);
  });
  EXPECT_FALSE(frame->OpenArchiveWithDialog());
  CXTendedFileDlg::SetShowHook(nullptr);
  EXPECT_GT(g_dateRoom, g_dateNeed);
  ASSERT_GE(g_openFilters.size(), 3);
  EXPECT_EQ(g_openFilters.front(), "ZIP Files (*.zip) (*.zip)");
  EXPECT_EQ(g_openFilters.back(), "All Files (*) (*)");
  const QString archives = g_openFilters[g_openFilters.size() - 2];
  for (const char* kind : {"ZIP", "CAB", "RAR", "ARJ", "CHM", "LHA", "TAR", "GZIP"})
    EXPECT_TRUE(archives.contains(QLatin1String(kind))) << kind;
  for (const char* pattern :
       {"*.zip", "*.jar", "*.cab", "*.rar", "*.arj", "*.chm", "*.lha", "*.lzh", "*.tar", "*.gz", "*.tgz"})
    EXPECT_TRUE(archives.contains(QLatin1String(pattern) + u' ') || archives.endsWith(QLatin1String(pattern) + u')'))
        << pattern;
}

// A closed tab passes on to its neighbour, the next to its right or the one to its left for the last,
// never to the first tab; a window that never showed what it was opened for (an open that failed)
// passes back to the tab it was opened from.
TEST_F(MainFrameTest, AClosedTabHandsOnToItsNeighbourAFailedOneToWhereThePersonWas) {
  QMdiArea area;
  area.setViewMode(QMdiArea::TabbedView);
  area.show();
  CTabSuccession succession(&area);
  const auto add = [&](bool shown) {
    auto* window = new QMdiSubWindow;
    window->setAttribute(Qt::WA_DeleteOnClose);
    window->setWidget(new QWidget);
    succession.Adopt(window, [shown] { return shown; });
    area.addSubWindow(window);
    window->show();
    area.setActiveSubWindow(window);
    return window;
  };
  std::vector<QMdiSubWindow*> tabs;
  for (int i = 0; i < 5; ++i) tabs.push_back(add(true));
  area.setActiveSubWindow(tabs[1]);
  add(false)->close();
  EXPECT_EQ(area.activeSubWindow(), tabs[1]) << "the failed open took the person elsewhere";
  tabs[4]->close();
  area.setActiveSubWindow(tabs[3]);
  tabs[3]->close();
  EXPECT_EQ(area.activeSubWindow(), tabs[2]) << "the last tab closed: the one to its left";
  area.setActiveSubWindow(tabs[1]);
  tabs[1]->close();
  EXPECT_EQ(area.activeSubWindow(), tabs[2]) << "a tab closed: the one to its right";

  // The frame hands its archive windows over: its last tab closed leaves the one beside it active.
  auto frame = MakeFrame();
  for (const char* name : {"t1.zip", "t2.zip", "t3.zip"})
    ASSERT_EQ(frame->OpenArchive(QString::fromStdString(CopyOfSample(name)), nullptr, true), 0);
  frame->CloseActiveArchive();
  ASSERT_NE(frame->Area()->activeSubWindow(), nullptr);
  EXPECT_TRUE(frame->Area()->activeSubWindow()->windowTitle().endsWith("t2.zip"));
}

TEST_F(MainFrameTest, NoOpenWhileAnOperationRunsUnlessItIsStopped) {
  auto frame = MakeFrame();
  const QString path = QString::fromStdString(CopyOfSample("busy.zip"));
  {
    const COperationScope operation = frame->Operation().Busy();
    // No archive window is active, so the stop question answers No: the open is abandoned.
    EXPECT_EQ(frame->OpenArchive(path, nullptr, true), 1);
  }
  EXPECT_TRUE(frame->Area()->subWindowList().isEmpty());
}

// An open that comes while the operation of the archive's own window runs, its stop question answered
// Yes, waits for the operation; as it ends, the window shows the archive as it is then.
TEST_F(MainFrameTest, AnOpenThatWaitedForItsWindowsOperationReloadsTheWindowAsItEnds) {
  auto frame = MakeFrame();
  const std::string zip = CopyOfSample("waited.zip");
  const QString path = QString::fromStdString(zip);
  ASSERT_EQ(frame->OpenArchive(path, nullptr, true), 0);
  CChildFrame* window = frame->ActiveArchiveWindow();
  window->SetStopQuestion([] { return true; });
  const auto shows = [window](const char* name) {
    const QAbstractItemModel* rows = window->ListView()->model();
    for (int row = 0; row < rows->rowCount(); ++row)
      if (rows->index(row, list_column::Name).data().toString() == name) return true;
    return false;
  };
  {
    const COperationScope operation = window->Controller().BeginOperation();
    ASSERT_TRUE(operation);
    EXPECT_EQ(frame->OpenArchive(path, nullptr, true), 1);
    const std::string later = parvel_test::MakeDir("waited-files");
    parvel_test::WriteFile(later + "/later.txt", "later");
    ASSERT_EQ(parvel_test::RunTool({"zip", "-q", zip, "later.txt"}, nullptr, later), 0);
    EXPECT_FALSE(shows("later.txt"));
  }
  EXPECT_TRUE(shows("later.txt"));
}

TEST_F(MainFrameTest, LayoutComesBackAndAResetWritesNothing) {
  {
    auto frame = MakeFrame();
    EXPECT_TRUE(frame->IsFirstRun());
    // First run: the ZIP toolbar hidden, only the task pane open.
    EXPECT_FALSE(frame->Toolbar(1)->isVisible());
    EXPECT_TRUE(frame->Toolbar(2)->isVisible());
    EXPECT_TRUE(frame->Pane(CMainFrame::kHelpPaneId)->isHidden());
    EXPECT_TRUE(frame->Pane(CMainFrame::kTipsPaneId)->isHidden());
    EXPECT_FALSE(frame->Pane(CMainFrame::kTaskPaneId)->isHidden());
    EXPECT_EQ(frame->CurrentTheme(), kThemeOffice2003);
    EXPECT_TRUE(frame->ThemeAction(kThemeOffice2003)->isChecked());
    frame->Command(DeskCommand::HelpPane)->trigger();
    frame->Command(DeskCommand::ZipToolbar)->trigger();
    frame->ApplyTheme(kThemeIcy);
    frame->close();
  }
  {
    auto frame = MakeFrame();
    EXPECT_FALSE(frame->IsFirstRun());
    EXPECT_FALSE(frame->Pane(CMainFrame::kHelpPaneId)->isHidden());
    EXPECT_TRUE(frame->Pane(CMainFrame::kTipsPaneId)->isHidden());
    EXPECT_TRUE(frame->Toolbar(1)->isVisible());
    // The skin chosen is the skin shown again.
    EXPECT_EQ(frame->CurrentTheme(), kThemeIcy);
    EXPECT_TRUE(frame->ThemeAction(kThemeIcy)->isChecked());
    EXPECT_EQ(frame->minimumSize(), QSize(500, 400));
    frame->ResetSettings(false);
    EXPECT_TRUE(frame->SettingsReset());
    EXPECT_EQ(frame->statusBar()->currentMessage(),
              "User settings successfully reset! Some settings will only be available after restarting Parvel "
              "Quendar...");
    frame->Command(DeskCommand::TipsPane)->trigger();
    frame->close();
  }
  registry::Store store;
  EXPECT_FALSE(store.KeyExists("HKEY_CURRENT_USER\\Software\\Parvel\\Parvel Quendar v10\\Settings"));
  auto frame = MakeFrame();
  EXPECT_TRUE(frame->IsFirstRun());
  EXPECT_TRUE(frame->Pane(CMainFrame::kTipsPaneId)->isHidden());
}

TEST_F(MainFrameTest, ThemesChangeTheToolbarsColours) {
  auto frame = MakeFrame();
  QToolBar* bar = frame->Toolbar(0);
  const auto sample = [&] {
    QApplication::processEvents();
    const QImage shot = bar->grab().toImage();
    return parvel_ui::ToColorRef(shot.pixelColor(shot.width() - 3, shot.height() / 2));
  };
  frame->ApplyTheme(kThemeGray);
  EXPECT_EQ(sample(), 0xDDDDDDu);
  EXPECT_TRUE(frame->ThemeAction(kThemeGray)->isChecked());
  frame->ApplyTheme(kThemeMacintosh);
  EXPECT_NE(sample(), 0xDDDDDDu);
  EXPECT_FALSE(frame->ThemeAction(kThemeGray)->isChecked());
  EXPECT_NE(qobject_cast<parvel_ui::PaintManager*>(QApplication::style()), nullptr);
}

TEST_F(MainFrameTest, OptionsCommandsOpenTheirPageAndOkSavesWhatTheToolbarsShow) {
  auto frame = MakeFrame();
  QToolBar* bar = frame->Toolbar(0);
  EXPECT_EQ(bar->property("resourceId").toInt(), 698);
  // The Open button of the main toolbar, as the toolbar draws it.
  const auto openButton = [bar] { return bar->actions()[1]->icon().pixmap(32, 32).toImage(); };
  const QImage plain = openButton();
  // The dialog is modal: what the user does in it runs once it shows.
  const auto inDialog = [](const std::function<void(COptionsDialog&)>& act) {
    QTimer::singleShot(0, [act] {
      auto* dialog = qobject_cast<COptionsDialog*>(QApplication::activeModalWidget());
      ASSERT_NE(dialog, nullptr);
      act(*dialog);
    });
  };
  const auto pick = [](COptionsDialog& dialog, int skinRow) {
    dialog.findChild<CImageButton*>("otherSkin")->click();
    auto* skins = dialog.findChild<QComboBox*>("skin");
    skins->setCurrentIndex(skinRow - 1);
    emit skins->activated(skinRow - 1);
  };
  int shownPage = -2;
  inDialog([&](COptionsDialog& dialog) {
    shownPage = dialog.Tabs()->currentIndex();
    pick(dialog, 3);
    EXPECT_EQ(frame->Toolbar(1)->property("resourceId").toInt(), 702);
    dialog.findChild<CImageButton*>("captions")->click();
    EXPECT_EQ(frame->Toolbar(2)->toolButtonStyle(), Qt::ToolButtonIconOnly);
    dialog.findChild<CImageButton*>("cancel")->click();
  });
  frame->Command(DeskCommand::ThemesSettings)->trigger();
  EXPECT_EQ(shownPage, 5);
  EXPECT_EQ(bar->property("resourceId").toInt(), 698);
  EXPECT_EQ(frame->Toolbar(2)->toolButtonStyle(), Qt::ToolButtonTextUnderIcon);
  EXPECT_EQ(openButton(), plain);

  inDialog([&](COptionsDialog& dialog) {
    shownPage = dialog.Tabs()->currentIndex();
    dialog.findChild<CImageButton*>("promptOnView")->click();
    dialog.Tree()->setCurrentItem(dialog.Tree()->findItems("Skins & Themes", Qt::MatchExactly)[0]);
    pick(dialog, 3);
    dialog.findChild<CImageButton*>("ok")->click();
  });
  frame->Command(DeskCommand::GeneralPage)->trigger();
  EXPECT_EQ(shownPage, 0);
  EXPECT_EQ(bar->property("resourceId").toInt(), 701);
  EXPECT_NE(openButton(), plain);
  // Saved at once: a second store reads the choices.
  COptionsStore stored;
  stored.Load();
  EXPECT_EQ(stored.CurrentToolbarId, 3);
  EXPECT_EQ(stored.PromptOnViewCommand, 0);
  frame->close();
  frame.reset();

  // The next start builds its toolbars in the stored skin; All Settings opens on the page left last.
  frame = MakeFrame();
  EXPECT_EQ(frame->Toolbar(2)->property("resourceId").toInt(), 703);
  inDialog([&](COptionsDialog& dialog) {
    shownPage = dialog.Tabs()->currentIndex();
    dialog.findChild<CImageButton*>("cancel")->click();
  });
  frame->Command(DeskCommand::AllSettings)->trigger();
  EXPECT_EQ(shownPage, 5);
}

// The file manager's service menus are static files that follow the stored values: the first run
// writes them from its own five values (no extraction command is stored yet), every OK of the Options
// dialog rewrites or removes them, and so does the save at exit; a menu that could not follow is told.
TEST_F(MainFrameTest, TheServiceMenusFollowTheFirstRunAndTheExplorerPage) {
  const std::string suite = parvel_test::MakeDir("suite");
  const std::string runner = suite + "/ParvelShellMenu";
  parvel_test::WriteFile(runner, "#!/bin/sh\n");
  std::filesystem::permissions(runner, std::filesystem::perms::owner_all);
  const std::string menus = shellmenu::ServiceMenuFolder() + "/";
  const auto present = [&] {
    return std::pair{std::filesystem::exists(menus + shellmenu::kServiceMenuFile),
                     std::filesystem::exists(menus + shellmenu::kUnzipServiceMenuFile)};
  };
  auto frame = MakeFrame();
  frame->SetProgramFolder(QString::fromStdString(suite));
  std::vector<int> asked;
  frame->SetQuestionAnswer([&](int headline) {
    asked.push_back(headline);
    return IDOK;
  });
  ASSERT_TRUE(frame->IsFirstRun());
  frame->CheckFirstRun();
  EXPECT_EQ(present(), std::pair(true, false));
  const std::string add = parvel_test::ReadFile(menus + shellmenu::kServiceMenuFile);
  EXPECT_NE(add.find("Exec=" + runner), std::string::npos);
  EXPECT_NE(add.find("Actions=zip-dialog;zip-with-desk;\n"), std::string::npos) << add;

  const auto okWith = [&](std::vector<const char*> clicks) {
    QTimer::singleShot(0, [clicks] {
      auto* dialog = qobject_cast<COptionsDialog*>(QApplication::activeModalWidget());
      ASSERT_NE(dialog, nullptr);
      for (const char* name : clicks) dialog->findChild<CImageButton*>(name)->click();
      dialog->findChild<CImageButton*>("ok")->click();
    });
    frame->Command(DeskCommand::AllSettings)->trigger();
  };
  okWith({"shellMenu0"});  // the menu switched off
  EXPECT_EQ(present(), std::pair(false, false));
  okWith({"shellMenu0", "shellMenu3", "shellMenu4", "shellMenu5"});  // on again, extraction commands only
  EXPECT_EQ(present(), std::pair(false, true));
  EXPECT_TRUE(asked.empty());

  std::filesystem::remove(runner);
  okWith({});
  EXPECT_EQ(asked, std::vector<int>{desk_text::ShellMenuSyncHeadline});
  EXPECT_EQ(present(), std::pair(false, false)) << "no menu that starts nothing";

  // The save at exit stores every value the options hold; the menus follow them.
  parvel_test::WriteFile(runner, "#!/bin/sh\n");
  std::filesystem::permissions(runner, std::filesystem::perms::owner_all);
  frame.reset();
  EXPECT_EQ(present(), std::pair(false, true));
}

// A start with a damaged archive meets the box before any archive window brought its texts.
TEST_F(MainFrameTest, ADamagedArchiveOpenedFirstIsRefusedWithItsReason) {
  auto frame = MakeFrame();
  const std::string cut = parvel_test::ScratchDir() + "/cut-first.zip";
  const std::string bytes = parvel_test::ReadFile(archive_fixtures::SampleZip());
  parvel_test::WriteFile(cut, bytes.substr(0, bytes.size() / 2));
  QString detail;
  parvel_ui_test::ModalScript answer;
  answer.Then<CWarnMessageBoxOnOff>([&](CWarnMessageBoxOnOff* box) {
    detail = box->findChild<QWidget*>("detail")->property("text").toString();
    box->accept();
  });
  EXPECT_EQ(frame->OpenArchive(QString::fromStdString(cut), nullptr, true), 1);
  EXPECT_TRUE(answer.Done());
  EXPECT_EQ(detail, "The Following Error has been reported: Zip file structure invalid");
}

TEST_F(MainFrameTest, SessionPasswordBoxKeepsKeysAndAnnouncesOnlyASetPassword) {
  auto frame = MakeFrame();
  QLineEdit* box = frame->SessionPasswordBox();
  EXPECT_EQ(box->echoMode(), QLineEdit::Password);
  for (const auto& [key, modifiers, swallowed] : {std::tuple{Qt::Key_O, Qt::ControlModifier, true},
                                                  {Qt::Key_C, Qt::ControlModifier, true},
                                                  {Qt::Key_Tab, Qt::NoModifier, false},
                                                  {Qt::Key_Escape, Qt::NoModifier, false}}) {
    QKeyEvent probe(QEvent::ShortcutOverride, key, modifiers);
    QApplication::sendEvent(box, &probe);
    EXPECT_EQ(probe.isAccepted(), swallowed) << key;
  }
  // Leaving the box with Tab moves the focus only in the active window.
  frame->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(frame.get()));
  box->setFocus();
  QTest::keyClicks(box, "s3cret");
  QTest::keyClick(box, Qt::Key_Return);
  EXPECT_EQ(frame->Options()->SessionPassword(), "s3cret");
  EXPECT_NE(QApplication::topLevelWidgets().size(), 0);
  bool balloon = false;
  for (QWidget* widget : QApplication::topLevelWidgets()) balloon |= qobject_cast<CBalloonHelp*>(widget) != nullptr;
  EXPECT_TRUE(balloon);

  box->clear();
  QTest::keyClick(box, Qt::Key_Return);
  EXPECT_EQ(frame->Options()->SessionPassword(), "");

  // Typed and left with Tab, without Enter: the dots shown are the password used.
  QTest::keyClicks(box, "typed");
  QTest::keyClick(box, Qt::Key_Tab);
  EXPECT_EQ(frame->Options()->SessionPassword(), "typed");

  // A password kept another way (an add's dialog, a question inside an operation) shows once the
  // operation ends, and one emptied goes from the box too.
  box->clearFocus();
  for (const std::string kept : {"pw256", ""}) {
    frame->Options()->SetSessionPassword(kept);
    { const COperationScope operation = frame->Operation().Busy(); }
    EXPECT_EQ(box->text().toStdString(), kept);
  }

  frame->Command(DeskCommand::Aes192)->trigger();
  EXPECT_EQ(frame->Options()->EncryptionUsed, 3);
  EXPECT_TRUE(frame->Command(DeskCommand::Aes192)->isChecked());
  EXPECT_FALSE(frame->Command(DeskCommand::NoEncryption)->isChecked());
}

}  // namespace

#include "desk/shell/frame/tab_manager_app.h"

namespace {

// The rest of the start waits for the main window's first paint, so it runs from the event loop.
TEST_F(MainFrameTest, RestOfTheStartRunsAfterTheFirstPaint) {
  CTabManagerApp app(parvel_test::SuiteDir() + "/ParvelDesk");
  ASSERT_TRUE(app.CreateMainFrame());
  app.RestorePlacementAndShow();
  bool painted = false;
  struct PaintSeen : QObject {
    bool* seen;
    explicit PaintSeen(bool* s) : seen(s) {}
    bool eventFilter(QObject*, QEvent* event) override {
      if (event->type() == QEvent::Paint) *seen = true;
      return false;
    }
  } paintSeen(&painted);
  app.MainFrame()->installEventFilter(&paintSeen);
  bool paintedBeforeRest = false;
  int runs = 0;
  app.AfterFirstPaint([&] {
    paintedBeforeRest = painted;
    ++runs;
  });
  QPointer<QTimer> longest = app.MainFrame()->findChild<QTimer*>(CTabManagerApp::kLongestWaitTimer);
  ASSERT_TRUE(longest);
  EXPECT_TRUE(longest->isActive());
  EXPECT_EQ(runs, 0);
  QTRY_COMPARE(runs, 1);
  EXPECT_TRUE(paintedBeforeRest);
  // The longest wait running out now must not run the rest a second time.
  if (longest) {
    longest->start(0);
    QTRY_VERIFY(!longest || !longest->isActive());
  }
  EXPECT_EQ(runs, 1);
}

// Another start's request during the wait for the first paint meets a frame whose engine is not loaded
// yet: it is held until the rest of the start has run.
TEST_F(MainFrameTest, ForwardedRequestWaitsForTheRestOfTheStart) {
  CTabManagerApp app(parvel_test::SuiteDir() + "/ParvelDesk");
  ASSERT_TRUE(app.CreateMainFrame());
  app.RestorePlacementAndShow();
  CMainFrame& frame = *app.MainFrame();
  qsizetype windowsWhenTheRestRan = -1;
  app.AfterFirstPaint([&] { windowsWhenTheRestRan = frame.Area()->subWindowList().size(); });
  app.OnAnotherInstance({parvel_instance::Request::kOpenPath, QString::fromStdString(CopyOfSample("early.zip"))});
  EXPECT_TRUE(frame.Area()->subWindowList().isEmpty());
  QTRY_COMPARE(frame.Area()->subWindowList().size(), 1);
  EXPECT_EQ(windowsWhenTheRestRan, 0);
}

TEST_F(MainFrameTest, ForwardedPathAlwaysTakesTheOpenRoad) {
  CTabManagerApp app(parvel_test::SuiteDir() + "/ParvelDesk");
  ASSERT_TRUE(app.CreateMainFrame());
  app.RestorePlacementAndShow();
  CMainFrame& frame = *app.MainFrame();
  const QString path = QString::fromStdString(CopyOfSample("forwarded.zip"));
  const parvel_instance::Request open{parvel_instance::Request::kOpenPath, path};
  app.OnAnotherInstance(open);
  app.OnAnotherInstance(open);
  EXPECT_EQ(frame.Area()->subWindowList().size(), 1);
  EXPECT_EQ(frame.Options()->LastOpenedArchive(), path.toStdString());
  // The same path after its window was closed opens it again.
  frame.CloseActiveArchive();
  QTRY_VERIFY(frame.Area()->subWindowList().isEmpty());
  app.OnAnotherInstance(open);
  EXPECT_EQ(frame.Area()->subWindowList().size(), 1);
  // A plain second start opens nothing.
  app.OnAnotherInstance({parvel_instance::Request::kBringToFront, {}});
  EXPECT_EQ(frame.Area()->subWindowList().size(), 1);
}

// A tab brought forward shows its own last status line, never the line of the tab it came from.
TEST_F(MainFrameTest, ATabBroughtForwardShowsItsOwnStatusLine) {
  auto frame = MakeFrame();
  QMdiSubWindow* windows[2] = {};
  for (int i = 0; i < 2; ++i) {
    ASSERT_EQ(frame->OpenArchive(QString::fromStdString(CopyOfSample(i ? "second.zip" : "first.zip")), nullptr, true),
              0);
    windows[i] = frame->Area()->activeSubWindow();
    // With its folder pane closed, nothing else writes a line when the tab comes forward.
    frame->ActiveArchiveWindow()->ToggleFolderPane();
    QApplication::processEvents();
    frame->ShowStatusText(QString::fromLatin1(i ? "second's line" : "first's line"));
  }
  frame->Area()->setActiveSubWindow(windows[0]);
  QApplication::processEvents();
  EXPECT_EQ(frame->statusBar()->currentMessage().toStdString(), "first's line");
  frame->Area()->setActiveSubWindow(windows[1]);
  QApplication::processEvents();
  EXPECT_EQ(frame->statusBar()->currentMessage().toStdString(), "second's line");
}

// A later start's "zip this item" asks for the new archive beside the item, and opens nothing itself.
TEST_F(MainFrameTest, ForwardedZipItemAsksForItsNewArchive) {
  CTabManagerApp app(parvel_test::SuiteDir() + "/ParvelDesk");
  ASSERT_TRUE(app.CreateMainFrame());
  app.RestorePlacementAndShow();
  CMainFrame& frame = *app.MainFrame();
  const std::string item = parvel_test::ScratchDir() + "/forwarded.txt";
  parvel_test::WriteFile(item, "to zip\n");
  QString proposed;
  parvel_ui_test::ModalScript script;
  script.Then<CXTNewZIPFileDialog>([&](CXTNewZIPFileDialog* dialog) {
    proposed = dialog->FileDialog()->selectedFiles().value(0);
    dialog->reject();
  });
  app.OnAnotherInstance({parvel_instance::Request::kZipPath, QString::fromStdString(item)});
  EXPECT_TRUE(script.Done());
  EXPECT_EQ(proposed.toStdString(), parvel_test::ScratchDir() + "/forwarded.zip");
  EXPECT_TRUE(frame.Area()->subWindowList().isEmpty());
}

// The letter after a single '&' that Alt or the open menu takes, lowered; 0 where the text has none.
QChar MnemonicOf(const QString& text) {
  for (qsizetype at = 0; at + 1 < text.size(); ++at) {
    if (text[at] != '&') continue;
    if (text[at + 1] == '&') {
      ++at;
      continue;
    }
    return text[at + 1].toLower();
  }
  return QChar();
}

// Walks every menu as it shows (each filled as it opens) with an archive window open: each entry of one menu, and each
// menu of the bar, has a key of its own.
void ExpectOwnKeys(QWidget* menu, const QString& where) {
  std::map<QChar, QString> taken;
  auto* popup = qobject_cast<QMenu*>(menu);
  if (popup) emit popup->aboutToShow();
  for (QAction* action : menu->actions()) {
    if (action->isSeparator() || !action->isVisible()) continue;
    const QString text = action->text();
    // Lists of archives and windows name their files and take no key.
    if (text.startsWith('/')) continue;
    const QChar key = MnemonicOf(text);
    EXPECT_FALSE(key.isNull()) << where.toStdString() << ": \"" << text.toStdString() << "\" has no key";
    if (!key.isNull()) {
      const auto [it, fresh] = taken.emplace(key, text);
      EXPECT_TRUE(fresh) << where.toStdString() << ": \"" << text.toStdString() << "\" and \""
                         << it->second.toStdString() << "\" both take " << QString(key).toStdString();
    }
    if (action->menu()) ExpectOwnKeys(action->menu(), where + " > " + text);
  }
  if (popup) emit popup->aboutToHide();
}

TEST_F(MainFrameTest, EveryMenuAndEveryEntryOfAMenuHasAKeyOfItsOwn) {
  auto frame = MakeFrame();
  ASSERT_EQ(frame->OpenArchive(QString::fromStdString(CopyOfSample("keys&co.zip")), nullptr, true), 0);
  ExpectOwnKeys(frame->menuBar(), "menu bar");
}

}  // namespace
