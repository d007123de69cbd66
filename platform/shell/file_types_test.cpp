/*
 * Exercises the file-type functions on real files, with the desktop's own tools as judges. The
 * tests register types, tie extensions to them and then ask the public lookups for the result, so
 * each tie goes through mimeapps.list and the MIME data on disk. What one step writes the next one
 * reads, so the order inside a test matters: the second tie of .pqz, for instance, relies on the
 * first.
 */
#include "platform/shell/file_types.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include "platform/safefs/xdg_dirs.h"
#include "platform/shell/desktop_entry.h"
#include "platform/shell/testing/user_mime_types.h"
#include "testing/test_env.h"

namespace {

using namespace shell;

void ExpectValid(const std::string& path) {
  PARVEL_REQUIRE_TOOL("desktop-file-validate");
  std::string output;
  EXPECT_EQ(parvel_test::RunTool({"desktop-file-validate", path}, &output), 0) << path << ": " << output;
}

TEST(FileTypes, AFileTypeIsADesktopEntryInTheUsersFolder) {
  const std::string program = "/opt/Parvel Quendar/ParvelDesk";
  // The quotes around %1 are gone after splitting, so the word still becomes %f. The icon file is
  // empty, so the program takes its place in X-Parvel-DefaultIcon, with index 3.
  ASSERT_TRUE(RegisterFileType("ParvelDeskFileType", "Open with Parvel Quendar v10", program, "\"%1\"", "", 3));
  const std::string path = DesktopEntryPathOf("ParvelDeskFileType");
  EXPECT_EQ(path, safefs::DataHome() + "/applications/ParvelDeskFileType.desktop");
  // Searching backwards from position 0 can match only at the very start, so this asks whether the
  // path begins with the scratch folder.
  EXPECT_EQ(path.rfind(parvel_test::ScratchDir(), 0), 0u);
  const DesktopKeys keys = ReadDesktopEntry(path);
  EXPECT_EQ(FindKey(keys, "Name"), "Parvel Quendar v10") << "the file manager reads \"Open with \" + Name";
  EXPECT_EQ(ParseExec(FindKey(keys, "Exec"), "/a.zip"), (std::vector<std::string>{program, "/a.zip"}));
  EXPECT_EQ(FindKey(keys, "X-Parvel-DefaultIcon"), program + ",3");
  ExpectValid(path);
}

TEST(FileTypes, ExtensionsAreTiedThroughTheirMimeTypes) {
  ASSERT_TRUE(RegisterFileType("ParvelDeskFileType", "Open", "/opt/p/ParvelDesk", "%1", "", 0));
  // When the database has a type for .zip, "application/x-zip" is ignored; the checks below
  // therefore use zipType, whatever this machine's database calls it.
  ASSERT_TRUE(AssociateExtension(".zip", "ParvelDeskFileType", "application/x-zip"));
  const std::string zipType = MimeTypeOf("a.ZIP");
  ASSERT_FALSE(zipType.empty()) << "the system MIME database knows .zip";
  // An extension the database does not know gets the caller's content type in a package of ours.
  ASSERT_TRUE(AssociateExtension(".pqz", "ParvelDeskFileType", "application/x-pqz"));
  // Holds whether or not the database has been rebuilt by now, as MimeTypeOf falls back to the
  // packages themselves.
  EXPECT_EQ(MimeTypeOf("/x/b.pqz"), "application/x-pqz");
  EXPECT_EQ(AssociatedFileType(".zip"), "ParvelDeskFileType");
  EXPECT_EQ(AssociatedFileType(".pqz"), "ParvelDeskFileType");
  EXPECT_EQ(AssociatedFileType(".qqqnothing"), "");

  const std::string list = parvel_test::ReadFile(safefs::ConfigHome() + "/mimeapps.list");
  EXPECT_NE(list.find("[Default Applications]\n"), std::string::npos) << list;
  EXPECT_NE(list.find(zipType + "=ParvelDeskFileType.desktop;"), std::string::npos) << list;
  const std::string types = FindKey(ReadDesktopEntry(DesktopEntryPathOf("ParvelDeskFileType")), "MimeType");
  EXPECT_NE(types.find(zipType + ";"), std::string::npos) << types;
  EXPECT_NE(types.find("application/x-pqz;"), std::string::npos) << types;
  ExpectValid(DesktopEntryPathOf("ParvelDeskFileType"));
  PARVEL_REQUIRE_TOOL("update-mime-database");
  const std::string globs = parvel_test::ReadFile(safefs::DataHome() + "/mime/globs2");
  EXPECT_NE(globs.find("application/x-pqz:*.pqz"), std::string::npos) << globs;
  // Registering again keeps the tied types; a second tie replaces the default, keeps the rest.
  ASSERT_TRUE(RegisterFileType("ParvelDeskFileType", "Open", "/opt/p/ParvelDesk", "%1", "", 2));
  // The order is the same too, because the types are read again from a mimeapps.list that has not
  // changed since the last tie.
  EXPECT_EQ(FindKey(ReadDesktopEntry(DesktopEntryPathOf("ParvelDeskFileType")), "MimeType"), types);
  ASSERT_TRUE(RegisterFileType("Other", "Other", "/bin/other", "%1", "", 0));
  // An empty content type is enough here: .pqz has had a type since the first tie, so only the
  // default changes.
  ASSERT_TRUE(AssociateExtension(".pqz", "Other", ""));
  EXPECT_EQ(AssociatedFileType(".pqz"), "Other");
  EXPECT_EQ(AssociatedFileType(".zip"), "ParvelDeskFileType");
  EXPECT_EQ(DefaultCommandFor("/d/x y.pqz"), (std::vector<std::string>{"/bin/other", "/d/x y.pqz"}));
}

// The sub-classes as the database the desktop's own tool builds declares them: the user's with the
// system's, each once, the direct ones only.
TEST(FileTypes, SubclassesComeFromTheMimeDatabase) {
  PARVEL_REQUIRE_TOOL("update-mime-database");
  // The chain is draft below book below zip, so draft must show up for book and not for zip. The
  // OpenDocument type may be declared by the system as well, in which case its count of 1 tests
  // that duplicates are dropped.
  ASSERT_TRUE(DeclareUserMimeTypes({{"application/x-parvel-book", "application/zip", "*.pbook"},
                                    {"application/x-parvel-draft", "application/x-parvel-book", ""},
                                    {"application/vnd.oasis.opendocument.text", "application/zip", ""}}));
  const std::vector<std::string> ofZip = MimeSubclassesOf("application/zip");
  EXPECT_EQ(std::count(ofZip.begin(), ofZip.end(), "application/x-parvel-book"), 1);
  EXPECT_EQ(std::count(ofZip.begin(), ofZip.end(), "application/vnd.oasis.opendocument.text"), 1);
  EXPECT_EQ(std::count(ofZip.begin(), ofZip.end(), "application/x-parvel-draft"), 0);
  EXPECT_EQ(MimeSubclassesOf("application/x-parvel-book"), std::vector<std::string>{"application/x-parvel-draft"});
  EXPECT_TRUE(MimeSubclassesOf("application/x-parvel-draft").empty());
}

TEST(FileTypes, AnApplicationForATerminalRunsInTheDesktopsTerminalOrNotAtAll) {
  const std::string bin = parvel_test::MakeDir("terminal-bin");
  const std::string term = bin + "/myterm";
  parvel_test::WriteFile(term, "#!/bin/sh\n");
  chmod(term.c_str(), 0755);
  const std::string apps = safefs::DataHome() + "/applications";
  // Written directly because RegisterFileType always sets Terminal to false. The tie below finds
  // this entry under the id pqedit.desktop and changes only its MimeType.
  ASSERT_TRUE(WriteDesktopEntry(
      apps + "/pqedit.desktop",
      {{"Type", "Application"}, {"Name", "Edit"}, {"Exec", "/usr/bin/pqedit %f"}, {"Terminal", "true"}}));
  ASSERT_TRUE(AssociateExtension(".pqterm", "pqedit", "application/x-pqterm"));
  const std::string file = "/d/notes.pqterm";
  const char* oldPath = std::getenv("PATH");
  const std::string path = oldPath ? oldPath : "";
  const struct {
    const char* label;
    const char* terminal;  // $TERMINAL, or null when unset
    bool terminalOnPath;   // x-terminal-emulator in a folder of PATH
    std::vector<std::string> command;
  } cases[] = {
      {"no terminal at all", nullptr, false, {}},
      {"the system's terminal", nullptr, true, {"x-terminal-emulator", "-e", "/usr/bin/pqedit", file}},
      {"the user's terminal by name", "myterm", true, {"myterm", "-e", "/usr/bin/pqedit", file}},
      {"the user's terminal with its own switches",
       "myterm --hold -x",
       true,
       {"myterm", "--hold", "-x", "/usr/bin/pqedit", file}},
      {"a chosen terminal that is not installed", "/nowhere/term", true, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    const std::string systemTerm = bin + "/x-terminal-emulator";
    // Each row starts without the system's terminal; otherwise the script of the row before would
    // still be found.
    std::remove(systemTerm.c_str());
    if (c.terminalOnPath) {
      parvel_test::WriteFile(systemTerm, "#!/bin/sh\n");
      chmod(systemTerm.c_str(), 0755);
    }
    // PATH holds only our folder, so a terminal the machine may have does not count.
    setenv("PATH", bin.c_str(), 1);
    if (c.terminal)
      setenv("TERMINAL", c.terminal, 1);
    else
      unsetenv("TERMINAL");
    // The marker shows whether the lookup set the value: the program is expected in every row,
    // even where the command is empty.
    std::string application = "none";
    EXPECT_EQ(DefaultCommandFor(file, &application), c.command);
    EXPECT_EQ(application, "/usr/bin/pqedit");
  }
  // The variable belongs to the whole process, so later tests that look for tools on PATH would
  // otherwise see only the bin folder.
  setenv("PATH", path.c_str(), 1);
  unsetenv("TERMINAL");
}

TEST(FileTypes, BadExtensionsAndTypesAreRefused) {
  // The first two are too short, "zip" lacks the dot, and the others hold a character that
  // ValidExtension refuses.
  for (const char* extension : {"", ".", "zip", ".a/b", ".a\"b", ".a b"}) {
    EXPECT_FALSE(AssociateExtension(extension, "T", "application/x-t")) << extension;
  }
  // A content type that could break the package is replaced by a plain one.
  ASSERT_TRUE(AssociateExtension(".pqy", "T", "text/\"><evil"));
  EXPECT_EQ(MimeTypeOf("a.pqy"), "application/x-extension-pqy");
  // Only the first type passes, and its capitals are kept. The others fail in turn on a second
  // slash, an empty part before or after the slash, a "-" at the start, a blank and a missing
  // slash.
  const struct {
    const char* extension;
    const char* contentType;
    const char* expected;
  } cases[] = {
      {".pq1", "Application/VND.Parvel+zip", "Application/VND.Parvel+zip"},
      {".pq2", "a/b/c", "application/x-extension-pq2"},
      {".pq3", "/zip", "application/x-extension-pq3"},
      {".pq4", "text/", "application/x-extension-pq4"},
      {".pq5", "-text/zip", "application/x-extension-pq5"},
      {".pq6", "text/a b", "application/x-extension-pq6"},
      {".pq7", "plain", "application/x-extension-pq7"},
  };
  for (const auto& c : cases) {
    // No entry is registered for T here, yet the tie succeeds, since a missing entry is no
    // failure. The pairs of all rounds gather in one package, and each glob must still find its
    // own type.
    ASSERT_TRUE(AssociateExtension(c.extension, "T", c.contentType)) << c.contentType;
    EXPECT_EQ(MimeTypeOf(std::string("a") + c.extension), c.expected) << c.contentType;
  }
}

TEST(FileTypes, ShortcutsAreLaunchersOrLinks) {
  const std::string dir = parvel_test::MakeDir("links");
  // Both file names below hold a blank, so Exec has to be quoted and the URL percent-encoded for
  // the checks to hold.
  const std::string program = dir + "/run me";
  parvel_test::WriteFile(program, "#!/bin/sh\n");
  chmod(program.c_str(), 0755);
  const std::string doc = dir + "/read me.txt";
  parvel_test::WriteFile(doc, "x");

  ASSERT_TRUE(WriteShortcut(program, dir + "/program.desktop", "Starts it"));
  DesktopKeys keys = ReadDesktopEntry(dir + "/program.desktop");
  EXPECT_EQ(FindKey(keys, "Type"), "Application");
  EXPECT_EQ(ParseExec(FindKey(keys, "Exec")), (std::vector<std::string>{program}));
  EXPECT_EQ(FindKey(keys, "Comment"), "Starts it");
  ExpectValid(dir + "/program.desktop");

  ASSERT_TRUE(WriteShortcut(doc, dir + "/doc.desktop", ""));
  keys = ReadDesktopEntry(dir + "/doc.desktop");
  EXPECT_EQ(FindKey(keys, "Type"), "Link");
  EXPECT_EQ(FindKey(keys, "URL"), "file://" + dir + "/read%20me.txt");
  ExpectValid(dir + "/doc.desktop");
  struct stat info {};
  ASSERT_EQ(stat((dir + "/doc.desktop").c_str(), &info), 0);
  // The bit is checked on the shortcut, not on its target: a Link is written with mode 0755 just
  // as a launcher is.
  EXPECT_TRUE(info.st_mode & S_IXUSR);
}

}  // namespace
