/*
 * Serves archive operations through a reference-counted object that passes the work on to format
 * readers. OpenArchive finds an archive's type, and the caller hands that type back with the later
 * calls, where WithReader picks the reader and turns exceptions into result codes. The selection
 * stays on the object between calls, so SetSelection has to come before the ExtractItems it is
 * meant for. The object is created by InstantiateEngineClass and destroys itself in Release.
 */
#include "engine/archive_engine_object.h"

#include <memory>
#include <new>

#include "engine/formats/reader_support.h"
#include "platform/safefs/regular_file.h"

namespace {

// Building a std::string from a null pointer is undefined, so an omitted argument becomes an empty
// text.
std::string Text(const char* text) { return text ? std::string(text) : std::string(); }

}  // namespace

HRESULT CArchiveEngine::QueryInterface(const Guid& iid, void** out) {
  if (out == nullptr) return E_INVALIDARG;
  if (!(iid == IID_IArchiveEngine) && !(iid == IID_IUnknown)) return E_NOINTERFACE;
  *out = static_cast<IArchiveEngine*>(this);
  // The pointer handed out counts as a reference, which the receiver gives back with Release.
  AddRef();
  return S_OK;
}

std::int32_t CArchiveEngine::AddRef() { return ++refCount_; }

std::int32_t CArchiveEngine::Release() {
  // A new object starts at 0, not 1. Release right after creation gives -1, and AddRef followed by
  // Release gives 0; both end the object. No member may be touched after that, hence the literal 0
  // below.
  if (--refCount_ > 0) return refCount_;
  // The object was made by InstantiateEngineClass and owns itself from then on.
  std::unique_ptr<CArchiveEngine> self(this);
  return 0;
}

std::int32_t CArchiveEngine::Unsupported() { return kResultNotHandled; }

void CArchiveEngine::SetCallback(OperationCallback callback) { dispatch_.SetCallback(callback); }

void CArchiveEngine::SetSelection(const ItemSelectionVector* selection) {
  try {
    if (selection == nullptr) {
      selection_.clear();
    } else {
      selection_ = *selection;
    }
  } catch (...) {
    // A copy that fails, for lack of memory say, leaves an empty selection, not a partial one.
    selection_.clear();
  }
}

const ItemSelectionVector& CArchiveEngine::GetSelection() { return selection_; }

std::int32_t CArchiveEngine::OpenArchive(const char* path, std::uint32_t* count, std::int32_t* type) {
  // Set before the checks, so that type reads -1 even when the path is refused, and so that the
  // handler below can tell whether detection got anywhere.
  if (type != nullptr) *type = -1;
  if (path == nullptr) return kResultNullPath;
  if (count == nullptr || type == nullptr) return kResultNotHandled;
  try {
    return dispatch_.Open(path, *count, *type);
  } catch (...) {
    // If the type was already filled in when the exception came, the archive counts as recognised
    // and the result is 0; count then holds whatever had been written by that time. With type
    // still -1 the result is -1.
    return *type != -1 ? 0 : -1;
  }
}

template <typename Work>
std::int32_t CArchiveEngine::WithReader(std::int32_t type, const char* path, Work&& work) {
  try {
    // As in detection: a reader never opens what is not a file (a missing one is for it to report).
    if (path != nullptr && safefs::IsNotRegularFile(path)) return -1;
    CFormatDispatch::Lookup lookup;
    CFormatReader* reader = dispatch_.ReaderFor(type, lookup);
    // Asked before the null check, so that a known type whose reader is not made yet gives 1 and
    // not the result for an unhandled type.
    if (lookup == CFormatDispatch::Lookup::NotMadeYet) return 1;
    if (reader == nullptr || path == nullptr) return kResultNotHandled;
    return work(*reader, std::string(path));
  } catch (...) {
    return -1;
  }
}

std::int32_t CArchiveEngine::ListItems(const char* path, ArchiveItemVector* items, std::uint32_t* count,
                                       std::int32_t type) {
  return WithReader(type, path, [&](CFormatReader& reader, const std::string& file) {
    if (items == nullptr) return kResultNotHandled;
    // The count is optional for the caller, but the reader needs something to write to.
    std::uint32_t ignored = 0;
    return reader.ListItems(file, *items, count ? *count : ignored);
  });
}

