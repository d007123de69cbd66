// The RAR adapter as one of the engine's formats: recognised by the extension ".RAR" and the RAR
// library's open.
#include "engine/formats/adapter_format_reader.h"
#include "engine/formats/rar/rar_adapter.h"

namespace {

CFormatReader& RarFormatReader() {
  static CAdapterFormatReader<CRarAdapter> reader([](CRarAdapter& adapter, const FormatExtractRequest& request) {
    return adapter.ExtractItems(request.path, request.destination, request.selection, request.recurse,
                                request.recreateFolders, request.overwriteMode);
  });
  return reader;
}

const FormatRegistration kRarRegistration{FormatEntry{
    .probeOrder = ProbeOrder::RAR, .extensions = {{".RAR", ArchiveType::RAR}}, .reader = &RarFormatReader}};

}  // namespace
