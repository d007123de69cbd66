// The query / reference-count contract of objects handed across a library boundary.
#pragma once

#include <cstdint>

#include "platform/winbase/guid.h"
#include "platform/winbase/results.h"

class IUnknownLike {
 public:
  // E_INVALIDARG for a null out pointer; S_OK with a reference added for a supported id;
  // E_NOINTERFACE otherwise, leaving *out as it was.
  virtual HRESULT QueryInterface(const Guid& iid, void** out) = 0;
  virtual std::int32_t AddRef() = 0;
  // Frees the object when the count reaches 0 and returns 0.
  virtual std::int32_t Release() = 0;

 protected:
  virtual ~IUnknownLike() = default;
};
