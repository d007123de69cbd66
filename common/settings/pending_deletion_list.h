// Temporary files and folders (copies extracted for viewing, temporary extraction folders) that go away
// when the list is destroyed, which for ParvelDesk is at exit.
#pragma once

#include <string>
#include <string_view>
#include <vector>

class CPendingDeletionList {
 public:
  static constexpr int kFile = 0;
  static constexpr int kFolder = 1;

  CPendingDeletionList() = default;
  CPendingDeletionList(const CPendingDeletionList&) = delete;
  CPendingDeletionList& operator=(const CPendingDeletionList&) = delete;
  // Deletes the listed items in the order they were added. Only what lies inside a temporary folder that
  // this process made (CUtilityKit::MakeTempFolder) is deleted, and only when it still is of its kind:
  // a file item that is now a folder, or anything outside those folders, is left alone.
  ~CPendingDeletionList();

  // Lists the path with its kind (kFile or kFolder); the second number is kept for the caller. Returns 0.
  int Add(std::string_view path, int kind, int number);
  int Count() const { return static_cast<int>(entries_.size()); }

 private:
  struct Entry {
    int kind;
    int number;
    std::string path;
  };
  std::vector<Entry> entries_;
};
