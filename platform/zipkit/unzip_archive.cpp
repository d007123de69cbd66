/*
 * Turns an archive path into one readable source, whatever number of files hold it. A path ending
 * in .001 gathers numbered pieces until one is absent; any other path is opened alone first, and
 * its end record tells whether earlier volumes must be added in front. Stamps are taken
 * separately, from file metadata alone.
 */
#include "platform/zipkit/unzip_archive.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <vector>

#include "platform/zipkit/zip_file_source.h"
#include "platform/zipkit/zip_result.h"

namespace {

// ENOTDIR means that a parent in the path is not a folder, so the file cannot exist either.
int OpenError(int err) { return err == ENOENT || err == ENOTDIR ? zipkit::kNotFound : zipkit::kCannotOpen; }

bool EndsWith(const std::string& s, const std::string& suffix) {
  return s.size() >= suffix.size() && s.compare(s.size() - suffix.size(), suffix.size(), suffix) == 0;
}

bool Exists(const std::string& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0;
}

}  // namespace

int StampArchive(const std::string& path, ArchiveStamp* stamp) {
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0) return OpenError(errno);
  stamp->device = st.st_dev;
  stamp->inode = st.st_ino;
  stamp->size = st.st_size;
  // Widened before multiplying, so the product is computed as long long: 2 s and 5 ns give
  // 2000000005.
  stamp->modifiedNs = static_cast<long long>(st.st_mtim.tv_sec) * 1000000000ll + st.st_mtim.tv_nsec;
  return 0;
}

int OpenArchiveSource(const std::string& path, std::unique_ptr<zipfmt::ZipSource>* source, std::string* missing,
                      std::vector<std::string>* volumes) {
  auto files = std::make_unique<zipfmt::FileVolumesSource>(volumes);
  if (EndsWith(path, ".001")) {
    // Drops only the digits and keeps the dot: "p.zip.001" leaves "p.zip.".
    std::string stem = path.substr(0, path.size() - 3);
    for (unsigned n = 1;; ++n) {
      char number[16];
      std::snprintf(number, sizeof number, "%03u", n);
      std::string piece = stem + number;
      // The first absent number ends the set. Piece 1 is not probed, so that its absence comes
      // back as an error from Add.
      if (n > 1 && !Exists(piece)) break;
      if (int rc = files->Add(piece)) {
        if (missing) *missing = piece;
        return rc;
      }
    }
    files->JoinAsOneVolume();
    *source = std::move(files);
    return 0;
  }
  {
    auto last = std::make_unique<zipfmt::FileVolumesSource>(volumes);
    if (int rc = last->Add(path)) {
      if (missing) *missing = path;
      return rc;
    }
    zipfmt::EndOfCentral end;
    int rc = zipfmt::ReadEndOfCentral(*last, &end);
    if (rc) return rc;
    if (end.diskNumber == 0) {
      *source = std::move(last);
      return 0;
    }
    // A fresh source, because volumes are added in disk order and the probe above already holds
    // the last one.
    files = std::make_unique<zipfmt::FileVolumesSource>(volumes);
    // The earlier volumes sit beside the last one with the extension .z01, .z02, ...
    std::string stem = path;
    std::size_t dot = stem.find_last_of('.');
    // A dot followed by a slash belongs to a folder name, so "v1.2/set" stays whole while
    // "v1.2/set.zip" becomes "v1.2/set".
    if (dot != std::string::npos && stem.find('/', dot) == std::string::npos) stem.resize(dot);
    // Disk numbers start at 0, so the last disk's number equals the count of earlier volumes: 2
    // means .z01 and .z02, then path itself.
    for (std::uint32_t disk = 0; disk < end.diskNumber; ++disk) {
      char ext[16];
      std::snprintf(ext, sizeof ext, ".z%02u", disk + 1);
      if (int volumeRc = files->Add(stem + ext)) {
        if (missing) *missing = stem + ext;
        return volumeRc;
      }
    }
  }
  if (int rc = files->Add(path)) {
    if (missing) *missing = path;
    return rc;
  }
  *source = std::move(files);
  return 0;
}
