// The tips file of the tip of the day, without widgets: one tip a line, read in pieces of at most 999
// characters; lines that begin with a blank, a tab, a line end or ";" are skipped; at the end the file
// starts over. Where reading stopped is a byte offset, kept with the file's stamp: a file replaced by
// another starts again at its first tip, one edited in place keeps its offset.
#pragma once

#include <cstdio>
#include <string>

class CTipsReader {
 public:
  static constexpr int kPieceLength = 999;

  CTipsReader() = default;
  ~CTipsReader();
  CTipsReader(const CTipsReader&) = delete;
  CTipsReader& operator=(const CTipsReader&) = delete;

  // False when the file cannot be opened.
  bool Open(const std::string& path);
  bool IsOpen() const { return file_ != nullptr; }

  // The file's stamp: its birth time where the file system keeps one, else its device and inode
  // number (both survive an edit in place and change when the file is replaced).
  std::string Stamp() const;
  // False when the offset cannot be reached.
  bool Seek(long offset);
  long Offset() const;

  // The next tip without its line end; empty when the file holds no tip at all (one full pass found
  // none, so reading ends instead of going round forever). *seekFailed is set when starting over failed.
  std::string ReadNextTip(bool* seekFailed = nullptr);

 private:
  std::FILE* file_ = nullptr;
};
