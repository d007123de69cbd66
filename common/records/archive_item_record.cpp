/*
 * Keeps the name and the listing texts of an archive member in little memory. A text that can be
 * rebuilt exactly from a number or a table index is held as that number; any other is stored as it
 * stands, and a two-bit form per slot tells which. SetText chooses the form and Text turns it back
 * into characters. One heap block holds the leaf name and then the stored texts in slot order,
 * each behind its 32-bit length, so a change to either builds a new block. The folder part of the
 * name lives in a SharedText that records can have in common, which RecordNameReader uses to join
 * names cheaply.
 */
#include "common/records/archive_item_record.h"

#include <cstring>
#include <iterator>

#include "platform/winbase/bstr.h"

namespace {

// The method and encryption names the listings give most members; any other name is stored.
constexpr std::string_view kNames[] = {"Store",
                                       "Shrunk",
                                       "Reduce1",
                                       "Reduce2",
                                       "Reduce3",
                                       "Reduce4",
                                       "Implode",
                                       "Tokenize",
                                       "Deflate",
                                       "Deflate64",
                                       "Unknown",
                                       "None",
                                       "Zip 2.04 Compatible",
                                       "Stored",
                                       "-lzx-",
                                       "-lh0-",
                                       "-lh1-",
                                       "-lh4-",
                                       "-lh5-",
                                       "-lh6-",
                                       "-lh7-",
                                       "-lhd-",
                                       "-lzs-",
                                       "-lz4-",
                                       "-lz5-",
                                       "Stored[m0]",
                                       "Best[m1]",
                                       "Normal[m2]",
                                       "Fast[m3]",
                                       "Fastest[m4]",
                                       "Stored(m0)",
                                       "Fastest(m1)",
                                       "Fast(m2)",
                                       "Normal(m3)",
                                       "Good(m4)",
                                       "Best(m5)"};
// FindName hands the index back in one byte, so a longer table would give wrong names.
static_assert(std::size(kNames) < 256);

// The ZIP side's attribute letters, set and clear, from the archive bit down to the long-name bit.
constexpr char kLetterSet[] = "ASVSHREL";
// The last two places are blank when clear, not dashes: bit 0 alone gives "A-----  ". ParseLetters
// and Text use the same two rows, so bit i stands for place i in both directions.
constexpr char kLetterClear[] = "------  ";

// The two date forms: the ZIP kit's "%02u/%02u/%04u  %02u:%02u:%02u" and the engine's
// "%02u/%02u/%02u %02u:%02u:%02u" (month, day, year, hours, minutes, seconds).
enum class DateForm { Zip, Engine };

// Reads an unsigned decimal number of at most seven digits at text[pos].
bool ReadNumber(std::string_view text, std::size_t& pos, std::uint32_t& value) {
  // Seven digits keep the value below 10,000,000, so it cannot overflow. An eighth digit is left
  // unread and makes the caller's next test fail.
  const std::size_t start = pos;
  value = 0;
  while (pos < text.size() && pos - start < 7 && text[pos] >= '0' && text[pos] <= '9')
    value = value * 10 + static_cast<std::uint32_t>(text[pos++] - '0');
  return pos > start;
}

// Moves pos only on a match. An empty literal always matches, which ParseDate uses for the month,
// as nothing stands before it.
bool ReadLiteral(std::string_view text, std::size_t& pos, std::string_view literal) {
  if (text.substr(pos, literal.size()) != literal) return false;
  pos += literal.size();
  return true;
}

// month, day, year, hours, minutes, seconds
struct DateNumbers {
  std::uint32_t n[6] = {};
};

// Digits of a number, at least `width` of them; a listing makes a date text for every member, so this
// stays clear of the formatted-output machinery.
char* PutNumber(char* out, std::uint32_t value, int width) {
  // Ten digits hold any 32-bit value. They are collected from the lowest up and written out in
  // reverse: 7 at width 2 gives "07", while 1980 at width 2 stays "1980".
  char digits[10];
  int count = 0;
  do {
    digits[count++] = static_cast<char>('0' + value % 10);
    value /= 10;
  } while (value != 0);
  for (int i = count; i < width; ++i) *out++ = '0';
  while (count > 0) *out++ = digits[--count];
  return out;
}

// The text into buffer (room for 64 characters); its length.
std::size_t PutDate(char* buffer, DateForm form, const DateNumbers& d) {
  // With the ranges PackDate relies on, the five numbers besides the year take at most three
  // digits each, so the text stays well below the 64 characters of the buffer.
  const bool zip = form == DateForm::Zip;
  char* out = PutNumber(buffer, d.n[0], 2);
  *out++ = '/';
  out = PutNumber(out, d.n[1], 2);
  *out++ = '/';
  out = PutNumber(out, d.n[2], zip ? 4 : 2);
  *out++ = ' ';
  if (zip) *out++ = ' ';
  for (int i = 3; i < 6; ++i) {
    out = PutNumber(out, d.n[i], 2);
    if (i < 5) *out++ = ':';
  }
  return static_cast<std::size_t>(out - buffer);
}

std::string FormatDate(DateForm form, const DateNumbers& d) {
  char text[64];
  return std::string(text, PutDate(text, form, d));
}

// The numbers of a date text of the form, when the form makes exactly that text from them.
bool ParseDate(std::string_view text, DateForm form, DateNumbers& d) {
  std::size_t pos = 0;
  // The forms differ here in the blanks before the hours: a ZIP text fails the engine form at its
  // second blank, where a digit is due.
  const std::string_view separators[6] = {"", "/", "/", form == DateForm::Zip ? "  " : " ", ":", ":"};
  for (int i = 0; i < 6; ++i)
    if (!ReadLiteral(text, pos, separators[i]) || !ReadNumber(text, pos, d.n[i])) return false;
  if (pos != text.size()) return false;
  // Keeps each number inside the bits PackDate gives it; a day of 128 would spill into the hours.
  // This is no calendar check, so a month of 13 passes.
  for (int i = 0; i < 6; ++i)
    if (d.n[i] >= (i == 2 ? (1u << 20) : (1u << 7))) return false;
  // Making the text again catches what the numbers lose. "1/02/2003  04:05:06" would come back as
  // "01/02/2003  04:05:06", so it is refused here and stored as it stands.
  char made[64];
  return std::string_view(made, PutDate(made, form, d)) == text;
}

// Seven bits for each number, with the year moved out of its order to the top, where it has room
// to be larger. Month 3 and day 5 give 3 + 5 * 128 = 643 in the low bits. UnpackDate has to mirror
// these shifts.
std::uint64_t PackDate(const DateNumbers& d) {
  return std::uint64_t{d.n[0]} | std::uint64_t{d.n[1]} << 7 | std::uint64_t{d.n[3]} << 14 |
         std::uint64_t{d.n[4]} << 21 | std::uint64_t{d.n[5]} << 28 | std::uint64_t{d.n[2]} << 35;
}

DateNumbers UnpackDate(std::uint64_t packed) {
  DateNumbers d;
  d.n[0] = packed & 127;
  d.n[1] = (packed >> 7) & 127;
  d.n[3] = (packed >> 14) & 127;
  d.n[4] = (packed >> 21) & 127;
  d.n[5] = (packed >> 28) & 127;
  d.n[2] = static_cast<std::uint32_t>(packed >> 35);
  return d;
}

std::string HexCrc(std::uint32_t crc) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string text("0x00000000");
  // Fills the eight places after "0x" from the right, lowest digit first: 0x1F gives "0x0000001F".
  for (int i = 9; i >= 2; --i, crc >>= 4) text[static_cast<std::size_t>(i)] = kHex[crc & 0xF];
  return text;
}

