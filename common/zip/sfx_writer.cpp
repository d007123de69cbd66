/*
 * Builds a self-extractor by examining the archive first and only then writing the stub, the
 * archive and a four-byte length through an atomic file, which takes the output's name at the
 * commit. Each stage reports a code and a progress number, and a failure after the first report
 * sends a closing report of its own. The paths, callback and context are stored before the first
 * report because Report reads them from the writer.
 */
#include "common/zip/sfx_writer.h"

#include <sys/stat.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <memory>

#include "common/utility/utility_kit_paths.h"
#include "common/utility/utility_kit_text.h"
#include "common/zip/zip_command_runner.h"
#include "platform/safefs/atomic_file.h"
#include "platform/safefs/atomic_stream.h"

namespace {

// The result of fclose is dropped here, which does for the files that are read; the finished
// output is released and closed by hand so that a failed last write is noticed.
struct FileCloser {
  void operator()(std::FILE* file) const {
    if (file) std::fclose(file);
  }
};
using File = std::unique_ptr<std::FILE, FileCloser>;

// Compares device and inode, so two spellings of a path or a link to the file count as the same
// file. A path that does not exist gives false, the usual case for a new output.
bool SameFile(const std::string& a, const std::string& b) {
  struct stat first {
  }, second{};
  return ::stat(a.c_str(), &first) == 0 && ::stat(b.c_str(), &second) == 0 && first.st_dev == second.st_dev &&
         first.st_ino == second.st_ino;
}

// Members of the methods before Deflate (shrink, reduce, implode, tokenize): the listing's totals
// count Deflate64 and later alone, and the stub decodes stored and deflated data only.
class PreDeflateMembers : public ZipListingSink {
 public:
  void Clear() override { count = 0; }
  void Reserve(std::size_t) override {}
  bool Add(UnzipMemberInfo& member, std::size_t) override {
    // Counts methods 1 to 7: implode (6) adds one, while stored (0), Deflate (8) and Deflate64 (9)
    // do not.
    if (member.method != 0 && member.method < 8) ++count;
    return true;
  }
  std::uint64_t count = 0;
};

std::string Upper(std::string text) {
  std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::toupper(c); });
  return text;
}

}  // namespace

std::string SfxStubPath(const std::string& skinsFolder, std::string_view tag) {
  std::string path = skinsFolder.empty() ? CUtilityKit::GetModulePath(nullptr, "Skins") : skinsFolder;
  if (path.back() != '/') path += '/';
  return path.append("ParvelOstrelSFXStub[").append(tag).append("].bin");
}

std::string CSfxWriter::ProposeOutputName(const std::string& archivePath) {
  // A self-extractor is a program of its own: no extension.
  return CUtilityKit::FirstFreePath(CUtilityKit::ExtractFolder(archivePath),
                                    CUtilityKit::ExtractFileName(archivePath, false));
}

void CSfxWriter::Report(std::int32_t code, std::int32_t first, std::int32_t second) const {
  if (callback_) callback_(code, first, second, archivePath_.c_str(), outputPath_.c_str(), context_);
}

// Passes the result through so that a caller can report and return in one statement; the report
// has no numbers, so only the result tells the causes apart.
int CSfxWriter::Fail(int result) const {
  Report(SfxBuildCode::Error, 0, 0);
  return result;
}

