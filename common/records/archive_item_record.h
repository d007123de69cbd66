// One archive member as a listing produces it, kept small: an archive window holds a million of them.
//
// The texts are handed in and given back as UTF-8. A text of a form the listings write (the ratio as
// "%d.%d%%", the dates of the ZIP kit and of the engine, the eight ZIP attribute letters, the usual
// method and encryption names) is kept as its numbers and made again, byte for byte, when asked for;
// every other text, and the name (but a folder part shared with the members beside it), is kept in one
// block the record owns. The CRC is handed in as its number and given back as "0x%08X".
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "common/records/shared_text.h"

class ArchiveItemRecord {
 public:
  ArchiveItemRecord() = default;
  ArchiveItemRecord(const ArchiveItemRecord& other);
  ArchiveItemRecord& operator=(const ArchiveItemRecord& other);
  ArchiveItemRecord(ArchiveItemRecord&&) noexcept = default;
  ArchiveItemRecord& operator=(ArchiveItemRecord&&) noexcept = default;
  ~ArchiveItemRecord() = default;

  // As stored, folder part included. Bytes that are not UTF-8 read as U+FFFD, one for each byte, as
  // the listings' system strings have always read them.
  std::string Name() const;
  // The name in two pieces, Folder() then Leaf(). A name set against the record before it keeps the
  // folder part (up to its last "/") shared with that record when both lie in one folder; any other
  // name is all leaf.
  std::string_view Folder() const { return folder_.View(); }
  std::string_view Leaf() const { return {block_.get(), nameLength_}; }
  std::string CrcText() const;  // "0x%08X"
  std::string MethodText() const;
  std::string RatioText() const;       // "%d.%d%%" of the per-mille compressed/uncompressed
  std::string AttributesText() const;  // eight letters from the ZIP side
  std::string DateTimeText() const;
  std::string EncryptionText() const;  // "None" for a plain ZIP member; empty from the engine
  // Sort keys from the kept numbers, -1 for a text of another form or none: the date as the number
  // YYYYMMDDhhmmss (two-digit years of the engine's texts count from 1980, the first a DOS time
  // holds), the ratio in per mille.
  std::int64_t DateTimeKey() const;
  std::int32_t RatioKey() const;

  void SetName(std::string_view utf8);
  // The same for the next member of a listing: the folder bytes are shared with `before` when they
  // are the same, else kept once for the members that follow.
  void SetName(std::string_view utf8, const ArchiveItemRecord& before);
  void SetMethodText(std::string_view text) { SetText(kMethod, text); }
  void SetRatioText(std::string_view text) { SetText(kRatio, text); }
  void SetAttributesText(std::string_view text) { SetText(kAttributes, text); }
  void SetDateTimeText(std::string_view text) { SetText(kDateTime, text); }
  void SetEncryptionText(std::string_view text) { SetText(kEncryption, text); }
  // The CRC-32 whose text CrcText gives; empty until set.
  void SetCrc(std::uint32_t crc);
  // The ZIP kit's date text of a DOS date and time, and the ratio text of a per mille (at most
  // 65535), kept as their numbers without a text on the way: a listing sets them for every member.
  void SetZipDateTime(std::uint16_t dosDate, std::uint16_t dosTime);
  void SetRatioPerMille(std::uint32_t perMille);

 private:
  enum Slot : unsigned { kCrc, kMethod, kRatio, kAttributes, kDateTime, kEncryption, kSlotCount };
  // How a slot keeps its text (two bits each in forms_).
  enum Form : unsigned { kEmpty = 0, kNumbers = 1, kOtherNumbers = 2, kStored = 3 };

  Form FormOf(Slot slot) const { return static_cast<Form>((forms_ >> (2 * slot)) & 3u); }
  void SetForm(Slot slot, Form form);
  std::string Text(Slot slot) const;
  void SetText(Slot slot, std::string_view text);
  // The stored text of a slot; the block holds the name, then each stored slot's text in slot order,
  // each after its length in four bytes.
  std::string_view StoredText(Slot slot) const;
  std::size_t BlockSize() const;
  // Builds the block anew with the slot's text stored (or dropped when text is null).
  void ReplaceStored(Slot slot, const std::string_view* text);

  // Sets the leaf, keeping the stored texts after it.
  void SetLeaf(std::string_view utf8);

  // The fields run in this order so that they leave no padding: a listing holds a million records.
  std::unique_ptr<char[]> block_;
  SharedText folder_;
  std::uint64_t dateTime_ : 56 = 0;  // the six numbers of the date text, seven bits each (the year twenty)
  std::uint64_t letters_ : 8 = 0;    // the eight attribute letters, one bit each
  std::uint32_t crc_ = 0;
  std::uint32_t nameLength_ = 0;  // of the leaf
  std::uint16_t ratio_ = 0;       // per mille
  std::uint16_t forms_ = 0;
  std::uint8_t method_ = 0;      // index into the table of names
  std::uint8_t encryption_ = 0;  // index into the table of names

 public:
  std::uint8_t reservedFlag = 0;  // 0 from the ZIP side; the engine's absolute-path flag
  std::uint8_t folderFlag = 0;    // the attribute bit 0x10 itself for a folder
  std::uint32_t attributes = 0;   // bits 0-14 external attributes, kItemEncryptedBit, kItemNot83NameBit
  std::int32_t checkOutMark = 0;  // set by the archive list view's check-out queue
  std::uint64_t uncompressedSize = 0;
  std::uint64_t compressedSize = 0;
  std::int32_t encryptionClass = 0;  // 0 none/other, 1 classic ZIP 2.0, 2 AES
  std::int32_t index = 0;            // position in the listing, from 0
};

// Reads the whole names of records one after another into one buffer, copying a folder part again only
// when it changes, so a walk over a listing costs a leaf's bytes a member and no allocation. For records
// that stay as they are during the walk: a folder part is known again by where its bytes lie.
class RecordNameReader {
 public:
  // The record's name, valid until the next Read.
  std::string_view Read(const ArchiveItemRecord& record);

 private:
  std::string buffer_;
  const char* folder_ = nullptr;  // the folder part buffer_ begins with
  std::size_t folderLength_ = 0;
};
