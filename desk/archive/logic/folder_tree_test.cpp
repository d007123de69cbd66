#include "desk/archive/logic/folder_tree.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "desk/archive/logic/archive_browser.h"

namespace {

ArchiveItemVector Members(std::initializer_list<const char*> names) {
  ArchiveItemVector members;
  for (const char* name : names) {
    ArchiveItemRecord member;
    member.SetName(name);
    members.push_back(std::move(member));
  }
  return members;
}

// The records as a listing makes them: each name set against the member before.
ArchiveItemVector ListedMembers(std::initializer_list<const char*> names) {
  ArchiveItemVector members;
  for (const char* name : names) {
    ArchiveItemRecord member;
    if (members.empty())
      member.SetName(name);
    else
      member.SetName(name, members.back());
    members.push_back(std::move(member));
  }
  return members;
}

// The tree as "a(b(),c())": every node with its children in insertion order.
std::string Shape(const CFolderTree& tree, int node = CFolderTree::kRoot) {
  std::string text;
  for (int child : tree.ChildrenOf(node)) {
    if (!text.empty()) text += ',';
    text += tree.Text(child).toString().toStdString() + "(" + Shape(tree, child) + ")";
  }
  return text;
}

TEST(FolderTree, FoldersMeetIgnoringCaseAndKeepTheFirstSpelling) {
  CFolderTree tree;
  tree.Build(Members({"a/b/c.txt", "A\\b\\d.txt", "top.txt", "x/", "a/B/e/f"}));
  EXPECT_EQ(Shape(tree), "a(b(e())),x()");
}

TEST(FolderTree, FoldersOutsideAsciiMeetIgnoringCaseToo) {
  CFolderTree tree;
  tree.Build(Members({"\u00c4rger/x", "\u00e4rger/y", "\u00c4RGER/\u00c9t\u00e9/z", "\u00e4rger/\u00e9T\u00c9/w"}));
  EXPECT_EQ(Shape(tree), "\u00c4rger(\u00c9t\u00e9())");
  EXPECT_EQ(tree.FindFolderPath(CFolderTree::kRoot, QStringLiteral("\u00e4RGER\\\u00e9t\u00e9\\")), 2);
}

// Members whose folder part is shared with the one before are passed over by that part alone; a "\\" in
// the rest of the name still makes folders.
TEST(FolderTree, MembersSharingTheirFolderMakeTheSameTree) {
  const std::initializer_list<const char*> names = {"a/b/",  "a/b/1",  "a/b/2",   "a/b/c\\3", "a/b/c\\4", "a/b/5",
                                                    "a/B/6", "x/y/z/", "x/y/z/7", "top",      "a/b/8"};
  CFolderTree alone;
  alone.Build(Members(names));
  CFolderTree listed;
  listed.Build(ListedMembers(names));
  EXPECT_EQ(Shape(listed), "a(b(c())),x(y(z()))");
  EXPECT_EQ(Shape(listed), Shape(alone));
  EXPECT_EQ(listed.BuildLookups(), alone.BuildLookups());
}

TEST(FolderTree, MembersOfTheTopFolderMakeNoNodes) {
  CFolderTree tree;
  tree.Build(Members({"one.txt", "two.txt"}));
  EXPECT_EQ(tree.Size(), 1);
}

TEST(FolderTree, PathsAreFoundAndWrittenWithBackslashes) {
  CFolderTree tree;
  tree.Build(Members({"Docs/Guide/x.txt"}));
  const int guide = tree.FindFolderPath(CFolderTree::kRoot, "docs\\guide\\");
  ASSERT_NE(guide, CFolderTree::kNone);
  EXPECT_EQ(tree.ItemPath(guide), "Docs\\Guide\\");
  EXPECT_EQ(tree.FindFolderPath(CFolderTree::kRoot, "Docs/Guide/"), guide);
  EXPECT_EQ(tree.FindFolderPath(CFolderTree::kRoot, "Docs\\Other\\"), CFolderTree::kNone);
  EXPECT_EQ(tree.FindFolderPath(CFolderTree::kRoot, ""), CFolderTree::kNone);
  EXPECT_EQ(tree.ItemPath(CFolderTree::kRoot), "");
  EXPECT_EQ(tree.Size(), 3);  // finding added nothing
}

TEST(FolderTree, ABuildAfterClearingMakesEveryFolderAgain) {
  CFolderTree tree;
  const ArchiveItemVector members = Members({"a/1", "a/2", "b/3"});
  tree.Build(members);
  tree.Clear();
  tree.Build(members);
  EXPECT_EQ(Shape(tree), "a(),b()");
}

// A member's folder is found from the folders it shares with the member before, so a deep tree costs a
// lookup per folder met, not one per level for every change of folder.
TEST(FolderTree, AFolderIsLookedUpOnlyWhereItDiffersFromTheMemberBefore) {
  constexpr int kDepth = 40;
  std::vector<std::string> names;
  std::string folder;
  for (int level = 0; level < kDepth; ++level) {
    folder += "level" + std::to_string(level) + "/";
    names.push_back(folder);
    names.push_back(folder + "a.txt");
    names.push_back(folder + "b.txt");
  }
  // Back up to a shallow folder and down a sibling: only the sibling is new.
  names.push_back("level0/other/c.txt");
  names.push_back("Level0\\level1/d.txt");  // another spelling is looked up again, and found
  ArchiveItemVector members;
  for (const std::string& name : names) {
    ArchiveItemRecord member;
    member.SetName(name);
    members.push_back(std::move(member));
  }
  CFolderTree tree;
  tree.Build(members);
  EXPECT_EQ(tree.Size(), 1 + kDepth + 1);
  EXPECT_EQ(tree.BuildLookups(), static_cast<std::size_t>(kDepth + 1 + 2));
  EXPECT_EQ(tree.ItemPath(tree.FindFolderPath(CFolderTree::kRoot, "level0/other/")), "level0\\other\\");
}

}  // namespace

