#include "inplace/unzip_in_place.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "platform/ui/settings_store.h"
#include "testing/test_env.h"

namespace {

TEST(UnZipInPlaceTest, DirectDestinations) {
  EXPECT_EQ(DirectUnZipDestination("/data/a.zip", 1), "/data/");
  EXPECT_EQ(DirectUnZipDestination("/data/My Pictures.ZIP", 2), "/data/My Pictures/");
  EXPECT_EQ(DirectUnZipDestination("/data/a.zip", 3), "");
  EXPECT_EQ(UnZipOverwriteMode(1), 3);
  EXPECT_EQ(UnZipOverwriteMode(0), 0);
}

TEST(UnZipInPlaceTest, OptionsLiveInTheirSection) {
  parvel_ui::SetProgramKey("Software\\Parvel\\Parvel Ostrel InPlaceApp\\ParvelInPlace");
  UnZipInPlaceOptions options = UnZipInPlaceOptions::Load();
  EXPECT_EQ(options.recreateFlag, 1);
  EXPECT_EQ(options.deleteFlag + options.overwriteFlag, 0);
  options = {1, 1, 0};
  options.Save();
  EXPECT_EQ(parvel_ui::GetProfileInt("Settings\\QuorlixOstrelUnZipInPlace", "DeleteOriginalZIP", -1), 1);
  EXPECT_EQ(parvel_ui::GetProfileInt("Settings\\QuorlixOstrelUnZipInPlace", "OverwriteExistingFiles", -1), 1);
  EXPECT_EQ(parvel_ui::GetProfileInt("Settings\\QuorlixOstrelUnZipInPlace", "RecreateOriginalFolders", -1), 0);
}

struct RecordingServices : IUnZipServices {
  int Extract(const std::string& archive, const std::string& destination, const std::string& password, int recreate,
              int overwrite) override {
    steps.push_back("extract " + archive + " " + destination + " " + std::to_string(recreate) + " " +
                    std::to_string(overwrite) + (password.empty() ? "" : " password=" + password));
    return result;
  }
  bool HasEncryptedMembers(const std::string&) override { return encrypted; }
  bool AskPassword(std::string* password) override {
    steps.push_back("password?");
    *password = "typed";
    return typesPassword;
  }
  bool encrypted = false;
  bool typesPassword = true;
  void ShowError() override { steps.push_back("error"); }
  bool ConfirmDeleteArchive(const std::string& archive) override {
    steps.push_back("ask " + archive + " exists=" + std::to_string(std::filesystem::exists(archive)));
    return yes;
  }
  void OpenFolder(const std::string& folder) override { steps.push_back("open " + folder); }
  int result = 0;
  bool yes = true;
  std::vector<std::string> steps;
};

TEST(UnZipInPlaceTest, TheRunDeletesOnlyAfterSuccessAndAYes) {
  const std::string archive = parvel_test::MakeDir("d") + "/a.zip";
  const struct {
    int result;
    bool yes;
    UnZipInPlaceOptions options;
    std::vector<std::string> steps;
    bool archiveStays;
  } cases[] = {
      {0, true, {1, 1, 1}, {"extract " + archive + " /x/ 1 3", "ask " + archive + " exists=1", "open /x/"}, false},
      {0, false, {1, 0, 0}, {"extract " + archive + " /x/ 0 0", "ask " + archive + " exists=1", "open /x/"}, true},
      {0, true, {0, 0, 1}, {"extract " + archive + " /x/ 1 0", "open /x/"}, true},
      {11, true, {1, 0, 1}, {"extract " + archive + " /x/ 1 0", "error"}, true},
  };
  for (const auto& c : cases) {
    parvel_test::WriteFile(archive, "PK");
    RecordingServices services;
    services.result = c.result;
    services.yes = c.yes;
    EXPECT_EQ(RunUnZip(archive, "/x/", c.options, services), c.result);
    EXPECT_EQ(services.steps, c.steps);
    EXPECT_EQ(std::filesystem::exists(archive), c.archiveStays);
  }
}

TEST(UnZipInPlaceTest, EncryptedMembersAskForThePasswordFirst) {
  RecordingServices services;
  services.encrypted = true;
  EXPECT_EQ(RunUnZip("/d/a.zip", "/x/", {}, services), 0);
  EXPECT_EQ(services.steps, (std::vector<std::string>{"password?", "extract /d/a.zip /x/ 1 0 password=typed", "open /x/"}));
  services.steps.clear();
  services.typesPassword = false;
  EXPECT_EQ(RunUnZip("/d/a.zip", "/x/", {}, services), -1);
  EXPECT_EQ(services.steps, (std::vector<std::string>{"password?", "error"}));
}

TEST(UnZipInPlaceTest, NoDestinationExtractsNothing) {
  RecordingServices services;
  EXPECT_EQ(RunUnZip("/d/a.zip", DirectUnZipDestination("/d/a.zip", 3), {}, services), -1);
  EXPECT_EQ(services.steps, (std::vector<std::string>{"error"}));
}

}  // namespace
