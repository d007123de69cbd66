// The ARJ reader as one of the engine's formats: recognised by the extension ".ARJ" and its main
// header, at its place in the probe order.
#include "engine/formats/arj/arj_reader.h"
#include "engine/formats/format_reader.h"

namespace {

class CArjFormatReader : public CFormatReader {
 public:
  std::int32_t Open(const std::string& path, std::uint32_t& count) override {
    return Reader().OpenArchive(path, count);
  }
  std::int32_t List(const std::string& path, ArchiveItemVector& items, std::uint32_t& count) override {
    return Reader().ListItems(path, items, count);
  }
  std::int32_t Test(const std::string& path) override { return Reader().TestArchive(path); }
  std::int32_t Extract(const FormatExtractRequest& request) override {
    return Reader().ExtractItems(request.path, request.destination, request.selection,
                                 request.recurse, request.recreateFolders, request.overwriteMode);
  }
  std::int32_t GetInfo(const std::string& path, ArchiveInfoRecord& statistics,
                       std::string& comment) override {
    return Reader().GetArchiveInfo(path, statistics, comment);
  }

 private:
  // Every operation reports to the callback the engine stored last.
  CArjReader& Reader() {
    reader_.SetCallback(callback_);
    return reader_;
  }

  CArjReader reader_;
};

CFormatReader& ArjFormatReader() {
  static CArjFormatReader reader;
  return reader;
}

const FormatRegistration kArjRegistration{FormatEntry{
    .probeOrder = ProbeOrder::ARJ, .extensions = {{".ARJ", ArchiveType::ARJ}}, .reader = &ArjFormatReader}};

}  // namespace
