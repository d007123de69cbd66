// The help pane: the help file's topics in an HTML view under a small navigation toolbar. The main
// frame sends it help addresses ("its:FILE::TOPIC") to show.
#pragma once

#include <QString>

#include <functional>

#include "desk/shell/panes/help_pane_rules.h"
#include "desk/shell/panes/pane_view.h"
#include "platform/ui/chm_help_source.h"
#include "platform/ui/html_view.h"

// The question when the help file is missing ("WarnOfChmFileNotThere"): IDOK to go to the online help.
int AskHelpFileMissing(QWidget* owner, const QString& helpFile);

// The view: help addresses are served from their help file, web addresses go to the desktop.
class CDynamicHelpView : public parvel_ui::HtmlView {
  Q_OBJECT
 public:
  explicit CDynamicHelpView(QWidget* parent = nullptr);

  // False when the address cannot be shown here (a help file that cannot be read shows a page
  // saying so).
  bool ShowAddress(const QString& address);
  // The page of a missing help file, with a link to the online help.
  void ShowHelpFileMissing();

 private:
  parvel_ui::ChmHelpSource m_help;
};

class CHelpPaneView : public CPaneView {
  Q_OBJECT
 public:
  explicit CHelpPaneView(QString helpFile, QWidget* parent = nullptr);

  // Shows the address once the view exists; before that it does nothing.
  void ShowHelpUrl(const QString& url);
  // The toolbar's commands; those acting on the view do nothing before it exists.
  void OnCommand(int id);
  CDynamicHelpView* View() const { return m_view; }
  const CHelpPaneRules& Rules() const { return m_rules; }
  // The least width the pane is given: its whole toolbar, and the page shown with no word broken
  // and lines of a readable length.
  int PageWidth() const;

  // Answers the missing-help-file question without showing it (tests).
  void SetQuestionAnswer(std::function<int()> answer) { m_answer = std::move(answer); }

 protected:
  QWidget* CreateContent() override;
  bool WantsToolbar() const override { return true; }
  void FillToolBar(QToolBar* bar) override;

 private:
  void ShowStartPage();
  int AskHelpFileMissing();
  void FitToPage();

  CHelpPaneRules m_rules;
  CDynamicHelpView* m_view = nullptr;
  std::function<int()> m_answer;
};
