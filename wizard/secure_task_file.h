// The enciphered form of a task information file: a 12-byte header of random values from which the
// file's key and first chain are made, then length-prefixed AES-128-CBC records chained across the file.
// The key can be read from the header by anyone: this only hides the text from a casual look.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>

#include "wizard/aes_cipher.h"

namespace SecureTaskResult {
inline constexpr int Ok = 0;
inline constexpr int NotOpen = -1;
inline constexpr int CannotOpen = 1;  // also: an empty file; for ReadRecord the end of the records
inline constexpr int NoBuffer = 16;
inline constexpr int NoText = 17;
inline constexpr int NoKey = 18;
inline constexpr int TooLong = 19;
inline constexpr int ShortRecord = 20;
inline constexpr int BadHeader = 21;
inline constexpr int WriteFailed = 22;  // the disk took less than the record
}  // namespace SecureTaskResult

// The header's random values.
struct SecureTaskHeader {
  std::uint32_t a = 0;
  std::uint8_t filler1 = 0, filler2 = 0;
  std::uint16_t c = 0;
  std::uint8_t d = 0, e = 0;
};

class CSecureTaskFile {
 public:
  // The longest text a record carries: its reader takes at most 16,368 enciphered bytes.
  static constexpr std::size_t kMaxText = 16368;

  CSecureTaskFile() = default;
  ~CSecureTaskFile() { Close(); }
  CSecureTaskFile(const CSecureTaskFile&) = delete;
  CSecureTaskFile& operator=(const CSecureTaskFile&) = delete;

  // Reading checks the header and sets up the key; writing creates or empties the file (mode 0600)
  // and writes a header of fresh random values.
  int Open(const std::string& path, bool read);
  // Reading from a stream already open (at the header); the object closes it.
  int OpenForReading(std::FILE* file);
  // Writing with the header's values given, so that a file can be made again byte for byte.
  int OpenForWriting(const std::string& path, const SecureTaskHeader& header);
  // Texts over kMaxText give TooLong and write nothing; the padding is zeros.
  int WriteRecord(const std::string* text);
  // The next record's text, up to its first zero byte.
  int ReadRecord(std::string* text);
  // 0, or WriteFailed when what was written could not be flushed to the disk.
  int Close();

  static std::string KeyText(const SecureTaskHeader& header);
  static std::string ChainText(const SecureTaskHeader& header);
  static std::uint16_t HeaderCheck(const SecureTaskHeader& header);

 private:
  int SetUpCipher(const SecureTaskHeader& header);

  std::FILE* m_file = nullptr;
  bool m_writeFailed = false;
  CAesCipher m_cipher;
};
