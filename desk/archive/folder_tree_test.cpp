/*
 * Builds folder trees from bare member names and checks their shape as text, then path lookup in
 * both directions and a rebuild after clearing.
 */
#include "desk/archive/folder_tree.h"

#include <gtest/gtest.h>

#include <string>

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

// The tree as "a(b(),c())": every node with its children in insertion order.
std::string Shape(const CFolderTree& tree, int node = CFolderTree::kRoot) {
  // A folder without subfolders gives an empty text, so it shows as its name and empty
  // parentheses; the starting node's own name is left out.
  std::string text;
  for (int child : tree.At(node).children) {
    if (!text.empty()) text += ',';
    text += tree.At(child).text.toStdString() + "(" + Shape(tree, child) + ")";
  }
  return text;
}

TEST(FolderTree, FoldersMeetIgnoringCaseAndKeepTheFirstSpelling) {
  CFolderTree tree;
  // The second name finds a and b again, and the last adds only e below them; x/ ends in a
  // separator, so x is itself a folder.
  tree.Build(Members({"a/b/c.txt", "A\\b\\d.txt", "top.txt", "x/", "a/B/e/f"}));
  EXPECT_EQ(Shape(tree), "a(b(e())),x()");
}

TEST(FolderTree, MembersOfTheTopFolderMakeNoNodes) {
  CFolderTree tree;
  tree.Build(Members({"one.txt", "two.txt"}));
  // The one node is the root.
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
  // An empty path finds nothing, although the root's own path is empty.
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

}  // namespace
