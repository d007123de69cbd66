/*
 * Decides whether the members of a ZIP archive stand below a destination folder with their own
 * bytes. CheckMembersOnDisk lists the archive, tests it as a whole, collects the CRC-32 and size
 * of the members that decode, and hands the members one by one to OnDisk, which works out the
 * target path and compares what is there. DecodedBytes steps in for a file member the collected
 * holdings lack. The first member that fails ends the walk and is named in the result.
 */
#include "common/zip/members_on_disk.h"

#include <sys/stat.h>

#include <filesystem>
#include <vector>

#include "common/zip/delete_if_held.h"
#include "common/zip/zip_command_runner.h"
#include "common/zip/zip_member_listing.h"
#include "common/utility/utility_kit_paths.h"
#include "platform/winbase/item_list.h"
#include "platform/zipkit/unzip_extract.h"

namespace {

// lstat does not follow links, so a symbolic link to a folder does not pass for the folder a
// member calls for.
bool IsFolderAt(const std::string& path) {
  struct stat info {};
  return ::lstat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

// A link that leads nowhere still exists here, so OnDisk reports its member as differing, not as
// missing.
bool Exists(const std::string& path) {
  struct stat info {};
  return ::lstat(path.c_str(), &info) == 0;
}

// The bytes of a member that stores no CRC-32, decoded alone into a private folder.
bool DecodedBytes(const std::string& archive, const std::string& name, const std::string& password, HeldBytes* bytes) {
  const std::string folder = CUtilityKit::MakeTempFolder();
  if (folder.empty()) return false;
  std::vector<std::string> parts;
  // A step that fails skips the ones after it, but the temporary folder is removed below either
  // way.
  const bool decoded =
      MemberPath(name, false, &parts) == safefs::StoredName::Placed &&
      CZipCommandRunner::ExtractFromZip(nullptr, nullptr, archive.c_str(), QuoteItem(name).c_str(), folder.c_str(),
                                        nullptr, password.empty() ? nullptr : password.c_str(), 0, 0, 1,
                                        OverwriteMode::Overwrite, nullptr) == 0 &&
      ReadHeldBytes(folder + safefs::JoinComponents(parts, parts.size()), bytes);
  std::error_code ignored;
  std::filesystem::remove_all(folder, ignored);
  return decoded;
}

// Whether the member's bytes stand at its target below the destination.
MembersOnDisk OnDisk(const std::string& archive, const std::string& password, const ZipMemberListing::Member& member,
                     const CArchiveHoldings& held, const std::string& destination, bool recreateFolders) {
  const bool folder = member.IsFolder() || (!member.name.empty() && member.name.back() == '/');
  std::vector<std::string> parts;
  // Only file members are flattened: without recreated folders "sub/b.txt" is looked for as
  // "b.txt". Two members flattened to one name share a target, so both pass only when their bytes
  // are equal.
  switch (MemberPath(member.name, !recreateFolders && !folder, &parts)) {
    case safefs::StoredName::NothingLeft:
      return MembersOnDisk::kAll;  // names the destination itself, which the extraction never writes
    case safefs::StoredName::Leaves:
      return MembersOnDisk::kMemberMissing;
    case safefs::StoredName::Placed:
      break;
  }
  // An empty destination gets no '/', which would turn a relative target into one at the root.
  std::string target = destination;
  if (!target.empty() && target.back() != '/') target += '/';
  target += safefs::JoinComponents(parts, parts.size());
  if (!Exists(target)) return folder && !recreateFolders ? MembersOnDisk::kAll : MembersOnDisk::kMemberMissing;
  // Without recreated folders a folder member leaves nothing to keep.
  if (folder) return !recreateFolders || IsFolderAt(target) ? MembersOnDisk::kAll : MembersOnDisk::kMemberDiffers;
  HeldBytes want;
  // The holdings were read without the password, so an encrypted member is not among them and is
  // decoded alone with it.
  if (const HeldBytes* stored = held.Find(member.name)) {
    want = *stored;
  } else if (!DecodedBytes(archive, member.name, password, &want)) {
    return MembersOnDisk::kMemberDiffers;
  }
  HeldBytes bytes;
  return ReadHeldBytes(target, &bytes) && bytes == want ? MembersOnDisk::kAll : MembersOnDisk::kMemberDiffers;
}

}  // namespace

MembersOnDiskCheck CheckMembersOnDisk(const std::string& archive, const std::string& destination, bool recreateFolders,
                                      const std::string& password) {
  MembersOnDiskCheck check;
  ZipMemberListing members;
  std::int32_t count = 0;
  // This return and the next leave the default verdict, kUnreadable, with no member named.
  if (CZipCommandRunner::ListZipMembers(nullptr, nullptr, archive.c_str(), &members, &count, nullptr) != 0)
    return check;
  if (CZipCommandRunner::TestZip(nullptr, nullptr, archive.c_str(), password.empty() ? nullptr : password.c_str(),
                                 nullptr) != 0)
    return check;
  const CArchiveHoldings held = HeldZipMembers(archive);
  for (ZipMemberListing::Cursor member(members); !member.AtEnd(); member.Next()) {
    const MembersOnDisk verdict = OnDisk(archive, password, member.Current(), held, destination, recreateFolders);
    if (verdict == MembersOnDisk::kAll) continue;
    check.verdict = verdict;
    check.member = member.Current().name;
    return check;
  }
  check.verdict = MembersOnDisk::kAll;
  return check;
}
