// Writes the sample files into a folder; used by the command's own test and
// to seed the fuzz corpora. With --split every kind goes into a subfolder
// named after its extension, and a JSON view of each file into json/. With
// --backup only the sample backup is written (library.kxb).

#include <filesystem>
#include <iostream>
#include <string>

#include "files/file_io.h"
#include "tools/korvex_files/record_json.h"
#include "tools/korvex_files/sample_files.h"

namespace {

bool put(const std::filesystem::path& path, std::span<const std::uint8_t> bytes) {
  std::error_code ec;
  std::filesystem::create_directories(path.parent_path(), ec);
  if (!korvex::files::writeFileAtomic(path.string(), bytes).ok()) {
    std::cerr << path.string() << ": cannot write\n";
    return false;
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  bool split = argc == 3 && std::string(argv[2]) == "--split";
  bool backup = argc == 3 && std::string(argv[2]) == "--backup";
  if (argc != 2 && !split && !backup) {
    std::cerr << "usage: korvex-files-samples FOLDER [--split|--backup]\n";
    return 2;
  }
  namespace kj = korvex::files::json;
  std::filesystem::path folder = argv[1];
  if (backup) {
    const auto sample = korvex::files::samples::sampleBackup();
    return put(folder / sample.fileName, sample.bytes) ? 0 : 1;
  }
  for (const auto& s : korvex::files::samples::allSamples()) {
    if (!split) {
      if (!put(folder / s.fileName, s.bytes)) return 1;
      continue;
    }
    kj::ImageKind kind;
    if (!kj::kindFromPath(s.fileName, kind)) continue;
    if (!put(folder / kj::kindName(kind) / s.fileName, s.bytes)) return 1;
    std::string text = kj::prettyJson(kj::showImage(kind, s.bytes));
    auto bytes = std::span<const std::uint8_t>(reinterpret_cast<const std::uint8_t*>(text.data()), text.size());
    if (!put(folder / "json" / (s.fileName + ".json"), bytes)) return 1;
  }
  return 0;
}
