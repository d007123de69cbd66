/*
 * Works out the addresses the help pane opens, with the file check and the question passed in by
 * the caller.
 */
#include "desk/shell/panes/help_pane_rules.h"

#include "common/utility/maker_links.h"
#include "platform/winbase/dialog_answers.h"
#include "platform/ui/chm_help_source.h"

CHelpPaneRules::CHelpPaneRules(QString helpFile, std::function<bool(const QString&)> fileExists)
    : m_helpFile(std::move(helpFile)), m_fileExists(std::move(fileExists)) {}

QString CHelpPaneRules::StartAddress() const {
  return HelpFileThere() ? parvel_ui::MakeHelpAddress(m_helpFile, QStringLiteral("index.html")) : QString();
}

// The question is put only when the file is missing. Any answer but IDOK gives an empty address,
// which the caller must take as "stay where you are".
QString CHelpPaneRules::SearchAddress(const std::function<int()>& ask) const {
  if (HelpFileThere()) return parvel_ui::MakeHelpAddress(m_helpFile, QStringLiteral("faq.html"));
  return ask() == IDOK ? OnlineHelp() : QString();
}

QString CHelpPaneRules::HomePage() { return QString::fromLatin1(kMakerWebPage); }

QString CHelpPaneRules::OnlineHelp() { return QString::fromLatin1(kMakerOnlineHelpBase); }
