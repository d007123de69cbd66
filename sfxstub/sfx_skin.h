// The look of one stub build: each build carries the skin of its tag (empty for the plain stub).
#pragma once

struct SfxSkin {
  const char* tag;
  const char* scheme;                                       // FLTK scheme
  unsigned background, background2, foreground, selection;  // 0xRRGGBB
};

// The skin table; the build picks its row by PARVEL_SFX_SKIN_TAG.
const SfxSkin& SfxSkinForTag(const char* tag);
// Applies the build's own skin to every window the stub shows.
void ApplySfxSkin();
