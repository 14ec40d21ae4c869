#pragma once
// Shared pieces of the fuzz targets: a trap that libFuzzer reports as a
// crash, and re-sealing an input's digest so the steps behind the digest
// check see fuzzed records too.

#include <cstdint>
#include <cstdlib>
#include <span>
#include <vector>

#include "files/md5.h"

namespace korvex::fuzz {

inline void require(bool ok) {
  if (!ok) std::abort();
}

inline std::vector<std::uint8_t> sealed(std::span<const std::uint8_t> in, std::size_t digestOffset) {
  std::vector<std::uint8_t> img(in.begin(), in.end());
  files::sealImage(img, digestOffset);
  return img;
}

}  // namespace korvex::fuzz
