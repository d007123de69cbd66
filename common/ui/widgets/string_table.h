// The program's text table: the user-visible texts by resource id. Each program adds its own at start;
// the toolkit's texts are there from the first use.
#pragma once

#include <QString>

#include <initializer_list>
#include <utility>

namespace CStringTable {

// Adds or replaces texts (UTF-8).
void Add(std::initializer_list<std::pair<int, const char*>> texts);
// The text of the id; empty when the table has none.
QString Load(int id);

}  // namespace CStringTable

// The toolkit's own texts.
constexpr int IDS_WARNING_BOX_CAPTION = 4419;
