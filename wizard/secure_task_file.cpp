#include "wizard/secure_task_file.h"

#include <fcntl.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <vector>

#include "wizard/wizard_utility.h"

namespace {

void Put16(std::uint8_t* at, std::uint16_t value) {
  at[0] = static_cast<std::uint8_t>(value);
  at[1] = static_cast<std::uint8_t>(value >> 8);
}
void Put32(std::uint8_t* at, std::uint32_t value) {
  for (int i = 0; i < 4; ++i) at[i] = static_cast<std::uint8_t>(value >> (8 * i));
}
std::uint32_t Get32(const std::uint8_t* at) {
  return static_cast<std::uint32_t>(at[0]) | static_cast<std::uint32_t>(at[1]) << 8 |
         static_cast<std::uint32_t>(at[2]) << 16 | static_cast<std::uint32_t>(at[3]) << 24;
}

// A new file readable by its owner alone; an existing one is emptied.
std::FILE* CreatePrivate(const std::string& path) {
  const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOFOLLOW, 0600);
  if (fd < 0) return nullptr;
  std::FILE* file = ::fdopen(fd, "wb+");
  if (!file) ::close(fd);
  return file;
}

}  // namespace

std::string CSecureTaskFile::KeyText(const SecureTaskHeader& h) {
  char text[16];
  std::snprintf(text, sizeof text, "%08x", static_cast<unsigned>(h.a));
  return text;
}

std::string CSecureTaskFile::ChainText(const SecureTaskHeader& h) {
  char text[16];
  std::snprintf(text, sizeof text, "%02x%04x%02x", static_cast<unsigned>(h.d), static_cast<unsigned>(h.c),
                static_cast<unsigned>(h.e));
  return text;
}

std::uint16_t CSecureTaskFile::HeaderCheck(const SecureTaskHeader& h) {
  const std::string chain = ChainText(h);
  std::uint16_t check = 0;
  CUtilityKit::ComputeCrc16(chain.data(), chain.size(), &check);
  return check;
}

int CSecureTaskFile::SetUpCipher(const SecureTaskHeader& header) {
  // Key and chain: the eight characters followed by eight zero bytes.
  std::uint8_t key[16] = {}, chain[16] = {};
  const std::string keyText = KeyText(header), chainText = ChainText(header);
  std::memcpy(key, keyText.data(), 8);
  std::memcpy(chain, chainText.data(), 8);
  return m_cipher.SetupKey(key, chain, 16, 16) == 0 ? SecureTaskResult::Ok : SecureTaskResult::NoKey;
}

int CSecureTaskFile::Open(const std::string& path, bool read) {
  if (!read) {
    std::uint8_t random[12];
    if (::getrandom(random, sizeof random, 0) != static_cast<ssize_t>(sizeof random)) return SecureTaskResult::NoKey;
    SecureTaskHeader header;
    header.a = Get32(random);
    header.filler1 = random[4];
    header.filler2 = random[5];
    header.c = static_cast<std::uint16_t>(random[6] | random[7] << 8);
    header.d = random[8];
    header.e = random[9];
    return OpenForWriting(path, header);
  }
  Close();
  if (path.empty()) return SecureTaskResult::CannotOpen;
  return OpenForReading(std::fopen(path.c_str(), "rbe"));
}

int CSecureTaskFile::OpenForReading(std::FILE* file) {
  Close();
  m_file = file;
  if (!m_file) return SecureTaskResult::CannotOpen;
  std::uint8_t raw[12];
  if (std::fread(raw, 1, sizeof raw, m_file) != sizeof raw) {
    // An empty file, or one too short for a header, holds no records.
    Close();
    return SecureTaskResult::CannotOpen;
  }
  SecureTaskHeader header;
  const std::uint16_t stored = static_cast<std::uint16_t>(raw[0] | raw[1] << 8);
  header.a = Get32(raw + 2);
  const std::uint32_t word = Get32(raw + 6);
  header.filler1 = static_cast<std::uint8_t>(word);
  header.filler2 = static_cast<std::uint8_t>(word >> 8);
  header.c = static_cast<std::uint16_t>(word >> 16);
  header.d = raw[10];
  header.e = raw[11];
  if (HeaderCheck(header) != stored) {
    Close();
    return SecureTaskResult::BadHeader;
  }
  if (const int result = SetUpCipher(header)) {
    Close();
    return result;
  }
  return SecureTaskResult::Ok;
}

