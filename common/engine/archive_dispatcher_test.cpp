// Routing of the dispatcher: ZIP and JAR to the runner (seen through a recording kit), everything else
// to a stand-in engine library loaded through the real loader (seen through the calls it logs).
#include "common/engine/archive_dispatcher.h"

#include <dlfcn.h>
#include <gtest/gtest.h>

#include <string>

#include "common/engine/engine_loader.h"
#include "common/zip/testdata/recording_zip_kit.h"

namespace {

using parvel_test::RecordingZipKit;

class ArchiveDispatcherTest : public ::testing::Test {
 protected:
  void SetUp() override {
    binding_ = LoadArchiveEngine(std::string(PARVEL_FAKE_ENGINE_DIR) + "/working/" + kEngineLibraryFile, nullptr);
    ASSERT_EQ(binding_.status, EngineLoadStatus::Loaded) << binding_.detail;
    // The two log functions are not part of the engine interface, so they are looked up by name
    // through the same handle that the loader kept.
    calls_ = reinterpret_cast<const char* (*)()>(::dlsym(binding_.library, "FakeEngineCalls"));
    clear_ = reinterpret_cast<void (*)()>(::dlsym(binding_.library, "FakeEngineClearCalls"));
    ASSERT_TRUE(calls_ && clear_);
    // An earlier test may have left calls in the library's global log; without this the first
    // TakeCalls would return them too.
    clear_();
  }
  // Copies the text before clearing, because the pointer from calls_ leads into the very string
  // that clear_ empties. Each check therefore sees just the calls made since the one before.
  std::string TakeCalls() {
    std::string calls = calls_();
    clear_();
    return calls;
  }

