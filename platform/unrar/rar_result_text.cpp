/*
 * Turns a numeric result code into a short English phrase for messages. A single switch picks a
 * string literal, so there is no state, and the caller gets a pointer that stays valid for the
 * whole run and must not be freed.
 */
#include "platform/unrar/unrar.h"

const char* RarResultText(int result) {
  switch (result) {
    case kRarSuccess:
      return "success";
    case kRarEndArchive:
      return "end of the archive";
    case kRarNoMemory:
      return "out of memory";
    case kRarBadData:
      return "the data is damaged (CRC error)";
    case kRarBadArchive:
      return "the archive is damaged or a volume is missing";
    case kRarUnknownFormat:
      return "not a RAR archive";
    case kRarOpenError:
      return "the archive cannot be opened";
    case kRarCreateError:
      return "the file cannot be created";
    case kRarCloseError:
      return "the file cannot be closed";
    case kRarReadError:
      return "the archive cannot be read";
    case kRarWriteError:
      return "the file cannot be written";
    case kRarMissingPassword:
      return "no password was given";
    case kRarCannotDecrypt:
      return "the item is encrypted, and RAR decryption is not available";
    case kRarEncryptedHeaders:
      return "the archive is encrypted, and RAR decryption is not available";
    case kRarMissingVolume:
      return "needs the next volume";
    // The parameter is a plain int, so a code without a case still yields text, not a null
    // pointer.
    default:
      return "unknown error";
  }
}
