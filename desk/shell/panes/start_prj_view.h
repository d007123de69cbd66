// The start page: our welcome page in a tab of its own. Its links run the program's commands and open
// the recent archives; "nav:" links are commands of the page and never leave it.
#pragma once

#include <QStringList>

#include <functional>

#include "platform/ui/html_view.h"

struct StartPageServices {
  std::function<void(int commandId)> runCommand;
  std::function<QStringList()> recentArchives;
  std::function<void(const QString& path)> openArchive;
  // A help topic of the program's help file, shown in the help pane.
  std::function<void(const QString& topic)> showHelpTopic;
};

class CStartPrjView : public parvel_ui::HtmlView {
  Q_OBJECT
 public:
  static constexpr int kStartPage = 222;
  static constexpr int kHowToPage = 514;
  static constexpr int kUpdateLinkTexts = 4096;

  CStartPrjView(QString pagesFolder, StartPageServices services, QWidget* parent = nullptr);

  // The blank page, then the start page.
  void OnInitialUpdate();
  // False when the page id is unknown or its file is missing.
  bool LoadPageResource(int pageId);
  void OnUpdate(int hint);
  // The recent archives changed: a start page on show lists them anew.
  void RefreshRecentArchives();

 signals:
  // A click on one of the page's "Click Here" links names the document after it.
  void documentTitleChanged(const QString& title);

 protected:
  bool OnPageLeaving(const QUrl& url) override;
  void OnPageLoaded(const QUrl& url) override;

 private:
  int TitleFromElement(const QString& id);
  void FillRecentArchives();

  QString m_pagesFolder;
  StartPageServices m_services;
};