int CSecureTaskFile::OpenForWriting(const std::string& path, const SecureTaskHeader& header) {
  Close();
  if (path.empty()) return SecureTaskResult::CannotOpen;
  m_file = CreatePrivate(path);
  if (!m_file) return SecureTaskResult::CannotOpen;
  m_writeFailed = false;
  std::uint8_t raw[12];
  Put16(raw, HeaderCheck(header));
  Put32(raw + 2, header.a);
  Put32(raw + 6, static_cast<std::uint32_t>(header.filler1) | static_cast<std::uint32_t>(header.filler2) << 8 |
                     static_cast<std::uint32_t>(header.c) << 16);
  raw[10] = header.d;
  raw[11] = header.e;
  if (std::fwrite(raw, 1, sizeof raw, m_file) != sizeof raw) m_writeFailed = true;
  if (const int result = SetUpCipher(header)) {
    Close();
    return result;
  }
  return SecureTaskResult::Ok;
}

int CSecureTaskFile::WriteRecord(const std::string* text) {
  if (!m_file) return SecureTaskResult::NotOpen;
  if (!text) return SecureTaskResult::NoText;
  if (text->size() > kMaxText) return SecureTaskResult::TooLong;
  const std::size_t length = (text->size() + 15) / 16 * 16;
  if (length == 0) return SecureTaskResult::Ok;
  std::vector<std::uint8_t> block(length, 0);
  std::memcpy(block.data(), text->data(), text->size());
  if (m_cipher.EncryptBuffer(block.data(), block.data(), length, AesMode::Cbc) != 0) return SecureTaskResult::Ok;
  std::uint8_t prefix[4];
  Put32(prefix, static_cast<std::uint32_t>(length));
  if (std::fwrite(prefix, 1, 4, m_file) != 4 || std::fwrite(block.data(), 1, length, m_file) != length) {
    m_writeFailed = true;
    return SecureTaskResult::WriteFailed;
  }
  return SecureTaskResult::Ok;
}

int CSecureTaskFile::ReadRecord(std::string* text) {
  if (!m_file) return SecureTaskResult::NotOpen;
  if (!text) return SecureTaskResult::NoBuffer;
  std::uint8_t prefix[4];
  if (std::fread(prefix, 1, 4, m_file) != 4) return SecureTaskResult::CannotOpen;
  const std::uint32_t length = Get32(prefix);
  if (length > kMaxText || length % 16 != 0) return SecureTaskResult::CannotOpen;
  text->clear();
  if (length == 0) return SecureTaskResult::Ok;
  std::vector<std::uint8_t> block(length, 0);
  if (std::fread(block.data(), 1, length, m_file) != length) return SecureTaskResult::ShortRecord;
  m_cipher.DecryptBuffer(block.data(), block.data(), length, AesMode::Cbc);
  const auto* end = static_cast<const std::uint8_t*>(std::memchr(block.data(), 0, length));
  text->assign(reinterpret_cast<const char*>(block.data()),
               end ? static_cast<std::size_t>(end - block.data()) : length);
  return SecureTaskResult::Ok;
}

int CSecureTaskFile::Close() {
  if (!m_file) return SecureTaskResult::Ok;
  const bool failed = m_writeFailed | (std::fflush(m_file) != 0) | (std::fclose(m_file) != 0);
  m_file = nullptr;
  m_writeFailed = false;
  return failed ? SecureTaskResult::WriteFailed : SecureTaskResult::Ok;
}
