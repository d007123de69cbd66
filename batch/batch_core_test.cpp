/*
 * Checks the batch tool's rules that need no window: the texts and records of the zip rows, the
 * stored settings, skins, the status line, the password question, read-only notes and new folders.
 * Most tests run a table of cases through one function and name the failing case in the message.
 * The settings tests work on registry stores kept in files of the scratch directory, so they load,
 * save and load again without touching the user's own settings. Where a rule asks about files or
 * puts a question to the user, the test either passes a lambda that answers from prepared data or
 * makes real files in a test directory.
 */
#include <gtest/gtest.h>

#include <cerrno>

#include <sys/stat.h>

#include <ctime>
#include <filesystem>
#include <cstdint>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "batch/batch_frame_rules.h"
#include "batch/extract_options.h"
#include "batch/new_folder_rules.h"
#include "batch/zip_search_record.h"
#include "common/utility/date_group.h"
#include "testing/test_env.h"

namespace {

// The expected sizes are whole kilobytes rounded up, with commas between thousands: 1 byte and
// 1024 bytes both show 1KB, while 1025 bytes already show 2KB.
TEST(ZipRows, SizeAndDescriptionTexts) {
  // The last two sizes do not fit in 32 bits. 5 << 32 is 21,474,836,480 bytes, exactly
  // 20,971,520KB, and one byte more must give the next kilobyte, so a sum cut to 32 bits or done
  // in rounded floating point would show here.
  const struct {
    std::uint64_t size;
    const char* text;
  } sizes[] = {{0, "0KB"},
               {1, "1KB"},
               {1023, "1KB"},
               {1024, "1KB"},
               {1025, "2KB"},
               {1536000, "1,500KB"},
               {5ull << 32, "20,971,520KB"},
               {(5ull << 32) + 1, "20,971,521KB"}};
  for (const auto& c : sizes) EXPECT_EQ(zip_rows::SizeText(c.size), c.text) << c.size;
  EXPECT_EQ(zip_rows::DescriptionOf("a.zip"), ".ZIP Document");
  // A .zipx file gets the same text as a .zip file.
  EXPECT_EQ(zip_rows::DescriptionOf("b.zipx"), ".ZIP Document");
  // Without an extension the text keeps its leading blank, so the row reads " Document" and is not
  // empty.
  EXPECT_EQ(zip_rows::DescriptionOf("noext"), " Document");
}

// The mixed case of "Big.Zip" must survive in the file name, while the description shows the
// extension in capitals. The folder is held with its closing slash, and Path() must give back
// exactly the path the record was made from.
TEST(ZipRows, RecordOfAFileTakesItsSizeAndTime) {
  const std::string folder = parvel_test::MakeDir("rows");
  const std::string path = folder + "/Big.Zip";
  parvel_test::WriteFile(path, std::string(3000, 'x'));
  // The expected time is read from the file itself, because the moment of writing is not known
  // exactly enough to compare with the clock.
  struct stat status {};
  ASSERT_EQ(::stat(path.c_str(), &status), 0);
  const _ZIP_SEARCH_VECTOR_ITEM record = zip_rows::RecordOfFile(path);
  EXPECT_EQ(record.m_szZipItemFileName, "Big.Zip");
  EXPECT_EQ(record.m_szZipItemFolderName, folder + "/");
  EXPECT_EQ(record.m_szZipItemDescription, ".ZIP Document");
  EXPECT_EQ(record.m_ulZipItemSize, 3000u);
  EXPECT_EQ(record.m_ulZipItemModified, status.st_mtime);
  EXPECT_EQ(record.Path(), path);
}

// The clock is passed in as a number, so the groups do not depend on the day the test runs.
TEST(ZipRows, DateGroups) {
  // The fixed moment is noon on 15 June 2026: tm_year counts from 1900 and tm_mon from 0. With
  // tm_isdst at -1, mktime finds out itself whether summer time applies. Noon is far enough from
  // midnight that an hour's shift does not change the day.
  std::tm noon{};
  noon.tm_year = 2026 - 1900;
  noon.tm_mon = 5;
  noon.tm_mday = 15;
  noon.tm_hour = 12;
  noon.tm_isdst = -1;
  const std::int64_t now = std::mktime(&noon);
  const std::int64_t day = 24 * 3600;
  // Counted back from 15 June 2026, these are 11:00 the same day, 13 June, 6 May and 11 May 2025,
  // so each falls in a different group.
  EXPECT_EQ(date_groups::DateGroupOf(now - 3600, now), date_groups::kToday);
  EXPECT_EQ(date_groups::DateGroupOf(now - 2 * day, now), date_groups::kThisMonth);
  EXPECT_EQ(date_groups::DateGroupOf(now - 40 * day, now), date_groups::kThisYear);
  EXPECT_EQ(date_groups::DateGroupOf(now - 400 * day, now), date_groups::kOlder);
}

// The number goes between the full archive name and the new extension, and the first free one is
// taken: with the plain name and (1) present, the result is a.zip(2).uue. The cases with 8, 9 and
// 12 copies cross from one digit to two.
TEST(ZipRows, EncodedCopiesNeverReplaceAFile) {
  const struct {
    int present;  // "(1)" .. "(present)" exist besides the plain name
    bool plainExists;
    const char* expected;
  } cases[] = {
      {0, false, "/d/a.zip.uue"},   {0, true, "/d/a.zip(1).uue"},  {1, true, "/d/a.zip(2).uue"},
      {8, true, "/d/a.zip(9).uue"}, {9, true, "/d/a.zip(10).uue"}, {12, true, "/d/a.zip(13).uue"},
  };
  for (const auto& c : cases) {
    // The set plays the part of the folder and the lambda looks names up in it, so no file is made
    // on disk.
    std::set<std::string> files;
    if (c.plainExists) files.insert("/d/a.zip.uue");
    for (int i = 1; i <= c.present; ++i) files.insert("/d/a.zip(" + std::to_string(i) + ").uue");
    EXPECT_EQ(zip_rows::EncodedOutputPath("/d/a.zip", ".uue", [&](const std::string& p) { return files.count(p) > 0; }),
              c.expected)
        << c.present;
  }
}

// The notice option is the one to watch: a missing value counts as stored 1, which the frame holds
// as 0. Setting the flag to 1 must store 0, and loading that again must give 1.
TEST(BatchFrameRules, FirstStartDefaultsAndTheInvertedNotice) {
  registry::Store store(parvel_test::ScratchDir() + "/reg.reg");
  BatchFrameSettings settings;
  settings.Load(store);
  EXPECT_EQ(settings.guiLooks, kSkinOffice2003);
  EXPECT_EQ(settings.visioStyleBars, 0);
  EXPECT_EQ(settings.xpMode, 1);
  EXPECT_EQ(settings.columnXY, 100);
  EXPECT_EQ(settings.searchNoticeFlag, 0) << "stored 1 is held as 0";

  settings.searchNoticeFlag = 1;
  // 4132 lies in the gap between the skin ids 4131 and 4134. Save corrects it in what is written,
  // not in the settings object.
  settings.guiLooks = 4132;
  ASSERT_TRUE(settings.Save(store));
  registry::Value value;
  ASSERT_EQ(store.GetValue(kBatchSettingsKey, "bHiDeSeaRchPane", &value), registry::kOk);
  EXPECT_EQ(value.number, 0u);
  ASSERT_EQ(store.GetValue(kBatchSettingsKey, "GUILooks", &value), registry::kOk);
  EXPECT_EQ(value.number, 4136u) << "a value that is no skin goes back as Office 2003";
  // The run counter was loaded as 0 and nothing here changed it; the 1 comes from Save.
  ASSERT_EQ(store.GetValue(kBatchSettingsKey, "RuntimesSearchVenmoor", &value), registry::kOk);
  EXPECT_EQ(value.number, 1u);

  BatchFrameSettings again;
  again.Load(store);
  EXPECT_EQ(again.searchNoticeFlag, 1);
}

// A first start: every extract option has its default, whether the options come fresh or were
// changed before the load.
TEST(BatchFrameRules, FirstStartExtractOptionDefaults) {
  registry::Store store(parvel_test::ScratchDir() + "/empty.reg");
  // Lists the fields in one fixed order, so that both checks compare against the same vector.
  const auto values = [](const ExtractOptions& o) {
    return std::vector<int>(
        {o.overwriteDetails, o.unzipDetails, o.overwrite, o.recurse, o.recreateFolders, o.openFolder});
  };
  const std::vector<int> defaults = {0, 0, 0, 1, 1, 1};
  EXPECT_EQ(values(ExtractOptions{}), defaults);
  // None of the six numbers equals the default at its place, so an option that Load left alone
  // would show up.
  ExtractOptions changed{5, 6, 2, 0, 0, 0};
  changed.Load(store);
  EXPECT_EQ(values(changed), defaults);
}

// What the tool has always written, value by value, reads the same, and a save writes it back in the
// same order.
TEST(BatchFrameRules, SettingsReadAndWriteAsStoredBefore) {
  // This store stands for an existing user's settings. The key paths are spelled out here instead
  // of taken from the constants, so a changed constant fails the test rather than losing stored
  // settings.
  registry::Store store(parvel_test::ScratchDir() + "/old.reg");
  const std::string settings = "HKEY_CURRENT_USER\\Software\\Parvel\\Parvel Orlisks Ostrel\\Settings";
  const std::string bars = "HKEY_CURRENT_USER\\Software\\Parvel\\Parvel Orlisks Ostrel\\ParvelOstlOrlkComndBarSt";
  // Thirteen values, without "UnZIPOverWriteDetails": that option must load as its default 0, and
  // the save below then writes fourteen names. The numbers mostly differ from the defaults, so
  // that a value which was not read is noticed.
  const std::pair<const char*, std::uint32_t> old[] = {
      {"RuntimesSearchVenmoor", 1}, {"VisioStyleBars", 1}, {"bXPMode", 0},      {"bHiDeSeaRchPane", 0},
      {"ColumnXY_Y", 250},          {"GUILooks", 4140},    {"Overwrite", 3},    {"ExtractRcrs", 0},
      {"RecreateFldrs", 0},         {"OpenUnZipFldr", 0},  {"UnZIPDetails", 7}, {"FavoriteZIPSearch", 0},
      {"ZipSearchFilter", 2}};
  for (const auto& [name, number] : old) ASSERT_EQ(store.SetDword(settings, name, number), registry::kOk);
  ASSERT_EQ(store.SetDword(bars, "Toolbar", 0), registry::kOk);
  ASSERT_EQ(store.SetString(bars, "Keys", "812=Ctrl+E"), registry::kOk);

  BatchFrameSettings frame;
  frame.Load(store);
  // The fourth number is the notice flag: stored 0 is held as 1.
  EXPECT_EQ(std::vector<int>({frame.runtimes, frame.visioStyleBars, frame.xpMode, frame.searchNoticeFlag,
                              frame.columnXY, frame.guiLooks}),
            std::vector<int>({1, 1, 0, 1, 250, 4140}));
  ExtractOptions extract;
  extract.Load(store);
  EXPECT_EQ(std::vector<int>({extract.overwrite, extract.recurse, extract.recreateFolders, extract.openFolder,
                              extract.unzipDetails, extract.overwriteDetails}),
            std::vector<int>({3, 0, 0, 0, 7, 0}));
  SearchPaneSettings search;
  search.Load(store);
  EXPECT_EQ(std::make_pair(search.favourite, search.filter), std::make_pair(0, 2));
  BatchCommandBarState state;
  state.Load(store);
  EXPECT_FALSE(state.toolbarShown);
  EXPECT_EQ(state.keys, "812=Ctrl+E");

  // Saving into an empty store makes the order of names depend on the saves alone. && runs them
  // from left to right, so the frame's values come first, then the extract options, then the
  // search pane's.
  registry::Store fresh(parvel_test::ScratchDir() + "/new.reg");
  ASSERT_TRUE(frame.Save(fresh) && extract.Save(fresh) && search.Save(fresh) && state.Save(fresh));
  std::vector<std::string> names;
  ASSERT_EQ(fresh.ValueNames(settings, &names), registry::kOk);
  EXPECT_EQ(names, (std::vector<std::string>{"RuntimesSearchVenmoor", "VisioStyleBars", "bXPMode", "bHiDeSeaRchPane",
                                             "ColumnXY_Y", "GUILooks", "UnZIPOverWriteDetails", "UnZIPDetails",
                                             "Overwrite", "ExtractRcrs", "RecreateFldrs", "OpenUnZipFldr",
                                             "FavoriteZIPSearch", "ZipSearchFilter"}));
  // The type is compared too, since a number written back as text would no longer be read as a
  // DWORD. The notice option is inverted twice on the way and must come out as 0 again.
  for (const auto& [name, number] : old) {
    registry::Value value;
    ASSERT_EQ(fresh.GetValue(settings, name, &value), registry::kOk) << name;
    EXPECT_EQ(std::make_pair(value.type, value.number), std::make_pair(registry::kTypeDword, number)) << name;
  }
  registry::Value keys;
  ASSERT_EQ(fresh.GetValue(bars, "Keys", &keys), registry::kOk);
  EXPECT_EQ(keys.text, "812=Ctrl+E");
}

// 4144 stands among the skin commands but is no skin to apply, so it falls back like the ids in
// the gap.
TEST(BatchFrameRules, SkinsAndStatusComposition) {
  for (int id : {4131, 4134, 4136, 4143}) EXPECT_EQ(SkinToApply(id), id);
  for (int id : {0, 4132, 4133, 4144, 9999}) EXPECT_EQ(SkinToApply(id), kSkinOffice2003) << id;
  // An empty overall text still leaves its two blanks and the dash in place.
  EXPECT_EQ(ComposeStatusMessage("", "Testing a.txt"), "  - Testing a.txt");
  EXPECT_EQ(ComposeStatusMessage("Extracting", "a.txt"), " Extracting - a.txt");
}

// The number of questions is checked as well as the result: none may be asked for an archive
// without encrypted members or when a password is set, and an empty answer must lead to another
// question.
TEST(BatchFrameRules, SessionPasswordLoop) {
  const struct {
    const char* label;
    bool encrypted;
    std::string session;
    std::vector<PasswordAnswer> answers;
    int result;
    std::string expectedSession;
    std::size_t asked;
  } cases[] = {
      {"not encrypted", false, "", {}, 0, "", 0},
      {"password already set", true, "old", {}, 0, "old", 0},
      {"typed", true, "", {{true, "secret"}}, 0, "secret", 1},
      {"empty asks again", true, "", {{true, ""}, {true, ""}, {true, "pw"}}, 0, "pw", 3},
      {"cancelled", true, "", {{true, ""}, {false, ""}}, 1, "", 2},
  };
  for (const auto& c : cases) {
    std::string session = c.session;
    std::size_t asked = 0;
    // at() throws when the loop asks more often than the case has answers, so a loop that does not
    // stop fails instead of running on.
    const int result = EnsureSessionPasswordLoop(c.encrypted, session, [&] { return c.answers.at(asked++); });
    EXPECT_EQ(result, c.result) << c.label;
    EXPECT_EQ(session, c.expectedSession) << c.label;
    EXPECT_EQ(asked, c.asked) << c.label;
  }
}

// A write or delete refused by its folder names the folder and says it is read-only; other errors say nothing.
TEST(BatchFrameRules, ReadOnlyFolderNotes) {
  // The note is made from the path's text and the error number alone, so these folders need not
  // exist.
  const struct {
    const char* path;
    int error;
    std::string note;
  } cases[] = {
      {"/media/cd/a.zip", EROFS, "the folder /media/cd is read-only (a read-only file system)"},
      {"/srv/zips/a.zip.uue", EACCES, "the folder /srv/zips is read-only for you"},
      {"/a.zip", EPERM, "the folder / is read-only for you"},
      {"/srv/zips/a.zip", ENOENT, ""},
      {"/srv/zips/a.zip", ENOSPC, ""},
  };
  for (const auto& c : cases) EXPECT_EQ(ReadOnlyFolderNote(c.path, c.error), c.note) << c.path << " " << c.error;
  // The file itself is not there; only its folder is tested, and that one takes files.
  EXPECT_EQ(ReadOnlyFolderNoteOf(parvel_test::MakeDir("writable") + "/a.uue"), "");
}

// A made folder is returned with one closing slash, also when the location already ends in one. A
// backslash is an ordinary character in a name here, while a slash, ".." and an empty name are
// refused.
TEST(NewFolderRules, ResultPathsAndRefusals) {
  const std::string root = parvel_test::MakeDir("nf");
  const struct {
    std::string location, name;
    new_folder::Outcome outcome;
    std::string result;
  } cases[] = {
      {root, "reports", new_folder::kMade, root + "/reports/"},
      {root + "/", "a\\b", new_folder::kMade, root + "/a\\b/"},
      {"", "x", new_folder::kNoLocation, ""},
      {root, "", new_folder::kBadName, ""},
      {root, "..", new_folder::kBadName, ""},
      {root, "a/b", new_folder::kBadName, ""},
      {root, "/etc", new_folder::kBadName, ""},
  };
  // A refusal must leave the result empty, and a success must be there on disk under the very path
  // returned.
  for (const auto& c : cases) {
    std::string result;
    EXPECT_EQ(new_folder::MakeFolder(c.location, c.name, true, &result), c.outcome) << c.name;
    EXPECT_EQ(result, c.result) << c.name;
    if (c.outcome == new_folder::kMade) {
      struct stat status {};
      EXPECT_EQ(::stat(result.c_str(), &status), 0) << c.name;
    }
  }
  // A folder that cannot be made is reported, not passed off as made.
  parvel_test::WriteFile(root + "/file", "x");
  std::string result;
  // The location is a plain file, so the name passes the checks and the system itself refuses the
  // folder.
  EXPECT_EQ(new_folder::MakeFolder(root + "/file", "sub", true, &result), new_folder::kNotCreated);
}

}  // namespace
