// A stand-in libParvelEngine.so for the loader's and dispatcher's tests. FAKE_ENGINE_VARIANT picks
// the way it fails: 0 a working engine, 1 no factory export, 2 a factory that makes no object,
// 3 an object that refuses the engine interface.
#include <memory>
#include <string>

#include "common/records/archive_engine.h"

namespace {

// Every slot called is appended here, so a test sees the order across the library boundary.
std::string g_calls;

// Building a std::string from a null pointer is undefined, and the dispatcher may pass null texts
// on.
std::string Text(const char* text) { return text ? text : "(null)"; }

class FakeEngine final : public IArchiveEngine {
 public:
  // A successful query hands the caller one reference. On refusal *out is not written, so the
  // loader sees the null it started with.
  HRESULT QueryInterface(const Guid& iid, void** out) override {
    if (!out) return E_INVALIDARG;
    if (FAKE_ENGINE_VARIANT == 3 || !(iid == IID_IArchiveEngine || iid == IID_IUnknown)) return E_NOINTERFACE;
    *out = static_cast<IArchiveEngine*>(this);
    AddRef();
    return S_OK;
  }
  std::int32_t AddRef() override { return ++references_; }
  // The owner is created on the last release and deletes the object on return, so the result is a
  // constant and not a read of the member.
  std::int32_t Release() override {
    if (--references_ > 0) return references_;
    std::unique_ptr<FakeEngine> last(this);
    return 0;
  }
  std::int32_t Unsupported() override { return -1; }
  void SetCallback(OperationCallback callback) override {
    g_calls += callback ? "SetCallback(cb);" : "SetCallback(null);";
    callback_ = callback;
  }
  // Keeps a copy, so the caller's vector need not outlive the call; null means an empty selection.
  void SetSelection(const ItemSelectionVector* selection) override {
    g_calls += "SetSelection(" + std::to_string(selection ? selection->size() : 0) + ");";
    selection_ = selection ? *selection : ItemSelectionVector{};
  }
  const ItemSelectionVector& GetSelection() override { return selection_; }
  // Sets the type to -1 before any check, so a failed open reports -1, while the count is written
  // on success alone.
  std::int32_t OpenArchive(const char* path, std::uint32_t* count, std::int32_t* type) override {
    g_calls += "OpenArchive;";
    *type = -1;
    if (!path) return 1;
    const std::string name(path);
    // The length is tested first because size() - 4 would wrap round for a shorter name and make
    // compare throw. The match is case-sensitive.
    if (name.size() < 4 || name.compare(name.size() - 4, 4, ".tar") != 0) return -1;
    *count = 2;
    *type = ArchiveType::TAR;
    return 0;
  }
  std::int32_t ListItems(const char* path, ArchiveItemVector* items, std::uint32_t* count, std::int32_t type) override {
    g_calls += "ListItems(" + std::to_string(type) + ");";
    if (!path) return 1;
    for (const char* name : {"first.txt", "folder/second.txt"}) {
      ArchiveItemRecord record;
      record.SetName(name);
      record.SetMethodText("Stored");
      // Numbers the record by its place in the caller's vector: with one record already there,
      // "first.txt" gets index 1.
      record.index = static_cast<std::int32_t>(items->size());
      items->push_back(std::move(record));
    }
    *count = 2;
    // Reports once, after both records are in, and only if a callback was set. The texts and the
    // answer live on this stack frame, so the callback must not keep their addresses.
    if (callback_) {
      std::string first, second;
      std::int32_t answer = 0;
      callback_(OperationCode::ItemProgress, "listed", 100, this, nullptr, 0, 0, &first, &second, &answer);
    }
    return 0;
  }
  std::int32_t TestArchive(std::int32_t type, const char*) override {
    g_calls += "TestArchive(" + std::to_string(type) + ");";
    return 0;
  }
  std::int32_t ExtractItems(std::int32_t type, const char*, const char*, const char* destination, const char*,
                            const char*, std::int32_t, std::int32_t, std::int32_t overwriteMode) override {
    // Logs the size of the stored selection, which is right only if SetSelection came before the
    // extract.
    g_calls += "ExtractItems(" + std::to_string(type) + "," + Text(destination) + "," + std::to_string(overwriteMode) +
               ",selection=" + std::to_string(selection_.size()) + ");";
    return 0;
  }
  std::int32_t DeleteItems(std::int32_t type, const char*, const char* nameList, std::int32_t) override {
    g_calls += "DeleteItems(" + std::to_string(type) + "," + Text(nameList) + ");";
    return 0;
  }
  std::int32_t AddItems(std::int32_t type, const char*, const char* baseFolder, const char*, const char*, const char*,
                        const char*, const char* baseFolderAgain, const char* spanSizeText, std::int32_t action,
                        std::int32_t, std::int32_t, std::int32_t) override {
    // Logs both base folder arguments separately, so a test sees what was passed in each place.
    g_calls += "AddItems(" + std::to_string(type) + "," + Text(baseFolder) + "," + Text(baseFolderAgain) + "," +
               Text(spanSizeText) + "," + std::to_string(action) + ");";
    return 0;
  }
  std::int32_t GetArchiveInfo(std::int32_t type, const char*, ArchiveInfoRecord* info) override {
    g_calls += "GetArchiveInfo(" + std::to_string(type) + ");";
    info->fileCount = 2;
    return 0;
  }

 private:
  // The factory hands the object out with no reference counted; the loader's query makes it 1.
  std::int32_t references_ = 0;
  OperationCallback callback_ = nullptr;
  ItemSelectionVector selection_;
};

}  // namespace

// C linkage keeps the plain name that dlsym looks for. The returned pointer holds until the log
// next changes, so callers copy the text before they clear it.
extern "C" __attribute__((visibility("default"))) const char* FakeEngineCalls() { return g_calls.c_str(); }
extern "C" __attribute__((visibility("default"))) void FakeEngineClearCalls() { g_calls.clear(); }

#if FAKE_ENGINE_VARIANT != 1
// Variant 1 leaves this function out, so the loader finds no export. Variant 2 returns an error
// with *out unwritten, which the loader reads as no object made. Otherwise release() gives up the
// unique_ptr's ownership, and from then on the reference count alone decides when the object is
// deleted.
extern "C" __attribute__((visibility("default"))) HRESULT InstantiateEngineClass(const Guid* iid, void*, void** out) {
  if (!out) return E_INVALIDARG;
  if (!iid || !(*iid == IID_IArchiveEngine)) return E_NOINTERFACE;
  if (FAKE_ENGINE_VARIANT == 2) return E_OUTOFMEMORY;
  *out = static_cast<IArchiveEngine*>(std::make_unique<FakeEngine>().release());
  return S_OK;
}
#endif
