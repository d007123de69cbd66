/*
 * Lists the archive, picks the encrypted file with the smallest compressed size, has the runner
 * test it with the password, and takes the verdict from the members that the test lists as clean.
 * The listing comes first because it settles two answers without decoding: an archive that does
 * not list and one with no encrypted file.
 */
#include "common/zip/password_proof.h"

#include <cstdint>
#include <optional>

#include "common/records/archive_records.h"
#include "common/zip/zip_command_runner.h"
#include "common/zip/zip_member_listing.h"
#include "platform/winbase/item_list.h"

namespace {

bool IsEncryptedFile(const ZipMemberListing::Member& member) {
  return (member.attributes & kItemEncryptedBit) != 0 && !member.IsFolder();
}

// The listing puts U+FFFD for each byte that is not UTF-8, so such a name selects nothing.
bool SelectableName(const std::string& name) { return name.find("\xEF\xBF\xBD") == std::string::npos; }

}  // namespace

ZipPasswordProof ProveZipPassword(const std::string& archive, const std::string& password) {
  ZipMemberListing members;
  std::int32_t count = 0;
  if (CZipCommandRunner::ListZipMembers(nullptr, nullptr, archive.c_str(), &members, &count, nullptr) != 0)
    return ZipPasswordProof::kUnreadable;
  bool encrypted = false;
  std::optional<ZipMemberListing::Member> smallest;
  for (ZipMemberListing::Cursor member(members); !member.AtEnd(); member.Next()) {
    const ZipMemberListing::Member& current = member.Current();
    if (!IsEncryptedFile(current)) continue;
    encrypted = true;
    // Only a strictly smaller member replaces the choice, so the first of equals stays. An
    // unselectable name is passed over after encrypted is set, so an archive with only such names
    // is still tested.
    if (SelectableName(current.name) && (!smallest || current.compressedSize < smallest->compressedSize))
      smallest = current;
  }
  if (!encrypted) return ZipPasswordProof::kNothingEncrypted;
  const std::string selection = smallest ? QuoteItem(smallest->name) : std::string("*.*");
  ZipMemberListing clean;
  CZipCommandRunner::TestSelectedZipMembers(nullptr, nullptr, archive.c_str(), selection.c_str(), password.c_str(),
                                            &clean);
  // An encrypted file must be in the list: plain members, which *.* also selects, prove nothing.
  for (ZipMemberListing::Cursor member(clean); !member.AtEnd(); member.Next())
    if (IsEncryptedFile(member.Current())) return ZipPasswordProof::kOpens;
  return ZipPasswordProof::kRefused;
}
