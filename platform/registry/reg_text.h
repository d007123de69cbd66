// The store's file format: the registry editor's export syntax (.reg, version 5.00), in UTF-8.
//
//   Windows Registry Editor Version 5.00
//
//   [HKEY_CURRENT_USER\Software\Parvel\Parvel Quendar v10\Settings\OptionsPanels]
//   @="default value"
//   "Runtimes"=dword:00000003
//   "Last_OpenZip_Folder"="/home/ann/\"quoted\" \\ name"
//   "State"=hex:01,02,ff
//
//   ; end of the Parvel settings
//
// The last line closes the file: a file without it (empty, only the header, or cut at a line end) is
// damaged. Every key has a section of its own, parents before children, so empty keys survive. In quoted names and
// texts a backslash escapes the next character. A text holding control characters (a line break, say) is
// written as hex(1): its UTF-16LE code units with the terminating zero, as the syntax writes such texts.
// Types other than string, DWORD and binary are kept as hex(N) with their raw bytes. Lines starting
// with ";" are comments; byte lists may continue over lines ending in "\".
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "platform/registry/reg_tree.h"

namespace registry {

// Fills root (which must be empty) from the text. False for a text that is not in this syntax, does not
// end in the closing line, or names a key or value with control characters; *error then says which
// line is wrong and why.
bool ParseRegText(std::string_view text, Key& root, std::string* error);
// The same for a text the tree then keeps as the storage of the values it read (no copy of it).
bool ParseRegText(const std::shared_ptr<const std::string>& text, Key& root, std::string* error);

// The whole tree as text; ParseRegText reads it back to the same tree.
std::string WriteRegText(const Key& root);

}  // namespace registry
