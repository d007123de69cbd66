// The tips file of the tip of the day, without widgets: one tip a line, read in pieces of at most 999
// characters; lines that begin with a blank, a tab, a line end or ";" are skipped; at the end the file
// starts over. Where reading stopped is a byte offset, kept with the file's stamp: a file replaced by
// another starts again at its first tip, one edited in place keeps its offset.
#pragma once

#include <cstdio>
#include <string>
#include <vector>

// The tips file the tip readers use: the user's own in $XDG_DATA_HOME/parvel/ when it is there, else the
// one in the program's folder (programFile).
std::string LocateTipsFile(const std::string& programFile);
// Makes sure a tips file exists: when neither is there, two default tips (UTF-8) are written to
// programFile, or, when the program's folder cannot be written, to the user's folder. Returns the file
// the readers will now find; empty when none could be written.
std::string WriteDefaultTipsFile(const std::string& programFile);

// The tips of the file from its start, in order, at most max of them: one pass, no starting over.
// *opened (when given) tells whether the file could be read at all.
std::vector<std::string> ReadTips(const std::string& path, std::size_t max, bool* opened = nullptr);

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
  // The next tip up to the end of the file; false there.
  bool ReadTipBeforeEnd(std::string* tip);

 private:
  std::FILE* file_ = nullptr;
};