  EngineBinding binding_;
  const char* (*calls_)() = nullptr;
  void (*clear_)() = nullptr;
  RecordingZipKit kit_;
};

TEST_F(ArchiveDispatcherTest, OpenRecognisesZipAndJarByExtensionElseAsksTheEngine) {
  struct Case {
    const char* path;
    // What the kit answers when asked to count members: 0 lets the ZIP path succeed, 3 makes it
    // fail.
    int kitCountResult;
    bool withEngine;
    std::int32_t result;
    std::int32_t type;
    std::int32_t count;
    const char* engineCalls;
  };
  const Case cases[] = {
      {"/a/some.zip", 0, true, 0, ArchiveType::ZIP, 3, ""},
      {"/a/Tool.Jar", 0, true, 0, ArchiveType::JAR, 3, ""},
      {"/a/modern.zipx", 0, true, 0, ArchiveType::ZIP, 3, ""},  // the extension is cut to ".zip"
      {"/a/data.tar", 0, true, 0, ArchiveType::TAR, 2, "SetCallback(cb);OpenArchive;"},
      {"/a/data.tar", 0, false, -1, 0, 0, ""},
      {"/a/damaged.zip", 3, true, -1, -1, 0, "SetCallback(cb);OpenArchive;"},
      {"/a/damaged.zip", 3, false, -1, 0, 0, ""},
  };
  for (const Case& c : cases) {
    kit_.members.assign(3, UnzipMemberInfo{});
    kit_.countResult = c.kitCountResult;
    kit_.unzipBlocks.clear();
    CArchiveDispatcher dispatcher(nullptr, nullptr, nullptr, c.withEngine ? binding_.engine : nullptr);
    // No case expects 99, so an output that the dispatcher leaves unwritten fails the checks
    // below.
    std::int32_t count = 99, type = 99;
    EXPECT_EQ(dispatcher.OpenArchive(c.path, &count, &type, RecordingZipKit::Callback), c.result) << c.path;
    EXPECT_EQ(type, c.type) << c.path;
    EXPECT_EQ(count, c.count) << c.path;
    EXPECT_EQ(TakeCalls(), c.engineCalls) << c.path;
    // The search for ".zip" also matches ".zipx", and ".Jar" is spelled as in the table. Damaged
    // archives count as well: the kit is tried once before the engine is asked.
    const bool zipExtension =
        std::string(c.path).find(".zip") != std::string::npos || std::string(c.path).find(".Jar") != std::string::npos;
    EXPECT_EQ(kit_.CountUnzip(UnzipFunction::CountMembers), zipExtension ? 1 : 0) << c.path;
  }
  CArchiveDispatcher dispatcher(nullptr, nullptr, nullptr, binding_.engine);
  std::int32_t count = 5, type = 5;
  EXPECT_EQ(dispatcher.OpenArchive(nullptr, &count, &type, nullptr), 1);
  EXPECT_EQ(count, 0);
  EXPECT_EQ(type, 0);
  EXPECT_EQ(TakeCalls(), "");
}

TEST_F(ArchiveDispatcherTest, EngineOperationsSetTheCallbackFirstAndTheSelectionBeforeAnExtract) {
  // No callback is given here, so the operations below that take none of their own log
  // SetCallback(null); ListItems brings its own and logs cb.
  CArchiveDispatcher dispatcher(nullptr, nullptr, nullptr, binding_.engine);
  const std::int32_t tar = ArchiveType::TAR;

  ArchiveItemVector items;
  std::int32_t count = 0;
  EXPECT_EQ(dispatcher.ListItems("/a/data.tar", &items, &count, &tar, RecordingZipKit::Callback), 0);
  EXPECT_EQ(count, 2);
  EXPECT_EQ(items.size(), 2u);
  EXPECT_EQ(TakeCalls(), "SetCallback(cb);ListItems(4101);");
  ASSERT_FALSE(kit_.reports.empty());
  EXPECT_EQ(kit_.reports.back().code, OperationCode::ItemProgress);

  // The log has the base folder twice because the engine's AddItems takes it in two places, the
  // second one just before the span size text.
  EXPECT_EQ(dispatcher.AddItems(tar, "/a/data.tar", "/base", "*.*", "", "note", "pw", 3, "1000", 4, 0, 6, 1, 1), 0);
  EXPECT_EQ(TakeCalls(), "SetCallback(null);AddItems(4101,/base,/base,1000,4);");

  EXPECT_EQ(dispatcher.TestArchive(tar, "/a/data.tar", "pw"), 0);
  EXPECT_EQ(TakeCalls(), "SetCallback(null);TestArchive(4101);");

  // The dispatcher owns the selection, and callers fill it before an extract. The log's
  // "selection=2" is the engine's own stored count at the time of the extract, so it proves the
  // order as well as the number.
  dispatcher.Selection().push_back({BStr::FromUtf8("first.txt"), 0, 0});
  dispatcher.Selection().push_back({BStr::FromUtf8("folder/*"), 0, 0});
  EXPECT_EQ(dispatcher.ExtractItems(tar, "/a/data.tar", "*.*", "/dest", nullptr, nullptr, 1, 1, 3), 0);
  EXPECT_EQ(TakeCalls(), "SetCallback(null);SetSelection(2);ExtractItems(4101,/dest,3,selection=2);");

  // The quotes around the name must reach the engine unchanged.
  EXPECT_EQ(dispatcher.DeleteItems(tar, "/a/data.tar", "\"first.txt\"", 0), 0);
  EXPECT_EQ(TakeCalls(), "SetCallback(null);DeleteItems(4101,\"first.txt\");");

  ArchiveInfoRecord info;
  EXPECT_EQ(dispatcher.GetArchiveInfo(tar, "/a/data.tar", &info), 0);
  EXPECT_EQ(info.fileCount, 2u);
  EXPECT_EQ(TakeCalls(), "SetCallback(null);GetArchiveInfo(4101);");
  EXPECT_TRUE(kit_.zipBlocks.empty());
  EXPECT_TRUE(kit_.unzipBlocks.empty());
}

TEST_F(ArchiveDispatcherTest, WithoutAnEngineEveryOtherTypeFails) {
  CArchiveDispatcher dispatcher(nullptr, nullptr, RecordingZipKit::Callback, nullptr);
  const std::int32_t gz = ArchiveType::GZIP;
  // Starts with four records and a count of 7, so the checks show that a failed listing still
  // empties the vector and zeroes the count.
  ArchiveItemVector items(4);
  std::int32_t count = 7;
  EXPECT_EQ(dispatcher.ListItems("/a/x.gz", &items, &count, &gz, nullptr), -1);
  EXPECT_EQ(count, 0);
  EXPECT_TRUE(items.empty());
  // A null type pointer must fail in the same way as a known type with no engine behind it.
  EXPECT_EQ(dispatcher.ListItems("/a/x.gz", &items, &count, nullptr, nullptr), -1);
  EXPECT_EQ(dispatcher.AddItems(gz, "/a/x.gz", "", "f", "", "", "", 0, "", 4, 1, 6, 1, 0), -1);
  EXPECT_EQ(dispatcher.TestArchive(gz, "/a/x.gz", nullptr), -1);
  EXPECT_EQ(dispatcher.ExtractItems(gz, "/a/x.gz", "*", "/d", nullptr, nullptr, 1, 1, 0), -1);
  EXPECT_EQ(dispatcher.DeleteItems(gz, "/a/x.gz", "x", 0), -1);
  ArchiveInfoRecord info;
  EXPECT_EQ(dispatcher.GetArchiveInfo(gz, "/a/x.gz", &info), -1);
  EXPECT_TRUE(kit_.zipBlocks.empty());
  EXPECT_TRUE(kit_.unzipBlocks.empty());
}

TEST_F(ArchiveDispatcherTest, ZipAndJarGoToTheRunnerWithTheDispatchersCallback) {
  CArchiveDispatcher dispatcher(nullptr, nullptr, RecordingZipKit::Callback, binding_.engine);
  kit_.members = {UnzipMemberInfo{}};
  kit_.members[0].name = "a.txt";

  // The archive is named .zip in both rounds, so in the JAR round it is the type handed in, not
  // the extension, that has to lead to the runner.
  for (std::int32_t type : {ArchiveType::ZIP, ArchiveType::JAR}) {
    kit_.zipBlocks.clear();
    kit_.unzipBlocks.clear();
    kit_.reports.clear();
    EXPECT_EQ(dispatcher.AddItems(type, "/a/new.zip", "", "/src/*.*", "", "", "pw", 4, "70000", 4, 1, 9, 1, 1), 0);
    ASSERT_EQ(kit_.zipBlocks.size(), 1u);
    EXPECT_EQ(kit_.zipBlocks[0].block.compFactor, 19);
    EXPECT_EQ(kit_.zipBlocks[0].block.lSEInfo, 3);
    // The span size comes in as the text "70000" and reaches the kit as a number.
    EXPECT_EQ(kit_.zipBlocks[0].spanSize, 70000u);
    EXPECT_FALSE(kit_.reports.empty());  // the stored callback heard the kit

    EXPECT_EQ(dispatcher.ExtractItems(type, "/a/new.zip", "*.*", "/dest", "a.txt, b.txt", "pw", 1, 0, 2), 0);
    const auto& extract = kit_.unzipBlocks.back();
    // The name list is used in place of the "*.*" beside it, and its comma is gone: "a.txt, b.txt"
    // becomes "a.txt b.txt".
    EXPECT_EQ(extract.filespec, "a.txt b.txt");
    EXPECT_EQ(extract.destination, "/dest");
    EXPECT_EQ(extract.block.noDirectoryNamesFlag, 1);
    EXPECT_EQ(kit_.renameAnswers.back(), 7);  // overwrite mode 2 reached the runner

    EXPECT_EQ(dispatcher.TestArchive(type, "/a/new.zip", nullptr), 0);
    EXPECT_EQ(kit_.unzipBlocks.back().block.testFlag, 1);
    EXPECT_EQ(dispatcher.DeleteItems(type, "/a/new.zip", "a.txt", 0), 0);
    // Deleting rewrites the archive, so it shows among the zip blocks, not the unzip blocks.
    EXPECT_EQ(kit_.zipBlocks.back().block.Function, 2);

    ArchiveInfoRecord info;
    EXPECT_EQ(dispatcher.GetArchiveInfo(type, "/a/new.zip", &info), 0);
    EXPECT_EQ(info.fileCount, 1u);
    // The records go into the room the window reserved for them, not into a vector made anew.
    ArchiveItemVector items(2);
    // The two old records must go and one new one take their place inside the 17 reserved places.
    // An unchanged data pointer and capacity show that the vector was neither reallocated nor
    // replaced.
    items.reserve(1 + 16);
    const ArchiveItemRecord* room = items.data();
    std::int32_t count = 0;
    EXPECT_EQ(dispatcher.ListItems("/a/new.zip", &items, &count, &type, nullptr), 0);
    EXPECT_EQ(count, 1);
    ASSERT_EQ(items.size(), 1u);
    EXPECT_EQ(items.at(0).Name(), "a.txt");
    EXPECT_EQ(items.data(), room);
    EXPECT_EQ(items.capacity(), 17u);
  }
  // An engine was at hand throughout, yet none of the ZIP and JAR operations touched it.
  EXPECT_EQ(TakeCalls(), "");
}

}  // namespace
