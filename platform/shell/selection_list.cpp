/*
 * Turns a set of selected paths into bytes and back, and stores those bytes in a fresh file below
 * the user's runtime folder. Writing goes through the encoder, the creation of a uniquely named
 * file, a complete write, a mode change and a checked close; a failure at any of these steps comes
 * back as an empty string. Reading loads the whole file and passes it to the in-memory decoder,
 * which fills the caller's list only after the last announced entry has been read.
 */
#include "platform/shell/selection_list.h"

#include <fcntl.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <fstream>
#include <iterator>

#include "platform/safefs/unique_fd.h"
#include "platform/safefs/xdg_dirs.h"
#include "platform/winbase/byte_cursor.h"

namespace shell {
namespace {

// The lowest byte goes first whatever the machine's own byte order: 259 (0x103) becomes 03 01 00
// 00.
void PutU32(std::string& out, std::uint32_t value) {
  for (int shift = 0; shift < 32; shift += 8) out.push_back(static_cast<char>((value >> shift) & 0xFF));
}

bool WriteAll(int fd, std::string_view bytes) {
  // A write may take only part of the bytes, so the rest is offered again; a result of 0 counts as
  // failure, which keeps the loop from spinning.
  while (!bytes.empty()) {
    const ssize_t written = ::write(fd, bytes.data(), bytes.size());
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) return false;
    bytes.remove_prefix(static_cast<std::size_t>(written));
  }
  return true;
}

}  // namespace

std::string EncodeSelectionList(const SelectionList& list) {
  std::string out;
  PutU32(out, list.directFlag);
  PutU32(out, static_cast<std::uint32_t>(list.paths.size()));
  for (const std::string& path : list.paths) {
    // One unusable path voids the whole list. The empty result cannot be mistaken for success,
    // since even a list without paths encodes to 8 bytes.
    if (path.empty() || path.size() > kMaxListPathBytes) return std::string();
    PutU32(out, static_cast<std::uint32_t>(path.size()));
    out += path;
  }
  return out;
}

ListReadResult DecodeSelectionList(std::string_view bytes, SelectionList* list) {
  *list = SelectionList();
  if (bytes.empty()) return ListReadResult::kEmptyFile;
  ByteCursor cursor(bytes.data(), bytes.size());
  const std::uint32_t direct = cursor.U32();
  const std::uint32_t count = cursor.U32();
  if (!cursor.Ok()) return ListReadResult::kShortFile;
  if (count == 0) return ListReadResult::kNoEntries;
  // Entries gather in a local list, so an early return leaves the caller's list cleared rather
  // than half filled.
  SelectionList read;
  read.directFlag = direct;
  for (std::uint32_t i = 0; i < count; ++i) {
    const std::uint32_t length = cursor.U32();
    if (!cursor.Ok()) return ListReadResult::kShortFile;
    // The limit is tested before the text is taken, so an excessive length is reported as such
    // even when the file also ends early.
    if (length > kMaxListPathBytes) return ListReadResult::kEntryTooLong;
    const std::string_view path = cursor.Text(length);
    if (!cursor.Ok()) return ListReadResult::kShortFile;
    read.paths.emplace_back(path);
  }
  *list = std::move(read);
  return ListReadResult::kOk;
}

ListReadResult ReadSelectionListFile(const std::string& path, SelectionList* list) {
  *list = SelectionList();
  std::ifstream in(path, std::ios::binary);
  if (!in) return ListReadResult::kCannotOpen;
  const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  return DecodeSelectionList(bytes, list);
}

bool IsSelectionListPath(std::string_view path) {
  const std::size_t slash = path.rfind('/');
  const std::string_view name = slash == std::string_view::npos ? path : path.substr(slash + 1);
  return name.size() >= kSelectionListName.size() &&
         name.substr(name.size() - kSelectionListName.size()) == kSelectionListName;
}

std::string SelectionListFolder() {
  const std::string runtime = safefs::RuntimeFolder();
  if (runtime.empty()) return std::string();
  const std::string folder = runtime + "/parvel-lists";
  return safefs::MakePrivateFolder(folder) ? folder : std::string();
}

std::string WriteSelectionList(const SelectionList& list, const std::string& folder) {
  const std::string bytes = EncodeSelectionList(list);
  if (bytes.empty() || folder.empty()) return std::string();
  std::string path = folder + "/XXXXXX" + std::string(kSelectionListName);
  // mkstemps replaces the six X in place, so path then holds the real name; the suffix length
  // makes it keep the ending that IsSelectionListPath looks for.
  safefs::UniqueFd fd(::mkstemps(path.data(), static_cast<int>(kSelectionListName.size())));
  if (!fd.Valid()) return std::string();
  // The mode drops to read-only after the write, and close is called by hand because its result
  // can still report a failed write.
  if (!WriteAll(fd.Get(), bytes) || ::fchmod(fd.Get(), 0400) != 0 || ::close(fd.Release()) != 0) {
    ::unlink(path.c_str());
    return std::string();
  }
  return path;
}

}  // namespace shell
