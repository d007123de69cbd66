#include "common/zip/zip_member_listing.h"

#include <algorithm>
#include <bit>
#include <cstring>

#include "common/zip/zip_listing_text.h"
#include "platform/winbase/bstr.h"
#include "platform/zipkit/zip_dos_time.h"

namespace {

// The flag byte: which fields follow, and in its top bits the length of the end the name shares with
// the one before.
constexpr unsigned kDateTimeFollows = 0x01;
constexpr unsigned kAttributesFollow = 0x02;
constexpr unsigned kMethodFollows = 0x04;
constexpr unsigned kEncryptionFollows = 0x08;
constexpr unsigned kCompressedSizeFollows = 0x10;  // else it equals the uncompressed size (stored members)
constexpr unsigned kSharedEndShift = 5;
constexpr std::size_t kSharedEndFollows = 7;  // a longer shared end follows as a number

// The most bytes a member's fields take before the middle of its name: the flag, three lengths, two
// sizes, the CRC, the date-time and three 32-bit fields.
constexpr std::size_t kMostFieldBytes = 1 + 3 * 10 + 2 * 10 + 4 + 4 + 3 * 5;

// Seven bits a byte, low first; the top bit says another byte follows.
void PutNumber(char*& out, std::uint64_t value) {
  while (value >= 0x80) {
    *out++ = static_cast<char>((value & 0x7F) | 0x80);
    value >>= 7;
  }
  *out++ = static_cast<char>(value);
}

std::uint64_t GetNumber(const char*& in) {
  std::uint64_t value = 0;
  for (unsigned shift = 0;; shift += 7) {
    const auto byte = static_cast<unsigned char>(*in++);
    value |= static_cast<std::uint64_t>(byte & 0x7F) << shift;
    if (byte < 0x80) return value;
  }
}

void PutFixed32(char*& out, std::uint32_t value) {
  for (int shift = 0; shift < 32; shift += 8) *out++ = static_cast<char>(value >> shift);
}

std::uint32_t GetFixed32(const char*& in) {
  const auto* bytes = reinterpret_cast<const unsigned char*>(in);
  in += 4;
  return std::uint32_t{bytes[0]} | std::uint32_t{bytes[1]} << 8 | std::uint32_t{bytes[2]} << 16 |
         std::uint32_t{bytes[3]} << 24;
}

// The two compare eight bytes at a time where they can: names in one folder share tens of bytes, and a
// listing compares every name with the one before.
std::uint64_t Word(const char* at) {
  std::uint64_t word;
  std::memcpy(&word, at, sizeof word);
  return word;
}

std::size_t SharedStart(std::string_view a, std::string_view b) {
  const std::size_t most = std::min(a.size(), b.size());
  std::size_t shared = 0;
  if constexpr (std::endian::native == std::endian::little) {
    for (; most - shared >= 8; shared += 8) {
      const std::uint64_t differ = Word(a.data() + shared) ^ Word(b.data() + shared);
      if (differ) return shared + static_cast<std::size_t>(std::countr_zero(differ)) / 8;
    }
  }
  while (shared < most && a[shared] == b[shared]) ++shared;
  return shared;
}

std::size_t SharedEnd(std::string_view a, std::string_view b) {
  const std::size_t most = std::min(a.size(), b.size());
  const char* endA = a.data() + a.size();
  const char* endB = b.data() + b.size();
  std::size_t shared = 0;
  if constexpr (std::endian::native == std::endian::little) {
    for (; most - shared >= 8; shared += 8) {
      const std::uint64_t differ = Word(endA - shared - 8) ^ Word(endB - shared - 8);
      if (differ) return shared + static_cast<std::size_t>(std::countl_zero(differ)) / 8;
    }
  }
  while (shared < most &&
         endA[-1 - static_cast<std::ptrdiff_t>(shared)] == endB[-1 - static_cast<std::ptrdiff_t>(shared)])
    ++shared;
  return shared;
}

// Turns name into its first start bytes, then middle, then its last end bytes.
void ReplaceMiddle(std::string& name, std::size_t start, std::size_t end, std::string_view middle) {
  const std::size_t before = name.size();
  const std::size_t after = start + middle.size() + end;
  if (after > before) name.resize(after);
  char* data = name.data();
  std::memmove(data + start + middle.size(), data + before - end, end);
  std::memcpy(data + start, middle.data(), middle.size());
  name.resize(after);
}

// What a member is kept against at a restart.
void ResetToStart(ZipMemberListing::Member& member) {
  std::string name = std::move(member.name);
  name.clear();
  member = ZipMemberListing::Member{};
  member.name = std::move(name);
}

}  // namespace

std::string ZipMemberListing::Member::MethodText() const { return ZipMethodName(method); }

std::string ZipMemberListing::Member::RatioText() const { return ZipRatioText(compressedSize, uncompressedSize); }

std::string ZipMemberListing::Member::AttributesText() const { return ZipAttributesText(attributes); }

std::string ZipMemberListing::Member::DateTimeText() const {
  return zipfmt::DosDateTimeText(static_cast<std::uint16_t>(dosDateTime >> 16),
                                 static_cast<std::uint16_t>(dosDateTime));
}

