/*
 * Checks the selections, add specifications, destinations and failure texts that the archive
 * window's commands are built from. The selection tests fill a browser with named members, build
 * one folder's rows, look rows up by name with Position and compare both lists and the selection
 * names with what is expected. Other tests call the rule functions directly with tables of inputs
 * and results. Most cases compare whole strings, so a change in quoting, in blanks between items
 * or in a message's wording shows up here.
 */
#include "desk/archive/logic/archive_command_rules.h"

#include <gtest/gtest.h>

#include "common/records/archive_records.h"
#include "platform/winbase/item_list.h"

namespace {

using namespace archive_commands;

// Each member's index is its place in the list, taken from the size before the push, so the first
// one gets 0.
ArchiveItemVector Members(std::initializer_list<const char*> names) {
  ArchiveItemVector members;
  for (const char* name : names) {
    ArchiveItemRecord member;
    member.SetName(name);
    member.index = static_cast<std::int32_t>(members.size());
    members.push_back(std::move(member));
  }
  return members;
}

// Finds a row by name, or the up row whatever its name when asked for it. An ordinary search skips
// the up row, even for a member that carries the same name. A row that is not there gives -1,
// which SelectEntries passes over, so a wrong name shows as a missing item in the comparison.
int Position(const CArchiveBrowser& browser, const QString& name, bool up = false) {
  for (std::size_t i = 0; i < browser.Entries().size(); ++i) {
    const FolderEntry& entry = browser.Entries()[i];
    if (entry.up == up && (up || entry.name == name)) return static_cast<int>(i);
  }
  return -1;
}

TEST(ArchiveCommandRules, TheChosenRowsInBothForms) {
  CArchiveBrowser browser;
  // Folder a holds two members in a/b, a file with a blank in its name, and a/c/, which is listed
  // as a folder itself.
  browser.SetMembers(Members({"readme.txt", "a/b/x.txt", "a/b/y.txt", "a/note one.txt", "a/c/", "top.txt"}));
  const struct {
    const char* folder;
    std::vector<const char*> rows;  // "" is the up row
    const char* list;
    // Serves twice: as the expected selection names, and as the source from which the engine's
    // list is worked out below.
    QStringList selection;
  } cases[] = {
      {"", {"readme.txt"}, "\"readme.txt\"", {"readme.txt"}},
      {"", {"top.txt", "readme.txt"}, "\"top.txt\" \"readme.txt\"", {"top.txt", "readme.txt"}},
      // A folder: one exact folder item for the kit, a pattern for the engine.
      {"", {"a"}, "\"a/\"", {"a/*.*"}},
      {"a\\", {"b"}, "\"a/b/\"", {"a/b/*.*"}},
      {"a\\", {"note one.txt"}, "\"a/note one.txt\"", {"a/note one.txt"}},
      {"a\\", {""}, "", {}},
  };
  for (const auto& test : cases) {
    SCOPED_TRACE(test.list);
    browser.BuildFolderEntries(QString::fromUtf8(test.folder));
    std::vector<int> positions;
    // An empty string asks for the up row, which must add nothing to either list.
    for (const char* row : test.rows) positions.push_back(Position(browser, QString::fromUtf8(row), *row == 0));
    const OperationSelection selection = SelectEntries(browser, positions);
    EXPECT_EQ(selection.list, QString::fromUtf8(test.list));
    EXPECT_EQ(selection.selectionNames, test.selection);
    EXPECT_EQ(selection.ListFor(ArchiveType::ZIP), selection.list);
    QStringList engine;
    for (const QString& name : test.selection) engine << (name.endsWith("/*.*") ? name : '"' + name + '"');
    EXPECT_EQ(selection.ListFor(ArchiveType::TAR), engine.join(' '));
  }
}

// Whatever a member's name holds, both lists read back as that name alone, and it is no pattern.
TEST(ArchiveCommandRules, AnyNameIsOneItemOfEitherList) {
  const char* const names[] = {"say \"hi there\".txt", "q\"uote.txt",   "comma, name.txt", "star*.txt", "what?.txt",
                               "\"lead.txt",           "new\nline.txt", "trailing\""};
  for (const char* name : names) {
    SCOPED_TRACE(name);
    CArchiveBrowser browser;
    // The folder d gives a second item after the odd name. If a quote in the name were written
    // wrongly, the reading would run on into "d/" and the two items would not come back
    // separately.
    browser.SetMembers(Members({name, "d/x.txt"}));
    browser.BuildFolderEntries({});
    // The odd name is chosen first, and the lists follow the order of the positions, not that of
    // the rows, where the folder d stands above the files.
    const OperationSelection selection =
        SelectEntries(browser, {Position(browser, QString::fromUtf8(name)), Position(browser, "d")});
    const std::vector<std::string> items{name, "d/"};
    EXPECT_EQ(ItemNames(selection.list.toStdString()), items);
    EXPECT_EQ(ItemNames(selection.engineList.toStdString()), (std::vector<std::string>{name, "d/*.*"}));
    EXPECT_EQ(selection.selectionNames, (QStringList{QString::fromUtf8(name), "d/*.*"}));
    // Only the folder's pattern is listed here, so "star*.txt" and "what?.txt" stay names although
    // they hold wildcards.
    EXPECT_EQ(selection.patterns, QStringList{"d/*.*"});
  }
}

TEST(ArchiveCommandRules, MarkedMembersAreTakenOnceAndMarkedAsTaken) {
  ArchiveItemVector members = Members({"a.txt", "d/b.txt", "c.txt"});
  members[0].checkOutMark = 1;
  members[1].checkOutMark = 1;
  // Already taken before the call, so it must appear in neither selection.
  members[2].checkOutMark = 2;
  const OperationSelection selection = SelectMarkedMembers(members);
  EXPECT_EQ(selection.list, "\"a.txt\" \"d/b.txt\"");
  EXPECT_EQ(members[0].checkOutMark, 2);
  EXPECT_EQ(members[1].checkOutMark, 2);
  // Depends on the call above having changed the marks in the same vector: with them all at 2,
  // nothing is left to take.
  EXPECT_TRUE(SelectMarkedMembers(members).IsEmpty());
}

TEST(ArchiveCommandRules, PatternsReplaceTheRows) {
  EXPECT_EQ(SelectPattern("*.*").list, "*.*");
  EXPECT_TRUE(SelectPattern("*.*").selectionNames.isEmpty());  // the engine's "everything"
  EXPECT_EQ(SelectPattern("*.txt").selectionNames, QStringList{"*.txt"});
  EXPECT_EQ(SelectPattern("*.txt").patterns, QStringList{"*.txt"});
}

TEST(ArchiveCommandRules, TheAddSpecificationByPathModeFolderAndType) {
  const QString names = "\"/data/a.txt\" \"/data/docs/*.*\"";
  const QString relative = "\"a.txt\" \"docs/*.*\"";
  // In mode 0 a base folder is sent with its trailing "/", everything below it as the
  // specification, and the relative names as the include list. ZIP in mode 1, or with "/" as its
  // base, sends the full names alone. GZIP in mode 1 sends the full names but keeps both the base
  // and the include list.
  const struct {
    std::int32_t type;
    const char* base;
    int pathMode;
    const char* base_out;
    const char* spec_out;
    const char* include_out;
  } cases[] = {
      {ArchiveType::ZIP, "/data/", 0, "/data/", "\"/data/*.*\"", "\"a.txt\" \"docs/*.*\""},
      {ArchiveType::ZIP, "/data", 0, "/data/", "\"/data/*.*\"", "\"a.txt\" \"docs/*.*\""},
      {ArchiveType::ZIP, "/data/", 1, "", "\"/data/a.txt\" \"/data/docs/*.*\"", ""},
      {ArchiveType::ZIP, "/", 0, "", "\"/data/a.txt\" \"/data/docs/*.*\"", ""},
      {ArchiveType::TAR, "/data/", 0, "/data/", "\"/data/*.*\"", "\"a.txt\" \"docs/*.*\""},
      {ArchiveType::GZIP, "/data/", 1, "/data/", "\"/data/a.txt\" \"/data/docs/*.*\"", "\"a.txt\" \"docs/*.*\""},
  };
  for (const auto& test : cases) {
    SCOPED_TRACE(std::string(test.base) + " mode " + std::to_string(test.pathMode));
    const AddSpecification add = RewriteAddSpecification(test.type, test.base, names, relative, test.pathMode);
    EXPECT_EQ(add.baseFolder, test.base_out);
    EXPECT_EQ(add.fileSpec, test.spec_out);
    EXPECT_EQ(add.includeList, test.include_out);
  }
}

TEST(ArchiveCommandRules, TypesDestinationsAndFailureTexts) {
  EXPECT_EQ(AddArchiveType(ArchiveType::TAR, ArchiveType::ZIP), ArchiveType::TAR);
  EXPECT_EQ(AddArchiveType(0, ArchiveType::LHA), ArchiveType::LHA);
  // With neither type given, 0 lies outside the range and becomes ZIP.
  EXPECT_EQ(AddArchiveType(0, 0), ArchiveType::ZIP);
  EXPECT_EQ(AddArchiveType(0x2000, 0), ArchiveType::ZIP);

  // Only the last extension goes, so the dot before 2024 stays in the folder's name.
  EXPECT_EQ(FastDestination("/home/u/Backup.2024.zip"), "/home/u/Backup.2024/");
  EXPECT_EQ(FastDestination(""), "");
  EXPECT_EQ(DesktopDestination("/x/Backup.zip", "/home/u/Desktop"), "/home/u/Desktop/Backup/");
  EXPECT_EQ(DesktopDestination("/x/Backup.zip", ""), "");

  EXPECT_EQ(FailureText(ArchiveType::ZIP, 11).isEmpty(), false);
  // A code without a text of its own, such as 77, shows the same text as code 1.
  EXPECT_EQ(FailureText(ArchiveType::ZIP, 77), FailureText(ArchiveType::ZIP, 1));
  // A negative result has no entry in a table, so its number must appear in the text itself.
  EXPECT_TRUE(FailureText(ArchiveType::LHA, -1).contains("-1"));
  // Each format's code through its own table: the same number means another thing in each.
  const struct {
    std::int32_t type;
    int code;
    const char* text;
  } worded[] = {
      {ArchiveType::ZIP, 6, "Undefined/Unexpected error [code 266]"},
      {ArchiveType::JAR, 39, "Bad CRC"},
      {ArchiveType::LZH, 6, "the data is damaged (CRC error)"},
      {ArchiveType::LHA, 2, "not an LHA archive, or a header is damaged or cut short"},
      {ArchiveType::RAR, 12, "the data is damaged (CRC error)"},
      {ArchiveType::RAR, 24, "the item is encrypted, and RAR decryption is not available"},
      {ArchiveType::TAR, 3, "its header is damaged"},
      {ArchiveType::GZIP, 39, "bad CRC"},
      {ArchiveType::GZIP, 48, "the operation was stopped"},
      {ArchiveType::CAB, 1, "the cabinet cannot be read, or a member is damaged or cannot be written"},
      {ArchiveType::ARJ, 1, "the ARJ archive cannot be read, or a member is damaged or cannot be written"},
      {ArchiveType::ARJ, 25, "a member would be written outside the destination, or its link points outside it"},
  };
  // No failures are passed, so the text must match exactly, without the full stop that is added
  // once member notes follow.
  for (const auto& c : worded) EXPECT_EQ(FailureText(c.type, c.code), c.text) << c.type << " " << c.code;
  // The members a failure was about follow the code's text; past the kept ones, how many more. Each line
  // ends as a sentence, so that lines shown run on do not run together.
  MemberFailures failures;
  // The record is filled by hand and not through NoteMemberFailure, so the count has to be set to
  // match the notes.
  failures.notes = {"Skipping '../a': it would be written outside the destination", "Skipping 'b': bad CRC"};
  failures.count = 2;
  // The first line ends in "!" and gets no further mark, while both notes get a full stop.
  EXPECT_EQ(FailureText(ArchiveType::ZIP, 25, failures),
            "Buffer overrun potential error situation. Aborting for security!\n"
            "Skipping '../a': it would be written outside the destination.\nSkipping 'b': bad CRC.");
  // Looks at the first line only. The same ARJ text stood without a full stop in the table above
  // and gains one here, because notes follow it.
  EXPECT_EQ(FailureText(ArchiveType::ARJ, 25, failures).section('\n', 0, 0),
            "a member would be written outside the destination, or its link points outside it.");
  // Two notes are kept out of 14 counted, so the last line must name 14 - 2 = 12 more.
  failures.count = 14;
  EXPECT_TRUE(FailureText(ArchiveType::ZIP, 25, failures).endsWith("bad CRC.\n... and 12 more."));
}

}  // namespace
