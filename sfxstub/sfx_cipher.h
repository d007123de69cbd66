// Decryption of encrypted members inside a self-extracting file: the traditional PKWARE cipher, and
// the block-cipher kinds that are recognised (so they can be refused) but not decrypted.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

// The encryption kind of an entry, from its general purpose flags.
enum SfxCipherId : int {
  kSfxNotEncrypted = 0,
  kSfxTraditional = 80,
  kSfxBlock16First = 81,  // 81-83: 16-byte block ciphers
  kSfxBlock8First = 84,   // 84-85: 8-byte block ciphers
};

int SfxCipherIdFromFlags(std::uint16_t flags);
// Size of the encryption header at the start of the member's data: 0, 12 or 16.
int SfxEncryptionHeaderSize(std::uint16_t flags);

// The three keys of the traditional cipher.
class CSfxTraditionalKeys {
 public:
  void Init(const std::string& password);
  void DecryptBuffer(std::uint8_t* bytes, std::size_t length);

 private:
  void Update(std::uint8_t plain);
  std::uint8_t StreamByte() const;

  std::uint32_t key0_ = 0, key1_ = 0, key2_ = 0;
};

// Checks a 12-byte traditional header with freshly initialised keys (which it advances); the 12th
// decrypted byte must equal checkByte.
bool SfxTraditionalHeaderFits(CSfxTraditionalKeys& keys, const std::uint8_t header[12], std::uint8_t checkByte);
