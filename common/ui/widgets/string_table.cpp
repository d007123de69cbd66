/*
 * Holds the texts in a single map that Add and Load share.
 */
#include "common/ui/widgets/string_table.h"

#include <map>

namespace {

// Built on the first call from either function, so the toolkit's texts are in place before a
// program's own can replace them.
std::map<int, QString>& Table() {
  static std::map<int, QString> table = {
      {IDS_WARNING_BOX_CAPTION, QStringLiteral("Parvel Ostrel - Alert!")},
  };
  return table;
}

}  // namespace

namespace CStringTable {

void Add(std::initializer_list<std::pair<int, const char*>> texts) {
  for (const auto& [id, text] : texts) Table()[id] = QString::fromUtf8(text);
}

QString Load(int id) {
  // find() adds no entry for an unknown id, as operator[] would.
  const auto found = Table().find(id);
  return found == Table().end() ? QString() : found->second;
}

}  // namespace CStringTable
