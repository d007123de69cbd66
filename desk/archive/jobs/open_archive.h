// The archive an archive window shows, as its last listing left it: the dispatcher its operations run
// through, the path and type, every member with the folder shown (the browser), the members queued for
// check-out and the installer among them. No widgets: the window's list and tree show it.
#pragma once

#include <QString>

#include <cstdint>
#include <memory>

#include "common/engine/archive_dispatcher.h"
#include "desk/archive/jobs/archive_job.h"
#include "desk/archive/logic/archive_browser.h"
#include "desk/archive/logic/check_out_queue.h"

// The archive file as the window last listed it, against what stands at its path now.
enum class ArchiveFileState { AsListed, Changed, Gone };

class COpenArchive {
 public:
  // The dispatcher reports through the callback; a null engine handles only ZIP and JAR.
  COpenArchive(void* owner, OperationCallback callback, IArchiveEngine* engine)
      : m_callback(callback), m_dispatcher(std::make_unique<CArchiveDispatcher>(nullptr, owner, callback, engine)) {}

  CArchiveDispatcher& Dispatcher() { return *m_dispatcher; }
  OperationCallback Callback() const { return m_callback; }
  const QString& Path() const { return m_path; }
  void SetPath(const QString& path) { m_path = path; }
  std::int32_t Type() const { return m_type; }
  void SetType(std::int32_t type) { m_type = type; }
  CArchiveBrowser& Browser() { return m_browser; }
  const CArchiveBrowser& Browser() const { return m_browser; }
  CCheckOutQueue& CheckOutQueue() { return m_checkOut; }
  const CCheckOutQueue& CheckOutQueue() const { return m_checkOut; }

  // A new archive's window before its first add: no members, nothing listed, and the file at its path
  // (if any) is not what it shows. A listing ends it.
  bool IsNew() const { return m_new; }
  void SetNew(bool isNew);

  // Set when the last listing was stopped by the user: the members are part of the archive.
  bool IsPartialListing() const { return m_partialListing; }
  void SetPartialListing(bool partial) { m_partialListing = partial; }
  // From this archive's own listing, never from another archive's statistics.
  bool HasEncryptedMembers() const;
  // The setup program among the members ("setup.exe", "install.exe", "_setup.exe", "_install.exe",
  // the last one listed); false when there is none.
  bool FindInstaller();
  const QString& InstallerName() const { return m_installerName; }
  // The members and the installer go; the path, the type and the queue stay.
  void ForgetMembers();

  // The file at the path now (its device and inode, size and modification time) is what the next
  // comparison is made against; the listing takes it, and so does an operation that changed the
  // archive itself without listing it again.
  void StampFile();
  // Another program may have replaced or deleted the file since: AsListed when nothing was stamped.
  ArchiveFileState FileState() const;

  // What a job of the window is given about it.
  archive_jobs::ArchiveTarget Target() const {
    return {m_path, m_type, HasEncryptedMembers(), m_partialListing, m_new};
  }

  // What stands at a path: its device and inode, size and modification time, or nothing.
  struct FileStamp {
    bool taken = false;
    bool present = false;
    unsigned long long device = 0, inode = 0;
    long long size = 0, modifiedSeconds = 0, modifiedNanoseconds = 0;
    bool operator==(const FileStamp&) const = default;
  };
  static FileStamp StampOf(const QString& path);

 private:
  OperationCallback m_callback;
  std::unique_ptr<CArchiveDispatcher> m_dispatcher;
  QString m_path;
  std::int32_t m_type = 0;
  CArchiveBrowser m_browser;
  CCheckOutQueue m_checkOut;
  QString m_installerName;
  bool m_partialListing = false;
  bool m_new = false;
  FileStamp m_stamp;
};
