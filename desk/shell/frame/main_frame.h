// ParvelDesk's main window: the archive windows as tabs, the menu bar (the archive menu while an
// archive window is active), three toolbars, the status bar, three docking panes with their saved
// layout, the themes, and the services the archive windows call. It owns the program's options store
// (loaded when the frame is made, saved when it goes unless the settings were reset) and the open road.
// Its definitions go by subject: the window itself (main_frame.cpp), the commands and menus
// (main_frame_commands.cpp), the archive windows and the open road's services (main_frame_windows.cpp),
// files, panes, toolbars, options and transfers (main_frame_*.cpp).
#pragma once

#include <QHash>
#include <QMainWindow>
#include <QMap>
#include <QPointer>

#include <functional>
#include <map>
#include <memory>

#include "common/engine/archive_dispatcher.h"
#include "common/settings/history_list.h"
#include "common/settings/options_store.h"
#include "common/ui/dialogs/extended_file_dlg.h"
#include "desk/archive/controller/main_frame_services.h"
#include "desk/archive/window/main_frame_widgets.h"
#include "desk/shell/frame/desk_command_table.h"
#include "desk/shell/start/file_associations.h"
#include "desk/shell/start/main_frame_rules.h"
#include "desk/shell/start/open_archive_road.h"
#include "desk/shell/start/toolbar_customisation.h"
#include "platform/registry/registry_store.h"
#include "platform/ui/recent_file_list.h"

class CChildFrame;
class CHelpPaneView;
class COptionsDialog;
class CCustomizeSheet;
class CPaneView;
class CTabSuccession;
class QAction;
class QDockWidget;
class QLineEdit;
class QMdiArea;
class QMdiSubWindow;
class QMenu;
class QToolBar;
struct TransferServices;
class QToolButton;

