// The cabinet adapter as one of the engine's formats: recognised by the extension ".CAB" and the
// cabinet kit's test.
#include "engine/formats/adapter_format_reader.h"
#include "engine/formats/cab/cab_adapter.h"

namespace {

CFormatReader& CabFormatReader() {
  static CAdapterFormatReader<CCabAdapter> reader([](CCabAdapter& adapter, const FormatExtractRequest& request) {
    return adapter.ExtractItems(request.path, request.destination, request.selection, request.recurse,
                                request.recreateFolders, false, request.overwriteMode);
  });
  return reader;
}

const FormatRegistration kCabRegistration{FormatEntry{
    .probeOrder = ProbeOrder::CAB, .extensions = {{".CAB", ArchiveType::CAB}}, .reader = &CabFormatReader}};

}  // namespace
