#include "sfxstub/sfx_fixture.h"

#include <gtest/gtest.h>

#include <stdexcept>

#include "testing/test_env.h"

namespace sfx_test {

void WriteSelfExtractor(const std::string& stub, const std::string& archivePath, const std::string& output) {
  std::string bytes = stub + parvel_test::ReadFile(archivePath);
  const auto n = static_cast<std::uint32_t>(stub.size());
  for (int i = 0; i < 4; ++i) bytes += static_cast<char>((n >> (8 * i)) & 0xFF);
  parvel_test::WriteFile(output, bytes);
}

void RunPython(const std::string& script, const std::string& cwd) {
  std::string output;
  if (parvel_test::RunTool({"python3", "-c", script}, &output, cwd) != 0)
    throw std::runtime_error("python failed: " + output);
}

int ScriptedUi::AskOverwrite(const std::string& path) {
  overwriteAsked.push_back(path);
  if (overwriteAnswers.empty()) return 1;
  const int answer = overwriteAnswers.front();
  overwriteAnswers.erase(overwriteAnswers.begin());
  return answer;
}

bool ScriptedUi::AskPassword(std::string& password, bool again) {
  ++passwordAsked;
  passwordAgain.push_back(again);
  if (passwords.empty()) return false;
  password = passwords.front();
  passwords.erase(passwords.begin());
  return true;
}

bool ScriptedUi::CancelRequested() {
  return cancelAfterEntries >= 0 && static_cast<int>(progress.size()) >= cancelAfterEntries;
}

}  // namespace sfx_test