class CMainFrame : public QMainWindow,
                   public IMainFrameServices,
                   public IMainFrameWidgets,
                   public IFileDialogApplication,
                   private OpenRoadServices {
  Q_OBJECT
 public:
  // Construction: the frame's values and the options are loaded (the run counter decides the first run).
  explicit CMainFrame(IArchiveEngine* engine = nullptr, registry::Store store = {});
  ~CMainFrame() override;

  // Creation: bars, panes, layout and look; the frame becomes the process's main frame.
  bool Create();
  static CMainFrame* Instance();

  bool IsFirstRun() const { return m_firstRun; }
  void CentreOnScreen();
  void RestorePlacementAndShow();
  void ApplySavedTheme();
  void ApplyTheme(int themeCommand);
  int CurrentTheme() const { return m_values.theme; }
  void ShowTipOfTheDay(bool atStartUp);
  void StartSampleArchiveTimer(int milliseconds);
  // The reset of the settings, after its question (tests answer it themselves).
  void ResetSettings(bool asked = true);
  bool SettingsReset() const { return m_settingsReset; }
  void SetEngine(IArchiveEngine* engine);

  // The command of an id, as the menus and toolbars hold it; null for an id the frame does not have.
  QAction* Command(int id) const { return m_commands.value(id); }
  QAction* Command(DeskCommand command) const { return Command(CommandId(command)); }
  // The Themes menu's entry of a theme number; null for a number without one.
  QAction* ThemeAction(int theme) const { return m_themes.value(theme); }
  void UpdateCommands();
  QToolBar* Toolbar(int which) const;  // 0 main, 1 ZIP, 2 security
  // The commands that show and hide the three toolbars, in that order.
  static constexpr DeskCommand kToolbarCommands[3] = {DeskCommand::MainToolbar, DeskCommand::ZipToolbar,
                                                      DeskCommand::SecurityToolbar};
  // The panes by the ids their saved layout names them with; help and tips share their commands' ids.
  static constexpr int kHelpPaneId = CommandId(DeskCommand::HelpPane);
  static constexpr int kTipsPaneId = CommandId(DeskCommand::TipsPane);
  static constexpr int kTaskPaneId = 2913;
  QDockWidget* Pane(int id) const { return m_panes.value(id); }
  QMdiArea* Area() const { return m_area; }
  QLineEdit* SessionPasswordBox() const { return m_passwordBox; }
  // Whether the menu bar shows the archive window's menu.
  bool ShowsArchiveMenu() const;
  // The tabs' two layouts: tabs of one width whose labels keep the file name and shorten its folder (the
  // start's), or tabs as wide as their full names.
  bool FullTabNames() const { return m_fullTabNames; }
  void SetFullTabNames(bool full);

  // IMainFrameServices
  int OpenArchive(const QString& path, const QString* subFolder, bool addToHistory) override;
  bool OpenArchiveWithDialog() override;
  std::string ActiveArchivePath() const override;
  void ShowStatusText(const QString& text) override;
  COperationBracket& Operation() override { return m_operation; }
  int AskStopCurrentOperation() override;
  COptionsStore* Options() override { return &m_options; }

  // IMainFrameWidgets
  void ShowContextMenu(QWidget* source, int menuId, int defaultCommand) override;
  QWidget* Window() override { return this; }

  // IFileDialogApplication: the file dialogs' owner, and the program's recent-file list (every archive
  // window made, and what the Open dialog chose).
  QWidget* MainWindow() override { return this; }
  parvel_ui::RecentFileList* RecentFiles() override { return &m_recentFiles; }

  void ShowStatusString(int textId);
  void ShowStatusMessage(int textId, const QString* text, int number);
  void CloseActiveArchive();
  CChildFrame* ActiveArchiveWindow() const;

  // The association check of the start and the re-registration (main_frame_files.cpp). The first run
  // also writes the file manager's menu.
  int CheckFirstRun();
  int RegisterAssociations(int iconIndex);
  // The Options dialog on the page of a command (-1: the page shown last); the store is saved after OK
  // and the file manager's menu follows it.
  void ShowOptions(int commandId);
  // Brings the file manager's service menus in line with the stored options; a failure is told in a
  // box, or only in the log (at exit, with nobody left to show it to).
  void SyncServiceMenus(bool tell = true);
  std::unique_ptr<COptionsDialog> MakeOptionsDialog(int page);
  CFileAssociations& Associations() { return m_associations; }
  // A sibling program from the program's folder; 1 when it started.
  int LaunchTool(const char* programFile, const char* parameters, const std::string* extra, int startedId,
                 int missingId);
  // Copy, move, mail, delete or rename the active archive's file (the codes of archive_file_commands.h); 1
  // without an archive window.
  int ArchiveFileOperation(int operation);
  // File New: the new archive's name and type, then (when the user chose it) the add-files dialog, then
  // its window and the add that makes it. PromptNewZipFileName is 1 when a name was chosen (and, when a
  // file of that name exists, its replacement agreed to); proposal: the file the dialog opens on, empty
  // for its last folder.
  void OnFileNew();
  int PromptNewZipFileName(std::string* path, std::uint32_t* type, bool* continueWithAddFiles,
                           const std::string& proposal = std::string());
  // The file manager's "Zip files using": File New with a name proposed beside the item, then the
  // add-files dialog with the item selected. Both are answered before anything is written, so a cancel
  // of either leaves no file and no window.
  void ZipIntoNewArchive(const std::string& item);
  // Tests name the new archive themselves (the dialog would wait for them): the path, *filter (1-based).
  using NewZipChooser = std::function<QString(int* filter, bool* continueWithAddFiles)>;
  void SetNewZipChooser(NewZipChooser chooser) { m_chooseNewZip = std::move(chooser); }
  // The help file's topic (its index without one) in the help pane; when the file is missing, the online page
  // after the user agrees. 0 when the user declined.
  int ShowHelpTopic(const QString& helpFile, const QString& topic, const QString& onlinePage);
  // The start-up dialog (mode 0 at start, 1 from Quick Start) and its action; 1 after its OK.
  int RunStartUpDialog(int mode);
  void ShowFavorites(const QString& currentArchive);

  // The panes' contents and the start page. Their files (help file, pages, tips) come from the
  // program's folder; tests and the shot program point the frame at the laid-out suite before Create.
  void SetProgramFolder(const QString& folder) { m_programFolder = folder; }
  QString ProgramFile(const char* name) const;
  CHelpPaneView* HelpPane() const { return m_helpPane; }
  // Shows the help pane on a help address ("its:FILE::TOPIC"), or a web address in the desktop's browser.
  void ShowHelpInPane(const QString& address);
  // A topic of the program's help file in the help pane; the online help when the file is missing.
  void ShowHelpTopicInPane(const QString& topic);
  void OpenStartPage();

  // The file chooser of the Open command; tests put their own in (a modal dialog would wait for them).
  using FileChooser = std::function<QString(const QString& folder)>;
  void SetFileChooser(FileChooser chooser) { m_chooseFile = std::move(chooser); }
  // How the archive windows opened from now on tell a read-only file system; tests stand in for a mount.
  void SetReadOnlyCheck(bool (*check)(const std::string& path)) { m_readOnlyCheck = check; }
  // The windows and questions of the FTP and HTTP transfers; tests put their own in.
  void SetTransferServices(const TransferServices& services);
  bool TransferRunning() const { return m_transferRunning; }
  // The toolbars' buttons as arranged, and the Customize sheet that arranges them; tests drive the
  // sheet through the hook before it runs (main_frame_toolbars.cpp).
  void FillToolbars();
  void ShowCustomizeSheet();
  std::unique_ptr<CCustomizeSheet> MakeCustomizeSheet();
  // The toolbars' pop-up menu, with Customize while customising is allowed.
  QMenu* createPopupMenu() override;
  const CToolbarCustomisation& ToolbarButtons() const { return m_toolbarButtons; }
  void SetCustomizeHook(std::function<void(CCustomizeSheet&)> hook) { m_customizeHook = std::move(hook); }
  // What the command table's handlers reach besides the above (desk_commands.cpp).
  void OnTransferCommand(int id);
  void ShowEncryptionSettings();
  void ShowAbout();
  bool AlwaysOnTop() const { return m_values.alwaysOnTop != 0; }
  // The setting is shown and kept; the window follows it.
  void SetAlwaysOnTop(bool on);

  // Answers the reset question and the warnings without showing them (tests).
  void SetQuestionAnswer(std::function<int(int headlineId)> answer) { m_answer = std::move(answer); }

 protected:
  void closeEvent(QCloseEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void paintEvent(QPaintEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  // OpenRoadServices
  bool OperationRunning() override { return m_operation.Running(); }
  void RetryWhenIdle(std::function<void()> request) override;
  void BringMainWindowForward() override;
  std::vector<OpenRoadWindow*> OpenWindows() override;
  int Recognise(const std::string& path, std::string* reason) override;
  OpenRoadWindow* CreateWindow(const std::string& path) override;
  void ShowCouldNotLoad(const std::string& fileName, const std::string& reason) override;
  void AddToHistory(const std::string& path) override;

  // The action of a row of the command table, with its text, keys and icon; it runs the row's handler.
  void MakeCommand(const DeskCommandRow& row);
  // The row's enable and check rules on its action, for every row.
  void ApplyCommandRules();
  QAction* AddCommand(QMenu* menu, DeskCommand command);
  // The same command, shown in this menu under the menu's own text (and key first).
  void AddCommandAs(QMenu* menu, DeskCommand command, const char* text, const char* shownKey = nullptr);
  void BuildMenus();
  void BuildToolbars();
  void AddToolbarButton(QToolBar* bar, int id);
  QToolButton* MakeToolbarControl(QToolBar* bar, int id, const QIcon& icon, const QString& caption);
  void BuildPanes();
  CPaneView* MakePaneHost(int id);
  void RunPaneCommand(int id);
  void FillRecentMenu(QMenu* menu);
  void OpenRecentArchive(const std::string& path);
  // The start pages show the recent archives as they are now.
  void RefreshStartPages();
  void FillWindowsMenu();
  // False while a transfer runs and the user chose not to stop it.
  bool TransferAllowsClose();
  void OnSessionPassword();
  void OnSubWindowActivated(QMdiSubWindow* window);
  // Each tab's label in the tabs' layout, its tooltip the full name.
  void LabelTabs();
  // The opens that waited for the operation (and for the open road), in the order they came.
  void RunWaitingOpens();
  // A command of an archive window's own toolbar: its window becomes the active one and the command
  // runs there, as the command's rules see that window.
  int Ask(int headlineId, const std::function<int()>& show);

  // The add-files dialog for a new archive, then its window and the add; a cancel opens nothing.
  void AddIntoNewArchive(const std::string& path, std::uint32_t type, const std::string& selectedItem);
  // The window of a new archive, empty until its first add; nothing is written.
  CChildFrame* StartNewArchive(const std::string& path, std::uint32_t type);

  registry::Store m_store;
  MainFrameValues m_values;
  DesktopAssociationBackend m_associationBackend;
  CFileAssociations m_associations;
  COptionsStore m_options;
  CHistoryList m_history;
  parvel_ui::RecentFileList m_recentFiles;
  IArchiveEngine* m_engine;
  std::unique_ptr<CArchiveDispatcher> m_dispatcher;
  COpenArchiveRoad m_road;
  bool m_firstRun = false;
  bool m_settingsReset = false;
  COperationBracket m_operation;
  std::vector<std::function<void()>> m_waiting;
  std::map<CChildFrame*, std::unique_ptr<OpenRoadWindow>> m_links;

  QMdiArea* m_area = nullptr;
  std::unique_ptr<CTabSuccession> m_tabs;
  QMap<int, QAction*> m_commands;
  QMap<int, QAction*> m_themes;  // by theme number
  QMap<int, QDockWidget*> m_panes;
  CHelpPaneView* m_helpPane = nullptr;
  QString m_programFolder;
  QToolBar* m_toolbars[3] = {nullptr, nullptr, nullptr};
  QLineEdit* m_passwordBox = nullptr;
  CToolbarCustomisation m_toolbarButtons{m_store};
  std::vector<QAction*> m_toolbarParts;  // the buttons of the last fill
  QObject* m_tipGate = nullptr;
  std::function<void(CCustomizeSheet&)> m_customizeHook;
  QMenu* m_zipMenu = nullptr;
  QMenu* m_toolsMenu = nullptr;
  QMenu* m_historyMenu = nullptr;
  QMenu* m_windowsMenu = nullptr;
  bool (*m_readOnlyCheck)(const std::string& path) = OnReadOnlyFileSystem;
  FileChooser m_chooseFile;
  NewZipChooser m_chooseNewZip;
  std::function<int(int)> m_answer;
  std::shared_ptr<TransferServices> m_transferServices;
  bool m_transferRunning = false;
  bool m_fullTabNames = false;
  QHash<QObject*, QString> m_windowStatus;  // each tab's last status line
};
