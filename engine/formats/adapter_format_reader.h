// A format reader over an adapter object whose operations take the engine's arguments one by one:
// OpenArchive, ListItems, TestArchive, GetArchiveInfo and SetCallback; the extraction's arguments
// differ by format, so each format says how a request reaches its adapter.
#pragma once

#include "engine/formats/format_reader.h"

template <typename Adapter>
class CAdapterFormatReader : public CFormatReader {
 public:
  using ExtractFn = std::int32_t (*)(Adapter& adapter, const FormatExtractRequest& request);
  explicit CAdapterFormatReader(ExtractFn extract) : extract_(extract) {}

  std::int32_t Open(const std::string& path, std::uint32_t& count) override {
    return Current().OpenArchive(path, count);
  }
  std::int32_t List(const std::string& path, ArchiveItemVector& items, std::uint32_t& count) override {
    return Current().ListItems(path, items, count);
  }
  std::int32_t Test(const std::string& path) override { return Current().TestArchive(path); }
  std::int32_t Extract(const FormatExtractRequest& request) override { return extract_(Current(), request); }
  std::int32_t GetInfo(const std::string& path, ArchiveInfoRecord& statistics, std::string& comment) override {
    return Current().GetArchiveInfo(path, statistics, comment);
  }

 private:
  // Every operation reports to the callback the engine stored last.
  Adapter& Current() {
    adapter_.SetCallback(callback_);
    return adapter_;
  }

  ExtractFn extract_;
  Adapter adapter_;
};
