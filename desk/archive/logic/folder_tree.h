// The folders of an archive as a tree, without widgets: the root stands for the archive, every other
// node for one path component. Components are matched ignoring case and keep the spelling of the
// member that brought them first; each node finds its children through a map, so building is linear
// in the members.
#pragma once

#include <QHash>
#include <QString>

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
    QHash<QString, int> childByKey;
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

  // Adds the folder part of every member name, skipping a member whose folder equals the previous
  // member's.
  void Build(const ArchiveItemVector& members);

  const Node& At(int node) const { return nodes_[node]; }
  int Size() const { return static_cast<int>(nodes_.size()); }

 private:
  std::vector<Node> nodes_;
};
