// ParvelBatch's main window: the two ZIP lists as tabs, the menu bar, the status line, three docking
// panes with their saved layout, the skins, and the services the panes and lists call: status texts,
// the lists, the archive operations through the frame's dispatcher, the progress window and the
// session password.
#pragma once

#include <QMainWindow>
#include <QMap>
#include <QPointer>

#include <functional>
#include <initializer_list>
#include <memory>
#include <span>
#include <string>

#include "batch/batch_commands.h"
#include "batch/batch_frame_rules.h"
#include "batch/batch_frame_services.h"
#include "batch/operation_pane_wnd.h"
#include "batch/search_pane.h"
#include "batch/zip_search_record.h"
#include "common/engine/archive_dispatcher.h"
#include "common/settings/options_store.h"
#include "common/ui/dialogs/command_categories.h"
#include "platform/registry/registry_store.h"

class CAdvancedItemsListViewReport;
class CBatchCustomizeSheet;
class CBatchPaneManager;
class CKeyboardAssignments;
class CExplorerListViewReport;
class COperationProgressDlg;
class CQuorlixSearchListReportView;
class CTabbedViewView;
class QAction;
class QActionGroup;
class QMenu;
class QToolBar;

// The callback of the frame's dispatcher: status texts to the frame, everything to the progress window;
// without one, questions get explicit answers (an existing file is kept, a password request cancelled).
std::int32_t BatchOperationCallback(std::uint32_t code, const char* text, std::int32_t value, void* context,
                                    void* record, std::int32_t firstNumber, std::int32_t secondNumber,
                                    std::string* firstOutput, std::string* secondOutput, std::int32_t* answer);

class CMainFrame : public QMainWindow, public IBatchFrameServices {
  Q_OBJECT
 public:
  explicit CMainFrame(registry::Store store = {});
  ~CMainFrame() override;

  static CMainFrame* Instance();
  // Set once the window is shown at start; folder selections before it are ignored.
  static bool StartupComplete();
  static void SetStartupComplete(bool complete);
  static const char* const kApplicationName;
  // The window's title, alone or before a search project's name: not the application name, whose
  // words stand in another order.
  static constexpr const char* kWindowTitle = "Parvel Ostrel Orlisk";

  // Menus, status line, panes, layout, skin and dispatcher; the frame becomes the program's frame.
  bool Create();
  void RestorePlacementAndShow();

  // IBatchFrameServices: the services of the panes, lists and dialogs.
  void SetStatusText(const QString& text) override;
  void ShowStatusMessage(int textId, const QString* text, int number) override;
  void SetTitleText(const QString& text) override;
  int Ask(const QString& valueName, const std::function<int()>& show) override;
  void OnHelpTopics() override;
  const BatchFrameSettings& Settings() const override { return m_settings; }
  bool IsStartupComplete() const override { return StartupComplete(); }
  CExplorerListViewReport* GetExplorerListView(bool activate) override;
  CQuorlixSearchListReportView* GetSearchResultView(bool activate) override;
  CAdvancedItemsListViewReport* GetActiveListView() const override;
  void AddSearchResultRow(const _ZIP_SEARCH_VECTOR_ITEM& record) override;
  void ShowListTab(int index) override;
  int TestArchive(int type, const char* path, const char* password) override;
  int ExtractArchive(int type, const char* path, const char* fileSpec, const char* destination, const char* nameList,
                     const char* password, int recurse, int recreateFolders, int overwriteMode) override;
  int EnsureSessionPassword(const char* path) override;
  COptionsStore& Options() override { return m_options; }
  COperationScope OpenOperation() override;
  bool OperationRunning() const override { return m_operation.Running(); }
  void SetItemProgressRange(int low, int high) override;
  void SetItemProgress(int position) override;
  void SetTotalProgressRange(int low, int high) override;
  void SetTotalProgress(int position) override;

  void AddExplorerListRow(const _ZIP_SEARCH_VECTOR_ITEM& record);
  CTabbedViewView* TabView() const { return m_tabView; }

  // -1 for a null record, else 0; the record is filled from a listing of this very archive.
  int GetArchiveInfo(ArchiveInfoRecord* info, const char* path);
  // A null path means the frame's archive path.
  bool HasEncryptedMembers(const char* path);

