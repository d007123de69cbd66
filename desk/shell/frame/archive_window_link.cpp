/*
 * Carries out requests on one archive window by passing them to its frame and the frame's
 * controller. Without a frame the calls do nothing or return a fallback value, so callers need not
 * test for one.
 */
#include "desk/shell/frame/archive_window_link.h"

#include <QMdiArea>

#include "desk/archive/window/archive_folder_tree.h"
#include "desk/archive/window/archive_list_view.h"
#include "desk/archive/window/child_frame.h"

ArchiveWindowLink::ArchiveWindowLink(CChildFrame* frame, QMdiArea* area) : frame_(frame), area_(area) {}

std::string ArchiveWindowLink::ArchivePath() const {
  return frame_ ? frame_->Controller().ArchivePath().toStdString() : std::string();
}

// Returns 1 when there is no frame, otherwise the controller's result. An empty subFolder is
// passed as a null pointer, not as an empty string; both pointers refer to locals of this call.
int ArchiveWindowLink::LoadArchive(const std::string& path, const std::string& subFolder) {
  if (!frame_) return 1;
  const QString archive = QString::fromStdString(path);
  const QString folder = QString::fromStdString(subFolder);
  return frame_->Controller().LoadArchive(&archive, subFolder.empty() ? nullptr : &folder);
}

std::int32_t ArchiveWindowLink::ArchiveType() const { return frame_ ? frame_->Controller().ArchiveType() : 0; }

void ArchiveWindowLink::Activate() {
  if (!frame_) return;
  area_->setActiveSubWindow(frame_);
  if (frame_->ListView()) frame_->ListView()->setFocus();
}

void ArchiveWindowLink::ShowArchiveReady(const std::string& path) { Show(path, false); }

void ArchiveWindowLink::ShowArchiveRefreshed(const std::string& path) { Show(path, true); }

void ArchiveWindowLink::Show(const std::string& path, bool shownBefore) {
  if (!frame_) return;
  CArchiveWindowController& archive = frame_->Controller();
  ArchiveInfoRecord info;
  info.type = archive.ArchiveType();
  info.path = BStr::FromUtf8(path);
  // A result of 0 means the record was filled. On failure the properties get a null pointer, yet
  // the title is still set and the archive still marked ready.
  const bool known = archive.Dispatcher().GetArchiveInfo(archive.ArchiveType(), path.c_str(), &info) == 0;
  if (shownBefore)
    frame_->UpdateArchiveProperties(known ? &info : nullptr);
  else
    frame_->FillArchiveProperties(known ? &info : nullptr);
  frame_->setWindowTitle(archive_commands::ArchiveWindowTitle(QString::fromStdString(path), archive.ArchiveReadOnly()));
  frame_->SetArchiveReady(true);
}

void ArchiveWindowLink::Discard() {
  if (frame_) frame_->close();
}

void ArchiveWindowLink::SelectFolder(const std::string& subFolder) {
  // The pane and its tree are tested in turn, so a request made while either is absent is dropped.
  if (frame_ && frame_->TreePane() && frame_->TreePane()->TreeCtrl())
    frame_->TreePane()->TreeCtrl()->SelectFolderPath(QString::fromStdString(subFolder));
}
