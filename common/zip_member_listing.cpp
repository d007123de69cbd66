/*
 * Packs member descriptions into a few shared blocks and reads them back by index. Add writes a
 * name's shared length and remaining bytes to names_, the fixed fields to members_, and wide sizes
 * and encryption words to side lists that carry the member's index. Each name leans on the one
 * before, so members are only appended, and lastName_ must match the last entry. Name restarts at
 * a whole name for random access, while Records walks once with NextName. The readers take an
 * index below Size() and do not check it.
 */
#include "common/zip_member_listing.h"

#include <algorithm>
#include <limits>

#include "common/zip_listing_text.h"
#include "platform/winbase/bstr.h"
#include "platform/zipkit/zip_dos_time.h"

namespace {

bool IsAscii(std::string_view text) {
  return std::all_of(text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

// Seven bits a byte, low first; the top bit says another byte follows.
void PutLength(std::string& out, std::size_t value) {
  // 300 (0x12C) is written as 0xAC 0x02: the low seven bits 0x2C with the top bit set, then 300 >>
  // 7 = 2. Lengths below 128 take one byte.
  while (value >= 0x80) {
    out += static_cast<char>((value & 0x7F) | 0x80);
    value >>= 7;
  }
  out += static_cast<char>(value);
}

// Moves the caller's pointer past the length, so that NextName finds the name's own bytes there.
// It has no end check and relies on bytes PutLength wrote.
std::size_t GetLength(const char*& in) {
  std::size_t value = 0;
  for (unsigned shift = 0;; shift += 7) {
    const auto byte = static_cast<unsigned char>(*in++);
    value |= static_cast<std::size_t>(byte & 0x7F) << shift;
    if (byte < 0x80) return value;
  }
}

// Counts bytes, not characters, so the cut may fall inside a UTF-8 sequence; NextName joins the
// bytes again before the name is used.
std::size_t SharedLength(std::string_view a, std::string_view b) {
  return static_cast<std::size_t>(std::mismatch(a.begin(), a.begin() + std::min(a.size(), b.size()), b.begin()).first -
                                  a.begin());
}

}  // namespace

void ZipMemberListing::Clear() {
  members_.clear();
  names_.clear();
  lastName_.clear();
  wideSizes_.clear();
  encryptionWords_.clear();
}

void ZipMemberListing::Reserve(std::size_t members, std::size_t nameBytes) {
  members_.reserve(members);
  names_.reserve(nameBytes);
}

bool ZipMemberListing::Add(const UnzipMemberInfo& info) {
  // Kept as the records read names, so that both give the same text.
  std::string normalised;
  std::string_view name = info.name;
  // ASCII comes through the UTF-16 round trip unchanged, so those names skip the two conversions.
  if (!IsAscii(name)) {
    normalised = Utf16ToUtf8(Utf8ToUtf16(name));
    name = normalised;
  }
  // Members 0, 16, 32 and so on store shared length 0, which lets Name start there without an
  // earlier name.
  const std::size_t shared = members_.size() % kWholeNameEvery == 0 ? 0 : SharedLength(lastName_, name);
  // Room for the shared length's bytes too.
  if (name.size() - shared + 10 > kNameBlockLimit - names_.size()) return false;
  // Ten bytes hold any 64-bit length at seven bits a byte, so after the check names_ stays within
  // kNameBlockLimit and nameEnd fits 32 bits. Nothing has changed yet when Add returns false.
  PutLength(names_, shared);
  names_.append(name.substr(shared));
  lastName_.assign(name);

  Member member;
  member.nameEnd = static_cast<std::uint32_t>(names_.size());
  const auto index = static_cast<std::uint32_t>(members_.size());
  // One large size sends both to the side list: 1000 and 0x100000000 are both marked kWide. A size
  // of exactly 0xFFFFFFFF goes there too, so a pair of kWide marks always has an entry.
  if (info.uncompressedSize >= kWide || info.compressedSize >= kWide) {
    member.uncompressedSize = kWide;
    member.compressedSize = kWide;
    wideSizes_.push_back({index, info.uncompressedSize, info.compressedSize});
  } else {
    member.uncompressedSize = static_cast<std::uint32_t>(info.uncompressedSize);
    member.compressedSize = static_cast<std::uint32_t>(info.compressedSize);
  }
  member.crc = info.crc32;
  member.dosDateTime = std::uint32_t{info.dosDate} << 16 | info.dosTime;
  // The method is limited to 255 before the shift, so 300 becomes 255 instead of losing its high
  // bits; ZipMethodName reads both as "Unknown".
  member.attributesAndMethod = (info.attributes & kAttributeBits) | std::min<std::uint32_t>(info.method, 255) << 24;
  // Indexes only rise, which keeps this list sorted for the binary search in EncryptionOf.
  if (info.encryption != 0) encryptionWords_.push_back({index, info.encryption});
  members_.push_back(member);
  return true;
}

// The resize cuts name to the part shared with member i-1, then the stored bytes follow. At a
// whole name the shared length is 0, so whatever name held is dropped.
void ZipMemberListing::NextName(std::size_t i, std::string& name) const {
  const char* in = names_.data() + (i == 0 ? 0 : members_[i - 1].nameEnd);
  const char* end = names_.data() + members_[i].nameEnd;
  name.resize(GetLength(in));
  name.append(in, end);
}

std::string ZipMemberListing::Name(std::size_t i) const {
  std::string name;
  // For i = 37 the walk starts at 32 and takes six steps, 32 to 37.
  for (std::size_t j = i - i % kWholeNameEvery; j <= i; ++j) NextName(j, name);
  return name;
}

std::uint32_t ZipMemberListing::EncryptionOf(std::size_t i) const {
  const auto found =
      std::lower_bound(encryptionWords_.begin(), encryptionWords_.end(), i,
                       [](const EncryptionWord& word, std::size_t member) { return word.member < member; });
  return found != encryptionWords_.end() && found->member == i ? found->word : 0;
}

// Dereferences without a found check: call it only for a member with both sizes marked kWide.
const ZipMemberListing::WideSizes& ZipMemberListing::WideOf(std::size_t i) const {
  return *std::lower_bound(wideSizes_.begin(), wideSizes_.end(), i,
                           [](const WideSizes& wide, std::size_t member) { return wide.member < member; });
}

std::uint64_t ZipMemberListing::UncompressedSize(std::size_t i) const {
  const Member& member = members_[i];
  // Both marks are tested because a single kWide never comes from Add.
  return member.uncompressedSize == kWide && member.compressedSize == kWide ? WideOf(i).uncompressedSize
                                                                            : member.uncompressedSize;
}

std::uint64_t ZipMemberListing::CompressedSize(std::size_t i) const {
  const Member& member = members_[i];
  return member.uncompressedSize == kWide && member.compressedSize == kWide ? WideOf(i).compressedSize
                                                                            : member.compressedSize;
}

std::string ZipMemberListing::MethodText(std::size_t i) const { return ZipMethodName(Method(i)); }

std::string ZipMemberListing::RatioText(std::size_t i) const {
  return ZipRatioText(CompressedSize(i), UncompressedSize(i));
}

std::string ZipMemberListing::AttributesText(std::size_t i) const { return ZipAttributesText(Attributes(i)); }

std::string ZipMemberListing::DateTimeText(std::size_t i) const {
  const std::uint32_t packed = members_[i].dosDateTime;
  return zipfmt::DosDateTimeText(static_cast<std::uint16_t>(packed >> 16), static_cast<std::uint16_t>(packed));
}

std::string ZipMemberListing::EncryptionText(std::size_t i) const {
  return ZipEncryptionFor(Attributes(i), EncryptionOf(i)).text;
}

std::int32_t ZipMemberListing::EncryptionClass(std::size_t i) const {
  return ZipEncryptionFor(Attributes(i), EncryptionOf(i)).encryptionClass;
}

ArchiveItemRecord ZipMemberListing::Record(std::size_t i) const { return RecordNamed(i, Name(i)); }

// Takes the name from the caller, so Records can pass the one its walk has just built instead of
// rebuilding up to sixteen for each member.
ArchiveItemRecord ZipMemberListing::RecordNamed(std::size_t i, std::string_view name) const {
  const std::uint32_t attributes = Attributes(i);
  const ZipEncryptionDescription encryption = ZipEncryptionFor(attributes, EncryptionOf(i));
  ArchiveItemRecord record;
  record.SetName(name);
  record.SetCrc(members_[i].crc);
  record.SetMethodText(ZipMethodName(Method(i)));
  record.SetRatioText(RatioText(i));
  record.SetAttributesText(ZipAttributesText(attributes));
  record.SetDateTimeText(DateTimeText(i));
  record.SetEncryptionText(encryption.text);
  record.folderFlag = static_cast<std::uint8_t>(attributes & 0x10);
  record.attributes = attributes;
  record.uncompressedSize = UncompressedSize(i);
  record.compressedSize = CompressedSize(i);
  record.encryptionClass = encryption.encryptionClass;
  record.index = static_cast<std::int32_t>(i);
  return record;
}

ArchiveItemVector ZipMemberListing::Records() const {
  ArchiveItemVector records;
  records.reserve(members_.size());
  std::string name;
  for (std::size_t i = 0; i < members_.size(); ++i) {
    NextName(i, name);
    records.push_back(RecordNamed(i, name));
  }
  return records;
}
