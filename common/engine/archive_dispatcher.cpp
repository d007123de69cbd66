/*
 * Sends each archive operation either to the static ZIP runner or to the borrowed engine and
 * returns that side's result code. OpenArchive chooses by file extension and can fall back from
 * the runner to the engine; the later operations choose by the type number passed in, so a caller
 * opens first and keeps the type it was given. Engine work goes through Engine(), whose null
 * answer becomes kResultNotHandled. The selection is shared state, filled from outside through
 * Selection() and handed over just before an engine extract.
 */
#include "common/engine/archive_dispatcher.h"

#include <cctype>
#include <string>

#include "common/utility/utility_kit_paths.h"
#include "common/zip/zip_command_runner.h"
#include "common/zip/zip_record_sink.h"

CArchiveDispatcher::CArchiveDispatcher(void* instance, void* owner, OperationCallback callback, IArchiveEngine* engine)
    : instance_(instance), owner_(owner), callback_(callback), engine_(engine) {}

// The callback is set again on every call, since OpenArchive and ListItems bring their own while
// the others use callback_. Without this the engine would still hold the callback of the operation
// before.
IArchiveEngine* CArchiveDispatcher::Engine(OperationCallback callback) const {
  if (engine_) engine_->SetCallback(callback);
  return engine_;
}

std::int32_t CArchiveDispatcher::OpenArchive(const char* path, std::int32_t* count, std::int32_t* type,
                                             OperationCallback callback) {
  *count = 0;
  *type = 0;
  // Cleared before the early return and the extension check, so that a failure left by an earlier
  // archive is not reported for one that never reaches the runner.
  zip_count_result_ = 0;
  if (!path) return kResultNullPath;
  std::string extension = CUtilityKit::ExtractFileExt(path);
  // The cast to unsigned char matters for names with non-ASCII bytes: toupper is undefined for
  // negative values other than EOF.
  for (char& c : extension) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  if (extension == ".ZIP" || extension == ".JAR") {
    // A failed count does not end the open. If a tar file named data.zip is refused here, the
    // count goes back to 0 and the engine gets its turn, while zip_count_result_ keeps the
    // runner's code even when the engine then succeeds.
    zip_count_result_ = CZipCommandRunner::CountZipMembers(instance_, owner_, path, count);
    if (zip_count_result_ == 0) {
      *type = extension == ".JAR" ? ArchiveType::JAR : ArchiveType::ZIP;
      return 0;
    }
    *count = 0;
  }
  IArchiveEngine* engine = Engine(callback);
  if (!engine) return kResultNotHandled;
  // The engine counts in an unsigned cell and the caller's is signed, hence the local. It is
  // copied back whatever the result, so a failing engine that leaves it alone yields 0.
  std::uint32_t engineCount = 0;
  const std::int32_t result = engine->OpenArchive(path, &engineCount, type);
  *count = static_cast<std::int32_t>(engineCount);
  return result;
}

std::int32_t CArchiveDispatcher::ListItems(const char* path, ArchiveItemVector* items, std::int32_t* count,
                                           const std::int32_t* type, OperationCallback callback) {
  // A null type pointer is passed on as -1 rather than dereferenced.
  const std::int32_t archiveType = type ? *type : -1;
  if (IsZipSide(archiveType)) {
    // Straight into the caller's vector, which keeps the room it reserved for the announced count.
    ZipRecordSink records(*items);
    return CZipCommandRunner::ListZipMembers(instance_, owner_, path, &records, count, callback);
  }
  *count = 0;
  IArchiveEngine* engine = Engine(callback);
  if (!engine) {
    items->clear();
    return kResultNotHandled;
  }
  std::uint32_t engineCount = 0;
  const std::int32_t result = engine->ListItems(path, items, &engineCount, archiveType);
  *count = static_cast<std::int32_t>(engineCount);
  return result;
}

std::int32_t CArchiveDispatcher::AddItems(std::int32_t type, const char* path, const char* baseFolder,
                                          const char* fileSpec, const char* includeList, const char* comment,
                                          const char* password, std::int32_t encryptionKind, const char* spanSizeText,
                                          std::int32_t action, std::int32_t pathMode, std::int32_t level,
                                          std::int32_t recurse, std::int32_t enhancedDeflate) {
  if (IsZipSide(type)) {
    return CZipCommandRunner::AddFilesToZip(instance_, owner_, path, fileSpec, includeList, comment, password,
                                            encryptionKind, baseFolder, spanSizeText, action, pathMode, level, recurse,
                                            enhancedDeflate, callback_);
  }
  IArchiveEngine* engine = Engine(callback_);
  if (!engine) return kResultNotHandled;
  return engine->AddItems(type, path, baseFolder, fileSpec, includeList, comment, password, baseFolder, spanSizeText,
                          action, pathMode, level, recurse);
}

std::int32_t CArchiveDispatcher::TestArchive(std::int32_t type, const char* path, const char* password) {
  // The password reaches only the runner; the engine's TestArchive has no parameter for it.
  if (IsZipSide(type)) return CZipCommandRunner::TestZip(instance_, owner_, path, password, callback_);
  IArchiveEngine* engine = Engine(callback_);
  return engine ? engine->TestArchive(type, path) : kResultNotHandled;
}

std::int32_t CArchiveDispatcher::ExtractItems(std::int32_t type, const char* path, const char* fileSpec,
                                              const char* destination, const char* nameList, const char* password,
                                              std::int32_t recurse, std::int32_t recreateFolders,
                                              std::int32_t overwriteMode) {
  // ZIP extracts are steered by fileSpec and nameList alone: selection_ is not passed to the
  // runner, so filling it has no effect on them.
  if (IsZipSide(type)) {
    return CZipCommandRunner::ExtractFromZip(instance_, owner_, path, fileSpec, destination, nameList, password,
                                             recurse, 1, recreateFolders, overwriteMode, callback_);
  }
  IArchiveEngine* engine = Engine(callback_);
  if (!engine) return kResultNotHandled;
  // Has to come before ExtractItems, whose parameters do not carry the selection. The engine
  // receives the member's address, so the dispatcher must stay alive while the engine uses it.
  engine->SetSelection(&selection_);
  return engine->ExtractItems(type, path, fileSpec, destination, nameList, password, recurse, recreateFolders,
                              overwriteMode);
}

std::int32_t CArchiveDispatcher::DeleteItems(std::int32_t type, const char* path, const char* nameList,
                                             std::int32_t extra) {
  if (IsZipSide(type)) return CZipCommandRunner::DeleteFromZip(instance_, owner_, path, nameList, extra, callback_);
  IArchiveEngine* engine = Engine(callback_);
  return engine ? engine->DeleteItems(type, path, nameList, extra) : kResultNotHandled;
}

std::int32_t CArchiveDispatcher::GetArchiveInfo(std::int32_t type, const char* path, ArchiveInfoRecord* info) {
  // The runner's query takes no callback, unlike the engine path, where callback_ is still
  // installed first.
  if (IsZipSide(type)) return CZipCommandRunner::GetZipInfo(instance_, owner_, path, info);
  IArchiveEngine* engine = Engine(callback_);
  return engine ? engine->GetArchiveInfo(type, path, info) : kResultNotHandled;
}
