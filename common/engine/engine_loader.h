// Binding of libParvelEngine.so: loaded by absolute path (never by bare name, so no search order can
// substitute another file), its factory looked up by name, the engine object made and queried for
// IArchiveEngine. A bound library stays loaded and its object alive for the life of the process.
#pragma once

#include <string>

#include "common/records/archive_engine.h"

enum class EngineLoadStatus {
  Loaded,
  LibraryMissing,    // no such file, not absolute, or not a loadable library: no message of its own
  ExportMissing,     // the library lacks InstantiateEngineClass
  ObjectNotMade,     // the factory left the object pointer null
  InterfaceMissing,  // the object did not answer the engine interface query
};

struct EngineBinding {
  EngineLoadStatus status = EngineLoadStatus::LibraryMissing;
  void* library = nullptr;           // dlopen handle; never closed
  void* object = nullptr;            // what the factory stored, reference count 0
  IArchiveEngine* engine = nullptr;  // non-null only for Loaded (reference count 1, never released)
  std::string detail;                // the loader's reason, for logs; never shown as the user's message
};

// Binds the library at libraryPath, which must be absolute.
EngineBinding LoadArchiveEngine(const std::string& libraryPath, void* callerInstance);
