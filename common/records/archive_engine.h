// The interface of the engine object of libParvelEngine.so, the reader of every archive format but
// ZIP and JAR. The programs and the library are built from this one declaration; texts are UTF-8,
// member records keep UTF-8 too (the summary and the selection UTF-16 BStr texts), and vectors belong
// to the caller (the engine appends to them).
//
// Contract, for every slot from OpenArchive on:
// - slots run one at a time on the caller's thread and return when their work is done; a reader may
//   decode on threads of its own meanwhile (LHA tests on a worker pool, cabinets decode and write on
//   one), but every report and question reaches the callback on the caller's thread;
// - reports go to the callback stored by SetCallback (none: nothing is reported, nothing asked);
// - a type the engine does not offer for a slot answers -1; 0 is success; no exception leaves a slot;
// - nothing is ever written outside the destination folder an extraction was given.
#pragma once

#include <cstdint>

#include "common/records/archive_records.h"
#include "common/records/operation_callback.h"
#include "platform/winbase/iunknown_like.h"

// {AFC67950-5873-4220-8590-7684A139B2AF}
inline constexpr Guid IID_IArchiveEngine{0xAFC67950, 0x5873, 0x4220, {0x85, 0x90, 0x76, 0x84, 0xA1, 0x39, 0xB2, 0xAF}};

class IArchiveEngine : public IUnknownLike {
 public:
  // Always -1; never called by the host.
  virtual std::int32_t Unsupported() = 0;
  // Stores the callback (or null) for every later report of the readers and adapters.
  virtual void SetCallback(OperationCallback callback) = 0;
  // Deep copy of the caller's selection; the next ExtractItems uses it (empty: every item).
  virtual void SetSelection(const ItemSelectionVector* selection) = 0;
  virtual const ItemSelectionVector& GetSelection() = 0;
  // Sets *type to -1 first; a null path answers 1; 0 when a format matched (*type and *count set),
  // -1 when none did.
  virtual std::int32_t OpenArchive(const char* path, std::uint32_t* count, std::int32_t* type) = 0;
  virtual std::int32_t ListItems(const char* path, ArchiveItemVector* items, std::uint32_t* count,
                                 std::int32_t type) = 0;
  // 0 when every member is sound.
  virtual std::int32_t TestArchive(std::int32_t type, const char* path) = 0;
  // The password is accepted and not used.
  virtual std::int32_t ExtractItems(std::int32_t type, const char* path, const char* fileSpec, const char* destination,
                                    const char* nameList, const char* password, std::int32_t recurse,
                                    std::int32_t recreateFolders, std::int32_t overwriteMode) = 0;
  virtual std::int32_t DeleteItems(std::int32_t type, const char* path, const char* nameList, std::int32_t extra) = 0;
  // The base folder again and the span size text are ignored; an action of kAddActionNewArchive makes
  // the archive afresh with the added files alone (no member of an old one is kept), any other adds to
  // what the archive holds. The archive is replaced only once the new one is complete.
  virtual std::int32_t AddItems(std::int32_t type, const char* path, const char* baseFolder, const char* fileSpec,
                                const char* includeList, const char* comment, const char* password,
                                const char* baseFolderAgain, const char* spanSizeText, std::int32_t action,
                                std::int32_t pathMode, std::int32_t level, std::int32_t recurse) = 0;
  // Fills the comment, the two version fields, the file and folder counts, both totals and the
  // encrypted count of the archive at path (never of another one listed before); leaves type, path,
  // reserved, aesCount and deflate64OrUnknownCount alone.
  virtual std::int32_t GetArchiveInfo(std::int32_t type, const char* path, ArchiveInfoRecord* info) = 0;

 protected:
  ~IArchiveEngine() override = default;
};

// The library's one export: E_INVALIDARG for a null out pointer, E_NOINTERFACE for any id but
// IID_IArchiveEngine, E_OUTOFMEMORY when the object cannot be made, otherwise S_OK with the new
// object (reference count 0) stored at *out.
extern "C" HRESULT InstantiateEngineClass(const Guid* iid, void* callerInstance, void** out);
using InstantiateEngineClassFn = HRESULT (*)(const Guid* iid, void* callerInstance, void** out);
inline constexpr const char* kEngineLibraryFile = "libParvelEngine.so";
inline constexpr const char* kEngineExportName = "InstantiateEngineClass";
