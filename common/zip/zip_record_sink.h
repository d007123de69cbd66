// A listing made straight into the archive window's records: one ArchiveItemRecord a member, appended
// to the caller's vector, which keeps the room the caller reserved for it.
#pragma once

#include "common/records/archive_records.h"
#include "common/zip/zip_listing_sink.h"

class ZipRecordSink : public ZipListingSink {
 public:
  explicit ZipRecordSink(ArchiveItemVector& records) : records_(records) {}

  void Clear() override { records_.clear(); }
  void Reserve(std::size_t members) override;
  bool Add(UnzipMemberInfo& member, std::size_t index) override;

 private:
  ArchiveItemVector& records_;
};
