// The encryption kinds, shared by the encryption dialog and the options ("EncryptionUsed" 0 to 4). The
// ZIP command runner turns kinds 2, 3 and 4 into the ZIP kit's AES modes 1, 2 and 3.
#pragma once

#include <array>

struct EncryptionKindEntry {
  int kind;
  const char* name;
};

inline constexpr std::array<EncryptionKindEntry, 5> kEncryptionKindTable = {{
    {0, "No Encryption"},
    {1, "ZIP Standard Encryption"},
    {2, "AES Strong Encryption 128Bit"},
    {3, "AES Strong Encryption 192Bit"},
    {4, "AES Strong Encryption 256Bit"},
}};

constexpr int kEncryptionZip = 1;
constexpr int kEncryptionAes128 = 2;
constexpr int kEncryptionAes256 = 4;