// One decimal place, always written: 457 gives "45.7%" and 1000 gives "100.0%".
std::string RatioOf(std::uint32_t perMille) {
  std::string text = std::to_string(perMille / 10);
  text += '.';
  text += static_cast<char>('0' + perMille % 10);
  text += '%';
  return text;
}

bool ParseRatio(std::string_view text, std::uint16_t& perMille) {
  std::size_t pos = 0;
  std::uint32_t whole = 0, tenths = 0;
  if (!ReadNumber(text, pos, whole) || !ReadLiteral(text, pos, ".")) return false;
  const std::size_t tenthsAt = pos;
  if (!ReadNumber(text, pos, tenths) || pos != tenthsAt + 1 || !ReadLiteral(text, pos, "%") || pos != text.size())
    return false;
  // At most 99,999,999, as ReadNumber stops at seven digits, so the sum cannot overflow before it
  // is tested against the sixteen bits of the result.
  const std::uint32_t value = whole * 10 + tenths;
  if (value > 0xFFFF || RatioOf(value) != text) return false;  // leading zeros stay stored
  perMille = static_cast<std::uint16_t>(value);
  return true;
}

// Each place takes its own letter or its own clear sign. On failure some bits may already be set
// in letters, so SetText passes a local and copies it only on success.
bool ParseLetters(std::string_view text, std::uint8_t& letters) {
  if (text.size() != 8) return false;
  letters = 0;
  for (std::size_t i = 0; i < 8; ++i) {
    if (text[i] == kLetterSet[i])
      letters |= static_cast<std::uint8_t>(1u << i);
    else if (text[i] != kLetterClear[i])
      return false;
  }
  return true;
}

