#include "inplace/in_place_command_line.h"

#include <gtest/gtest.h>

namespace {

TEST(InPlaceCommandLineTest, ThePathAndDigitChooseTheDialog) {
  using S = InPlaceStart;
  const struct {
    std::vector<std::string> arguments;
    InPlaceStart expected;
  } cases[] = {
      {{"/data/a.zip", "0"}, {S::kUnZip, "/data/a.zip", 0, false, "", "", "", {"/data/a.zip"}}},
      {{"/Data/Backup.ZIP", "1"}, {S::kUnZip, "/Data/Backup.ZIP", 1, false, "", "", "", {"/Data/Backup.ZIP"}}},
      {{"\"/data/a.zip\""}, {S::kUnZip, "/data/a.zip", 0, false, "", "", "", {"/data/a.zip"}}},
      // Several ZIPs are extracted one after another; anything else among them is no such command.
      {{"/d/a.zip", "\"/d/B.ZIP\"", "/d/c.zip", "2"},
       {S::kUnZip, "/d/a.zip", 2, false, "", "", "", {"/d/a.zip", "/d/B.ZIP", "/d/c.zip"}}},
      {{"/d/a.zip", "/d/b.txt", "2"}, {S::kUnZip, "/d/a.zip", 0, false, "", "", "", {"/d/a.zip"}}},
      {{"/Data/Report.TXT", "2"}, {S::kZip, "/Data/Report.TXT", 2, false, "/Data/Report.zip", "", "", {}}},
      {{"/data/sub", "0"}, {S::kZip, "/data/sub", 0, false, "/data/sub.zip", "", "", {}}},
      {{"/data/sub/", "\"0\""}, {S::kZip, "/data/sub/", 0, false, "/data/sub.zip", "", "", {}}},
      // An unzip command never zips, and ".zipx" is not ".zip".
      {{"/data/backup.zip.d", "1"}, {S::kZip, "/data/backup.zip.d", 1, false, "/data/backup.zip.zip", "", "", {}}},
      {{"/data/a.zipx", "0"}, {S::kZip, "/data/a.zipx", 0, false, "/data/a.zip", "", "", {}}},
      {{"/run/user/1/parvel-lists/x1Yz9Q_parvel_inplace_list.ctx", "0"},
       {S::kZip, "/run/user/1/parvel-lists/x1Yz9Q_parvel_inplace_list.ctx", 0, true, "NewZip.zip", "", "", {}}},
      // A file of the user's named like a list is zipped, never read as one (nor removed).
      {{"/data/x_parvel_inplace_list.ctx", "0"},
       {S::kZip, "/data/x_parvel_inplace_list.ctx", 0, false, "/data/x_parvel_inplace_list.zip", "", "", {}}},
      {{"/data/a.zip", "x"}, {S::kUnZip, "/data/a.zip", 0, false, "", "", "", {"/data/a.zip"}}},
      // The archive's name comes from the path's clean form, never from dots alone.
      {{"/data/sub/..", "2"}, {S::kZip, "/data/sub/..", 2, false, "/data.zip", "", "", {}}},
      {{}, {S::kZip, "", 0, false, "NewZIP.zip", "", "", {}}},
      {{"--message", "Caption", "/d/a\nis not a ZIP"},
       {S::kMessage, "", 0, false, "", "Caption", "/d/a\nis not a ZIP", {}}},
  };
  for (const auto& c : cases) {
    const InPlaceStart start = ParseInPlaceCommandLine(c.arguments, "/run/user/1/parvel-lists");
    EXPECT_EQ(start, c.expected) << (c.arguments.empty() ? "(none)" : c.arguments[0]);
  }
}

}  // namespace
