// Decodes one member's data: local header, decryption, the method, then the CRC and the AES
// authentication code. Safe to run on several threads at once over the same source.
#pragma once

#include <atomic>
#include <string_view>

#include "platform/zipkit/inflate64.h"
#include "platform/zipkit/unzip_stream.h"
#include "platform/zipkit/zip_format.h"

// DecodeMember's result when the output refused the bytes: the output knows why.
inline constexpr int kMemberOutputFailed = -1;
// DecodeMember's result when the data is whole by its CRC but not of the size the directory gives:
// the size field is wrong. The member fails as damaged headers (3), named for its size.
inline constexpr int kMemberSizeDiffers = -2;

struct MemberDecodeRequest {
  const zipfmt::ZipSource* source = nullptr;
  const zipfmt::CentralEntry* entry = nullptr;
  std::string_view password;
  bool havePassword = false;
  UnzipOutput* out = nullptr;
  const std::atomic<bool>* cancel = nullptr;  // checked between chunks; gives 40
  Deflate64Decoder* deflate64 = nullptr;      // the worker's own; without one a member makes its own
};

// 0 when every byte arrived and checked out; else a result code: 2 data past the end of the
// archive, 3 a broken local header, 39 bad CRC or corrupt stream, 40 cancelled, 41 an encryption
// we cannot decrypt, 42 unknown method, 44 missing or wrong password (also a ZipCrypto member
// whose data fails, since a wrong password passes the check byte once in 256), or
// kMemberOutputFailed or kMemberSizeDiffers.
int DecodeMember(const MemberDecodeRequest& request);

// True when this kit can decode the member's method.
bool IsSupportedMethod(std::uint16_t method);