// The match is exact, capitals included, because Text gives back the table's spelling. On a miss
// index is left alone.
bool FindName(std::string_view text, std::uint8_t& index) {
  for (std::size_t i = 0; i < std::size(kNames); ++i) {
    if (kNames[i] == text) {
      index = static_cast<std::uint8_t>(i);
      return true;
    }
  }
  return false;
}

std::uint32_t ReadLength(const char* at) {
  std::uint32_t length;
  // Copied bytewise because a length follows texts of any size and may lie at an odd address.
  std::memcpy(&length, at, sizeof length);
  return length;
}

}  // namespace

ArchiveItemRecord::ArchiveItemRecord(const ArchiveItemRecord& other) { *this = other; }

ArchiveItemRecord& ArchiveItemRecord::operator=(const ArchiveItemRecord& other) {
  if (this == &other) return *this;
  const std::size_t size = other.BlockSize();
  std::unique_ptr<char[]> block;
  if (size > 0) {
    // Made before any field changes, so a failed allocation here leaves this record as it was.
    block = std::make_unique_for_overwrite<char[]>(size);
    std::memcpy(block.get(), other.block_.get(), size);
  }
  // The fields are copied one by one; a field added to the record but not here would be lost in
  // every copy.
  reservedFlag = other.reservedFlag;
  folderFlag = other.folderFlag;
  attributes = other.attributes;
  uncompressedSize = other.uncompressedSize;
  compressedSize = other.compressedSize;
  checkOutMark = other.checkOutMark;
  encryptionClass = other.encryptionClass;
  index = other.index;
  block_ = std::move(block);
  folder_ = other.folder_;
  dateTime_ = other.dateTime_;
  nameLength_ = other.nameLength_;
  crc_ = other.crc_;
  ratio_ = other.ratio_;
  forms_ = other.forms_;
  method_ = other.method_;
  encryption_ = other.encryption_;
  letters_ = other.letters_;
  return *this;
}

// Slot 2, for example, owns bits 4 and 5 of forms_. This changes the mark alone: a text entering
// or leaving the block has to be handled together with it, or StoredText loses its place.
void ArchiveItemRecord::SetForm(Slot slot, Form form) {
  forms_ = static_cast<std::uint16_t>((forms_ & ~(3u << (2 * slot))) | (static_cast<unsigned>(form) << (2 * slot)));
}