int CSfxWriter::WriteSfxFile(const std::string& archivePath, const std::string& outputPath, int, int,
                             const std::string& stubPath, SfxBuildCallback callback, void* context) {
  // Leaves before anything is stored, so an empty path reaches no callback and OutputPath keeps
  // its earlier value.
  if (archivePath.empty()) return SfxWriteResult::Refused;
  archivePath_ = archivePath;
  callback_ = callback;
  context_ = context;
  outputPath_ = outputPath.empty() ? ProposeOutputName(archivePath) : outputPath;

  Report(SfxBuildCode::Started, 0, 15);
  std::int32_t count = 0;
  std::uint64_t encrypted = 0, aes = 0, deflate64 = 0;
  PreDeflateMembers older;
  const bool counted = CZipCommandRunner::CountZipMembers(instance_, owner_, archivePath.c_str(), &count) == 0;
  // The chain stops at the first request that fails. Examined is still reported then, and the
  // failure follows it.
  const bool listed =
      counted &&
      CZipCommandRunner::GetZipTotals(instance_, owner_, archivePath.c_str(), &encrypted, &aes, &deflate64) >= 0 &&
      CZipCommandRunner::ListZipMembers(instance_, owner_, archivePath.c_str(), &older, &count, nullptr) == 0;
  Report(SfxBuildCode::Examined, 0, 28);
  // One report covers all refused members when AES or Deflate64 is present: 2 AES, 1 Deflate64 and
  // 3 older members give the numbers 2 and 4.
  if (listed && (aes != 0 || deflate64 != 0)) {
    Report(SfxBuildCode::Refused, static_cast<std::int32_t>(aes), static_cast<std::int32_t>(deflate64 + older.count));
    return SfxWriteResult::Refused;
  }
  // The methods before Deflate have a reason of their own: the box must not call them Deflate64.
  if (listed && older.count != 0) {
    Report(SfxBuildCode::RefusedOlderMethods, 0, static_cast<std::int32_t>(older.count));
    return SfxWriteResult::Refused;
  }
  // Comes before the extension check, so a file that does not list gives Error whatever its name,
  // and NotZip is left for a readable archive with another extension.
  if (!listed) return Fail(SfxWriteResult::Refused);

  const std::string extension = Upper(CUtilityKit::ExtractFileExt(archivePath));
  if (extension != ".ZIP" && extension != ".JAR") {
    Report(SfxBuildCode::NotZip, 0, 100);
    return SfxWriteResult::NotZip;
  }

  Report(SfxBuildCode::Accepted, 0, 32);
  // Must precede the commit, which would otherwise put the self-extractor in place of its own
  // archive or stub.
  if (SameFile(outputPath_, archivePath) || (!stubPath.empty() && SameFile(outputPath_, stubPath)))
    return Fail(SfxWriteResult::OutputFailed);
  // A program: executable, whatever stood at the output before.
  safefs::AtomicFile file;
  if (!file.Open(outputPath_, {0755, true})) return Fail(SfxWriteResult::OutputFailed);
  File output(safefs::OpenAtomicStream(file));
  if (!output) return Fail(SfxWriteResult::OutputFailed);
  // For failures while the stream is open: it is closed before the temporary file is discarded,
  // and the report comes last.
  const auto abandon = [&](int result) {
    output.reset();
    file.Discard();
    return Fail(result);
  };
  Report(SfxBuildCode::OutputCreated, 0, 40);

  if (stubPath.empty()) return abandon(SfxWriteResult::StubFailed);
  File stub(std::fopen(stubPath.c_str(), "rb"));
  // The flush makes a write error in buffered stub bytes show here, as a stub failure, and not in
  // a later step.
  if (!stub || !CUtilityKit::AppendFile(output.get(), stub.get(), false) || std::fflush(output.get()) != 0)
    return abandon(SfxWriteResult::StubFailed);
  Report(SfxBuildCode::StubWritten, 0, 75);

  // Only the stub has been written so far, so the position is its length; ftell gives -1 on
  // failure, which the next check catches.
  const long stubLength = std::ftell(output.get());
  File archive(std::fopen(archivePath.c_str(), "rb"));
  if (stubLength < 0 || static_cast<unsigned long>(stubLength) > 0xFFFFFFFFul || !archive ||
      !CUtilityKit::AppendFile(output.get(), archive.get(), false))
    return abandon(SfxWriteResult::AppendFailed);
  const auto n = static_cast<std::uint32_t>(stubLength);
  // Low byte first whatever the machine's byte order: 10000 is 0x2710 and is stored as 10 27 00
  // 00.
  const unsigned char length[4] = {static_cast<unsigned char>(n), static_cast<unsigned char>(n >> 8),
                                   static_cast<unsigned char>(n >> 16), static_cast<unsigned char>(n >> 24)};
  if (std::fwrite(length, 1, 4, output.get()) != 4 || std::fflush(output.get()) != 0)
    return abandon(SfxWriteResult::AppendFailed);
  // release keeps the deleter from closing the stream a second time. The close must succeed before
  // the commit, since it may write the last buffered bytes.
  if (std::fclose(output.release()) != 0 || !file.Commit()) return Fail(SfxWriteResult::OutputFailed);
  Report(SfxBuildCode::Appended, 0, 90);
  Report(SfxBuildCode::Finished, 0, 100);
  return SfxWriteResult::Done;
}
