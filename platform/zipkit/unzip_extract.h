// Extract and test (UNZIP function 8): member selection, safe target paths, the rename hook, and
// the worker threads that decode the members while every hook runs on the calling thread.
#pragma once

#include <vector>

#include "platform/zipkit/unzip_command.h"
#include "platform/zipkit/zip_format.h"

// What a next-member request reports of one member.
void FillMemberInfo(const zipfmt::CentralEntry& entry, UnzipMemberInfo* info);

// Runs function 8 over the archive's entries; the result code of the request.
int RunExtract(const UnzipCommandBlock& block, const zipfmt::ZipSource& source,
               const std::vector<zipfmt::CentralEntry>& entries);

// The member name as a path below the destination: its folder elements and file name, or false
// when it would leave the destination (absolute, a drive prefix, a ".." element, a NUL byte).
// Backslashes count as separators. With flatten only the file name is kept.
bool SafeMemberPath(std::string_view name, bool flatten, std::vector<std::string>* parts);
