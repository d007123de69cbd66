#include "platform/zipkit/zip_writer.h"

#include <gtest/gtest.h>
#include <unistd.h>
#include <zlib.h>

#include <random>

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
  auto file = std::make_shared<zipkit::MemberFile>(path);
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
  std::vector<std::string> skipped;
  int skipCode = 0;
  ASSERT_EQ(writer.AddFiles(files, zipkit::MemberOptions{}, &skipped, &skipCode), 0);
  EXPECT_EQ(skipped, (std::vector<std::string>{dir + "/gone", dir + "/shrinks"}));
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
