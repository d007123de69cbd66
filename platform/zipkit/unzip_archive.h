// Opening an archive file as a ZipSource: one file, an Info-ZIP split set (name.z01, name.z02,
// ..., name.zip) or a set of numbered pieces (name.zip.001, name.zip.002, ...).
#pragma once

#include <sys/types.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/zipkit/zip_format.h"

// The identity of the archive's last file, to tell whether a cached listing is still current.
struct ArchiveStamp {
  dev_t device = 0;
  ino_t inode = 0;
  off_t size = 0;
  long long modifiedNs = 0;
  bool operator==(const ArchiveStamp&) const = default;
};

// 0 with the stamp of the file at path; 9 when it does not exist, 29 when it cannot be read.
int StampArchive(const std::string& path, ArchiveStamp* stamp);

// Opens the archive with all its volumes. 0, or 9 (archive or a volume missing; *missing names
// the first missing file), 29 (cannot be opened), 2/3 (not a readable ZIP).
// *volumes lists the files opened, in order.
int OpenArchiveSource(const std::string& path, std::unique_ptr<zipfmt::ZipSource>* source, std::string* missing,
                      std::vector<std::string>* volumes);
