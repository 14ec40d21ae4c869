#pragma once
// Shared pieces of the fuzz targets: a trap that libFuzzer reports as a
// crash, re-sealing an input's digest so the steps behind the digest check
// see fuzzed records too, and the show/pack round trip.

#include <cstdint>
#include <cstdlib>
#include <span>
#include <vector>

#include "files/file_formats.h"
#include "files/md5.h"
#include "tools/korvex_files/record_json.h"

namespace korvex::fuzz {

inline void require(bool ok) {
  if (!ok) std::abort();
}

inline std::vector<std::uint8_t> sealed(std::span<const std::uint8_t> in, std::size_t digestOffset) {
  std::vector<std::uint8_t> img(in.begin(), in.end());
  files::sealImage(img, digestOffset);
  return img;
}

// The JSON view of a file packs back into the file; for a file of a newer
// format than this manager reads, pack refuses instead.
inline void requirePacksBack(const files::json::Json& doc, const std::vector<std::uint8_t>& img, files::FileKind kind) {
  const bool newer = files::checkFile(kind, img) == files::FileCheck::NewerVersion;
  files::json::ImageKind packed;
  std::vector<std::uint8_t> bytes;
  try {
    bytes = files::json::packImage(doc, packed);
  } catch (const files::json::JsonError&) {
    require(newer);
    return;
  }
  require(!newer && bytes == img);
}

}  // namespace korvex::fuzz