std::int32_t CArchiveEngine::TestArchive(std::int32_t type, const char* path) {
  return WithReader(type, path,
                    [&](CFormatReader& reader, const std::string& file) { return reader.TestArchive(file); });
}

std::int32_t CArchiveEngine::ExtractItems(std::int32_t type, const char* path, const char* fileSpec,
                                          const char* destination, const char* nameList, const char* /*password*/,
                                          std::int32_t recurse, std::int32_t recreateFolders,
                                          std::int32_t overwriteMode) {
  // Stored before the reader is looked up, so the mode stays on the object even if this call
  // fails.
  overwriteMode_ = overwriteMode;
  return WithReader(type, path, [&](CFormatReader& reader, const std::string& file) {
    // The request only points to the selection, so this copy must live until the reader returns. A
    // SetSelection made meanwhile, from a callback for example, changes the stored selection and
    // not the one being extracted.
    const ItemSelectionVector selection = GetSelection();
    FormatExtractRequest request;
    request.path = file;
    request.fileSpec = Text(fileSpec);
    request.destination = Text(destination);
    request.nameList = Text(nameList);
    request.selection = &selection;
    request.recurse = recurse != 0;
    request.recreateFolders = recreateFolders != 0;
    request.overwriteMode = overwriteMode_;
    return reader.ExtractItems(request);
  });
}

std::int32_t CArchiveEngine::DeleteItems(std::int32_t type, const char* path, const char* nameList,
                                         std::int32_t extra) {
  return WithReader(type, path, [&](CFormatReader& reader, const std::string& file) {
    return reader.DeleteItems(file, Text(nameList), extra);
  });
}

std::int32_t CArchiveEngine::AddItems(std::int32_t type, const char* path, const char* baseFolder, const char* fileSpec,
                                      const char* includeList, const char* comment, const char* /*password*/,
                                      const char* /*baseFolderAgain*/, const char* /*spanSizeText*/,
                                      std::int32_t action, std::int32_t pathMode, std::int32_t level,
                                      std::int32_t recurse) {
  return WithReader(type, path, [&](CFormatReader& reader, const std::string& file) {
    FormatAddRequest request;
    request.path = file;
    request.baseFolder = Text(baseFolder);
    request.fileSpec = Text(fileSpec);
    request.includeList = Text(includeList);
    request.comment = Text(comment);
    request.pathMode = pathMode;
    request.level = level;
    request.recurse = recurse != 0;
    // Any other action leaves this false.
    request.newArchive = action == kAddActionNewArchive;
    return reader.AddItems(request);
  });
}

std::int32_t CArchiveEngine::GetArchiveInfo(std::int32_t type, const char* path, ArchiveInfoRecord* info) {
  return WithReader(type, path, [&](CFormatReader& reader, const std::string& file) {
    if (info == nullptr) return kResultNotHandled;
    // The record is a member and outlives the call. Without the reset, a reader that counts up
    // would report 6 files when asked twice about an archive of 3.
    statistics_.fileCount = statistics_.folderCount = 0;
    statistics_.totalUncompressedSize = statistics_.totalCompressedSize = 0;
    statistics_.encryptedCount = 0;
    std::string comment;
    const std::int32_t result = reader.GetArchiveInfo(file, statistics_, comment);
    // The figures and the comment are copied whatever the result, so the caller must look at the
    // result before using them.
    CopyListingFigures(statistics_, *info);
    info->comment = BStr::FromUtf8(comment);
    return result;
  });
}

// C linkage keeps the name unmangled, and default visibility keeps it exported even if the library
// hides its symbols, so a loader can find it by name. Unlike QueryInterface, it accepts the
// engine's own interface id only.
extern "C" __attribute__((visibility("default"))) HRESULT InstantiateEngineClass(const Guid* iid,
                                                                                 void* /*callerInstance*/, void** out) {
  if (out == nullptr) return E_INVALIDARG;
  if (iid == nullptr || !(*iid == IID_IArchiveEngine)) return E_NOINTERFACE;
  try {
    // Creation stays inside the try block, because no exception may cross the C boundary. release
    // then leaves the object without an owner, and from there its own count decides how long it
    // lives.
    auto engine = std::make_unique<CArchiveEngine>();
    *out = static_cast<IArchiveEngine*>(engine.release());
    return S_OK;
  } catch (...) {
    return E_OUTOFMEMORY;
  }
}
