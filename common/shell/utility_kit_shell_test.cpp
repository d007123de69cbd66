/*
 * Tests the shell helpers of CUtilityKit without starting real programs or opening message boxes.
 * A RecordingLauncher keeps the argument vector of each start and answers with the error and exit
 * status that the test put into its answer. Messages collects the texts meant for the user. Both
 * work through their lifetime, so a test declares them before the calls it checks. Files and
 * folders the helpers look at are real ones, made under the test's own directories.
 */
#include "common/shell/utility_kit_shell.h"

#include <errno.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include "platform/registry/registry_store.h"
#include "platform/shell/file_types.h"
#include "platform/shell/testing/recording_launcher.h"
#include "testing/test_env.h"

namespace {

using Argv = std::vector<std::string>;

// The handler captures this, so the object has to outlive each message it is to catch. Texts are
// kept as "caption: text", which lets one comparison check both parts.
struct Messages {
  std::vector<std::string> texts;
  Messages() {
    CUtilityKit::SetShellMessageHandler(
        [this](const std::string& text, const std::string& caption) { texts.push_back(caption + ": " + text); });
  }
  // Taken off in the destructor's body, which runs before texts is destroyed, so no later message
  // can reach a dead vector.
  ~Messages() { CUtilityKit::SetShellMessageHandler(nullptr); }
};

// The last two rows pin the fallback: a code without a text of its own goes into the message as a
// signed number, so -7 gives "number -7". The texts are compared whole, wording and spelling
// included.
TEST(UtilityKitShell, ErrorTextsByCode) {
  const struct {
    int code;
    const char* text;
  } cases[] = {{0, "The operating system is out of memory or resources."},
               {2, "The specified file was not found."},
               {11, "The .exe file is invalid (non-Win32\xC2\xAB .exe or error in .exe image)."},
               {31, "There is no application associated with the given file name extension."},
               {4, "An unknown error number 4 occured."},
               {-7, "An unknown error number -7 occured."}};
  for (const auto& c : cases) EXPECT_EQ(CUtilityKit::ShellErrorText(c.code), c.text) << c.code;
}

TEST(UtilityKitShell, FailedStartsShowTheirMessage) {
  Messages messages;
  shell::RecordingLauncher recorder;
  const std::string dir = parvel_test::MakeDir("s");
  // The missing file is noticed before any start: the list of starts checked below holds the
  // folder's entry and nothing from this call.
  EXPECT_FALSE(CUtilityKit::OpenInShell((dir + "/missing.txt").c_str(), false));
  EXPECT_EQ(messages.texts, Argv{"Error: The specified file was not found."});
  recorder.answer.exitStatus = 3;  // the opener knows no application
  // The opener's exit status 3 comes back as code 31, the one whose text speaks of no associated
  // application. The verb "explore" on a folder uses the same opener as opening it does.
  EXPECT_EQ(CUtilityKit::ShellExecuteWithMessages("explore", dir.c_str(), nullptr), 31);
  EXPECT_EQ(recorder.started, (std::vector<Argv>{{"xdg-open", dir}}));
  EXPECT_EQ(messages.texts.size(), 2u);

  // An opener left running that ends with a failure is told as one that failed at once; a good end
  // says nothing.
  recorder.answer.exitStatus = -1;
  // An exit status of -1 stands for an opener still running, so the call returns true before the
  // outcome is known. EndLate then delivers the outcome.
  EXPECT_TRUE(CUtilityKit::OpenInShell(dir.c_str(), true));
  EXPECT_EQ(messages.texts.size(), 2u);
  recorder.EndLate(0);
  EXPECT_EQ(messages.texts.size(), 2u);
  // The first opener has already ended, so a second start is needed for a late failure.
  EXPECT_TRUE(CUtilityKit::OpenInShell(dir.c_str(), true));
  recorder.EndLate(3);
  EXPECT_EQ(messages.texts.back(), "Error: There is no application associated with the given file name extension.");
}

TEST(UtilityKitShell, ProgramsGetTheirParametersAndTheExtraArgumentWhole) {
  const std::string wizard = parvel_test::MakeDir("p") + "/ParvelWizard";
  // A real file with its execute bit set, so the result does not hang on whether the path is
  // checked before the start.
  parvel_test::WriteFile(wizard, "#!/bin/sh\n");
  chmod(wizard.c_str(), 0755);
  shell::RecordingLauncher recorder;
  // The quotes around the program path are stripped, and the extra argument stays one element
  // although it holds a space.
  EXPECT_TRUE(CUtilityKit::LaunchProgram(("\"" + wizard + "\"").c_str(), "-x", "/home/u/a b.zip"));
  // A null extra argument adds no element at all, not an empty third one.
  EXPECT_TRUE(CUtilityKit::LaunchProgram(wizard.c_str(), "-new", nullptr));
  // An argument that comes quoted is passed without its quotes, not dropped.
  EXPECT_TRUE(CUtilityKit::LaunchProgram(wizard.c_str(), "-update", "\"/q/it's $x;.zip\""));
  // The apostrophe, dollar sign and semicolon arrive unchanged, as no shell gets to split or
  // expand the arguments.
  EXPECT_EQ(
      recorder.started,
      (std::vector<Argv>{{wizard, "-x", "/home/u/a b.zip"}, {wizard, "-new"}, {wizard, "-update", "/q/it's $x;.zip"}}));
}

TEST(UtilityKitShell, MailWithAndWithoutAMailSystem) {
  Messages messages;
  shell::RecordingLauncher recorder;
  const std::string file = parvel_test::MakeDir("m") + "/a.zip";
  parvel_test::WriteFile(file, "PK");
  // Without a file the result is 1, and no mail program is started.
  EXPECT_EQ(CUtilityKit::SendFileByMail(nullptr, "s", "no mail", "Mail"), 1);
  EXPECT_TRUE(recorder.started.empty());
  EXPECT_EQ(CUtilityKit::SendFileByMail(file.c_str(), "a.zip", "no mail", "Mail"), 0);
  EXPECT_EQ(recorder.started.back(), (Argv{"xdg-email", "--subject", "a.zip", "--attach", file}));
  // ENOENT means that there is no mail program to start, which gives result 2.
  recorder.answer.error = ENOENT;
  EXPECT_EQ(CUtilityKit::SendFileByMail(file.c_str(), "a.zip", "no mail", "Mail"), 2);
  // With a null message the result is still 2 but nothing is shown, which is why one text is
  // expected after two failures.
  EXPECT_EQ(CUtilityKit::SendFileByMail(file.c_str(), "a.zip", nullptr, "Mail"), 2);
  EXPECT_EQ(messages.texts, Argv{"Mail: no mail"});

  // A mail program that is there but fails is the caller's to tell, with the start's errno if any.
  const struct {
    // A failed start tells its errno, and a program that started but ended with 4 tells -1. ENOENT
    // tells 0, because the message already covers a missing mail system.
    int error;
    int exitStatus;
    int told;
  } failures[] = {{EACCES, -1, EACCES}, {0, 4, -1}, {ENOENT, -1, 0}, {0, 0, 0}};
  for (const auto& f : failures) {
    recorder.answer.error = f.error;
    recorder.answer.exitStatus = f.exitStatus;
    // 99 is none of the expected values, so a call that leaves told unwritten fails even in the
    // rows that expect 0.
    int told = 99;
    CUtilityKit::SendFileByMail(file.c_str(), "a.zip", "no mail", "Mail", &told);
    EXPECT_EQ(told, f.told) << f.error << " " << f.exitStatus;
  }

  // A composer still running after the wait is told the same way when it ends.
  const struct {
    int status;
    const char* message;  // nullptr: none
    int told;             // to the late failure
  } late[] = {{0, nullptr, 0}, {3, "Mail: no mail", 0}, {4, nullptr, -1}};
  for (const auto& l : late) {
    // Started without an error and still running, so each row's outcome comes from EndLate alone.
    recorder.answer = {0, -1};
    messages.texts.clear();
    int told = 0;
    // The callback holds a reference to told, so EndLate has to run within the same turn of the
    // loop.
    EXPECT_EQ(CUtilityKit::SendFileByMail(file.c_str(), "a.zip", "no mail", "Mail", nullptr,
                                          [&told](int error) { told = error; }),
              shell::MailResult::kComposerRunning);
    EXPECT_TRUE(messages.texts.empty());
    recorder.EndLate(l.status);
    EXPECT_EQ(messages.texts, l.message ? Argv{l.message} : Argv{}) << l.status;
    EXPECT_EQ(told, l.told) << l.status;
  }
}

TEST(UtilityKitShell, HelpFallsBackToTheOnlinePages) {
  shell::RecordingLauncher recorder;
  const std::string base = kMakerOnlineHelpBase;
  const std::string missing = parvel_test::ScratchDir() + "/missing.chm";
  // The online pages open only when a path was given, its file is missing and the last argument is
  // true. The first two calls each lack one of these, and the third has them all.
  EXPECT_EQ(CUtilityKit::ShowHtmlHelp(missing.c_str(), "add.html", base.c_str(), false), 1);
  EXPECT_EQ(CUtilityKit::ShowHtmlHelp(nullptr, "add.html", base.c_str(), true), 1);
  EXPECT_TRUE(recorder.started.empty());
  EXPECT_EQ(CUtilityKit::ShowHtmlHelp(missing.c_str(), "add.html", base.c_str(), true), 1);
  // A page that begins with a scheme is opened as it stands, while others are appended to the
  // online base. A scheme further inside the text does not count. A local file that is not found
  // is looked for under the page given with it, and without a page nothing opens.
  const struct {
    const char* local;
    const char* page;
    const char* target;  // nullptr: nothing opens
  } cases[] = {
      {nullptr, "faq.html", "https://www.example.org/parvel/help/faq.html"},
      {nullptr, "http://other.example.org/x", "http://other.example.org/x"},
      {nullptr, "see https://evil.example.org/", "https://www.example.org/parvel/help/see https://evil.example.org/"},
      {"notes.pdf", "https://h.example.org/", "https://h.example.org/notes.pdf"},
      {nullptr, nullptr, nullptr},
      {"missing.pdf", nullptr, nullptr}};
  for (const auto& c : cases) CUtilityKit::OpenHelpResource(c.local, nullptr, nullptr, c.page);
  // A missing help file opens the online pages' start.
  std::vector<Argv> expected{{"xdg-open", base}};
  // Rows without a target add nothing here, so the single comparison checks the order of the
  // starts and also that those rows opened nothing.
  for (const auto& c : cases) {
    if (c.target) expected.push_back({"xdg-open", c.target});
  }
  EXPECT_EQ(recorder.started, expected);
}

// Help that cannot be shown says so and names the file, rather than showing nothing.
TEST(UtilityKitShell, HelpThatCannotBeShownIsTold) {
  Messages messages;
  shell::RecordingLauncher recorder;
  const std::string dir = parvel_test::MakeDir("badhelp");
  // This file exists but is no help file, so it has to get a different message from the missing
  // one.
  parvel_test::WriteFile(dir + "/fake.chm", "not a help file");
  CUtilityKit::ShowHtmlHelp((dir + "/missing.chm").c_str(), "", nullptr, false);
  CUtilityKit::ShowHtmlHelp((dir + "/fake.chm").c_str(), "", nullptr, false);
  EXPECT_TRUE(recorder.started.empty());
  EXPECT_EQ(messages.texts,
            (Argv{"Error: The help file " + dir + "/missing.chm was not found.",
                  "Error: The help file " + dir + "/fake.chm could not be shown. " + CUtilityKit::ShellErrorText(2)}));
}

TEST(UtilityKitShell, RegistryStringsAndFileTypes) {
  EXPECT_TRUE(CUtilityKit::WriteRegistryString(HKEY_CURRENT_USER, "Software\\Parvel\\T", "Name", "text"));
  registry::Value value;
  ASSERT_EQ(registry::Store().GetValue("HKEY_CURRENT_USER\\Software\\Parvel\\T", "Name", &value), registry::kOk);
  // Writing under HKEY_CLASSES_ROOT is refused, unlike the write under HKEY_CURRENT_USER above.
  EXPECT_FALSE(CUtilityKit::WriteRegistryString(HKEY_CLASSES_ROOT, ".zip", "", "ParvelDeskFileType"));

  CUtilityKit::RegisterFileType("PqType", "Open with it", "\"/opt/p q/prog\"", "\"%1\"", nullptr, 2);
  ASSERT_TRUE(shell::AssociateExtension(".pqzzz", "PqType", "application/x-pqzzz"));
  std::string program = "unchanged";
  // The whole extension counts: ".pqzzz" is not cut to ".pqz".
  EXPECT_EQ(CUtilityKit::GetAssociatedProgram("/d/a.pqz", &program), 0);
  EXPECT_EQ(program, "unchanged");
  // The registered command has its program in quotes because of the space; the lookup returns the
  // path without them and without the "%1" argument.
  EXPECT_EQ(CUtilityKit::GetAssociatedProgram("/d/a.pqzzz", &program), 1);
  EXPECT_EQ(program, "/opt/p q/prog");

  const std::string dir = parvel_test::MakeDir("link");
  parvel_test::WriteFile(dir + "/a.txt", "x");
  EXPECT_EQ(CUtilityKit::CreateShortcut((dir + "/a.txt").c_str(), (dir + "/a.desktop").c_str(), "A"), S_OK);
  // No folder can be made under /proc, so the shortcut cannot be written and the call has to
  // report it.
  EXPECT_EQ(CUtilityKit::CreateShortcut((dir + "/a.txt").c_str(), "/proc/no/a.desktop", "A"), E_FAIL);
}

}  // namespace
