/*
 * Tests the dispatcher against fake readers that recognise a file by a token in its path, so a
 * path alone decides which probes succeed. The fakes and the creation counter are globals shared
 * by the tests, while each test builds its own table and dispatcher. Counters therefore carry over
 * and are reset or compared with an earlier value.
 */
#include "engine/format_dispatch.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace {

// A reader that opens the files whose names contain its token, and records who asked.
class FakeReader : public CFormatReader {
 public:
  explicit FakeReader(std::string token, std::uint32_t items = 3) : token_(std::move(token)), items_(items) {}
  std::int32_t OpenArchive(const std::string& path, std::uint32_t& count) override {
    // Counted before the throw, so even a failing probe shows up in opens.
    ++opens;
    // Checked ahead of the token, so whichever reader is asked first about such a path throws.
    if (path.find("throw") != std::string::npos) throw std::runtime_error("damaged");
    if (path.find(token_) == std::string::npos) {
      count = 0;
      return 1;
    }
    count = items_;
    return 0;
  }
  std::int32_t ListItems(const std::string&, ArchiveItemVector&, std::uint32_t&) override { return 0; }
  std::int32_t TestArchive(const std::string&) override { return 0; }
  std::int32_t ExtractItems(const FormatExtractRequest&) override { return 0; }
  std::int32_t GetArchiveInfo(const std::string&, ArchiveInfoRecord&, std::string&) override { return 0; }
  int opens = 0;

 private:
  std::string token_;
  std::uint32_t items_;
};

FakeReader g_gzip("gzipdata", 1), g_tar("tardata", 7), g_arj("arjdata", 4), g_chm("chmdata", 9);
// Counts factory calls for the CHM entry, which shows when the dispatcher first makes that reader.
int g_chmMade = 0;

// The order matters: GZIP probes every file and has no extensions, TAR and ARJ go by extension,
// and CHM comes last and is made on first reach.
std::vector<FormatEntry> Table() {
  return {
      {ProbeOrder::GZIP, {}, []() -> CFormatReader& { return g_gzip; }, true, ArchiveType::GZIP, false},
      {ProbeOrder::TAR, {{".TAR", ArchiveType::TAR}}, []() -> CFormatReader& { return g_tar; }},
      {ProbeOrder::ARJ, {{".ARJ", ArchiveType::ARJ}}, []() -> CFormatReader& { return g_arj; }},
      {ProbeOrder::CHM,
       {{".CHM", ArchiveType::CHM}},
       []() -> CFormatReader& {
         ++g_chmMade;
         return g_chm;
       },
       false,
       -1,
       true},
  };
}

TEST(CFormatDispatch, ContentProbeThenExtensionsInOrder) {
  const auto table = Table();
  const struct {
    const char* path;
    std::int32_t type;
    std::uint32_t count;
  } cases[] = {
      {"/a/gzipdata.gz", ArchiveType::GZIP, 1},
      {"/a/gzipdata.bin", ArchiveType::GZIP, 1},
      {"/a/gzipdata.tgz", ArchiveType::GZIP, 1},
      {"/a/tardata.tar", ArchiveType::TAR, 7},
      {"/a/tardata.TarX", ArchiveType::TAR, 7},          // the extension is cut to four characters
      {"/a/gzipdata-tardata.tar", ArchiveType::TAR, 7},  // a later extension match overrides GZIP
      {"/a/tardata.tgz", -1, 0},
      {"/a/arjdata.arj", ArchiveType::ARJ, 4},
      {"/a/arjdata.tar", -1, 0},
      {"/a/chmdata.chm", ArchiveType::CHM, 9},
      {"/a/chmdata.bin", -1, 0},
  };
  for (const auto& c : cases) {
    // A new dispatcher for each case keeps readers made by one path from affecting the next. For
    // gzipdata-tardata.tar, GZIP first sets the type with count 1, then TAR matches .TAR, replaces
    // both with its own type and 7, and ends the loop.
    CFormatDispatch dispatch(table);
    std::uint32_t count = 99;
    std::int32_t type = -1;
    EXPECT_EQ(dispatch.Open(c.path, count, type), c.type == -1 ? -1 : 0) << c.path;
    EXPECT_EQ(type, c.type) << c.path;
    // The count is compared only for recognised files; after a failure its value is left
    // unchecked.
    if (c.type != -1) {
      EXPECT_EQ(count, c.count) << c.path;
    }
  }
}

