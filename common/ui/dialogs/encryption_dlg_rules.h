// The decisions of the encryption dialog that need no widget.
#pragma once

#include <QString>

// The password is typed twice while masked, and only for files it is to encrypt: an archive's own
// password (locked, only read) is tried as typed, and a wrong one is asked again.
constexpr bool AsksVerification(bool masked, bool locked) { return masked && !locked; }

// OK while verified: a password equal to its verification, letter case counting; else any password.
bool EncryptionOkEnabled(bool verified, const QString& password, const QString& verify);

// How a stored "EncryptionUsed" opens the dialog: 0 and 1 the ZIP radio (kind 1), 2 to 4 the AES radio
// with the key-length row kind - 2. Any other value is a damaged setting and opens like 0.
struct EncryptionChoice {
  bool aes = false;
  int kind = 1;
  int aesRow = 0;
};
EncryptionChoice EncryptionChoiceFor(int encryptionUsed);

// The kind of the key-length list's row (the list holds kinds 2 to 4).
constexpr int AesKindOfRow(int row) { return 2 + row; }
