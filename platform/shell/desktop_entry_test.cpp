/*
 * Checks that BuildExec and ParseExec undo each other through both layers of escaping, the Exec
 * quoting and the entry's string syntax, and that field codes are kept apart from literal text.
 * The last test writes a whole entry, has desktop-file-validate judge it and reads the same values
 * back.
 */
#include "platform/shell/desktop_entry.h"

#include <gtest/gtest.h>

#include "testing/test_env.h"

namespace {

using namespace shell;

TEST(DesktopEntry, ExecLinesGiveBackTheSameArguments) {
  const std::vector<std::string> cases[] = {
      {"/usr/bin/prog"},
      {"/opt/My Apps/prog", "-x"},
      {"/p", "a\"b", "c`d`", "$HOME", "back\\slash", "100%", "semi;colon", "it's"},
      {"/p", "two\nlines", "tab\there"},
      {"/p", ""},
  };
  for (const auto& argv : cases) {
    const std::string exec = BuildExec(argv);
    // A raw newline would end the key's line in the entry, so it must come out as the two
    // characters \n.
    EXPECT_EQ(exec.find('\n'), std::string::npos) << exec;
    EXPECT_EQ(ParseExec(exec), argv) << exec;
  }
}

TEST(DesktopEntry, FieldCodesStandForTheFile) {
  const std::string exec = BuildExec({"/opt/a b/prog", "--open", "%f"}, {"%f"});
  EXPECT_EQ(exec, "\"/opt/a b/prog\" --open %f");
  EXPECT_EQ(ParseExec(exec, "/tmp/x y.zip"), (std::vector<std::string>{"/opt/a b/prog", "--open", "/tmp/x y.zip"}));
  // Without a file the %f word is dropped altogether, leaving two arguments and no empty third.
  EXPECT_EQ(ParseExec(exec), (std::vector<std::string>{"/opt/a b/prog", "--open"}));
  // Written by others: %U and %i, a literal percent, and escapes of the string syntax.
  EXPECT_EQ(ParseExec("firefox %U --name=50%% %i", "/a.html"),
            (std::vector<std::string>{"firefox", "/a.html", "--name=50%"}));
  // Four backslashes stand in the file: the string syntax halves them to two, the quotes halve
  // those to one, and $x stays plain text.
  EXPECT_EQ(ParseExec(R"(sh -c "echo \\\\$x")"), (std::vector<std::string>{"sh", "-c", "echo \\$x"}));
  // A file name that looks like a field code is not one.
  EXPECT_EQ(ParseExec(BuildExec({"/p", "%f"})), (std::vector<std::string>{"/p", "%f"}));
}

TEST(DesktopEntry, WrittenEntriesPassTheValidator) {
  PARVEL_REQUIRE_TOOL("desktop-file-validate");
  const std::string path = parvel_test::MakeDir("apps") + "/check.desktop";
  ASSERT_TRUE(WriteDesktopEntry(path, {{"Type", "Application"},
                                       {"Name", EscapeValue("Open with \"odd\" \\ names")},
                                       {"Exec", BuildExec({"/opt/p q/x", "a\"$`\\b", "%f"}, {"%f"})}}));
  std::string output;
  EXPECT_EQ(parvel_test::RunTool({"desktop-file-validate", path}, &output), 0) << output;
  const DesktopKeys keys = ReadDesktopEntry(path);
  EXPECT_EQ(UnescapeValue(FindKey(keys, "Name")), "Open with \"odd\" \\ names");
  EXPECT_EQ(ParseExec(FindKey(keys, "Exec"), "/f"), (std::vector<std::string>{"/opt/p q/x", "a\"$`\\b", "/f"}));
}

}  // namespace
