// A system library bound on the first call into it instead of by the dynamic loader at every start, for
// libraries (and what they pull in) that most runs never call. Soname is the file name the loader looks
// for; Bound finds one entry point, null when the library or the entry point is missing.
#pragma once

#include <dlfcn.h>

template <const char* Soname>
struct LibraryOnFirstUse {
  static void* Handle() {
    static void* const library = ::dlopen(Soname, RTLD_NOW | RTLD_LOCAL);
    return library;
  }
  template <typename Function>
  static Function* Bound(const char* name) {
    void* library = Handle();
    return library ? reinterpret_cast<Function*>(::dlsym(library, name)) : nullptr;
  }
};
