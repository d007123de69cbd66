#include "common/zip/members_on_disk.h"

#include <sys/stat.h>

#include <vector>

#include "common/zip/delete_if_held.h"
#include "common/zip/zip_command_runner.h"
#include "common/zip/zip_member_listing.h"
#include "platform/zipkit/unzip_extract.h"

namespace {

bool IsFolderAt(const std::string& path) {
  struct stat info {};
  return ::lstat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

bool Exists(const std::string& path) {
  struct stat info {};
  return ::lstat(path.c_str(), &info) == 0;
}

// Whether the member's bytes stand at its target below the destination.
MembersOnDisk OnDisk(const ZipMemberListing::Member& member, const CArchiveHoldings& held,
                     const std::string& destination, bool recreateFolders) {
  const bool folder = member.IsFolder() || (!member.name.empty() && member.name.back() == '/');
  std::vector<std::string> parts;
  switch (MemberPath(member.name, !recreateFolders && !folder, &parts)) {
    case safefs::StoredName::NothingLeft:
      return MembersOnDisk::kAll;  // names the destination itself, which the extraction never writes
    case safefs::StoredName::Leaves:
      return MembersOnDisk::kMemberMissing;
    case safefs::StoredName::Placed:
      break;
  }
  std::string target = destination;
  if (!target.empty() && target.back() != '/') target += '/';
  target += safefs::JoinComponents(parts, parts.size());
  if (!Exists(target)) return folder && !recreateFolders ? MembersOnDisk::kAll : MembersOnDisk::kMemberMissing;
  // Without recreated folders a folder member leaves nothing to keep.
  if (folder) return !recreateFolders || IsFolderAt(target) ? MembersOnDisk::kAll : MembersOnDisk::kMemberDiffers;
  const HeldBytes* want = held.Find(member.name);
  HeldBytes bytes;
  return want && ReadHeldBytes(target, &bytes) && bytes == *want ? MembersOnDisk::kAll : MembersOnDisk::kMemberDiffers;
}

}  // namespace

MembersOnDiskCheck CheckMembersOnDisk(const std::string& archive, const std::string& destination, bool recreateFolders,
                                      const std::string& password) {
  MembersOnDiskCheck check;
  ZipMemberListing members;
  std::int32_t count = 0;
  if (CZipCommandRunner::ListZipMembers(nullptr, nullptr, archive.c_str(), &members, &count, nullptr) != 0)
    return check;
  if (CZipCommandRunner::TestZip(nullptr, nullptr, archive.c_str(), password.empty() ? nullptr : password.c_str(),
                                 nullptr) != 0)
    return check;
  const CArchiveHoldings held = HeldZipMembers(archive);
  for (ZipMemberListing::Cursor member(members); !member.AtEnd(); member.Next()) {
    const MembersOnDisk verdict = OnDisk(member.Current(), held, destination, recreateFolders);
    if (verdict == MembersOnDisk::kAll) continue;
    check.verdict = verdict;
    check.member = member.Current().name;
    return check;
  }
  check.verdict = MembersOnDisk::kAll;
  return check;
}