// Walks from the end of the leaf over the stored texts, skipping each by its length. The view
// points into block_ and ends with the next change of the name or of a stored text; a slot that is
// not stored gives an empty view.
std::string_view ArchiveItemRecord::StoredText(Slot slot) const {
  const char* at = block_.get() + nameLength_;
  for (unsigned s = 0; s < kSlotCount; ++s) {
    if (FormOf(static_cast<Slot>(s)) != kStored) continue;
    const std::uint32_t length = ReadLength(at);
    if (s == slot) return {at + sizeof length, length};
    at += sizeof length + length;
  }
  return {};
}

// The size is worked out and not kept: it is the end of the last stored text, or the leaf's length
// without one. A leaf of 5 bytes and one stored text of 3 make 5 + 4 + 3 = 12.
std::size_t ArchiveItemRecord::BlockSize() const {
  for (unsigned s = kSlotCount; s-- > 0;) {
    if (FormOf(static_cast<Slot>(s)) != kStored) continue;
    const std::string_view last = StoredText(static_cast<Slot>(s));
    return static_cast<std::size_t>(last.data() + last.size() - block_.get());
  }
  return nameLength_;
}

// Builds the block anew with the slot's text replaced, or left out when text is null, and carries
// the leaf and the other stored texts over. With nothing left to hold, the record has no block.
void ArchiveItemRecord::ReplaceStored(Slot slot, const std::string_view* text) {
  std::string_view pieces[kSlotCount];
  bool stored[kSlotCount] = {};
  std::size_t size = nameLength_;
  for (unsigned s = 0; s < kSlotCount; ++s) {
    if (s == slot) {
      stored[s] = text != nullptr;
      if (stored[s]) pieces[s] = *text;
    } else if (FormOf(static_cast<Slot>(s)) == kStored) {
      stored[s] = true;
      pieces[s] = StoredText(static_cast<Slot>(s));
    }
    if (stored[s]) size += sizeof(std::uint32_t) + pieces[s].size();
  }
  std::unique_ptr<char[]> block;
  if (size > 0) {
    block = std::make_unique_for_overwrite<char[]>(size);
    if (nameLength_ > 0) std::memcpy(block.get(), block_.get(), nameLength_);
    char* at = block.get() + nameLength_;
    for (unsigned s = 0; s < kSlotCount; ++s) {
      if (!stored[s]) continue;
      const auto length = static_cast<std::uint32_t>(pieces[s].size());
      std::memcpy(at, &length, sizeof length);
      if (length > 0) std::memcpy(at + sizeof length, pieces[s].data(), length);
      at += sizeof length + length;
    }
  }
  // The old block is released only now, because pieces pointed into it during the copy. The form
  // follows last, since the walk over the old block needed the old marks.
  block_ = std::move(block);
  if (text != nullptr)
    SetForm(slot, kStored);
  else if (FormOf(slot) == kStored)
    SetForm(slot, kEmpty);
}

std::string ArchiveItemRecord::Name() const {
  const std::string_view folder = Folder();
  std::string name;
  name.reserve(folder.size() + nameLength_);
  // The folder ends in its own slash, so none is put between the parts.
  name.append(folder).append(Leaf());
  return name;
}

void ArchiveItemRecord::SetName(std::string_view utf8) {
  // Kept as the UTF-16 system string reads it, so every reader of the name sees the same text.
  std::string normalised;
  SetLeaf(NormalisedUtf8(utf8, normalised));
  // The whole path has become the leaf, so the folder is emptied; this waits until SetLeaf has
  // copied the characters.
  folder_ = SharedText();
}

