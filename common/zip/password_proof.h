// Whether a password opens what a ZIP archive already holds encrypted, known by decoding a member with
// it: a ZipCrypto check byte lets a wrong password through once in 256, so only the member's bytes
// decoding to its CRC-32 (or passing its AES authentication) prove it. Before an add stores files under
// a password, so that an archive never ends up holding its files under two passwords unasked.
#pragma once

#include <string>

enum class ZipPasswordProof {
  kOpens,             // an encrypted member decoded with it
  kRefused,           // the member tried did not decode with it
  kNothingEncrypted,  // no encrypted file member: there is nothing for it to match
  kUnreadable,        // the archive does not list
};

// Decodes the smallest encrypted file member (the whole archive when no member's name can be selected
// exactly, one not read as UTF-8), so that the proof costs little whatever the archive's size.
ZipPasswordProof ProveZipPassword(const std::string& archive, const std::string& password);
