// The requests of the writing side on one archive: add / update / freshen files, delete members,
// set the comment. Each writes a complete new archive beside the old one and puts it in place only
// when it is whole; on any failure or cancel the old archive stays byte for byte as it was.
#pragma once

#include <string>
#include <vector>

#include "platform/zipkit/zip_command.h"
#include "platform/zipkit/zip_writer.h"

namespace zipkit {

struct AddRequest {
  std::int32_t function = ZipFunction::Add;  // Add, Update or Freshen
  std::vector<std::string> items;
  ItemOptions itemOptions;
  MemberOptions memberOptions;
  bool setComment = false;
  std::string comment;
  std::uint64_t volumeSize = 0;  // 0: one file
  // Add: none of the old archive's members are kept; it stays as it was unless a file was stored.
  bool newArchive = false;
};

int RunAdd(const ZipCommandBlock& block, const AddRequest& request);
// Removes the members the item list selects (the file specification grammar of the reading side).
int RunDelete(const ZipCommandBlock& block);

}  // namespace zipkit
