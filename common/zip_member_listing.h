// The members of one ZIP listing, kept compact: one small record per member and every name in one
// block, so that a listing of a million members costs a few tens of megabytes and no allocation per
// member. A name is kept as the length it shares with the name before and the bytes after that (names
// in one folder share most of their bytes); every sixteenth name is kept whole, so that any name is
// made again from at most sixteen. The texts the archive window shows are made from the kept numbers when asked for,
// byte for byte as the ZIP side has always written them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "common/archive_records.h"
#include "platform/zipkit/unzip_command.h"

class ZipMemberListing {
 public:
  void Clear();
  // Room for this many members and name bytes, so that a listing grows its blocks once.
  void Reserve(std::size_t members, std::size_t nameBytes);
  // False, adding nothing, when the names would pass the 4 GiB the offsets reach.
  bool Add(const UnzipMemberInfo& info);

  std::size_t Size() const { return members_.size(); }
  bool Empty() const { return members_.empty(); }

  // As stored, folder part included; bytes that are not UTF-8 read as U+FFFD, one for each byte, as
  // the archive window's records read them.
  std::string Name(std::size_t i) const;
  // Turns name, holding member i-1's name, into member i's: walking the listing in order this way
  // costs one step a member.
  void NextName(std::size_t i, std::string& name) const;
  std::uint64_t UncompressedSize(std::size_t i) const;
  std::uint64_t CompressedSize(std::size_t i) const;
  std::uint32_t Crc(std::size_t i) const { return members_[i].crc; }
  // Bits 0-14 the external attributes, kItemEncryptedBit, kItemNot83NameBit.
  std::uint32_t Attributes(std::size_t i) const { return members_[i].attributesAndMethod & kAttributeBits; }
  bool IsFolder(std::size_t i) const { return (members_[i].attributesAndMethod & 0x10) != 0; }
  std::string MethodText(std::size_t i) const;
  std::string RatioText(std::size_t i) const;
  std::string AttributesText(std::size_t i) const;
  std::string DateTimeText(std::size_t i) const;
  std::string EncryptionText(std::size_t i) const;
  std::int32_t EncryptionClass(std::size_t i) const;

  // The record the archive window keeps for member i, its index i.
  ArchiveItemRecord Record(std::size_t i) const;
  ArchiveItemVector Records() const;

 private:
  // 24 bytes. Sizes that do not fit 32 bits are kept in wideSizes_, the record holding kWide; an
  // encryption word other than 0 (AES) in encryptionWords_.
  struct Member {
    std::uint32_t nameEnd = 0;  // the name's bytes run from the previous member's end to here
    std::uint32_t uncompressedSize = 0;
    std::uint32_t compressedSize = 0;
    std::uint32_t crc = 0;
    std::uint32_t dosDateTime = 0;          // date in the high half
    std::uint32_t attributesAndMethod = 0;  // the real method (255 for any above) in the top byte
  };
  struct WideSizes {
    std::uint32_t member = 0;
    std::uint64_t uncompressedSize = 0;
    std::uint64_t compressedSize = 0;
  };
  struct EncryptionWord {
    std::uint32_t member = 0;
    std::uint32_t word = 0;  // the kit's: cipher, key length code
  };
  static constexpr std::uint32_t kWide = 0xFFFFFFFF;
  static constexpr std::uint32_t kAttributeBits = 0xFFFFFF;
  static constexpr std::size_t kNameBlockLimit = 0xFFFFFFFF;
  static constexpr std::size_t kWholeNameEvery = 16;

  const WideSizes& WideOf(std::size_t i) const;
  std::uint32_t EncryptionOf(std::size_t i) const;
  std::uint32_t Method(std::size_t i) const { return members_[i].attributesAndMethod >> 24; }
  ArchiveItemRecord RecordNamed(std::size_t i, std::string_view name) const;

  std::vector<Member> members_;
  std::string names_;
  std::string lastName_;                         // the name added last, which the next one is kept against
  std::vector<WideSizes> wideSizes_;             // in member order
  std::vector<EncryptionWord> encryptionWords_;  // in member order
};
