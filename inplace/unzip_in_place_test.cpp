/*
 * Checks which services an extraction run calls, what it returns and what it leaves on disk, and
 * how the options are stored. Most tests hand RunUnZip a fake that answers from preset fields and
 * notes calls as lines of text, so one comparison of lists covers the calls, their arguments and
 * their order. Local subclasses of the fake put files on disk, disturb the archive while the
 * question is being answered, or extract with the real kit. The option tests also go to the
 * registry store directly, so a wrong section or value name shows even where Load and Save agree
 * with each other.
 */
#include "inplace/unzip_in_place.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <tuple>

#include "common/settings/program_keys.h"
#include "common/zip/zip_command_runner.h"
#include "inplace/zip_in_place.h"
#include "platform/registry/registry_store.h"
#include "testing/test_env.h"

namespace {

// The tool's settings as the store holds them, read and written apart from the options.
std::string SettingsKey(const char* section) {
  // The unzip and the zip sections both lie below this one Settings key, so deleting it, as a test
  // below does, resets both option sets together.
  return registry::UserKeyPath(kInPlaceProgramKey) + "\\Settings\\" + section;
}
int Stored(const char* section, const char* name) {
  registry::Value value;
  // A missing value and one of another type both give -1, which cannot be taken for a flag of 0 or
  // 1.
  if (registry::Store().GetValue(SettingsKey(section), name, &value) != registry::kOk ||
      value.type != registry::kTypeDword)
    return -1;
  return static_cast<int>(value.number);
}
bool SetStored(const char* section, const char* name, std::uint32_t number) {
  return registry::Store().SetDword(SettingsKey(section), name, number) == registry::kOk;
}

TEST(UnZipInPlaceTest, DirectDestinations) {
  // Action 1 takes the archive's own folder, action 2 a folder beside it with the archive's name
  // less its extension. Action 3 gives an empty destination, which RunUnZip refuses.
  EXPECT_EQ(DirectUnZipDestination("/data/a.zip", 1), "/data/");
  EXPECT_EQ(DirectUnZipDestination("/data/My Pictures.ZIP", 2), "/data/My Pictures/");
  EXPECT_EQ(DirectUnZipDestination("/data/a.zip", 3), "");
  // The flag becomes the kit's mode: 3 when set, 0 when clear. This mode, not the flag, is the
  // second number in the extract lines below.
  EXPECT_EQ(UnZipOverwriteMode(1), 3);
  EXPECT_EQ(UnZipOverwriteMode(0), 0);
}

TEST(UnZipInPlaceTest, OptionsLiveInTheirSection) {
  UnZipInPlaceOptions options = UnZipInPlaceOptions::Load();
  // Holds only while the store has nothing in this section: these are the defaults.
  EXPECT_EQ(options.recreateFlag, 1);
  EXPECT_EQ(options.deleteFlag + options.overwriteFlag, 0);
  // The order is delete, overwrite, recreate, as in the other braced sets. {1, 1, 0} turns each
  // default round, so values that merely stayed at their defaults would show.
  options = {1, 1, 0};
  options.Save();
  EXPECT_EQ(Stored("QuorlixOstrelUnZipInPlace", "DeleteOriginalZIP"), 1);
  EXPECT_EQ(Stored("QuorlixOstrelUnZipInPlace", "OverwriteExistingFiles"), 1);
  EXPECT_EQ(Stored("QuorlixOstrelUnZipInPlace", "RecreateOriginalFolders"), 0);
}

// Both option sets read what the tool has always written, value by value, in its own sections.
TEST(UnZipInPlaceTest, OptionsReadTheValuesStoredBefore) {
  ASSERT_TRUE(SetStored("QuorlixOstrelUnZipInPlace", "DeleteOriginalZIP", 1));
  ASSERT_TRUE(SetStored("QuorlixOstrelUnZipInPlace", "OverwriteExistingFiles", 1));
  ASSERT_TRUE(SetStored("QuorlixOstrelUnZipInPlace", "RecreateOriginalFolders", 0));
  ASSERT_TRUE(SetStored("TavrinOptions", "RecursiveThruFolders", 1));
  ASSERT_TRUE(SetStored("TavrinOptions", "DeleteOriginalFiles", 1));
  const UnZipInPlaceOptions unzip = UnZipInPlaceOptions::Load();
  EXPECT_EQ(std::tie(unzip.deleteFlag, unzip.overwriteFlag, unzip.recreateFlag), std::make_tuple(1, 1, 0));
  ZipInPlaceOptions zip = ZipInPlaceOptions::Load();
  EXPECT_EQ(std::tie(zip.recursiveFlag, zip.deleteFlag), std::make_tuple(1, 1));

  // Recursive comes first, then delete. Both differ from the defaults 1 and 0, so the last check
  // cannot pass on values left from this Save.
  zip = {0, 1};
  zip.Save();
  EXPECT_EQ(Stored("TavrinOptions", "RecursiveThruFolders"), 0);
  EXPECT_EQ(Stored("TavrinOptions", "DeleteOriginalFiles"), 1);
  ASSERT_EQ(registry::Store().DeleteKey(registry::UserKeyPath(kInPlaceProgramKey) + "\\Settings", true), registry::kOk);
  // A selected folder goes whole unless the user has said otherwise.
  zip = ZipInPlaceOptions::Load();
  EXPECT_EQ(std::tie(zip.recursiveFlag, zip.deleteFlag), std::make_tuple(1, 0));
}

// Stands in for the dialog: the fields below preset the answers, and steps collects the calls in
// order. EncryptedMembers and CheckMembersOnDisk leave no line, so the lists say nothing about
// when or how often they are called.
struct RecordingServices : IUnZipServices {
  int Extract(const std::string& archive, const std::string& destination, const std::string& fileSpec,
              const std::string& password, int recreate, int overwrite) override {
    // The two numbers are recreate and overwrite. The specification and the password appear only
    // when they are not "*.*" and empty, as in "extract /p/a.zip /px/ 1 0 password=wrong".
    steps.push_back("extract " + archive + " " + destination + " " + std::to_string(recreate) + " " +
                    std::to_string(overwrite) + (fileSpec == "*.*" ? "" : " spec=" + fileSpec) +
                    (password.empty() ? "" : " password=" + password));
    // Each extraction takes the next result; once none is left it succeeds with 0.
    const int result = results.empty() ? 0 : results.front();
    if (!results.empty()) results.erase(results.begin());
    return result;
  }
  std::vector<std::string> EncryptedMembers(const std::string&, std::size_t* count) override {
    *count = memberCount;
    return encrypted;
  }
  bool AskPassword(std::string* password) override {
    steps.push_back("password?");
    // Running out of passwords plays the user's Cancel, so a test sets the number of rounds by how
    // many it supplies.
    if (passwords.empty()) return false;
    *password = passwords.front();
    passwords.erase(passwords.begin());
    return true;
  }
  void ShowError(const std::string& details) override { steps.push_back("error " + details); }
  MembersOnDiskCheck CheckMembersOnDisk(const std::string&, const std::string&, bool, const std::string&) override {
    return onDisk;
  }
  bool ConfirmDeleteArchive(const std::string& archive) override {
    // Whether the archive exists is noted at the moment of the question: exists=1 proves that
    // nothing was deleted before the answer.
    steps.push_back("ask " + archive + " exists=" + std::to_string(std::filesystem::exists(archive)));
    return yes;
  }
  void ShowArchiveKept(const std::string& text) override { steps.push_back("kept " + text); }
  void ShowLinksNotMade(const std::string& text) override { steps.push_back("links " + text); }
  void OpenFolder(const std::string& folder) override { steps.push_back("open " + folder); }
  std::vector<int> results;
  std::vector<std::string> encrypted;
  std::size_t memberCount = 0;
  std::vector<std::string> passwords;
  bool yes = true;
  // By default all members count as being on disk, so this check does not hold a deletion back in
  // tests about something else.
  MembersOnDiskCheck onDisk{MembersOnDisk::kAll, {}};
  std::vector<std::string> steps;
};

TEST(UnZipInPlaceTest, TheRunDeletesOnlyAfterSuccessAndAYes) {
  const std::string archive = parvel_test::MakeDir("d") + "/a.zip";
  const std::string x = parvel_test::MakeDir("x") + "/";
  const struct {
    int result;
    bool yes;
    // {1, 1, 1} gives "1 3" in the extract line and leads to the question; {0, 0, 1} gives "1 0"
    // and goes from the extraction straight to opening the folder.
    UnZipInPlaceOptions options;
    std::vector<std::string> steps;
    bool archiveStays;
  } cases[] = {
      {0,
       true,
       {1, 1, 1},
       {"extract " + archive + " " + x + " 1 3", "ask " + archive + " exists=1", "open " + x},
       false},
      {0,
       false,
       {1, 0, 0},
       {"extract " + archive + " " + x + " 0 0", "ask " + archive + " exists=1", "open " + x},
       true},
      {0, true, {0, 0, 1}, {"extract " + archive + " " + x + " 1 0", "open " + x}, true},
      {39, true, {1, 0, 1}, {"extract " + archive + " " + x + " 1 0", "error Bad CRC"}, true},
  };
  for (const auto& c : cases) {
    // Written anew for each case, because the first one deletes it.
    parvel_test::WriteFile(archive, "PK");
    RecordingServices services;
    services.results = {c.result};
    services.yes = c.yes;
    // The kit's code comes back unchanged. With 39 the steps end at the error: no question is
    // asked and no folder opened.
    EXPECT_EQ(RunUnZip(archive, x, c.options, services), c.result);
    EXPECT_EQ(services.steps, c.steps);
    EXPECT_EQ(std::filesystem::exists(archive), c.archiveStays);
  }
}

// Every member is out, but the system keeps the archive asked to go: the user is told why, and the run
// is no success. One gone already when it is deleted is as good as deleted.
TEST(UnZipInPlaceTest, AnArchiveTheSystemKeepsIsToldWithItsReason) {
  const std::string d = parvel_test::MakeDir("undeletable");
  const std::string x = parvel_test::MakeDir("undeletable-out") + "/";
  const std::string archive = d + "/a.zip";
  const struct {
    const char* what;
    bool readOnlyFolder;
    // Called once the Yes is noted but before the run deletes, so the archive changes in just that
    // gap.
    void (*atYes)(const std::string& archive);
    const char* reason;  // null: deleted
  } cases[] = {
      {"a read-only folder", true, nullptr, "Permission denied"},
      {"a folder took its name", false,
       [](const std::string& a) {
         std::filesystem::remove(a);
         std::filesystem::create_directory(a);
       },
       "Is a directory"},
      {"gone already", false, [](const std::string& a) { std::filesystem::remove(a); }, nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Permission bits do not stop root, so the deletion this case expects to fail would succeed.
    if (c.readOnlyFolder && ::geteuid() == 0) {
      std::printf("root deletes from a read-only folder: %s not tried\n", c.what);
      continue;
    }
    // An earlier case leaves a folder under the archive's name, and a file cannot be written over
    // it.
    std::filesystem::remove_all(archive);
    parvel_test::WriteFile(archive, "PK");
    struct Racing : RecordingServices {
      bool ConfirmDeleteArchive(const std::string& a) override {
        const bool yes = RecordingServices::ConfirmDeleteArchive(a);
        // The base class has already noted exists=1 here; the other way round, the line would
        // describe the disturbed state.
        if (atYes) atYes(a);
        return yes;
      }
      void (*atYes)(const std::string&) = nullptr;
    } services;
    services.atYes = c.atYes;
    // Deleting a name needs write permission on its folder, not on the file. The mode is restored
    // right after the run, or the next case could not replace the archive.
    if (c.readOnlyFolder) ::chmod(d.c_str(), 0555);
    const int result = RunUnZip(archive, x, {1, 0, 1}, services);
    ::chmod(d.c_str(), 0755);
    std::vector<std::string> steps = {"extract " + archive + " " + x + " 1 0", "ask " + archive + " exists=1"};
    if (c.reason) steps.push_back("kept The ZIP file '" + archive + "' was not deleted: " + c.reason + ".");
    // The members are out in all three cases, so the folder opens even when the archive could not
    // be deleted.
    steps.push_back("open " + x);
    EXPECT_EQ(services.steps, steps);
    EXPECT_EQ(result, c.reason ? kArchiveNotDeleted : 0);
    // In the second case what exists is the folder that took the name, which the run must leave
    // alone too.
    EXPECT_EQ(std::filesystem::exists(archive), c.reason != nullptr);
  }
}

// The kit counts a No to its overwrite question as success; the archive goes only when what stands in
// the destination is every member's bytes, whatever the answers were.
TEST(UnZipInPlaceTest, TheArchiveGoesOnlyWhenEveryMemberIsOnDisk) {
  PARVEL_REQUIRE_TOOL("zip");
  const std::string d = parvel_test::MakeDir("declined");
  parvel_test::WriteFile(d + "/in/a.txt", "the archive's a.txt");
  parvel_test::WriteFile(d + "/in/sub/b.txt", "b");
  const std::string stored = d + "/stored.zip";
  ASSERT_EQ(parvel_test::RunTool({"zip", "-q", "-r", stored, "a.txt", "sub"}, nullptr, d + "/in"), 0);
  // Static, because neither a member of a local class nor a lambda without captures can use an
  // ordinary local variable of the test.
  static std::int32_t overwriteAnswer;
  // Extracts and compares for real, while questions and messages are still recorded. Its Extract
  // notes no line, so the expected steps begin after the extraction.
  struct RealKit : RecordingServices {
    int Extract(const std::string& archive, const std::string& destination, const std::string& spec,
                const std::string& password, int recreate, int overwrite) override {
      const auto answer = [](std::uint32_t code, const char*, std::int32_t, void*, void*, std::int32_t, std::int32_t,
                             std::string*, std::string*, std::int32_t* answered) -> std::int32_t {
        // Only the rename question gets an answer; for other codes the kit's value stays as it
        // was.
        if (code == OperationCode::RenameQuestion) *answered = overwriteAnswer;
        return 0;
      };
      return CZipCommandRunner::ExtractFromZip(nullptr, nullptr, archive.c_str(), spec.c_str(), destination.c_str(),
                                               nullptr, password.empty() ? nullptr : password.c_str(), 1, 0, recreate,
                                               overwrite, answer);
    }
    MembersOnDiskCheck CheckMembersOnDisk(const std::string& archive, const std::string& destination, bool recreate,
                                          const std::string& password) override {
      // The "::" picks the free function; without it the member would call itself without end.
      return ::CheckMembersOnDisk(archive, destination, recreate, password);
    }
  };
  const std::string kept = "kept The ZIP file '" + d +
                           "/a.zip' was not deleted: its member 'a.txt' was not "
                           "extracted (the file in its place holds other bytes), so the ZIP file holds its only copy.";
  const struct {
    const char* existing;  // the person's a.txt, if any
    std::int32_t answer;
    int recreate;
    bool stays;
    const char* aTxt;  // what a.txt holds afterwards
  } cases[] = {
      {"my own a.txt", OperationAnswer::No, 1, true, "my own a.txt"},
      {"my own a.txt", OperationAnswer::Keep, 0, true, "my own a.txt"},
      {"my own a.txt", OperationAnswer::Yes, 1, false, "the archive's a.txt"},
      {"the archive's a.txt", OperationAnswer::No, 1, false, "the archive's a.txt"},  // the same bytes are there
      {nullptr, OperationAnswer::No, 0, false, "the archive's a.txt"},
  };
  for (const auto& c : cases) {
    const std::string out = d + "/out/";
    std::filesystem::remove_all(out);
    // Each case works on a copy, since some delete it; the stored archive stays as the source.
    std::filesystem::copy_file(stored, d + "/a.zip", std::filesystem::copy_options::overwrite_existing);
    if (c.existing) parvel_test::WriteFile(out + "a.txt", c.existing);
    overwriteAnswer = c.answer;
    RealKit services;
    const std::string label = std::string(c.existing ? c.existing : "-") + " " + std::to_string(c.answer);
    // The result is 0 even where the archive stays: a declined overwrite is no failure, unlike a
    // deletion the system refuses, which gives kArchiveNotDeleted.
    EXPECT_EQ(RunUnZip(d + "/a.zip", out, {1, 0, c.recreate}, services), 0) << label;
    EXPECT_EQ(std::filesystem::exists(d + "/a.zip"), c.stays) << label;
    EXPECT_EQ(parvel_test::ReadFile(out + "a.txt"), c.aTxt) << label;
    // Without recreated folders "sub/b.txt" lands as "b.txt" directly in the destination.
    EXPECT_EQ(parvel_test::ReadFile(out + (c.recreate ? "sub/b.txt" : "b.txt")), "b") << label;
    // The kept message takes the place of the question: the user is not asked about an archive
    // that still holds an only copy.
    const std::vector<std::string> steps =
        c.stays ? std::vector<std::string>{kept, "open " + out}
                : std::vector<std::string>{"ask " + d + "/a.zip exists=1", "open " + out};
    EXPECT_EQ(services.steps, steps) << label;
  }
}

TEST(UnZipInPlaceTest, AWrongPasswordIsAskedForAgainUntilTheUserCancels) {
  const std::string archive = parvel_test::MakeDir("p") + "/a.zip";
  const std::string x = parvel_test::MakeDir("px") + "/";
  parvel_test::WriteFile(archive, "PK");
  const std::string extract = "extract " + archive + " " + x + " 1 0";
  RecordingServices services;
  // The quotes in the second name check the specification's quoting: each one is doubled inside
  // the quoted item.
  services.encrypted = {"one.txt", "say \"hi\".txt"};
  // Three members with two encrypted leave one plain, which is what narrows the second round.
  services.memberCount = 3;
  services.passwords = {"wrong", "right"};
  services.results = {44, 0};
  EXPECT_EQ(RunUnZip(archive, x, {}, services), 0);
  // The plain member is out after the first round: the second one takes the encrypted ones alone.
  EXPECT_EQ(services.steps,
            (std::vector<std::string>{"password?", extract + " password=wrong", "error Bad or missing decryption code",
                                      "password?", extract + " spec=\"one.txt\" \"say \"\"hi\"\".txt\" password=right",
                                      "open " + x}));

  // All members encrypted: every round takes them all; Cancel stops the run.
  services.steps.clear();
  // The list still holds two encrypted names, so a count of 2 leaves no plain member.
  services.memberCount = 2;
  // With a single password, the second prompt finds none and counts as Cancel, so the run returns
  // 40.
  services.passwords = {"wrong"};
  services.results = {44};
  EXPECT_EQ(RunUnZip(archive, x, {}, services), 40);
  EXPECT_EQ(services.steps, (std::vector<std::string>{"password?", extract + " password=wrong",
                                                      "error Bad or missing decryption code", "password?"}))
      << "the user's cancel is no error";
}

// A run that gave nothing leaves nothing: the folder it made goes again; the user's cancel, at the
// password prompt or at a question of the kit's (its "cancelled"), shows no error.
TEST(UnZipInPlaceTest, ARunThatGaveNothingTakesBackTheFolderItMade) {
  const std::string d = parvel_test::MakeDir("made");
  parvel_test::WriteFile(d + "/a.zip", "PK");
  parvel_test::WriteFile(d + "/mine/keep.txt", "x");
  std::filesystem::create_directories(d + "/empty");
  const struct {
    std::string destination;
    int result;
    bool fill;  // the run wrote a file before it failed
    bool stays;
    bool error;
  } cases[] = {
      {d + "/a/", 40, false, false, false},
      {d + "/a/", 44, false, false, true},
      {d + "/a/", 39, true, true, true},
      {d + "/empty/", 40, false, true, false},
      {d + "/mine/", 3, false, true, true},
      {d + "/a/new/", 40, false, false, false},  // its missing parent goes with it
  };
  for (const auto& c : cases) {
    struct Filling : RecordingServices {
      int Extract(const std::string& archive, const std::string& destination, const std::string& spec,
                  const std::string& password, int recreate, int overwrite) override {
        // Folders appear even when no file does, so taking back "/a/" means removing the nested
        // empty "docs/deep" as well.
        std::filesystem::create_directories(destination + "docs/deep");
        if (fill) parvel_test::WriteFile(destination + "part.txt", "p");
        return RecordingServices::Extract(archive, destination, spec, password, recreate, overwrite);
      }
      bool fill = false;
    } services;
    services.fill = c.fill;
    services.results = {c.result};
    EXPECT_EQ(RunUnZip(d + "/a.zip", c.destination, {}, services), c.result);
    // "/empty/" has no file either but stays, because it was there before the run.
    EXPECT_EQ(std::filesystem::exists(c.destination), c.stays) << c.destination << " " << c.result;
    if (!c.stays) {
      EXPECT_FALSE(std::filesystem::exists(d + "/a")) << c.destination;
    }
    // A file came: the archive's own empty folders stay with it.
    if (c.fill) {
      EXPECT_TRUE(std::filesystem::is_directory(c.destination + "docs/deep")) << c.destination;
    }
    // Two steps are the extraction and its error; one is the extraction alone, as after the cancel
    // code 40.
    EXPECT_EQ(services.steps.size(), c.error ? 2u : 1u) << c.destination << " " << c.result;
    // The case with a file leaves "/a" behind; as an existing parent it would spoil the "/a/new/"
    // case, which expects "/a" to go.
    std::filesystem::remove_all(d + "/a");
  }
  EXPECT_TRUE(std::filesystem::exists(d + "/mine/keep.txt"));
}

TEST(UnZipInPlaceTest, FailuresNameTheirCause) {
  const std::string d = parvel_test::MakeDir("causes");
  // Serves both as an archive that is no ZIP and as a plain file in the way of "/file/out/", where
  // no folder can be made.
  parvel_test::WriteFile(d + "/file", "x");
  const struct {
    std::string archive;
    std::string destination;
    int result;
    std::string details;
  } cases[] = {
      {d + "/missing.zip", d + "/", 9, "File not found\n" + d + "/missing.zip: No such file or directory"},
      {d + "/file", d + "/", 3, "Zip file structure invalid"},
      {d + "/file", d + "/file/out/", 28,
       "Output file cannot be created. Please check if the destionation is ReadOnly\n" + d + "/file: Not a directory"},
  };
  for (const auto& c : cases) {
    RecordingServices services;
    services.results = {c.result};
    EXPECT_EQ(RunUnZip(c.archive, c.destination, {}, services), c.result);
    // Stops the test here, since the next line reads the second step.
    ASSERT_EQ(services.steps.size(), 2u);
    EXPECT_EQ(services.steps[1], "error " + c.details);
  }
}

TEST(UnZipInPlaceTest, NoDestinationExtractsNothing) {
  RecordingServices services;
  EXPECT_EQ(RunUnZip("/d/a.zip", DirectUnZipDestination("/d/a.zip", 3), {}, services), -1);
  // The bare "error " is ShowError with empty details; no extract line comes before it.
  EXPECT_EQ(services.steps, (std::vector<std::string>{"error "}));
}

}  // namespace
