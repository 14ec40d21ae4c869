// korvex-files: check, show and build the manager's configuration, macro,
// curve and news files from the command line; check and show backups.

#include <cerrno>
#include <cstring>
#include <iostream>
#include <string>
#include <vector>

#include "files/file_io.h"
#include "korvex_version.h"
#include "tools/korvex_files/record_json.h"

namespace {

using korvex::files::IoResult;
namespace kj = korvex::files::json;

// Any file of the four kinds fits (a news record is at most the 64000-byte
// news buffer), and so does the JSON of any of them.
constexpr std::size_t kMaxInput = kj::kMaxJsonSize;

constexpr const char* kUsage =
    "usage: korvex-files verify FILE...\n"
    "       korvex-files show FILE\n"
    "       korvex-files pack JSON OUT     (JSON - or /dev/stdin: standard input;\n"
    "                                    OUT - or /dev/stdout: standard output)\n"
    "       korvex-files --help\n"
    "       korvex-files --version\n"
    "FILE kinds by extension: .kxc configuration, .kxm macro, .kxl curve, .kxn news,\n"
    "  .kxb backup (verify and show only)\n";

// A command line it does not understand: the usage on standard error.
int usage() {
  std::cerr << kUsage;
  return 2;
}

bool isStandardInput(const std::string& path) { return path == "-" || path == "/dev/stdin"; }
bool isStandardOutput(const std::string& path) { return path == "-" || path == "/dev/stdout"; }

std::string readError(const IoResult& r) {
  if (r.code == korvex::files::kReadCannotOpen && (r.systemError == EISDIR || r.systemError == EINVAL))
    return "cannot open: not a regular file";
  if (r.code == korvex::files::kReadCannotOpen) return std::string("cannot open: ") + std::strerror(r.systemError);
  if (r.code == korvex::files::kReadWrongSize) return "file too large";
  return std::string("read failed: ") + std::strerror(r.systemError);
}

int verify(int argc, char** argv) {
  bool allOk = true;
  for (int i = 2; i < argc; ++i) {
    std::string path = argv[i];
    std::string verdict;
    kj::ImageKind kind;
    std::vector<std::uint8_t> bytes;
    if (!kj::kindFromPath(path, kind)) {
      verdict = "unknown file kind (expected .kxc, .kxm, .kxl, .kxn or .kxb)";
    } else if (IoResult r = korvex::files::readWholeFile(path, bytes, kMaxInput); !r.ok()) {
      verdict = readError(r);
    } else {
      verdict = kj::verifyImage(kind, bytes);
    }
    // "ok, but ..." is a backup the manager takes with the changes it lists.
    if (verdict.rfind("ok", 0) != 0) allOk = false;
    std::cout << path << ": " << verdict << '\n';
  }
  return allOk ? 0 : 1;
}

int show(const std::string& path) {
  kj::ImageKind kind;
  if (!kj::kindFromPath(path, kind)) {
    std::cerr << path << ": unknown file kind (expected .kxc, .kxm, .kxl, .kxn or .kxb)\n";
    return 1;
  }
  std::vector<std::uint8_t> bytes;
  if (IoResult r = korvex::files::readWholeFile(path, bytes, kMaxInput); !r.ok()) {
    std::cerr << path << ": " << readError(r) << '\n';
    return 1;
  }
  try {
    std::cout << kj::prettyJson(kj::showImage(kind, bytes));
  } catch (const kj::JsonError& e) {
    std::cerr << path << ": " << e.what() << '\n';
    return 1;
  }
  return 0;
}

int pack(const std::string& jsonPath, const std::string& outPath) {
  std::vector<std::uint8_t> text;
  // Standard input may be a pipe, which is what the user asked for; a named
  // file must be a regular one.
  const IoResult r = isStandardInput(jsonPath) ? korvex::files::readWholeStream(korvex::files::kStandardInput, text, kMaxInput)
                                               : korvex::files::readWholeFile(jsonPath, text, kMaxInput);
  if (!r.ok()) {
    std::cerr << jsonPath << ": " << readError(r) << '\n';
    return 1;
  }
  std::vector<std::uint8_t> image;
  kj::ImageKind kind;
  std::vector<std::string> warnings;
  try {
    image = kj::packImage(kj::parseJson(text), kind, &warnings);
  } catch (const kj::JsonError& e) {
    std::cerr << jsonPath << ": " << e.what() << '\n';
    return 1;
  }
  for (const std::string& w : warnings) std::cerr << jsonPath << ": warning: " << w << '\n';
  kj::ImageKind outKind;
  if (kj::kindFromPath(outPath, outKind) && outKind != kind) {
    std::cerr << outPath << ": the JSON describes a ." << kj::kindName(kind) << " file\n";
    return 1;
  }
  if (isStandardOutput(outPath)) {
    std::cout.write(reinterpret_cast<const char*>(image.data()), static_cast<std::streamsize>(image.size()));
    std::cout.flush();
    if (!std::cout) {
      std::cerr << outPath << ": cannot write\n";
      return 1;
    }
    return 0;
  }
  if (IoResult w = korvex::files::writeFileAtomic(outPath, image); !w.ok()) {
    const bool special = w.code == korvex::files::kWriteCannotCreate && (w.systemError == EISDIR || w.systemError == EINVAL);
    std::cerr << outPath << ": cannot write: " << (special ? "not a regular file" : std::strerror(w.systemError)) << '\n';
    return 1;
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  // Packed files go to standard output byte for byte on every system.
  korvex::files::useBinaryStandardStreams();
  if (argc < 2) return usage();
  std::string cmd = argv[1];
  if ((cmd == "--help" || cmd == "-h") && argc == 2) {
    std::cout << kUsage;
    return 0;
  }
  if (cmd == "--version" && argc == 2) {
    std::cout << "korvex-files " << korvex::kVersion << '\n';
    return 0;
  }
  if (cmd == "verify" && argc >= 3) return verify(argc, argv);
  if (cmd == "show" && argc == 3) return show(argv[2]);
  if (cmd == "pack" && argc == 4) return pack(argv[2], argv[3]);
  return usage();
}
