// The hooks the ZIP and UNZIP command blocks carry. The kit calls them on the thread that
// called its entry function, never from a worker thread; userData is the block's matching field.
#pragma once

#include <cstdint>
#include <string>

#include "platform/winbase/callback_codes.h"

// A status report, the same for both kinds a block carries: the minor one names the member being
// worked on and its percent, the major one what the request is doing and its overall percent (0-100).
// Non-zero stops the request (result 40).
using ZipStatusHook = std::int32_t (*)(const char* text, std::int32_t percent, void* userData);

// The kit's rename request, sent when an extract would replace an existing file. The hook may
// rewrite targetPath (the new path must stay inside the destination folder, else the member is
// refused with 25). The five numbers carry the member's compressed and uncompressed size (low 31
// bits each), its DOS date, its DOS time and its index; no receiver needs them.
struct ZipRenameRequest {
  std::string memberName;
  std::string targetPath;
  std::int32_t numbers[5] = {};
};

// Answer of the rename hook (OperationAnswer): YesToAll or Yes overwrite, No skips this member (the
// request then ends with kSkipped unless something failed), Cancel stops the request (kStopped);
// Keep keeps the existing file (skipped like No); any other answer stops the request as Cancel does.
// The hook is asked about every existing file: a YesToAll is the hook's own to remember.
using ZipRenameHook = std::int32_t (*)(ZipRenameRequest* request, void* userData);

// A message for the user: its kind (MessageKind), a message-box type (MB_* style bits), two
// numbers no receiver needs, the text and a caption the hook may fill. Returns -1 when nothing was
// shown, or the answer given.
using ZipMessageDisplayHook = std::int32_t (*)(std::int32_t kind, std::int32_t boxType, std::int32_t firstNumber,
                                               std::int32_t secondNumber, const char* text, std::string* caption,
                                               void* userData);
