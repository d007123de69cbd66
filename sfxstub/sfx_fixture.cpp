/*
 * Builds test input files on disk and plays the user's side of the extractor's dialogs.
 * kRawZipPython only defines functions, and each RunPython call starts a fresh interpreter, so the
 * code that uses them must follow it in the same script. ScriptedUi logs each prompt, then takes
 * its answer from the front of a queue, so a test fills the queues beforehand in the order the
 * prompts will come.
 */
#include "sfxstub/sfx_fixture.h"

#include <gtest/gtest.h>

#include <stdexcept>

#include "testing/test_env.h"

namespace sfx_test {

void WriteSelfExtractor(const std::string& stub, const std::string& archivePath, const std::string& output) {
  std::string bytes = stub + parvel_test::ReadFile(archivePath);
  const auto n = static_cast<std::uint32_t>(stub.size());
  // Shifting fixes the byte order whatever the host's: a 128000-byte stub (0x1F400) appends 00 F4
  // 01 00.
  for (int i = 0; i < 4; ++i) bytes += static_cast<char>((n >> (8 * i)) & 0xFF);
  parvel_test::WriteFile(output, bytes);
}

void RunPython(const std::string& script, const std::string& cwd) {
  std::string output;
  // The captured output goes into the exception, so a failing script shows its own error text.
  if (parvel_test::RunTool({"python3", "-c", script}, &output, cwd) != 0)
    throw std::runtime_error("python failed: " + output);
}

// An entry may also set deflate: slicing [2:-4] drops the zlib header and Adler-32 trailer,
// leaving the raw stream zip needs. With 'short', the central field holds 16 bytes, both sizes but
// no offset. Passing crc to unicode_path can make a field that doesn't match its name.
const char* const kRawZipPython = R"(
import struct, zlib
def unicode_path(name, utf8, crc=None):
    return struct.pack('<HHBI', 0x7075, 5 + len(utf8), 1, zlib.crc32(name) if crc is None else crc) + utf8
def raw_zip(path, entries):
    out, central = bytearray(), bytearray()
    for e in entries:
        name, data, mode, method = e['name'], e.get('data', b''), e.get('zip64'), 8 if e.get('deflate') else 0
        packed = zlib.compress(data)[2:-4] if method else data
        crc, size, csize, offset = zlib.crc32(data), len(data), len(packed), len(out)
        size32, csize32 = (0xFFFFFFFF, 0xFFFFFFFF) if mode else (size, csize)
        local_extra = struct.pack('<HHQQ', 1, 16, size, csize) if mode else b''
        out += struct.pack('<IHHHHHIIIHH', 0x04034B50, 45, e.get('flags', 0), method, 0, 0x21, crc, csize32, size32,
                           len(name), len(local_extra)) + name + local_extra + packed
        values = struct.pack('<QQQ', size, csize, offset)
        extra = struct.pack('<HH', 1, 24) + values if mode == 'full' else struct.pack('<HH', 1, 16) + values[:16] if mode else b''
        extra += e.get('extra', b'')
        central += struct.pack('<IHHHHHHIIIHHHHHII', 0x02014B50, (e.get('host', 0) << 8) | 45, 45, e.get('flags', 0),
                               method, 0, 0x21, crc, csize32, size32, len(name), len(extra), 0, 0, 0, e.get('attrs', 0),
                               0xFFFFFFFF if mode else offset) + name + extra
    end = struct.pack('<IHHHHIIH', 0x06054B50, 0, 0, len(entries), len(entries), len(central), len(out), 0)
    open(path, 'wb').write(bytes(out + central + end))
)";

int ScriptedUi::AskOverwrite(const std::string& path) {
  overwriteAsked.push_back(path);
  if (overwriteAnswers.empty()) return 1;
  const int answer = overwriteAnswers.front();
  overwriteAnswers.erase(overwriteAnswers.begin());
  return answer;
}

// Prompts are logged even when the queue is empty; password is then left untouched.
bool ScriptedUi::AskPassword(std::string& password, bool again) {
  ++passwordAsked;
  passwordAgain.push_back(again);
  if (passwords.empty()) return false;
  password = passwords.front();
  passwords.erase(passwords.begin());
  return true;
}

bool ScriptedUi::CancelRequested() {
  // Counts ShowProgress calls: -1 never cancels, 0 cancels at the first query, 2 once two texts
  // are recorded.
  return cancelAfterEntries >= 0 && static_cast<int>(progress.size()) >= cancelAfterEntries;
}

}  // namespace sfx_test
