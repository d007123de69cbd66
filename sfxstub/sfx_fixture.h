// Test fixtures: archives made by the peers, and self-extracting files put together from them.
#pragma once

#include <string>
#include <vector>

#include "sfxstub/sfx_ui.h"

namespace sfx_test {

// stub bytes, then the archive unchanged, then the stub length as 32-bit little-endian.
void WriteSelfExtractor(const std::string& stub, const std::string& archivePath, const std::string& output);

// Runs a Python script (zipfile is the crafting tool for cases the zip program cannot make).
void RunPython(const std::string& script, const std::string& cwd);

// Python defining raw_zip(path, entries): stored members laid out byte by byte as other writers lay
// them out. An entry is a dict of name (bytes), and optionally data (bytes), host (the made-by
// system), flags, attrs (the external attributes), extra (more central extra fields, as bytes) and
// zip64: 'full' puts 0xFFFFFFFF in the local sizes and in the central sizes and offset, with their
// Zip64 extra fields; 'short' does the same with a central Zip64 field too short for the three
// values. unicode_path(name, utf8, crc=None) makes an Info-ZIP Unicode path field for a name.
extern const char* const kRawZipPython;

// A scripted dialog that records what it was asked.
class ScriptedUi : public SfxStubUi {
 public:
  std::vector<int> overwriteAnswers;   // taken in order; Yes when exhausted
  std::vector<std::string> passwords;  // taken in order; cancel when exhausted
  bool confirmCancel = false;
  int cancelAfterEntries = -1;  // CancelRequested() turns true after this many entries

  std::vector<std::string> overwriteAsked;
  int passwordAsked = 0;
  std::vector<bool> passwordAgain;  // each prompt's "the last one was wrong"
  int cancelAsked = 0;
  std::vector<std::string> progress;
  std::string openFailure;
  std::vector<std::string> failures;
  std::string linksNote;

  void ShowProgress(const std::string& text, int, int) override { progress.push_back(text); }
  int AskOverwrite(const std::string& path) override;
  bool AskPassword(std::string& password, bool again) override;
  bool CancelRequested() override;
  bool ConfirmCancel() override {
    ++cancelAsked;
    return confirmCancel;
  }
  void ShowOpenFailure(const std::string& reason) override { openFailure = reason; }
  void ShowFailures(const std::vector<std::string>& list, const std::string& links) override {
    failures = list;
    linksNote = links;
  }
  std::vector<std::string> zipErrors;  // "code path"
  void ShowZipError(int code, const std::string& path) override {
    zipErrors.push_back(std::to_string(code) + " " + path);
  }
};

}  // namespace sfx_test
