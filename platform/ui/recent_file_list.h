// The class library's recent-file list of a program: the files it opened last, newest first, kept in
// one section of the program's profile as "File1", "File2", ... (the section holds nothing else). A
// file is listed by its full path (full_path.h) and only once: adding a listed file, however it is
// spelled, moves it to the top; when the list is full the oldest entry falls off. Entries of files that
// no longer exist stay: nothing here opens them. Every change is written to the store at once.
#pragma once

#include <string>
#include <vector>

#include "platform/registry/registry_store.h"

namespace parvel_ui {

class RecentFileList {
 public:
  // sectionKey: the section's full key path; size: the most entries kept.
  RecentFileList(std::string sectionKey, int size, registry::Store store = {});

  // Takes the stored entries, in their order; empty values, doubles and values past the size are
  // left out.
  void ReadList();
  void Add(const std::string& path);

  const std::vector<std::string>& Entries() const { return entries_; }
  int Size() const { return size_; }

 private:
  void WriteList();

  std::string sectionKey_;
  int size_;
  registry::Store store_;
  std::vector<std::string> entries_;
};

}  // namespace parvel_ui
