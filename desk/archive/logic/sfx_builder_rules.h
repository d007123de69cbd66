// What the self-extractor builder decides without widgets: its skin table, the stub tag of a skin,
// and whether a typed output may be written.
#pragma once

#include <QString>

struct SfxSkinRow {
  const char* name;
  const char* tag;  // the stub file's tag; empty for the plain stub
  int id;
};

// Rows 0 (no skin) to 4, then the empty end row.
extern const SfxSkinRow SfxSkinTable[6];

// The tag of the skin mode's row; empty for the plain stub and for a mode past the table.
QString SfxSkinTag(int skinMode);

enum class SfxOutputCheck { Usable, Empty, IsTheArchive, Exists };
// The archive itself can never be the output (it would be truncated before it is read); an existing
// file is replaced only after a question.
SfxOutputCheck CheckSfxOutput(const QString& output, const QString& archivePath);