std::string ZipMemberListing::Member::EncryptionText() const { return ZipEncryptionFor(attributes, encryption).text; }

std::int32_t ZipMemberListing::Member::EncryptionClass() const { return ZipEncryptionClass(attributes, encryption); }

ZipMemberListing::Cursor::Cursor(const ZipMemberListing& listing, std::size_t first) : listing_(listing) {
  if (first >= listing.Size()) {
    index_ = first;
    return;
  }
  index_ = first - first % kRestartEvery;
  in_ = listing.stream_.data() + listing.restarts_[index_ / kRestartEvery];
  Decode();
  while (index_ < first) Next();
}

void ZipMemberListing::Cursor::Next() {
  if (++index_ < listing_.Size()) Decode();
}

void ZipMemberListing::Cursor::Decode() {
  if (index_ % kRestartEvery == 0) ResetToStart(member_);
  const auto flags = static_cast<unsigned char>(*in_++);
  const auto start = static_cast<std::size_t>(GetNumber(in_));
  std::size_t end = flags >> kSharedEndShift;
  if (end == kSharedEndFollows) end = static_cast<std::size_t>(GetNumber(in_));
  const auto middle = static_cast<std::size_t>(GetNumber(in_));
  member_.uncompressedSize = GetNumber(in_);
  member_.compressedSize = flags & kCompressedSizeFollows ? GetNumber(in_) : member_.uncompressedSize;
  member_.crc = GetFixed32(in_);
  if (flags & kDateTimeFollows) member_.dosDateTime = GetFixed32(in_);
  if (flags & kAttributesFollow) member_.attributes = static_cast<std::uint32_t>(GetNumber(in_));
  if (flags & kMethodFollows) member_.method = static_cast<std::uint32_t>(GetNumber(in_));
  if (flags & kEncryptionFollows) member_.encryption = static_cast<std::uint32_t>(GetNumber(in_));
  ReplaceMiddle(member_.name, start, end, std::string_view(in_, middle));
  in_ += middle;
}

void ZipMemberListing::Clear() {
  stream_.clear();
  restarts_.clear();
  size_ = 0;
  ResetToStart(last_);
}

void ZipMemberListing::Reserve(std::size_t members) {
  // Most members' fields take a few bytes, and most names less than kReservedNameBytes; pages of the room
  // that no member reaches are never touched, so they cost no memory.
  stream_.reserve(members * (kReservedNameBytes + 16));
  restarts_.reserve(members / kRestartEvery + 1);
}

bool ZipMemberListing::Append(const UnzipMemberInfo& info, std::string* takeName) {
  // Kept as the records read names, so that both give the same text.
  std::string normalised;
  const std::string_view name = NormalisedUtf8(info.name, normalised);
  const bool restart = size_ % kRestartEvery == 0;
  const std::string_view before = restart ? std::string_view() : std::string_view(last_.name);
  const std::size_t start = SharedStart(before, name);
  const std::size_t end = SharedEnd(before.substr(start), name.substr(start));
  const std::string_view middle = name.substr(start, name.size() - start - end);
  if (middle.size() + kMostFieldBytes > kStreamLimit - stream_.size()) return false;
  if (restart) {
    restarts_.push_back(static_cast<std::uint32_t>(stream_.size()));
    ResetToStart(last_);
  }

  const std::uint32_t dosDateTime = std::uint32_t{info.dosDate} << 16 | info.dosTime;
  const std::uint32_t attributes = info.attributes & 0xFFFFFF;
  unsigned flags = 0;
  if (dosDateTime != last_.dosDateTime) flags |= kDateTimeFollows;
  if (attributes != last_.attributes) flags |= kAttributesFollow;
  if (info.method != last_.method) flags |= kMethodFollows;
  if (info.encryption != last_.encryption) flags |= kEncryptionFollows;
  if (info.compressedSize != info.uncompressedSize) flags |= kCompressedSizeFollows;
  flags |= static_cast<unsigned>(std::min(end, kSharedEndFollows)) << kSharedEndShift;
  // The fields are made here and appended whole, the name's middle after them: the stream grows twice a
  // member, not once a field.
  char fields[kMostFieldBytes];
  char* out = fields;
  *out++ = static_cast<char>(flags);
  PutNumber(out, start);
  if (end >= kSharedEndFollows) PutNumber(out, end);
  PutNumber(out, middle.size());
  PutNumber(out, info.uncompressedSize);
  if (flags & kCompressedSizeFollows) PutNumber(out, info.compressedSize);
  PutFixed32(out, info.crc32);
  if (flags & kDateTimeFollows) PutFixed32(out, dosDateTime);
  if (flags & kAttributesFollow) PutNumber(out, attributes);
  if (flags & kMethodFollows) PutNumber(out, info.method);
  if (flags & kEncryptionFollows) PutNumber(out, info.encryption);
  stream_.append(fields, static_cast<std::size_t>(out - fields));
  stream_.append(middle);

  if (name.data() != info.name.data())
    last_.name.swap(normalised);
  else if (takeName)
    last_.name.swap(*takeName);
  else
    last_.name.assign(name);
  last_.dosDateTime = dosDateTime;
  last_.attributes = attributes;
  last_.method = info.method;
  last_.encryption = info.encryption;
  ++size_;
  return true;
}
