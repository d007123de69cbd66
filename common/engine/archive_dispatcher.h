// Routes every archive operation of an archive window to the side that can do it: ZIP and JAR
// (ArchiveType::ZIP, ArchiveType::JAR) to the ZIP command runner, every other type to the engine
// object of libParvelEngine.so. Without an engine every non-ZIP operation answers -1.
//
// Before every engine operation the engine's SetCallback is called (with the operation's own callback
// for OpenArchive and ListItems, the dispatcher's for the rest), and before an engine extract its
// SetSelection with the dispatcher's selection. The engine is not owned and never released here.
#pragma once

#include <cstdint>

#include "common/records/archive_engine.h"
#include "common/records/archive_records.h"
#include "common/records/operation_callback.h"

class CArchiveDispatcher {
 public:
  CArchiveDispatcher(void* instance, void* owner, OperationCallback callback, IArchiveEngine* engine);

  // Recognises the archive: ".ZIP" and ".JAR" (the extension cut to four characters, upper-cased) are
  // counted by the runner; anything else, or a ZIP/JAR that cannot be counted, goes to the engine.
  // Both cells are set to 0 first; 1 for a null path, 0 when recognised, -1 when not.
  std::int32_t OpenArchive(const char* path, std::int32_t* count, std::int32_t* type, OperationCallback callback);
  // The ZIP kit's result of the last OpenArchive's count; 0 when it succeeded or the kit was not asked.
  std::int32_t LastZipCountResult() const { return zip_count_result_; }
  // Without an engine a non-ZIP type answers -1 with an empty vector and a count of 0.
  std::int32_t ListItems(const char* path, ArchiveItemVector* items, std::int32_t* count, const std::int32_t* type,
                         OperationCallback callback);
  // The engine gets neither the encryption kind nor the enhanced-deflate flag: it cannot encrypt.
  std::int32_t AddItems(std::int32_t type, const char* path, const char* baseFolder, const char* fileSpec,
                        const char* includeList, const char* comment, const char* password, std::int32_t encryptionKind,
                        const char* spanSizeText, std::int32_t action, std::int32_t pathMode, std::int32_t level,
                        std::int32_t recurse, std::int32_t enhancedDeflate);
  std::int32_t TestArchive(std::int32_t type, const char* path, const char* password);
  std::int32_t ExtractItems(std::int32_t type, const char* path, const char* fileSpec, const char* destination,
                            const char* nameList, const char* password, std::int32_t recurse,
                            std::int32_t recreateFolders, std::int32_t overwriteMode);
  std::int32_t DeleteItems(std::int32_t type, const char* path, const char* nameList, std::int32_t extra);
  std::int32_t GetArchiveInfo(std::int32_t type, const char* path, ArchiveInfoRecord* info);

  // What an engine extract takes; the archive list view fills it.
  ItemSelectionVector& Selection() { return selection_; }

  static bool IsZipSide(std::int32_t type) { return type == ArchiveType::ZIP || type == ArchiveType::JAR; }

 private:
  // The engine, its callback set, or null when there is none.
  IArchiveEngine* Engine(OperationCallback callback) const;

  void* instance_;
  void* owner_;
  ItemSelectionVector selection_;
  OperationCallback callback_;
  IArchiveEngine* engine_;
  std::int32_t zip_count_result_ = 0;
};
