// The folders of an archive as a tree, without widgets: the root stands for the archive, every other
// node for one path component. Components are matched ignoring case and keep the spelling of the
// member that brought them first. One table for the whole tree finds a child by its parent and its
// folded component, so a folder costs its node and a few slots; building looks up only the components
// in which a member's folder differs from the one before, so it is linear in the members whatever
// the depth.
#pragma once

#include <QString>
#include <QStringView>

#include <cstddef>
#include <vector>

#include "common/records/archive_records.h"

class CFolderTree {
 public:
  static constexpr int kRoot = 0;
  static constexpr int kNone = -1;

  struct Node {
    QString text;
    int parent = kNone;
    std::vector<int> children;  // in insertion order
  };

  CFolderTree() { Clear(); }
  // Only the root is left.
  void Clear();

  // Adds every folder of a path such as a/b/ or a\b\ (the last component counts only when a separator
  // ends it) below the start node; the node of the last component, or kNone for an empty path.
  int AddFolderPath(int start, const QString& folderPath);
  // As AddFolderPath, but adds nothing: kNone as soon as a component is missing.
  int FindFolderPath(int start, const QString& folderPath) const;
  // The components from below the root down to the node, each followed by "\"; empty for the root.
  QString ItemPath(int node) const;

  // Adds the folder part of every member name.
  void Build(const ArchiveItemVector& members);
  // How many children the last Build looked up, found or added.
  std::size_t BuildLookups() const { return lookups_; }

  const Node& At(int node) const { return nodes_[node]; }
  int Size() const { return static_cast<int>(nodes_.size()); }

 private:
  // The node's entry in the table, or the slot where it would go.
  std::size_t SlotOf(int parent, QStringView folded, std::size_t hash) const;
  void Grow();
  // The child of parent named component (ignoring case); kNone when missing.
  int FindChild(int parent, QStringView component) const;
  // The same child, added when missing.
  int AddChild(int parent, QStringView component);

  std::vector<Node> nodes_;
  // Per node: its text folded (sharing the text when folding changes nothing) and the hash of its
  // parent and folded text.
  std::vector<QString> folded_;
  std::vector<std::size_t> hashes_;
  // The children of every node, open-addressed by that hash: node numbers, kNone where free.
  std::vector<int> slots_;
  std::size_t lookups_ = 0;
};
