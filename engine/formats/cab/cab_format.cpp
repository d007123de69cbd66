// The cabinet adapter as one of the engine's formats: recognised by the extension ".CAB" and the
// cabinet kit's test.
#include "engine/formats/cab/cab_adapter.h"
#include "engine/formats/format_reader.h"

namespace {

class CCabFormatReader : public CFormatReader {
 public:
  std::int32_t Open(const std::string& path, std::uint32_t& count) override {
    return Adapter().OpenArchive(path, count);
  }
  std::int32_t List(const std::string& path, ArchiveItemVector& items, std::uint32_t& count) override {
    return Adapter().ListItems(path, items, count);
  }
  std::int32_t Test(const std::string& path) override { return Adapter().TestArchive(path); }
  std::int32_t Extract(const FormatExtractRequest& request) override {
    return Adapter().ExtractItems(request.path, request.destination, request.selection, request.recurse,
                                  request.recreateFolders, false, request.overwriteMode);
  }
  std::int32_t GetInfo(const std::string& path, ArchiveInfoRecord& statistics, std::string& comment) override {
    return Adapter().GetArchiveInfo(path, statistics, comment);
  }

 private:
  CCabAdapter& Adapter() {
    adapter_.SetCallback(callback_);
    return adapter_;
  }
  CCabAdapter adapter_;
};

CFormatReader& CabFormatReader() {
  static CCabFormatReader reader;
  return reader;
}

const FormatRegistration kCabRegistration{FormatEntry{
    .probeOrder = ProbeOrder::CAB, .extensions = {{".CAB", ArchiveType::CAB}}, .reader = &CabFormatReader}};

}  // namespace
