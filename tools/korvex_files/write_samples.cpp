// Writes the sample files into a folder; used by the command's own test and
// to seed the fuzz corpora.

#include <iostream>

#include "files/file_io.h"
#include "tools/korvex_files/sample_files.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::cerr << "usage: korvex-files-samples FOLDER\n";
    return 2;
  }
  for (const auto& s : korvex::files::samples::allSamples()) {
    std::string path = std::string(argv[1]) + "/" + s.fileName;
    if (!korvex::files::writeFileAtomic(path, s.bytes).ok()) {
      std::cerr << path << ": cannot write\n";
      return 1;
    }
  }
  return 0;
}
