// The folders of an archive as a tree, without widgets: the root stands for the archive, every other
// node for one path component. Components are matched ignoring case and keep the spelling of the
// member that brought them first. One table for the whole tree finds a child by its parent and its
// folded component, so a folder costs its node and a few slots; building looks up only the components
// in which a member's folder differs from the one before, so it is linear in the members whatever
// the depth. A node is a few numbers: its texts lie in one buffer for the whole tree and its children
// are linked through their siblings, so an archive of a hundred thousand folders holds no string or
// vector per folder.
#pragma once

#include <QString>
#include <QStringView>

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "common/records/archive_records.h"

class CFolderTree {
 public:
  static constexpr int kRoot = 0;
  static constexpr int kNone = -1;

  // The children of a node in insertion order, walked through their sibling links.
  class Children {
   public:
    class Iterator {
     public:
      Iterator(const CFolderTree* tree, int node) : tree_(tree), node_(node) {}
      int operator*() const { return node_; }
      Iterator& operator++() {
        node_ = tree_->NextSibling(node_);
        return *this;
      }
      bool operator==(const Iterator& other) const { return node_ == other.node_; }

     private:
      const CFolderTree* tree_;
      int node_;
    };

    Children(const CFolderTree* tree, int first) : tree_(tree), first_(first) {}
    Iterator begin() const { return {tree_, first_}; }
    Iterator end() const { return {tree_, kNone}; }
    bool empty() const { return first_ == kNone; }

   private:
    const CFolderTree* tree_;
    int first_;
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

  // The node's component; the view lasts until the next folder is added.
  QStringView Text(int node) const { return Piece(nodes_[node].textAt, nodes_[node].textLength); }
  int Parent(int node) const { return nodes_[node].parent; }
  int FirstChild(int node) const { return nodes_[node].firstChild; }
  int NextSibling(int node) const { return nodes_[node].nextSibling; }
  Children ChildrenOf(int node) const { return {this, nodes_[node].firstChild}; }
  int Size() const { return static_cast<int>(nodes_.size()); }

 private:
  struct Node {
    int parent = kNone;
    int firstChild = kNone;
    int lastChild = kNone;
    int nextSibling = kNone;
    // Where texts_ holds the component and its folded form (the same piece when folding changes nothing).
    std::uint32_t textAt = 0;
    std::uint32_t textLength = 0;
    std::uint32_t foldedAt = 0;
    std::uint32_t foldedLength = 0;
    std::uint32_t hash = 0;  // of the parent and the folded text
  };

  QStringView Piece(std::uint32_t at, std::uint32_t length) const {
    return QStringView(texts_.data() + at, static_cast<qsizetype>(length));
  }
  std::uint32_t Append(QStringView text);
  // The node's entry in the table, or the slot where it would go.
  std::size_t SlotOf(int parent, QStringView folded, std::uint32_t hash) const;
  void Grow();
  // The child of parent named component (ignoring case); kNone when missing.
  int FindChild(int parent, QStringView component) const;
  // The same child, added when missing.
  int AddChild(int parent, QStringView component);

  std::vector<Node> nodes_;
  std::u16string texts_;
  // The children of every node, open-addressed by their hash: node numbers, kNone where free.
  std::vector<int> slots_;
  std::size_t lookups_ = 0;
};
