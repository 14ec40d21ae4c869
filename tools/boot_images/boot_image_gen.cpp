// Writes "Korvex_Boot.bin" and "Korvex_Boot_Update.bin" into the folder
// given as the only argument (created when missing).

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <system_error>

#include "device/boot_image.h"

namespace {

bool writeImage(const std::filesystem::path& path, const std::vector<std::uint8_t>& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  out.close();
  if (!out) {
    std::fprintf(stderr, "korvex_boot_image_gen: cannot write %s\n", path.string().c_str());
    return false;
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  namespace boot = korvex::device::boot;
  if (argc != 2) {
    std::fprintf(stderr, "usage: korvex_boot_image_gen OUTPUT_DIR\n");
    return 2;
  }
  const std::filesystem::path dir = argv[1];
  std::error_code ec;
  std::filesystem::create_directories(dir, ec);
  if (ec) {
    std::fprintf(stderr, "korvex_boot_image_gen: cannot create %s: %s\n", dir.string().c_str(), ec.message().c_str());
    return 1;
  }
  const bool ok = writeImage(dir / "Korvex_Boot.bin", boot::makeImage(boot::Kind::BootLoader, boot::kBootLoaderSize)) &&
                  writeImage(dir / "Korvex_Boot_Update.bin",
                             boot::makeImage(boot::Kind::BootUpdate, boot::kBootUpdateSize));
  return ok ? 0 : 1;
}
