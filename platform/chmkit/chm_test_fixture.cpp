#include "platform/chmkit/chm_test_fixture.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <random>

#include "testing/test_env.h"

namespace chm_test {

// Sources of the help file: topics in two folders, a binary image, a text long enough for about ten
// of the compiler's 64 KiB reset intervals, and enough notes for several directory chunks.
std::map<std::string, std::string> Sources() {
  std::map<std::string, std::string> files;
  files["index.html"] =
      "<html><head><title>Start</title></head><body><a href=\"topics/b.html\">b</a>"
      "<img src=\"images/logo.png\"></body></html>\n";
  files["topics/b.html"] = "<html><body>B</body></html>\n";
  files["topics/deeper/c.htm"] = std::string(3000, 'c') + "\n";
  std::minstd_rand random(42);
  std::string image;
  for (int i = 0; i < 9000; ++i) image.push_back(static_cast<char>(random()));
  files["images/logo.png"] = image;
  static const char* const kWords[] = {"compiled ", "help ", "topic ", "index ", "window\n", "reset "};
  std::string text;
  while (text.size() < 650000) {
    text += kWords[random() % 6];
    text += std::to_string(random() % 5000);
  }
  files["manual.txt"] = text;
  for (int i = 0; i < 300; ++i) {
    files["notes/a_note_with_a_rather_long_name_" + std::to_string(i) + ".txt"] = std::to_string(i);
  }
  return files;
}

// Compiles the sources with chmcmd once per test process.
const std::string& Fixture() {
  static const std::string path = [] {
    const std::string dir = parvel_test::MakeDir("help-src");
    std::string project = "[OPTIONS]\nCompiled file=help.chm\nDefault topic=index.html\nTitle=Help\n\n[FILES]\n";
    for (const auto& [name, bytes] : Sources()) {
      std::filesystem::create_directories(std::filesystem::path(dir) / std::filesystem::path(name).parent_path());
      parvel_test::WriteFile(dir + "/" + name, bytes);
      project += name + "\n";
    }
    parvel_test::WriteFile(dir + "/help.hhp", project);
    std::string output;
    EXPECT_EQ(parvel_test::RunTool({"chmcmd", "help.hhp"}, &output, dir), 0) << output;
    return dir + "/help.chm";
  }();
  return path;
}

}  // namespace chm_test
