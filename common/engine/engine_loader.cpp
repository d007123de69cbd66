/*
 * Turns a library path into a usable engine in steps: load, find the factory, make the object,
 * query the interface. The first step that fails fills in a reason and returns what was bound so
 * far. A refused path or failed load keeps the binding's default status, LibraryMissing; the later
 * steps set their own.
 */
#include "common/engine/engine_loader.h"

#include <dlfcn.h>

EngineBinding LoadArchiveEngine(const std::string& libraryPath, void* callerInstance) {
  EngineBinding binding;
  if (libraryPath.empty() || libraryPath.front() != '/') {
    binding.detail = "engine library path is not absolute: " + libraryPath;
    return binding;
  }
  // RTLD_NOW makes an unresolved symbol fail here and not in some later call; RTLD_LOCAL keeps the
  // engine's symbols out of other libraries' lookups.
  binding.library = ::dlopen(libraryPath.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (!binding.library) {
    const char* why = ::dlerror();
    binding.detail = why ? why : "dlopen failed";
    return binding;
  }
  auto factory = reinterpret_cast<InstantiateEngineClassFn>(::dlsym(binding.library, kEngineExportName));
  if (!factory) {
    binding.status = EngineLoadStatus::ExportMissing;
    binding.detail = std::string(kEngineExportName) + " is not exported by " + libraryPath;
    return binding;
  }
  // Only the stored pointer decides; the factory's result code is informational.
  const HRESULT made = factory(&IID_IArchiveEngine, callerInstance, &binding.object);
  if (!binding.object) {
    binding.status = EngineLoadStatus::ObjectNotMade;
    binding.detail = "engine factory made no object (result " + std::to_string(made) + ")";
    return binding;
  }
  // The factory was asked for IID_IArchiveEngine, so the stored pointer is that interface.
  void* queried = nullptr;
  // Success is read from the pointer alone, which therefore has to start as null.
  static_cast<IArchiveEngine*>(binding.object)->QueryInterface(IID_IArchiveEngine, &queried);
  if (!queried) {
    binding.status = EngineLoadStatus::InterfaceMissing;
    binding.detail = "engine object does not answer the engine interface";
    return binding;
  }
  binding.engine = static_cast<IArchiveEngine*>(queried);
  binding.status = EngineLoadStatus::Loaded;
  return binding;
}
