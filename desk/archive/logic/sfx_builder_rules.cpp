/*
 * Maps a skin mode to its stub tag and sorts a typed output path into empty, the archive itself,
 * existing or usable.
 */
#include "desk/archive/logic/sfx_builder_rules.h"

#include <QFileInfo>

const SfxSkinRow SfxSkinTable[6] = {{"Default [No Skin]", "", 0},           {"Ostrel Corvane Skin", "Corvane", 1},
                                    {"Ostrel Corvane Skin2", "Corvane", 2}, {"Ostrel Teshlin Skin", "Corvane", 3},
                                    {"Ostrel Quarrix Skin", "Corvane", 4},  {"", "", 0}};

QString SfxSkinTag(int skinMode) {
  // Mode 5 is the end row, so it is refused like any mode outside 0 to 4.
  if (skinMode < 0 || skinMode >= 5) return {};
  return QString::fromLatin1(SfxSkinTable[skinMode].tag);
}

SfxOutputCheck CheckSfxOutput(const QString& output, const QString& archivePath) {
  if (output.trimmed().isEmpty()) return SfxOutputCheck::Empty;
  const QFileInfo target(output);
  const QFileInfo archive(archivePath);
  // Canonical paths see through links but are empty for missing files, so they are compared only
  // when both exist.
  if (target.absoluteFilePath() == archive.absoluteFilePath() ||
      (target.exists() && archive.exists() && target.canonicalFilePath() == archive.canonicalFilePath()))
    return SfxOutputCheck::IsTheArchive;
  return target.exists() ? SfxOutputCheck::Exists : SfxOutputCheck::Usable;
}
