// The only code of the suite that drives the ZIP kit. Callers use the static entry functions; each
// builds a runner on its own stack, fills the kit's command blocks for one or two requests and turns
// the kit's hooks into OperationCallback reports.
//
// The callback, the answer cell, the last major status and the statistics of the last listing are
// process-wide, so one runner command runs at a time in a process (all callers are on the UI thread).
// Every entry takes the program's instance handle and an owner window first; neither is used here.
#pragma once

#include <cstdint>
#include <string>

#include "common/records/archive_records.h"
#include "common/records/operation_callback.h"
#include "common/zip/sfx_writer.h"
#include "common/zip/zip_member_listing.h"
#include "platform/zipkit/unzip_command.h"
#include "platform/zipkit/zip_command.h"
#include "platform/zipkit/zip_result.h"

// The two kit entries the runner calls; tests put recorders here to see the blocks the runner built.
struct ZipKitEntries {
  int (*runUnzip)(UnzipCommandBlock* block) = RunUnzipCommand;
  int (*runZip)(ZipCommandBlock* block) = RunZipCommand;
};

// Result of a span size text that is not a positive number that fits a volume size.
inline constexpr std::int32_t kZipBadSpanSize = zipkit::kSyntaxError;

class CZipCommandRunner {
 public:
  // Member count in *count (-1 on failure); the kit result, 49 counting as 0.
  static std::int32_t CountZipMembers(void* instance, void* owner, const char* path, std::int32_t* count);

  // Clears *items and adds one member after another in the form the caller chose (the compact
  // ZipMemberListing, the archive window's records through ZipRecordSink), reporting 288 at most once per
  // whole percent. A failed request returns its kit result with the members read so far; a listing
  // stopped from the callback returns the listing's answer cell (0 unless the receiver wrote into it)
  // with the members listed before the stop.
  static std::int32_t ListZipMembers(void* instance, void* owner, const char* path, ZipListingSink* items,
                                     std::int32_t* count, OperationCallback callback);

  // Writes a self-extracting program from the archive through CSfxWriter, reporting its steps to the
  // callback, and returns the writer's result (0 only when the program was written). Defined in the
  // parvel_runner_sfx library, which callers of this entry link.
  static std::int32_t BuildSfxFromZip(void* instance, void* owner, const char* path, const char* outputPath,
                                      std::int32_t unused1, std::int32_t unused2, const char* stubPath,
                                      SfxBuildCallback callback, void* context);

  // action 4 add, 3 update, 1 freshen (1 and 3 become 4 when the archive does not exist yet), or
  // kAddActionNewArchive; path mode
  // 0 with a base folder adds the include list relative to it, 2 stores names only; encryption kinds
  // 2, 3 and 4 with a password are AES-128/192/256, other kinds ZipCrypto. A span size text splits a new
  // archive (action 4) into volumes of that many bytes, at least 65,536; text that is not a positive
  // number gives kZipBadSpanSize. 1 for a null path, else the kit result unchanged.
  static std::int32_t AddFilesToZip(void* instance, void* owner, const char* path, const char* fileSpec,
                                    const char* includeList, const char* comment, const char* password,
                                    std::int32_t encryptionKind, const char* baseFolder, const char* spanSizeText,
                                    std::int32_t action, std::int32_t pathMode, std::int32_t level,
                                    std::int32_t recurse, std::int32_t enhancedDeflate, OperationCallback callback);

  // The name list, when given, replaces the file specification: its ", " separators (outside double
  // quotes) become blanks. Overwrite mode 0 asks through 272, 2 skips, 3 overwrites. The kit result
  // (49 counting as 0), or on success what the final 257 report returns.
  static std::int32_t ExtractFromZip(void* instance, void* owner, const char* path, const char* fileSpec,
                                     const char* destination, const char* nameList, const char* password,
                                     std::int32_t recurse, std::int32_t unused, std::int32_t recreateFolders,
                                     std::int32_t overwriteMode, OperationCallback callback);

  static std::int32_t TestZip(void* instance, void* owner, const char* path, const char* password,
                              OperationCallback callback);

