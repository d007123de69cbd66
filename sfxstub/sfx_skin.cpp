/*
 * Looks up a fixed colour table by tag and hands the row's scheme and colours to FLTK's global
 * settings.
 */
#include "sfxstub/sfx_skin.h"

#include <FL/Fl.H>

#include <cstring>

#ifndef PARVEL_SFX_SKIN_TAG
#define PARVEL_SFX_SKIN_TAG ""
#endif

namespace {

constexpr SfxSkin kSkins[] = {
    {"", "gtk+", 0xECE9D8, 0xFFFFFF, 0x000000, 0x316AC5},
    {"Corvane", "plastic", 0xB4CDE6, 0xF4F8FC, 0x0B1F33, 0x1F5F99},
    {"Sandrift", "gleam", 0xE8DDC4, 0xFBF8F0, 0x2B2116, 0x9A6B2F},
    {"Graphite", "gtk+", 0xC9CBCF, 0xF2F3F5, 0x14161A, 0x4A5160},
    {"Meadow", "plastic", 0xC8DEC0, 0xF3F9F0, 0x122312, 0x3D7A35},
};

// Splits 0xRRGGBB by shifts, the casts dropping the higher bits: 0x316AC5 passes 0x31, 0x6A and
// 0xC5.
void SetColour(void (*setter)(uchar, uchar, uchar), unsigned rgb) {
  setter(static_cast<uchar>(rgb >> 16), static_cast<uchar>(rgb >> 8), static_cast<uchar>(rgb));
}

}  // namespace

const SfxSkin& SfxSkinForTag(const char* tag) {
  for (const SfxSkin& skin : kSkins)
    if (std::strcmp(skin.tag, tag) == 0) return skin;
  // An unknown tag falls back to the first row, so that row must stay first.
  return kSkins[0];
}

void ApplySfxSkin() {
  const SfxSkin& skin = SfxSkinForTag(PARVEL_SFX_SKIN_TAG);
  Fl::scheme(skin.scheme);
  SetColour(Fl::background, skin.background);
  SetColour(Fl::background2, skin.background2);
  // Set after background2, which in FLTK may itself change the foreground to keep contrast.
  SetColour(Fl::foreground, skin.foreground);
  Fl::set_color(FL_SELECTION_COLOR, static_cast<uchar>(skin.selection >> 16), static_cast<uchar>(skin.selection >> 8),
                static_cast<uchar>(skin.selection));
}
