// What the help pane shows, without widgets: where it starts, where Search and the toolbar's web
// buttons go. Help addresses are "its:FILE::TOPIC"; the maker's pages are web addresses, which open in
// the desktop's browser.
#pragma once

#include <QString>

#include <functional>

class CHelpPaneRules {
 public:
  // Commands of the pane's toolbar.
  enum : int {
    kBack = 1730,
    kForward = 1731,
    kStop = 1732,
    kRefresh = 1733,
    kHomePage = 1734,
    kSearch = 1737,
    kOnlineHelp = 1745,
  };

  CHelpPaneRules(QString helpFile, std::function<bool(const QString&)> fileExists);

  const QString& HelpFile() const { return m_helpFile; }
  bool HelpFileThere() const { return m_fileExists(m_helpFile); }

  // The help file's index, or empty when the file is missing (the pane then tells so and offers the
  // online help instead of opening a browser on its own).
  QString StartAddress() const;
  // The help file's questions page; without the file, the online help when ask() answers IDOK (the
  // question box), else empty: nothing happens.
  QString SearchAddress(const std::function<int()>& ask) const;
  static QString HomePage();
  static QString OnlineHelp();

 private:
  QString m_helpFile;
  std::function<bool(const QString&)> m_fileExists;
};
