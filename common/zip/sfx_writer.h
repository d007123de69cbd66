// Turns a ZIP or JAR archive into a self-extracting program: the stub program, then the archive
// unchanged, then the stub's length as a 32-bit little-endian number. The stub finds the archive by
// its end record and never reads that length.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

// The stub of a skin's tag (empty for the plain stub): "ParvelOstrelSFXStub[<tag>].bin" in the folder
// of stubs, which is the running program's "Skins" folder when empty.
std::string SfxStubPath(const std::string& skinsFolder, std::string_view tag);

// code, first number, second number, archive path, output path, context.
using SfxBuildCallback = void (*)(std::int32_t code, std::int32_t first, std::int32_t second, const char* archivePath,
                                  const char* outputPath, void* context);

namespace SfxBuildCode {
inline constexpr std::int32_t Error = 304;     // the archive cannot be read, or the output not written
inline constexpr std::int32_t Started = 305;   // second: 15
inline constexpr std::int32_t Accepted = 306;  // 32
inline constexpr std::int32_t Examined = 310;  // 28
inline constexpr std::int32_t Refused = 311;   // first: AES members, second: other methods it lacks
inline constexpr std::int32_t NotZip = 312;    // 100
// second: members of the methods before Deflate (shrink, reduce, implode), when nothing else is refused
inline constexpr std::int32_t RefusedOlderMethods = 313;
inline constexpr std::int32_t OutputCreated = 320;  // 40
inline constexpr std::int32_t StubWritten = 321;    // 75
inline constexpr std::int32_t Appended = 322;       // 90
inline constexpr std::int32_t Finished = 323;       // 100
}  // namespace SfxBuildCode

// Results of WriteSfxFile.
namespace SfxWriteResult {
inline constexpr int Done = 0;
inline constexpr int Refused = -1;        // no archive path, unreadable archive, members the stub lacks
inline constexpr int NotZip = 1;          // neither ".ZIP" nor ".JAR"
inline constexpr int StubFailed = 201;    // the stub cannot be read or copied completely
inline constexpr int AppendFailed = 202;  // the archive or the length cannot be written
inline constexpr int OutputFailed = 203;  // the output cannot be created, or it is the archive itself
}  // namespace SfxWriteResult

class CSfxWriter {
 public:
  CSfxWriter(void* instance, void* owner) : instance_(instance), owner_(owner) {}

  // outputPath empty: the archive's path without its extension, or "name(1)", "name(2)", ... beside
  // it when that exists. The output is written under a temporary name beside it, made executable and
  // renamed only when complete. stubPath is the stub file of the chosen skin; this program carries no
  // built-in stub, so an empty one gives StubFailed.
  int WriteSfxFile(const std::string& archivePath, const std::string& outputPath, int unused1, int unused2,
                   const std::string& stubPath, SfxBuildCallback callback, void* context);

  // The output name proposed for an archive (also shown by the builder dialog).
  static std::string ProposeOutputName(const std::string& archivePath);

  const std::string& OutputPath() const { return outputPath_; }

 private:
  void Report(std::int32_t code, std::int32_t first, std::int32_t second) const;
  int Fail(int result) const;

  void* instance_;
  void* owner_;
  std::string archivePath_;
  std::string outputPath_;
  SfxBuildCallback callback_ = nullptr;
  void* context_ = nullptr;
};
