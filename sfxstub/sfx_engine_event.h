// The stub's side of the engine callback: progress, the remembered "All" answer, the prompts.
#pragma once

#include <cstdint>

#include "sfxstub/sfx_callback.h"

// Process-wide, as the answers must hold for the whole process.
struct SfxEventState {
  int entryCount = 0;
  int rememberedOverwrite = -1;  // 3 (All) once answered
  bool passwordAsked = false;    // for the member under way: a second prompt follows a wrong password
};
SfxEventState& SfxEventGlobals();

// The SfxEngineCallback the stub hands to the extraction run; user data is the SfxStubUi.
std::int32_t OnSfxEngineEvent(std::int32_t code, const char* text, char* buffer, std::uint32_t aLow,
                              std::uint32_t aHigh, std::uint32_t bLow, std::uint32_t bHigh, void* userData);
