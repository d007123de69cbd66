// What the New ZIP command decides without widgets: the archive type and file name from what the user
// typed and the filter chosen. The name is settled before anything asks whether the file exists, so the
// question is about the file that will really be replaced.
#pragma once

#include <cstdint>
#include <string>

// The save dialog's filter, in the order of its entries (1-based in NewZipTarget).
constexpr const char* kNewZipFilter =
    "ZIP Files (*.zip);;JAR Files (*.jar);;GZ Files (*.gz);;LZH Files (*.lzh);;LHA Files (*.lha);;"
    "TAR Files (*.tar);;TGZ Files (*.tgz)";

struct NewZipTarget {
  std::string path;
  std::uint32_t type = 0;
};
// A typed extension of one of the filter's types (any case; ".tar.gz" is a TGZ) chooses that type and the
// name stays as typed. Any other name is kept whole and the chosen entry's extension goes after it, so
// nothing typed is lost. An entry outside 1..7 counts as the ZIP entry; an empty name gives an empty path.
NewZipTarget MakeNewZipTarget(const std::string& chosenPath, int filterIndex);

// What the question before replacing a file calls the new archive ("TAR File"); a type outside the
// filter's is a ZIP File.
const char* NewArchiveKind(std::uint32_t type);

// Whether New can make an archive of the type. A .tgz is a TAR inside a GZIP file, and TAR archives
// are written uncompressed here: nothing would ever fill one.
bool MakesNewArchiveOf(std::uint32_t type);

// The new archive proposed for one item of the file manager's menu: beside the item, with the name the
// menu gives it (the item's name without its extension, then ".zip").
std::string ProposedNewZipFor(const std::string& item);
