// An archive window as the open road sees it: the road reloads, activates and fills it through this
// link, and the link outlives nothing of the window (a closed window answers as an empty one).
#pragma once

#include <QPointer>

#include <string>

#include "desk/shell/start/open_archive_road.h"

class CChildFrame;
class QMdiArea;

class ArchiveWindowLink : public OpenRoadWindow {
 public:
  ArchiveWindowLink(CChildFrame* frame, QMdiArea* area);

  std::string ArchivePath() const override;
  int LoadArchive(const std::string& path, const std::string& subFolder) override;
  std::int32_t ArchiveType() const override;
  void Activate() override;
  void ShowArchiveReady(const std::string& path) override;
  void ShowArchiveRefreshed(const std::string& path) override;
  void Discard() override;
  void SelectFolder(const std::string& subFolder) override;

 private:
  void Show(const std::string& path, bool shownBefore);

  QPointer<CChildFrame> frame_;
  QMdiArea* area_;
};
