// Why a self-extractor was not built, in the words of the builder's failure box: one set of texts for
// every program that builds one.
#pragma once

#include <cstdint>

#include "common/zip/sfx_writer.h"

namespace sfx_text {
inline constexpr const char* kStrongEncrypted =
    "ZIP File contains Strong Encrypted items. ZIP File may contain Strong Encrypted Files!";
inline constexpr const char* kEnhancedDeflated = "ZIP File contains Enhanced Deflated items!";
// The box's detail above sits under a headline that says the build failed; a reason shown alone says
// once what was found and why it stops the build.
inline constexpr const char* kStrongEncryptedReason =
    "ZIP File contains Strong Encrypted (AES) items, which the self-extractor cannot extract!";
inline constexpr const char* kEnhancedDeflatedReason =
    "ZIP File contains Enhanced Deflated (Deflate64) items, which the self-extractor cannot extract!";
inline constexpr const char* kOlderMethods =
    "ZIP File contains items compressed by a method older than Deflate (Shrink, Reduce or Implode), which the "
    "self-extractor cannot extract!";
inline constexpr const char* kNotZip =
    "Parvel Ostrel SFX Could not be created if the file is a non-ZIP File (.zip, .jar)";
inline constexpr const char* kUnspecified =
    "Parvel Ostrel SFX Unspecified Error! Check for available disk space, ZIP File consistency, availability on "
    "disk, etc";
}  // namespace sfx_text

// The reason, shown on its own, of a failure report of the builder (first as Refused reports it: the
// AES members), or null for a report of progress.
inline const char* SfxBuildFailureText(std::int32_t code, std::int32_t first) {
  switch (code) {
    case SfxBuildCode::Refused:
      return first != 0 ? sfx_text::kStrongEncryptedReason : sfx_text::kEnhancedDeflatedReason;
    case SfxBuildCode::RefusedOlderMethods:
      return sfx_text::kOlderMethods;
    case SfxBuildCode::NotZip:
      return sfx_text::kNotZip;
    case SfxBuildCode::Error:
      return sfx_text::kUnspecified;
    default:
      return nullptr;
  }
}
