#include "toolkit/testing_support.h"

#include <filesystem>
#include <fstream>
#include <unistd.h>

#include "toolkit/skin_archive.h"

namespace tk::test {

namespace {
std::filesystem::path scratch() {
  static std::filesystem::path dir = [] {
    auto d = std::filesystem::temp_directory_path() / ("korvex-toolkit-test-" + std::to_string(::getpid()));
    std::filesystem::create_directories(d / "xml");
    std::filesystem::create_directories(d / "images");
    for (auto& e : std::filesystem::directory_iterator(KORVEX_TOOLKIT_TESTDATA))
      std::filesystem::copy_file(e.path(), d / "xml" / e.path().filename(),
                                 std::filesystem::copy_options::overwrite_existing);
    return d;
  }();
  return dir;
}
}  // namespace

void useTestSkin() { registerSkinFolder(scratch().string()); }

void addLayout(const std::string& name, const std::string& xml) {
  std::ofstream(scratch() / "xml" / name, std::ios::binary) << xml;
  registerSkinFolder(scratch().string());
}

}  // namespace tk::test

namespace tk::test {
void addSkinFile(const std::string& name, const std::string& bytes) {
  std::ofstream(scratch() / "images" / name, std::ios::binary) << bytes;
  registerSkinFolder(scratch().string());
}
}  // namespace tk::test