void ArchiveItemRecord::SetName(std::string_view utf8, const ArchiveItemRecord& before) {
  std::string normalised;
  utf8 = NormalisedUtf8(utf8, normalised);
  // "a/b/c.txt" splits into "a/b/" and "c.txt". Without a slash rfind gives npos, and adding 1
  // wraps it to 0.
  const std::string_view folder = utf8.substr(0, utf8.rfind('/') + 1);  // empty without a folder
  const bool shared = !folder.empty() && folder.size() <= 0xFFFFFFFFu;
  // Made before anything is let go: the name may be read from this record's own texts.
  SharedText kept;
  // An equal folder is taken from the record before, then from this one, and only otherwise made
  // from the characters, so a run of members in one folder needs no new text for each.
  if (shared) kept = folder == before.Folder() ? before.folder_ : folder == Folder() ? folder_ : SharedText(folder);
  SetLeaf(utf8.substr(shared ? folder.size() : 0));
  folder_ = std::move(kept);
}

void ArchiveItemRecord::SetLeaf(std::string_view utf8) {
  // Has to be measured while nameLength_ still describes the old leaf; these bytes are the stored
  // texts, which move behind the new leaf unchanged.
  const std::size_t rest = BlockSize() - nameLength_;
  if (utf8.empty() && rest == 0) {
    block_.reset();
    nameLength_ = 0;
    return;
  }
  auto block = std::make_unique_for_overwrite<char[]>(utf8.size() + rest);
  if (!utf8.empty()) std::memcpy(block.get(), utf8.data(), utf8.size());
  if (rest > 0) std::memcpy(block.get() + utf8.size(), block_.get() + nameLength_, rest);
  // The block and nameLength_ belong together, as StoredText begins its walk at their sum.
  block_ = std::move(block);
  nameLength_ = static_cast<std::uint32_t>(utf8.size());
}

void ArchiveItemRecord::SetCrc(std::uint32_t crc) {
  crc_ = crc;
  SetForm(kCrc, kNumbers);
}

void ArchiveItemRecord::SetZipDateTime(std::uint16_t dosDate, std::uint16_t dosTime) {
  // A text left in the block without its kStored mark would be read as the next slot's length and
  // text.
  if (FormOf(kDateTime) == kStored) ReplaceStored(kDateTime, nullptr);
  DateNumbers d;
  // Date 0x5A21 holds year 45, month 1 and day 1, so 01/01/2025; time 0x6B2F holds 13, 25 and 15,
  // so 13:25:30, as the seconds count in steps of two.
  d.n[0] = (dosDate >> 5) & 0x0Fu;
  d.n[1] = dosDate & 0x1Fu;
  d.n[2] = ((dosDate >> 9) & 0x7Fu) + 1980u;
  d.n[3] = (dosTime >> 11) & 0x1Fu;
  d.n[4] = (dosTime >> 5) & 0x3Fu;
  d.n[5] = (dosTime & 0x1Fu) * 2u;
  dateTime_ = PackDate(d);
  SetForm(kDateTime, kNumbers);
}

void ArchiveItemRecord::SetRatioPerMille(std::uint32_t perMille) {
  // Too large for the sixteen bits of ratio_, so it is handed on as text: 70000 becomes "7000.0%".
  if (perMille > 0xFFFF) {
    SetRatioText(RatioOf(perMille));
    return;
  }
  if (FormOf(kRatio) == kStored) ReplaceStored(kRatio, nullptr);
  ratio_ = static_cast<std::uint16_t>(perMille);
  SetForm(kRatio, kNumbers);
}

void ArchiveItemRecord::SetText(Slot slot, std::string_view text) {
  // Taken out first, so a compact form needs no more than its mark afterwards.
  if (FormOf(slot) == kStored) ReplaceStored(slot, nullptr);
  // Marks any compact value, be it a ratio, letters, a table index or a ZIP date; kOtherNumbers is
  // set for engine dates alone.
  Form form = kNumbers;
  bool compact = false;
  if (text.empty()) {
    form = kEmpty;
    compact = true;
  } else {
    switch (slot) {
      case kRatio:
        compact = ParseRatio(text, ratio_);
        break;
      case kAttributes: {
        std::uint8_t letters = 0;
        compact = ParseLetters(text, letters);
        if (compact) letters_ = letters;
      } break;
      case kMethod:
        compact = FindName(text, method_);
        break;
      case kEncryption:
        compact = FindName(text, encryption_);
        break;
      case kDateTime: {
        DateNumbers d;
        if (ParseDate(text, DateForm::Zip, d)) {
          compact = true;
        } else if (ParseDate(text, DateForm::Engine, d)) {
          compact = true;
          form = kOtherNumbers;
        }
        if (compact) dateTime_ = PackDate(d);
        break;
      }
      // A slot without a parser here ends up stored as it stands.
      default:
        break;
    }
  }
  if (compact)
    SetForm(slot, form);
  else
    ReplaceStored(slot, &text);
}