  // The progress window while a batch runs, or null.
  COperationProgressDlg* ProgressDialog() const;

  // Skins.
  void ApplySkin(int skinCommand);
  void ReapplySkin();
  int CurrentSkin() const { return m_settings.guiLooks; }
  bool VisioStyleBars() const { return m_settings.visioStyleBars != 0; }

  // The command table, and the action each row became.
  static std::span<const BatchCommandRow> CommandRows();
  static const BatchCommandRow* CommandRow(BatchCommand command);
  QAction* Command(BatchCommand command) const { return m_commands.value(CommandId(command)); }
  QAction* CommandAction(BatchCommand command) const override { return Command(command); }
  QToolBar* Toolbar() const { return m_toolbar; }
  const CKeyboardAssignments& Keys() const { return *m_keys; }
  void ShowCustomizeSheet();
  // Tests drive the sheet from here before it runs.
  void SetCustomizeHook(std::function<void(CBatchCustomizeSheet&)> hook) { m_customizeHook = std::move(hook); }
  // The command bars' menu: the toolbar and status line toggles and Customize.
  QMenu* createPopupMenu() override;
  void OnCommand(BatchCommand command);
  CBatchPaneManager* Panes() const { return m_panes; }
  CQuorlixSearchZipsPane* SearchPane() const { return m_searchPane; }
  COperationPaneWnd* OperationPane() const { return m_operationPane; }

  void OnAppAbout();
  void ShowTipOfTheDay(bool atStartUp);

  // Tests answer the warning boxes by their value names without showing them.
  void SetQuestionAnswer(std::function<int(const QString& valueName)> answer) { m_answer = std::move(answer); }
  // The password question of the progress window (the encryption dialog unless set).
  void SetPasswordPrompt(std::function<bool(std::string*)> prompt) { m_passwordPrompt = std::move(prompt); }

 signals:
  // The status text of a running operation, delivered after the report that made it.
  void statusPosted(QString text);
  // Told once the commands are enabled for the new state, as a batch operation starts and ends.
  void operationRunningChanged(bool running);

 protected:
  void closeEvent(QCloseEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  void CreateCommands();
  // The commands' actions in order, None for a separator.
  void AddCommands(QWidget* into, std::initializer_list<BatchCommand> commands);
  void BuildMenus();
  void BuildSkinsMenu(QMenu* skins);
  void BuildToolbar();
  void BuildPanes();
  // The panes take the shares of the window a first start gives them; giveWayOnly: only those that
  // reach further give way.
  void SharePanes(bool giveWayOnly, QSize before = QSize());
  // A window grown again gives the panes that gave way their extents back, as far as it has grown.
  void RestoreGivenWay();
  // The keys the commands have now become their defaults; the stored command-bar state follows.
  void LoadCommandBars();
  std::vector<CustomizeCategory> CommandCategories() const;
  void SaveCommandBars();
  void CreateDispatcher();
  void UpdateCommands();

  registry::Store m_store;
  BatchFrameSettings m_settings;
  COptionsStore m_options;
  std::unique_ptr<CArchiveDispatcher> m_dispatcher;
  // One batch operation at a time; its display is the progress window.
  COperationBracket m_operation;
  QPointer<COperationPaneWnd> m_operationPane;
  QPointer<CQuorlixSearchZipsPane> m_searchPane;
  CBatchPaneManager* m_panes = nullptr;
  CTabbedViewView* m_tabView = nullptr;
  QMap<int, QAction*> m_commands;
  // A pane that gave way to a smaller window: its extent then, the window's extent it stood in, and
  // the extent it was given (a pane the user has sized since is theirs).
  struct GivenWay {
    int extent;
    int window;
    int given;
  };
  QMap<int, GivenWay> m_givenWay;
  QToolBar* m_toolbar = nullptr;
  std::unique_ptr<CKeyboardAssignments> m_keys;
  std::function<void(CBatchCustomizeSheet&)> m_customizeHook;
  QActionGroup* m_skinGroup = nullptr;
  std::string m_archivePath;
  bool m_closing = false;
  std::function<int(const QString&)> m_answer;
  std::function<bool(std::string*)> m_passwordPrompt;
};
