#include "platform/zipkit/zip_writer.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>
#include <zlib.h>

#include <mutex>
#include <random>

#include "platform/zipkit/unzip_command.h"
#include "testing/test_env.h"

namespace {

using parvel_test::MakeDir;
using parvel_test::ReadFile;
using parvel_test::RunTool;
using parvel_test::WriteFile;

std::string Text(std::size_t n, unsigned seed) {
  std::mt19937 gen(seed);
  std::string s;
  while (s.size() < n) s += "record " + std::to_string(gen() % 100000) + " with a payload that repeats\n";
  s.resize(n);
  return s;
}

std::string Inflate(const std::string& raw) {
  z_stream zs{};
  inflateInit2(&zs, -15);
  std::string out(64 << 20, '\0');
  zs.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(raw.data()));
  zs.avail_in = static_cast<uInt>(raw.size());
  zs.next_out = reinterpret_cast<Bytef*>(out.data());
  zs.avail_out = static_cast<uInt>(out.size());
  const int r = inflate(&zs, Z_FINISH);
  out.resize(zs.total_out);
  inflateEnd(&zs);
  return r == Z_STREAM_END ? out : std::string("<bad stream>");
}

// The chunks of one file compressed with `threads` workers, laid end to end.
std::string CompressFile(const std::string& path, std::size_t size, zipkit::Codec codec, unsigned threads) {
  zipkit::ChunkCompressor compressor(threads);
  struct stat listed {};
  stat(path.c_str(), &listed);
  auto file = std::make_shared<zipkit::MemberFile>(path, listed);
  for (std::uint64_t off = 0; off < size; off += zipkit::kChunkSize) {
    zipkit::ChunkTask t;
    t.file = file;
    t.offset = off;
    t.length = std::min<std::size_t>(zipkit::kChunkSize, size - off);
    t.codec = codec;
    t.level = 6;
    t.last = off + t.length >= size;
    compressor.Submit(std::move(t));
  }
  std::string out;
  zipkit::ChunkResult r;
  while (compressor.Pending() > 0)
    if (compressor.TakeFor(1000, &r)) out.append(r.data.begin(), r.data.end());
  return out;
}

TEST(ChunkCompressor, OutputIsOneStreamWhateverTheThreadCount) {
  const std::string path = MakeDir("c") + "/data";
  const std::string data = Text(3 * zipkit::kChunkSize + 12345, 1);
  WriteFile(path, data);
  for (auto codec : {zipkit::Codec::Deflate, zipkit::Codec::Deflate64}) {
    const std::string one = CompressFile(path, data.size(), codec, 1);
    EXPECT_EQ(CompressFile(path, data.size(), codec, 4), one);
    if (codec == zipkit::Codec::Deflate) {
      EXPECT_EQ(Inflate(one), data);
    }
  }
}

// Files that change between the scan and the read: gone, or shorter than listed.
TEST(ArchiveWriter, FilesThatVanishOrShrinkAreSkippedAndTheRestWritten) {
  PARVEL_REQUIRE_TOOL("python3");
  const std::string dir = MakeDir("w");
  WriteFile(dir + "/keep1", "first");
  WriteFile(dir + "/gone", "will vanish");
  WriteFile(dir + "/shrinks", Text(3 * zipkit::kChunkSize, 2));
  WriteFile(dir + "/keep2", Text(100000, 3));
  std::vector<zipkit::SourceFile> files;
  for (const char* name : {"keep1", "gone", "shrinks", "keep2"}) {
    zipkit::SourceFile f;
    f.path = dir + "/" + name;
    f.name = name;
    ASSERT_EQ(stat(f.path.c_str(), &f.info), 0);
    files.push_back(f);
  }
  unlink((dir + "/gone").c_str());
  ASSERT_EQ(truncate((dir + "/shrinks").c_str(), zipkit::kChunkSize + 10), 0);  // fails in its second chunk

  const std::string archive = MakeDir("out") + "/w.zip";
  std::unique_ptr<zipkit::ArchiveSink> sink;
  ASSERT_EQ(zipkit::OpenFileSink(archive, &sink), 0);
  ZipCommandBlock block{};
  zipkit::WriteProgress progress(block, 0);
  zipkit::ArchiveWriter writer(sink.get(), &progress);
  std::vector<std::size_t> skipped;
  int skipCode = 0;
  ASSERT_EQ(writer.AddFiles(files, zipkit::MemberOptions{}, {}, &skipped, &skipCode), 0);
  EXPECT_EQ(skipped, (std::vector<std::size_t>{1, 2}));
  EXPECT_EQ(skipCode, 9);
  ASSERT_EQ(writer.Finish(""), 0);
  ASSERT_EQ(sink->Commit({}), 0);

  std::string out;
  ASSERT_EQ(RunTool({"python3", "-c",
                     "import zipfile,sys\nz=zipfile.ZipFile(sys.argv[1])\nassert z.testzip() is None\n"
                     "print(z.namelist(), z.read('keep2')==open(sys.argv[2],'rb').read())",
                     archive, dir + "/keep2"},
                    &out),
            0)
      << out;
  EXPECT_EQ(out, "['keep1', 'keep2'] True\n");
}

}  // namespace

