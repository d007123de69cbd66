// The functions of the outside RAR library that the engine's RAR adapter drives, over libarchive
// (decompression of RAR 4 and RAR 5, solid and multi-volume) and our own header walker (sizes, CRC,
// method, host and version of every item). Encrypted items cannot be decrypted here: after the
// password request they end with kRarCannotDecrypt.
#pragma once

#include <cstdint>

// Open modes.
inline constexpr std::uint32_t RAR_OM_LIST = 0;
inline constexpr std::uint32_t RAR_OM_EXTRACT = 1;
// Operations of RARProcessFile.
inline constexpr int RAR_SKIP = 0;
inline constexpr int RAR_TEST = 1;
inline constexpr int RAR_EXTRACT = 2;
// Callback messages.
inline constexpr std::uint32_t UCM_CHANGEVOLUME = 0;
inline constexpr std::uint32_t UCM_PROCESSDATA = 1;
inline constexpr std::uint32_t UCM_NEEDPASSWORD = 2;

// Kinds of link and copy items (RARHeaderDataEx::RedirType).
inline constexpr std::uint32_t RAR_REDIR_UNIXSYMLINK = 1;
inline constexpr std::uint32_t RAR_REDIR_WINSYMLINK = 2;
inline constexpr std::uint32_t RAR_REDIR_JUNCTION = 3;
inline constexpr std::uint32_t RAR_REDIR_HARDLINK = 4;
inline constexpr std::uint32_t RAR_REDIR_FILECOPY = 5;

// Results.
inline constexpr int kRarSuccess = 0;
inline constexpr int kRarEndArchive = 10;
inline constexpr int kRarNoMemory = 11;
inline constexpr int kRarBadData = 12;        // an item fails its CRC or cannot be decoded
inline constexpr int kRarBadArchive = 13;     // damaged headers
inline constexpr int kRarUnknownFormat = 14;  // not a RAR archive
inline constexpr int kRarOpenError = 15;
inline constexpr int kRarCreateError = 16;  // the target cannot be created
inline constexpr int kRarCloseError = 17;
inline constexpr int kRarReadError = 18;
inline constexpr int kRarWriteError = 19;
inline constexpr int kRarMissingPassword = 22;   // the password request was cancelled
inline constexpr int kRarCannotDecrypt = 24;     // encrypted: no RAR decryption is available here
inline constexpr int kRarEncryptedHeaders = 25;  // the whole archive is encrypted, headers included
inline constexpr int kRarMissingVolume = 26;     // the item goes on in a volume that is missing (NextVolume)

// An item that fails (kRarBadData, kRarCreateError, kRarWriteError, kRarCannotDecrypt, kRarMissingVolume) fails alone:
// the next header can be read and processed, also after compressed data that cannot be decoded. kRarBadArchive from
// RARProcessFile says that the archive cannot be read further. After kRarCreateError or kRarWriteError, errno holds the
// system's cause.

// A short English text for a result.
const char* RarResultText(int result);

struct RAROpenArchiveDataEx {
  const char* ArcName = nullptr;  // UTF-8 path
  std::uint32_t OpenMode = RAR_OM_LIST;
  std::uint32_t OpenResult = 0;  // out
  char* CmtBuf = nullptr;        // receives the archive comment, zero-terminated, when given
  std::uint32_t CmtBufSize = 0;
  std::uint32_t CmtSize = 0;   // out: the comment's length with its terminator, 0 without comment
  std::uint32_t CmtState = 0;  // out: 0 none, 1 read, 20 the buffer was too small
};

struct RARHeaderDataEx {
  char FileName[1024] = {};  // UTF-8, "/" between folders
  std::uint32_t PackSize = 0;
  std::uint32_t PackSizeHigh = 0;
  std::uint32_t UnpSize = 0;
  std::uint32_t UnpSizeHigh = 0;
  std::uint32_t HostOS = 0;
  std::uint32_t FileCRC = 0;
  std::uint32_t FileTime = 0;  // DOS date in the high half, DOS time in the low half
  std::int64_t UnixTime = 0;   // the same time in seconds since 1970, as exact as the item holds it
  std::uint32_t UnpVer = 0;
  std::uint32_t Method = 0;    // '0' to '5'
  std::uint32_t FileAttr = 0;  // DOS attributes (0x10 folder); a Unix host's mode is turned into them
  std::uint32_t Flags = 0;     // 0x04 encrypted, 0x10 solid, 0x20 folder
  // What a link or copy item stands for: 0 a plain item, else the RAR_REDIR_* kind; RedirName its
  // target as stored (UTF-8): the link's text, or the archived name a hard link or copy repeats.
  // In list mode RAR 4 link targets are not known (they are the item's data) and stay empty.
  std::uint32_t RedirType = 0;
  char RedirName[1024] = {};
  // The permission bits a file of the item gets before the umask: a Unix host's stored ones, 0444 or
  // 0666 by a Windows host's read-only attribute.
  std::uint32_t Mode = 0;
  // Not empty when the item goes on in a volume that cannot be opened: that volume's file name, or
  // "after NAME" when the volume before it gives none. The item cannot be tested or extracted.
  char NextVolume[1024] = {};
};

// message, user data, first and second parameter; for UCM_NEEDPASSWORD: the password buffer and its
// size. A result of -1 cancels.
using UNRARCALLBACK = int (*)(std::uint32_t message, std::intptr_t userData, std::intptr_t p1, std::intptr_t p2);

using RarHandle = void*;

// Null on failure, with data->OpenResult telling why.
RarHandle RAROpenArchiveEx(RAROpenArchiveDataEx* data);
int RARCloseArchive(RarHandle handle);
// 0 with the next item's header, kRarEndArchive after the last; kRarMissingVolume instead when the
// set goes on in a volume that cannot be opened after a volume that ends between items (the header
// holds only NextVolume: the items there are not known).
int RARReadHeaderEx(RarHandle handle, RARHeaderDataEx* header);
// Skips or tests the item whose header was read last. A test hands the item's data to the callback as
// it is checked, as UCM_PROCESSDATA (p1 its address, p2 its size; a result of -1 stops the item with
// kRarWriteError): a file's bytes, a link's whole target. The library writes no file (RAR_EXTRACT
// fails with kRarCreateError): its caller writes what it takes where it decides, and checks the
// result before it keeps it. destPath and destName are not used.
int RARProcessFile(RarHandle handle, int operation, const char* destPath, const char* destName);
void RARSetCallback(RarHandle handle, UNRARCALLBACK callback, std::intptr_t userData);
