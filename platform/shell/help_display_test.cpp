/*
 * Checks the help display end to end on a help file compiled during the test, so the chmcmd tool
 * must be present for the first test. Addresses are turned back into paths to read the unpacked
 * pages from disk, and a recording launcher shows what would have been opened. The second test
 * covers files that cannot be opened as help.
 */
#include "platform/shell/help_display.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include "platform/shell/testing/recording_launcher.h"
#include "testing/test_env.h"

namespace {

using namespace shell;

// A small help file compiled by chmcmd.
std::string HelpFile() {
  const std::string dir = parvel_test::MakeDir("help");
  parvel_test::MakeDir("help/topics");
  parvel_test::WriteFile(dir + "/start.html", "<html><body>Start page</body></html>\n");
  // The blank in this name makes the address need escaping, and the subfolder has to be recreated
  // when unpacking.
  parvel_test::WriteFile(dir + "/topics/add files.html", "<html><body>Adding</body></html>\n");
  parvel_test::WriteFile(dir + "/help.hhp",
                         "[OPTIONS]\nCompiled file=help.chm\nDefault topic=start.html\nTitle=Help\n\n"
                         "[FILES]\nstart.html\ntopics/add files.html\n");
  std::string output;
  EXPECT_EQ(parvel_test::RunTool({"chmcmd", "help.hhp"}, &output, dir), 0) << output;
  return dir + "/help.chm";
}

std::string PathOf(const std::string& url) {
  std::string path = url.substr(7, url.find('#') == std::string::npos ? std::string::npos : url.find('#') - 7);
  for (std::size_t at; (at = path.find("%20")) != std::string::npos;) path.replace(at, 3, " ");
  return path;
}

TEST(HelpDisplay, TopicsAreUnpackedIntoAPrivateFolderAndOpened) {
  PARVEL_REQUIRE_TOOL("chmcmd");
  const std::string help = HelpFile();
  const std::string url = HelpTopicUrl(help, "topics/add files.html#step2");
  ASSERT_EQ(url.rfind("file://", 0), 0u) << url;
  EXPECT_EQ(url.substr(url.size() - 6), "#step2");
  EXPECT_NE(url.find("add%20files.html"), std::string::npos) << url;
  EXPECT_EQ(parvel_test::ReadFile(PathOf(url)), "<html><body>Adding</body></html>\n");
  // Cutting before "/topics/" leaves the temporary folder itself, whose mode and reuse are checked
  // next.
  const std::string folder = PathOf(url).substr(0, PathOf(url).find("/topics/"));
  struct stat info {};
  ASSERT_EQ(stat(folder.c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0700u);

  // No topic, or one the file lacks: the file's default topic, from the same folder.
  for (const char* topic : {"", "missing.html", "../../etc/passwd"}) {
    const std::string other = HelpTopicUrl(help, topic);
    EXPECT_EQ(PathOf(other), folder + "/start.html") << topic;
  }
  RecordingLauncher recorder;
  EXPECT_EQ(ShowHelpTopic(help, "/start.html"), kLaunched);
  ASSERT_EQ(recorder.started.size(), 1u);
  // The leading slash of the topic is dropped before the lookup, so the address holds a single
  // slash after the folder.
  EXPECT_EQ(recorder.started[0], (std::vector<std::string>{"xdg-open", "file://" + folder + "/start.html"}));
}

TEST(HelpDisplay, UnreadableHelpFilesOpenNothing) {
  RecordingLauncher recorder;
  const std::string dir = parvel_test::MakeDir("nohelp");
  // This file exists but is no CHM container, while missing.chm below does not exist; both must
  // fail.
  parvel_test::WriteFile(dir + "/fake.chm", "not a help file");
  EXPECT_EQ(HelpTopicUrl(dir + "/fake.chm", "a.html"), "");
  EXPECT_EQ(ShowHelpTopic(dir + "/missing.chm", "a.html"), kFileNotFound);
  EXPECT_TRUE(recorder.started.empty());
}

}  // namespace