TEST(CFormatDispatch, LazyReaderIsMadeWhenTheProbesReachIt) {
  const auto table = Table();
  // The counter is global and other tests also make the CHM reader, so it starts again from zero.
  g_chmMade = 0;
  CFormatDispatch dispatch(table);
  CFormatDispatch::Lookup lookup;
  EXPECT_EQ(dispatch.ReaderFor(ArchiveType::CHM, lookup), nullptr);
  EXPECT_EQ(lookup, CFormatDispatch::Lookup::NotMadeYet);
  EXPECT_EQ(g_chmMade, 0);

  std::uint32_t count = 0;
  std::int32_t type = -1;
  dispatch.Open("/a/tardata.tar", count, type);  // recognised before the reader's place
  EXPECT_EQ(g_chmMade, 0);
  // Open leaves an old type in place, so the TAR result has to be cleared before the next call.
  type = -1;
  dispatch.Open("/a/unknown.xyz", count, type);  // any file that gets past the others makes it
  EXPECT_EQ(g_chmMade, 1);
  EXPECT_EQ(dispatch.ReaderFor(ArchiveType::CHM, lookup), &g_chm);
  EXPECT_EQ(lookup, CFormatDispatch::Lookup::Found);

  // Neither CAB nor ZIP is in the table, so the answer is NotOffered rather than NotMadeYet.
  EXPECT_EQ(dispatch.ReaderFor(ArchiveType::CAB, lookup), nullptr);
  EXPECT_EQ(lookup, CFormatDispatch::Lookup::NotOffered);
  EXPECT_EQ(dispatch.ReaderFor(ArchiveType::ZIP, lookup), nullptr);
  EXPECT_EQ(lookup, CFormatDispatch::Lookup::NotOffered);
}

std::int32_t NoReport(std::uint32_t, const char*, std::int32_t, void*, void*, std::int32_t, std::int32_t, std::string*,
                      std::string*, std::int32_t*) {
  return 0;
}

TEST(CFormatDispatch, CallbackReachesEveryReaderIncludingLaterOnes) {
  const auto table = Table();
  CFormatDispatch dispatch(table);
  dispatch.SetCallback(NoReport);
  EXPECT_EQ(g_tar.Callback(), &NoReport);
  std::uint32_t count = 0;
  std::int32_t type = -1;
  // No token or extension matches, so the loop runs on to CHM and makes its reader, which receives
  // the callback stored earlier.
  dispatch.Open("/a/nothing", count, type);
  EXPECT_EQ(g_chm.Callback(), &NoReport);
  dispatch.SetCallback(nullptr);
  EXPECT_EQ(g_chm.Callback(), nullptr);
  EXPECT_EQ(g_arj.Callback(), nullptr);
}

TEST(CFormatDispatch, AThrowingProbeEndsTheProbing) {
  const auto table = Table();
  CFormatDispatch dispatch(table);
  // Earlier tests may already have opened files with this shared reader, so only the change in its
  // count is meaningful.
  const int arjOpens = g_arj.opens;
  std::uint32_t count = 0;
  std::int32_t type = -1;
  // The .arj extension would lead to the ARJ reader, but GZIP is asked first and throws, so type
  // is still -1 when the probing ends.
  EXPECT_EQ(dispatch.Open("/a/throw.arj", count, type), -1);
  EXPECT_EQ(type, -1);
  EXPECT_EQ(g_arj.opens, arjOpens);  // the content probe threw before the extension steps
}

}  // namespace
