// The LHA adapter as one of the engine's formats: ".LHA" reports LHA, ".LZH" and ".LHZ" report LZH;
// both are the same format.
#include "engine/formats/format_reader.h"
#include "engine/formats/lha/lha_adapter.h"

namespace {

// Each operation is handed to the one adapter with its arguments taken out of the request, and the
// adapter's result code goes back unchanged.
class CLhaFormatReader : public CFormatReader {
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
  std::int32_t Delete(const std::string& path, const std::string& nameList, std::int32_t /*extra*/) override {
    return Adapter().DeleteItems(path, nameList);
  }
  // Only the archive path and the file spec are passed on; whatever else the request holds has no
  // effect here.
  std::int32_t Add(const FormatAddRequest& request) override {
    return Adapter().AddItems(request.path, request.fileSpec);
  }
  std::int32_t GetInfo(const std::string& path, ArchiveInfoRecord& statistics, std::string& comment) override {
    return Adapter().GetArchiveInfo(path, statistics, comment);
  }

 private:
  // Sets the current callback anew before each operation. A method that used adapter_ directly
  // would run with the callback of the call before it, so new methods must come through here too.
  CLhaAdapter& Adapter() {
    adapter_.SetCallback(callback_);
    return adapter_;
  }
  CLhaAdapter adapter_;
};

// The reader is built on the first call and is the same object for every caller, its adapter and
// callback included.
CFormatReader& LhaFormatReader() {
  static CLhaFormatReader reader;
  return reader;
}

// The entry carries the function and not a reader, so filling it in builds no adapter.
const FormatRegistration kLhaRegistration{FormatEntry{
    .probeOrder = ProbeOrder::LHA,
    .extensions = {{".LHA", ArchiveType::LHA}, {".LZH", ArchiveType::LZH}, {".LHZ", ArchiveType::LZH}},
    .reader = &LhaFormatReader}};

}  // namespace
