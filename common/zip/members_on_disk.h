// The proof an extraction owes before the archive it came from may go: every member the archive
// holds is on disk, below the destination, with the member's bytes. A member the person chose not to
// overwrite, one renamed on the way, or one the run never reached is not.
#pragma once

#include <string>

enum class MembersOnDisk {
  kAll,
  kMemberMissing,  // member names the first member of which nothing stands at its target
  kMemberDiffers,  // member names the first member whose target holds other bytes (or cannot be read)
  kUnreadable,     // the archive cannot be listed, or its members do not decode to what they claim
};

struct MembersOnDiskCheck {
  MembersOnDisk verdict = MembersOnDisk::kUnreadable;
  std::string member;
};

// The archive is tested first (each member decoded against its CRC-32); then each file member's target,
// placed by the extraction's own rule (recreateFolders: the stored path; otherwise the file name
// alone), must hold exactly the CRC-32 and size of the member, and each folder member's target must be
// a folder. A member that stores no CRC (AES of vendor version 2) is decoded alone into a private
// folder and compared by what it decodes to.
MembersOnDiskCheck CheckMembersOnDisk(const std::string& archive, const std::string& destination, bool recreateFolders,
                                      const std::string& password);