namespace {

// A file that is no longer what it was when it is read a second time: every byte read before comes
// back altered. A stream primed with bytes read twice then disagrees with the bytes its CRC is of.
struct SecondReadsDiffer {
  static std::mutex mutex;
  static std::vector<bool> read;
  static ssize_t Read(int fd, void* buffer, std::size_t n, off_t offset) {
    const ssize_t got = pread(fd, buffer, n, offset);
    std::lock_guard<std::mutex> lock(mutex);
    auto* bytes = static_cast<unsigned char*>(buffer);
    for (ssize_t i = 0; i < got; ++i) {
      const std::size_t at = static_cast<std::size_t>(offset + i);
      if (at >= read.size()) read.resize(at + 1);
      if (read[at]) bytes[i] ^= 0x5a;
      read[at] = true;
    }
    return got;
  }
};
std::mutex SecondReadsDiffer::mutex;
std::vector<bool> SecondReadsDiffer::read;

// Writes into the file (a program saving it in place) when the kit first reads it.
struct WrittenWhileRead {
  static std::string path;
  static bool written;
  static ssize_t Read(int fd, void* buffer, std::size_t n, off_t offset) {
    if (!written) {
      written = true;
      const int out = open(path.c_str(), O_WRONLY);
      const std::string edit(4096, 'E');
      EXPECT_EQ(pwrite(out, edit.data(), edit.size(), 5 * zipkit::kChunkSize / 2), 4096);
      close(out);
    }
    return pread(fd, buffer, n, offset);
  }
};
std::string WrittenWhileRead::path;
bool WrittenWhileRead::written = false;

std::int32_t KeepMessage(std::int32_t, std::int32_t, std::int32_t, std::int32_t, const char* text, std::string*,
                         void* data) {
  static_cast<std::vector<std::string>*>(data)->push_back(text);
  return -1;
}

struct Written {
  int result = -1;
  int skipCode = 0;
  std::vector<std::string> messages;
};

// The file written as the one member of a new archive, with the member reader in place.
Written WriteOne(const std::string& path, const std::string& archive, zipkit::MemberOptions options,
                 zipkit::MemberReader reader) {
  Written w;
  zipkit::SourceFile f;
  f.path = path;
  f.name = "data";
  if (stat(path.c_str(), &f.info) != 0) return w;
  std::unique_ptr<zipkit::ArchiveSink> sink;
  if (zipkit::OpenFileSink(archive, &sink) != 0) return w;
  ZipCommandBlock block{};
  block.lpMessageDisplay = KeepMessage;
  block.lpMessageDisplayData = &w.messages;
  zipkit::WriteProgress progress(block, 0);
  zipkit::ArchiveWriter writer(sink.get(), &progress);
  std::vector<std::size_t> skipped;
  const zipkit::MemberReader before = zipkit::SetMemberReader(reader);
  w.result = writer.AddFiles({f}, options, {}, &skipped, &w.skipCode);
  zipkit::SetMemberReader(before);
  if (w.result == 0) w.result = writer.Finish("");
  if (w.result == 0) w.result = sink->Commit({});
  return w;
}

int TestArchive(const std::string& archive) {
  UnzipCommandBlock b{};
  b.size = sizeof b;
  b.Function = UnzipFunction::Extract;
  b.lpszZIPFile = archive.c_str();
  b.testFlag = 1;
  b.quietFlag = 1;
  return RunUnzipCommand(&b);
}

// The bytes before a chunk are taken from the chunk that read them, never read again: a member of a
// file that reads differently the second time still decodes to the bytes its CRC is of.
TEST(ArchiveWriter, NoByteOfAFileIsReadTwice) {
  const std::string dir = MakeDir("twice");
  const std::string data = Text(3 * zipkit::kChunkSize + 4321, 7);
  WriteFile(dir + "/data", data);
  const struct {
    const char* what;
    zipkit::Codec codec;
    int level;
  } cases[] = {{"deflate", zipkit::Codec::Deflate, 6},
               {"Deflate64", zipkit::Codec::Deflate64, 6},
               {"stored", zipkit::Codec::Store, 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    SecondReadsDiffer::read.clear();
    zipkit::MemberOptions options;
    options.codec = c.codec;
    options.level = c.level;
    const std::string archive = dir + "/" + c.what + ".zip";
    const Written w = WriteOne(dir + "/data", archive, options, SecondReadsDiffer::Read);
    ASSERT_EQ(w.result, 0);
    EXPECT_EQ(w.skipCode, 0);
    EXPECT_TRUE(w.messages.empty());
    EXPECT_EQ(TestArchive(archive), 0);
  }
}

// A file written while it is read is stored as read, so its member tests clean, but the writer says
// so by its name and the request does not end as a clean one.
TEST(ArchiveWriter, AFileThatChangedWhileItWasReadIsReported) {
  const std::string dir = MakeDir("changed");
  const std::string path = dir + "/data";
  WriteFile(path, Text(3 * zipkit::kChunkSize, 8));
  // Dated in the past, so the edit's time differs from it however coarse the clock.
  const timespec past[2] = {{1000000000, 0}, {1000000000, 0}};
  ASSERT_EQ(utimensat(AT_FDCWD, path.c_str(), past, 0), 0);
  WrittenWhileRead::path = path;
  WrittenWhileRead::written = false;
  const std::string archive = dir + "/a.zip";
  const Written w = WriteOne(path, archive, zipkit::MemberOptions{}, WrittenWhileRead::Read);
  ASSERT_EQ(w.result, 0);
  EXPECT_EQ(w.skipCode, 29);
  ASSERT_EQ(w.messages.size(), 1u);
  EXPECT_EQ(w.messages[0], "Stored as read '" + path + "': it changed while it was being zipped");
  EXPECT_EQ(TestArchive(archive), 0);

  // Unchanged, the same file is no news.
  const Written again = WriteOne(path, dir + "/b.zip", zipkit::MemberOptions{}, pread);
  EXPECT_EQ(again.result, 0);
  EXPECT_EQ(again.skipCode, 0);
  EXPECT_TRUE(again.messages.empty());
}

}  // namespace
