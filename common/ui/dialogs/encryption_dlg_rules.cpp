/*
 * Decides when OK is allowed and how a stored encryption number maps to the dialog's radios and
 * key-length row.
 */
#include "common/ui/dialogs/encryption_dlg_rules.h"

#include "common/ui/dialogs/encryption_kinds.h"

bool EncryptionOkEnabled(bool verified, const QString& password, const QString& verify) {
  if (password.isEmpty()) return false;
  return !verified || password == verify;
}

EncryptionChoice EncryptionChoiceFor(int encryptionUsed) {
  if (encryptionUsed >= kEncryptionAes128 && encryptionUsed <= kEncryptionAes256) {
    // A stored 4 gives AES, kind 4 and row 4 - 2 = 2, the reverse of AesKindOfRow.
    return {true, encryptionUsed, encryptionUsed - kEncryptionAes128};
  }
  return {false, kEncryptionZip, 0};
}
