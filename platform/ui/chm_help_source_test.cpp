/*
 * Checks address parsing and URL building on plain text, then reads topics from a fixture help
 * file, for which the chmcmd tool is required. The second test takes one source through its states
 * in order: no file, a readable file, and a failed change of file that leaves none.
 */
#include "platform/ui/chm_help_source.h"

#include <gtest/gtest.h>

#include "platform/chmkit/chm_test_fixture.h"
#include "testing/test_env.h"

namespace {

using parvel_ui::HelpAddress;

TEST(ChmHelpSource, HelpAddressesNameAFileAndATopic) {
  const struct {
    const char* text;
    bool parsed;
    const char* file;
    const char* topic;
  } cases[] = {
      {"its:/s/help.chm::index.html", true, "/s/help.chm", "index.html"},
      {"ITS:/s/help.chm::/topics/b.html#part", true, "/s/help.chm", "topics/b.html#part"},
      {"its:/s/help.chm", true, "/s/help.chm", ""},
      {"its:", false, "", ""},
      {"https://www.example.org/help/", false, "", ""},
  };
  for (const auto& c : cases) {
    HelpAddress address;
    ASSERT_EQ(parvel_ui::ParseHelpAddress(c.text, &address), c.parsed) << c.text;
    // A refused text promises nothing about the address fields, so they are compared only after a
    // successful parse.
    if (!c.parsed) continue;
    EXPECT_EQ(address.file, c.file) << c.text;
    EXPECT_EQ(address.topic, c.topic) << c.text;
  }
  EXPECT_EQ(parvel_ui::MakeHelpAddress("/s/h.chm", ""), "its:/s/h.chm");
  EXPECT_EQ(parvel_ui::HelpTopicUrl(""), QUrl("chm:/index.html"));
  // The '#' parts path from fragment, and the space in the fragment comes back as it was given.
  const QUrl part = parvel_ui::HelpTopicUrl("topics/b.html#Two Words");
  EXPECT_EQ(part.path(), "/topics/b.html");
  EXPECT_EQ(part.fragment(), "Two Words");
}

TEST(ChmHelpSource, TopicsComeFromTheOneHelpFileAndNoNameClimbsOutOfIt) {
  PARVEL_REQUIRE_TOOL("chmcmd");
  parvel_ui::ChmHelpSource help;
  QByteArray bytes;
  EXPECT_FALSE(help.Read(QUrl("chm:/index.html"), &bytes));  // no file yet
  ASSERT_TRUE(help.SetFile(QString::fromStdString(chm_test::Fixture())));
  ASSERT_TRUE(help.Read(QUrl("chm:/topics/b.html"), &bytes));
  EXPECT_EQ(bytes.toStdString(), chm_test::Sources()["topics/b.html"]);
  // A link written in another case still finds its page; "." steps are no climb.
  EXPECT_TRUE(help.Read(QUrl("chm:/TOPICS/./B.HTML"), &bytes));
  // The first address would still end inside the help file, yet a ".." part is refused before any
  // lookup. The encoded forms show that the checks work on decoded text, and the last address has
  // no name left once empty parts are skipped.
  for (const char* refused : {"chm:/topics/../index.html", "chm:/%2e%2e/index.html", "chm:/topics%5Cb.html",
                              "chm:/missing.html", "file:///etc/passwd", "chm:/"}) {
    EXPECT_FALSE(help.Read(QUrl(refused), &bytes)) << refused;
  }
  // A file that is no help file leaves none.
  const std::string other = parvel_test::ScratchDir() + "/not-help.chm";
  parvel_test::WriteFile(other, "<p>plain</p>");
  EXPECT_FALSE(help.SetFile(QString::fromStdString(other)));
  EXPECT_TRUE(help.File().isEmpty());
  EXPECT_FALSE(help.Read(QUrl("chm:/topics/b.html"), &bytes));
}

}  // namespace
