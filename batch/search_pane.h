// The search pane: where to look, the name pattern, sub-folders, size limits in KB and a member the
// archive must hold; Search Now fills the "Search Result" list, and a second press stops the search.
// It also saves, opens and deletes search projects.
#pragma once

#include <QWidget>

#include <functional>

#include "batch/batch_frame_rules.h"
#include "batch/search_projects.h"
#include "common/ui/widgets/gradient_background.h"

class CMyHistoryComboBox;
class IBatchFrameServices;
class CMyHistoryComboBoxExtended;
class QCheckBox;
class QPushButton;

class CQuorlixSearchZipsPane : public QWidget {
  Q_OBJECT
 public:
  // The results, status texts and questions go through the frame's services.
  explicit CQuorlixSearchZipsPane(IBatchFrameServices* frame, QWidget* parent = nullptr);
  ~CQuorlixSearchZipsPane() override;

  void OnSearchNow();
  void OnClearForm();
  void OnBrowseLookIn();
  // Saves under the name in the project box, asking for one when it is empty; a project of that name
  // is replaced.
  void OnSaveSearchProject();
  // Asks for the name to save under.
  void OnSaveSearchProjectAs();
  void OnOpenSearchProject();
  void OnDeleteSearchProject();
  void OnSearchProjectSelected(const QString& name);
  bool LoadSearchProject(const QString& name);

  bool Running() const { return m_running; }
  void RequestStop() { m_stop = true; }

  SearchForm Form() const;
  void SetForm(const SearchForm& form);
  CMyHistoryComboBox* ProjectBox() const { return m_project; }
  CMyHistoryComboBox* NamedBox() const { return m_named; }
  QPushButton* SearchButton() const { return m_search; }

  // The project dialogs and questions (tests answer them themselves).
  void SetProjectChooser(std::function<QString()> chooser) { m_chooseProject = std::move(chooser); }
  void SetNameAsker(std::function<QString()> asker) { m_askName = std::move(asker); }

 signals:
  void runningChanged(bool running);
  // After a search has returned, stopped or not.
  void searchFinished();

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  void EnableSearchControls(bool enable);
  void UpdateButtons();
  void EndSearch();
  QString AskProjectName();
  void SaveProject(const QString& name);

  CMyHistoryComboBoxExtended* m_lookIn;
  CMyHistoryComboBox* m_named;
  QCheckBox* m_subfolders;
  CMyHistoryComboBox* m_containing;
  CMyHistoryComboBox* m_project;
  QCheckBox* m_useAtLeast;
  CMyHistoryComboBox* m_atLeast;
  QCheckBox* m_useAtMost;
  CMyHistoryComboBox* m_atMost;
  QPushButton* m_search;
  QPushButton* m_delete;
  QList<QWidget*> m_controls;
  CGradientBackground m_background;
  IBatchFrameServices* m_frame;
  std::function<QString()> m_chooseProject;
  std::function<QString()> m_askName;
  int m_found = 0;
  bool m_running = false;
  bool m_stop = false;
  SearchPaneSettings m_settings;
};