  // Decodes every member as a test does and adds to *clean, in the order they finish, the members whose
  // bytes decoded to the CRC-32 their entry gives (folders too); the kit result, which is not 0 when any
  // member failed.
  static std::int32_t TestZipMembers(void* instance, void* owner, const char* path, const char* password,
                                     ZipListingSink* clean);
  // TestZipMembers for the members that fileSpec selects, in the grammar of ExtractFromZip's.
  static std::int32_t TestSelectedZipMembers(void* instance, void* owner, const char* path, const char* fileSpec,
                                             const char* password, ZipListingSink* clean);

  static std::int32_t DeleteFromZip(void* instance, void* owner, const char* path, const char* nameList,
                                    std::int32_t unused, OperationCallback callback);

  // An empty comment removes the archive's comment.
  static std::int32_t SetZipComment(void* instance, void* owner, const char* path, const char* comment);

  // The comment, versions and counts of this archive. The statistics come from the last listing when
  // it was of this very file (same path, size and modification time); otherwise the archive is listed
  // first. -1 for a null record; else the first failing request's result, 0 on success.
  static std::int32_t GetZipInfo(void* instance, void* owner, const char* path, ArchiveInfoRecord* info);

  // Lists the archive without callback: 1 when it holds AES-encrypted or Deflate64/unknown-method
  // members, 0 when not; -1 when it cannot be listed (null path included), and then every count is 0.
  static std::int32_t GetZipTotals(void* instance, void* owner, const char* path, std::uint64_t* encrypted,
                                   std::uint64_t* aes, std::uint64_t* deflate64OrUnknown);

  // 1 when a listing without callback finds encrypted members, else 0 (also when it cannot list).
  static std::int32_t HasEncryptedMembers(void* instance, void* owner, const char* path);

  // The kit entries every later request uses; returns the previous ones.
  static ZipKitEntries SetKitEntries(ZipKitEntries entries);

  CZipCommandRunner(const CZipCommandRunner&) = delete;
  CZipCommandRunner& operator=(const CZipCommandRunner&) = delete;

 private:
  CZipCommandRunner();

  std::int32_t RunUnzip(UnzipCommandBlock& block, std::int64_t* countCell);
  std::int32_t RunZip(ZipCommandBlock& block);
  // The fields both blocks share: the request, its archive and the hooks that report to this runner.
  template <typename Block>
  Block NewBlock(std::int32_t function, const char* path);
  UnzipCommandBlock NewUnzipBlock(std::int32_t function, const char* path);
  ZipCommandBlock NewZipBlock(std::int32_t function, const char* path);
  // The listing into the sink; without one it only gathers the statistics.
  std::int32_t List(const char* path, ZipListingSink* sink, std::int32_t* count);
  std::int32_t Extract(const char* path, const char* fileSpec, const char* destination, const char* password,
                       std::int32_t recurse, std::int32_t recreateFolders, bool test);

  static std::int32_t OnMinorStatus(const char* text, std::int32_t percent, void* userData);
  // A listing's member: into the figures, the callback's progress and the sink.
  static std::int32_t OnListedMember(UnzipMemberInfo* member, void* userData);
  static std::int32_t OnMajorStatus(const char* text, std::int32_t percent, void* userData);
  static std::int32_t OnRename(ZipRenameRequest* request, void* userData);
  // The kinds the kit shows without a box reach the callback as report 256 with percent 100.
  static std::int32_t OnMessageDisplay(std::int32_t kind, std::int32_t boxType, std::int32_t firstNumber,
                                       std::int32_t secondNumber, const char* text, std::string* caption,
                                       void* userData);

  // A member of a TestZipMembers request finished: clean unless the kit reported it failed.
  void MemberTested(const char* name);

  std::int32_t overwriteMode_ = OverwriteMode::Ask;
  ZipListingSink* cleanMembers_ = nullptr;
  std::size_t cleanCount_ = 0;
  bool memberFailed_ = false;
  UnzipMemberInfo memberInfo_;
  // The texts the blocks point at live here while a request runs.
  std::string fileSpec_;
  std::string includeList_;
};
