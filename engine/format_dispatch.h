// Detection and dispatch over the table of registered formats: OpenArchive's probe sequence (the
// content probes for every file, then the extension probes in their order, first success wins, then
// for a file none of them took the formats that claim it by its content), and
// the reader that serves each archive type in the later slots.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/formats/format_reader.h"

class CFormatDispatch {
 public:
  explicit CFormatDispatch(const std::vector<FormatEntry>& table = RegisteredFormats());

  // The probes of OpenArchive; type stays -1 when none succeeds. 0 when a format matched, else -1.
  // A reader that throws ends the probing; the answer then follows what was found before.
  std::int32_t Open(const std::string& path, std::uint32_t& count, std::int32_t& type);

  enum class Lookup { Found, NotOffered, NotMadeYet };
  // The reader of a type; NotMadeYet for a reader that is made on first reach and was not reached yet.
  CFormatReader* ReaderFor(std::int32_t type, Lookup& lookup);

  // Every reader made so far reports to the callback, and every one made later.
  void SetCallback(OperationCallback callback);

 private:
  CFormatReader& Make(std::size_t index);

  const std::vector<FormatEntry>& table_;
  std::vector<CFormatReader*> made_;
  OperationCallback callback_ = nullptr;
};
