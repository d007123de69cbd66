// The archive window's jobs around the check-out queue and the archive's programs: checking changed
// working copies back in, installing from the archive, and building its self-extractor.
#pragma once

#include <QString>

#include "common/zip/delete_if_held.h"
#include "desk/archive/jobs/archive_extract_job.h"

class CCheckOutQueue;
struct ArchiveItemRecord;
struct CheckOutEntry;

namespace archive_jobs {

struct CheckInRequest {
  ArchiveTarget archive;  // the window's archive
  CCheckOutQueue* queue = nullptr;
  ArchiveItemVector* members = nullptr;  // the window's members, whose marks a check-in changes
};

// A check-in whose add ended without a fault, but whose archive, read back, does not hold the copy's
// bytes under the member's name: the copy stays.
inline constexpr int kCheckInNotHeld = -2;

class CCheckInJob : public CArchiveJob {
 public:
  using CArchiveJob::CArchiveJob;
  // The watch found changed copies: asks, then checks them in or takes them as they are.
  void OfferCheckIn(const CheckInRequest& request, const std::vector<std::size_t>& modified);
  // 0 when every changed copy went back; otherwise the add result the user gave up on.
  int CheckInModifiedFiles(const CheckInRequest& request);
  // The add result; 1 when the entry or its working copy is not there, or no password for an encrypted
  // member was given; kCheckInNotHeld. The copy replaces the member whatever their dates, encrypted under
  // the password it was checked out with, and is deleted only once the archive holds its bytes.
  int CheckInFile(const CheckInRequest& request, std::size_t index);

 private:
  // An entry that kept no password: asks until an answer opens the member in its archive (a wrong one
  // is said on the status line), or the person gives up (false).
  bool AskMemberPassword(const CheckOutEntry& entry, std::int32_t type, std::string* password);
  // What the archive now holds under the member's name, read back by extracting that member alone
  // into a private folder with the password: in some formats a listing's CRC is not the data's.
  CArchiveHoldings ReadBack(const QString& archivePath, std::int32_t type, const QString& memberName,
                            const std::string& password);
};

struct InstallRequest {
  ExtractRequest extract;  // the fast extraction to the desktop
  QString installerName;
};

class CInstallJob : public CExtractJob {
 public:
  using CExtractJob::CExtractJob;
  // The extraction's result; the installer is started only after one without failure.
  ExtractResult Run(const InstallRequest& request);
};

struct SfxRequest {
  ArchiveTarget archive;
  QString skinsFolder;  // empty: the program's "Skins"
};

class CSfxJob : public CArchiveJob {
 public:
  using CArchiveJob::CArchiveJob;
  void Run(SfxRequest request);
  // 0 only when the writer wrote the program; explained: it showed its own box saying why not.
  int BuildSfxFile(const QString& archivePath, const QString& output, const QString& stub, bool* explained = nullptr);
};

}  // namespace archive_jobs
