// The members of one ZIP listing, kept compact: all members packed one after the other into one byte
// stream, so that a listing of a million members costs about twenty megabytes and no allocation per
// member. A member is a flag byte, its name kept against the name before (the length of the start
// both share, the length of the end both share, the bytes between, which close the member: names in
// one folder share most of their bytes), its sizes as variable-length numbers and its CRC; date-time,
// attributes, method and encryption word only when they differ from the member before. Every
// thirty-second member starts afresh (whole name, every field) at a kept offset, so that any member is
// decoded from at most thirty-two; a walk decodes each member once. (Fresh starts every sixteen took a
// tenth of a listing of real names.) The texts the archive window shows are made from the kept
// numbers when asked for, byte for byte as the ZIP side has always written them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "common/zip/zip_listing_sink.h"
#include "platform/zipkit/unzip_command.h"

class ZipMemberListing : public ZipListingSink {
 public:
  // One member as kept.
  struct Member {
    // As stored, folder part included; bytes that are not UTF-8 read as U+FFFD, one for each byte,
    // as the archive window's records read them.
    std::string name;
    std::uint64_t uncompressedSize = 0;
    std::uint64_t compressedSize = 0;
    std::uint32_t crc = 0;
    std::uint32_t dosDateTime = 0;  // date in the high half
    // Bits 0-14 the external attributes, kItemEncryptedBit, kItemNot83NameBit.
    std::uint32_t attributes = 0;
    std::uint32_t method = 0;      // the real method
    std::uint32_t encryption = 0;  // the kit's word: cipher, key length code

    bool IsFolder() const { return (attributes & 0x10) != 0; }
    std::string MethodText() const;
    std::string RatioText() const;
    std::string AttributesText() const;
    std::string DateTimeText() const;
    std::string EncryptionText() const;
    std::int32_t EncryptionClass() const;
  };

  // Walks the members in order, one decoding step a member.
  class Cursor {
   public:
    // At member first (at the end when there is none).
    explicit Cursor(const ZipMemberListing& listing, std::size_t first = 0);
    bool AtEnd() const { return index_ >= listing_.Size(); }
    std::size_t Index() const { return index_; }
    const Member& Current() const { return member_; }
    void Next();

   private:
    void Decode();

    const ZipMemberListing& listing_;
    std::size_t index_ = 0;
    const char* in_ = nullptr;
    Member member_;
  };

  void Clear() override;
  // Room for this many members, so that a listing grows its stream once.
  void Reserve(std::size_t members) override;
  // False, adding nothing, when the stream would pass the 4 GiB its offsets reach.
  bool Add(const UnzipMemberInfo& info) { return Append(info, nullptr); }
  // The next member (a listing adds them in order: index is the member's place already); takes its name.
  bool Add(UnzipMemberInfo& info, std::size_t) override { return Append(info, &info.name); }

  std::size_t Size() const { return size_; }
  bool Empty() const { return size_ == 0; }
  // The bytes the members take.
  std::size_t KeptBytes() const { return stream_.size() + restarts_.size() * sizeof(std::uint32_t); }

  // Member i, decoded from the restart before it.
  Member At(std::size_t i) const { return Cursor(*this, i).Current(); }

 private:
  // The next member is kept against the name a member leaves behind: taken from takeName when given,
  // which spares a copy of every name.
  bool Append(const UnzipMemberInfo& info, std::string* takeName);

  static constexpr std::size_t kRestartEvery = 32;
  static constexpr std::size_t kStreamLimit = 0xFFFFFFFF;
  // Room reserved per member for its name: more than most names take.
  static constexpr std::size_t kReservedNameBytes = 64;

  std::string stream_;
  std::vector<std::uint32_t> restarts_;  // where members 0, 16, 32 ... start in the stream
  std::size_t size_ = 0;
  Member last_;  // the member added last, which the next one is kept against
};
