/*
 * Builds the archive window's rows directly: each Add appends one ArchiveItemRecord to the
 * caller's vector and fills in its texts, sizes and index.
 */
#include "common/zip/zip_record_sink.h"

#include <algorithm>

#include "common/zip/zip_listing_text.h"

void ZipRecordSink::Reserve(std::size_t members) { records_.reserve(std::max(records_.capacity(), members)); }

bool ZipRecordSink::Add(UnzipMemberInfo& member, std::size_t index) {
  const ZipEncryptionDescription description = ZipEncryptionFor(member.attributes, member.encryption);
  // The same low 24 bits that ZipMemberListing keeps, so both forms report equal attributes.
  const std::uint32_t attributes = member.attributes & 0xFFFFFF;
  // Appending can move the vector, so the previous record is looked up only afterwards, at size()
  // - 2; a reference to it taken earlier could dangle.
  ArchiveItemRecord& record = records_.emplace_back();
  // Members of one folder follow each other, so a folder's path is kept once for all of them.
  if (records_.size() > 1)
    record.SetName(member.name, records_[records_.size() - 2]);
  else
    record.SetName(member.name);
  record.SetCrc(member.crc32);
  record.SetMethodText(ZipMethodName(member.method));
  record.SetRatioPerMille(ZipRatioPerMille(member.compressedSize, member.uncompressedSize));
  record.SetAttributesText(ZipAttributesText(attributes));
  record.SetZipDateTime(member.dosDate, member.dosTime);
  record.SetEncryptionText(description.text);
  record.folderFlag = static_cast<std::uint8_t>(attributes & 0x10);
  record.attributes = attributes;
  record.uncompressedSize = member.uncompressedSize;
  record.compressedSize = member.compressedSize;
  record.encryptionClass = description.encryptionClass;
  record.index = static_cast<std::int32_t>(index);
  return true;
}