namespace {

// The list's folder rows at every level of the tree agree with the tree's children: one rule for both.
TEST(FolderTree, TheListAndTheTreeTakeTheSameFoldersFromOddNames) {
  const struct {
    std::initializer_list<const char*> names;
    const char* shape;
    const char* rootRows;  // the list's rows at the top, folders with "/"
  } cases[] = {
      {{"/abs/x.txt", "ok.txt"}, "abs()", "abs/,ok.txt"},
      {{"\\\\lead\\y.txt", "a//b/c.txt"}, "lead(),a(b())", "lead/,a/"},
      {{"trail//", "t/u.txt"}, "trail(),t()", "trail/,t/"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.shape);
    const ArchiveItemVector members = Members(c.names);
    CFolderTree tree;
    tree.Build(members);
    EXPECT_EQ(Shape(tree), c.shape);
    CArchiveBrowser browser;
    browser.SetMembers(members);
    std::function<void(int)> compare = [&](int node) {
      ASSERT_TRUE(browser.BuildFolderEntries(tree.ItemPath(node)));
      std::vector<std::string> listed, treeFolders;
      for (const FolderEntry& entry : browser.Entries())
        if (entry.folder && !entry.up) listed.push_back(entry.name.toLower().toStdString());
      for (int child : tree.ChildrenOf(node))
        treeFolders.push_back(tree.Text(child).toString().toLower().toStdString());
      std::sort(listed.begin(), listed.end());
      std::sort(treeFolders.begin(), treeFolders.end());
      EXPECT_EQ(listed, treeFolders) << tree.ItemPath(node).toStdString();
      for (int child : tree.ChildrenOf(node)) compare(child);
    };
    compare(CFolderTree::kRoot);
    browser.BuildFolderEntries(QString());
    std::string rows;
    for (const FolderEntry& entry : browser.Entries())
      rows += (rows.empty() ? "" : ",") + entry.name.toStdString() + (entry.folder ? "/" : "");
    EXPECT_EQ(rows, c.rootRows);
  }
  // A member below such a folder is found there, and the Path column names the folder as the row does.
  CArchiveBrowser browser;
  browser.SetMembers(Members({"/abs/x.txt"}));
  ASSERT_TRUE(browser.BuildFolderEntries(QStringLiteral("abs\\")));
  ASSERT_EQ(browser.Entries().size(), 2u);
  EXPECT_EQ(browser.Entries()[1].name, "x.txt");
  EXPECT_EQ(browser.PathText(browser.Entries()[1]), "abs\\");
}

}  // namespace