// Gives back exactly the characters SetText received, because its parsers refuse any text they
// could not rebuild.
std::string ArchiveItemRecord::Text(Slot slot) const {
  const Form form = FormOf(slot);
  if (form == kEmpty) return {};
  if (form == kStored) return std::string(StoredText(slot));
  switch (slot) {
    case kCrc:
      return HexCrc(crc_);
    case kRatio:
      return RatioOf(ratio_);
    case kMethod:
      return std::string(kNames[method_]);
    case kEncryption:
      return std::string(kNames[encryption_]);
    case kAttributes: {
      std::string text(8, ' ');
      for (std::size_t i = 0; i < 8; ++i) text[i] = (letters_ >> i) & 1 ? kLetterSet[i] : kLetterClear[i];
      return text;
    }
    case kDateTime:
      return FormatDate(form == kNumbers ? DateForm::Zip : DateForm::Engine, UnpackDate(dateTime_));
    default:
      return {};
  }
}

std::int64_t ArchiveItemRecord::DateTimeKey() const {
  const Form form = FormOf(kDateTime);
  // An empty or stored date has no numbers to compare and answers -1, below every real key.
  if (form != kNumbers && form != kOtherNumbers) return -1;
  const DateNumbers d = UnpackDate(dateTime_);
  std::int64_t year = d.n[2];
  // Two-digit engine years from 80 to 99 fall in 1980 to 1999, and those from 0 to 79 in 2000 to
  // 2079.
  if (form == kOtherNumbers && year < 100) year += year >= 80 ? 1900 : 2000;
  // The numbers are strung together from the year down, so 03/05/2024 14:07:09 gives
  // 20240305140709 and keys compare in order of time while each part stays below 100.
  return ((((year * 100 + d.n[0]) * 100 + d.n[1]) * 100 + d.n[3]) * 100 + d.n[4]) * 100 + d.n[5];
}

// A ratio that is empty or stored as text answers -1, below any number.
std::int32_t ArchiveItemRecord::RatioKey() const { return FormOf(kRatio) == kNumbers ? ratio_ : -1; }

std::string ArchiveItemRecord::CrcText() const { return Text(kCrc); }
std::string ArchiveItemRecord::MethodText() const { return Text(kMethod); }
std::string ArchiveItemRecord::RatioText() const { return Text(kRatio); }
std::string ArchiveItemRecord::AttributesText() const { return Text(kAttributes); }
std::string ArchiveItemRecord::DateTimeText() const { return Text(kDateTime); }
std::string ArchiveItemRecord::EncryptionText() const { return Text(kEncryption); }

// The view points into buffer_ or, without a folder, into the record itself, so it must be used
// before the next Read and before the record changes.
std::string_view RecordNameReader::Read(const ArchiveItemRecord& record) {
  const std::string_view folder = record.Folder();
  if (folder.empty()) return record.Leaf();
  // Compares the address and length of the folder and not its characters, so records sharing one
  // text skip the copy. Their folder texts have to stay in place while the reader is in use.
  if (folder.data() != folder_ || folder.size() != folderLength_) {
    buffer_.assign(folder);
    folder_ = folder.data();
    folderLength_ = folder.size();
  } else {
    // Cuts off the last leaf: "a/b/x" goes back to "a/b/" before the next leaf is added.
    buffer_.resize(folderLength_);
  }
  buffer_.append(record.Leaf());
  return buffer_;
}
