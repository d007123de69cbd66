// The engine object behind IArchiveEngine: reference counting, the stored selection and overwrite
// mode, and the frame of every slot around the reader that serves the archive's type.
#pragma once

#include <cstdint>
#include <string>

#include "common/records/archive_engine.h"
#include "engine/format_dispatch.h"

class CArchiveEngine final : public IArchiveEngine {
 public:
  CArchiveEngine() = default;
  ~CArchiveEngine() override = default;

  HRESULT QueryInterface(const Guid& iid, void** out) override;
  std::int32_t AddRef() override;
  std::int32_t Release() override;

  std::int32_t Unsupported() override;
  void SetCallback(OperationCallback callback) override;
  void SetSelection(const ItemSelectionVector* selection) override;
  const ItemSelectionVector& GetSelection() override;
  std::int32_t OpenArchive(const char* path, std::uint32_t* count, std::int32_t* type) override;
  std::int32_t ListItems(const char* path, ArchiveItemVector* items, std::uint32_t* count, std::int32_t type) override;
  std::int32_t TestArchive(std::int32_t type, const char* path) override;
  std::int32_t ExtractItems(std::int32_t type, const char* path, const char* fileSpec, const char* destination,
                            const char* nameList, const char* password, std::int32_t recurse,
                            std::int32_t recreateFolders, std::int32_t overwriteMode) override;
  std::int32_t DeleteItems(std::int32_t type, const char* path, const char* nameList, std::int32_t extra) override;
  std::int32_t AddItems(std::int32_t type, const char* path, const char* baseFolder, const char* fileSpec,
                        const char* includeList, const char* comment, const char* password, const char* baseFolderAgain,
                        const char* spanSizeText, std::int32_t action, std::int32_t pathMode, std::int32_t level,
                        std::int32_t recurse) override;
  std::int32_t GetArchiveInfo(std::int32_t type, const char* path, ArchiveInfoRecord* info) override;

 private:
  // Runs work with the reader of the type: -1 for a type no reader offers (or a missing path, or one
  // that names a FIFO, device or folder), 1 for a reader not made yet, -1 for anything thrown.
  template <typename Work>
  std::int32_t WithReader(std::int32_t type, const char* path, Work&& work);

  std::int32_t refCount_ = 0;
  CFormatDispatch dispatch_;
  ItemSelectionVector selection_;
  std::int32_t overwriteMode_ = OverwriteMode::Ask;
  ArchiveInfoRecord statistics_;
};
