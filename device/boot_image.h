#pragma once
// The two boot images that the upgrade's first phase writes into the
// adapter: a 16-byte header of our own (magic, kind, target boot loader
// version, body length, CRC-32 of the body) followed by the body.
//
//   offset 0  4 bytes  magic "KXBI"
//   offset 4  1 byte   kind: 1 boot loader, 2 boot update
//   offset 5  3 bytes  boot loader version after the upgrade (major, minor, stage)
//   offset 8  4 bytes  body length, little-endian
//   offset 12 4 bytes  CRC-32 (IEEE, reflected) of the body, little-endian

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "device/le32.h"
#include "device/version.h"

namespace korvex::device::boot {

inline constexpr std::array<std::uint8_t, 4> kMagic = {'K', 'X', 'B', 'I'};
inline constexpr std::size_t kMagicOffset = 0;
inline constexpr std::size_t kKindOffset = 4;
inline constexpr std::size_t kVersionOffset = 5;
inline constexpr std::size_t kBodyLengthOffset = 8;
inline constexpr std::size_t kCrcOffset = 12;
inline constexpr std::size_t kHeaderSize = 16;
static_assert(kKindOffset == kMagicOffset + kMagic.size());
static_assert(kBodyLengthOffset == kVersionOffset + 3);
static_assert(kHeaderSize == kCrcOffset + 4);

enum class Kind : std::uint8_t { BootLoader = 1, BootUpdate = 2 };

inline constexpr std::size_t kBootLoaderSize = 14864;  // "Korvex_Boot.bin"
inline constexpr std::size_t kBootUpdateSize = 15712;  // "Korvex_Boot_Update.bin"
inline constexpr Version kTargetVersion{2, 0, 0};

namespace detail {
constexpr std::array<std::uint32_t, 256> makeCrcTable() {
  std::array<std::uint32_t, 256> table{};
  for (std::uint32_t i = 0; i < 256; ++i) {
    std::uint32_t c = i;
    for (int k = 0; k < 8; ++k) c = (c >> 1) ^ (0xEDB88320u & (0u - (c & 1u)));
    table[i] = c;
  }
  return table;
}
inline constexpr std::array<std::uint32_t, 256> kCrcTable = makeCrcTable();
}  // namespace detail

constexpr std::uint32_t crc32(std::span<const std::uint8_t> bytes) {
  std::uint32_t crc = 0xFFFFFFFFu;
  for (std::uint8_t b : bytes) crc = (crc >> 8) ^ detail::kCrcTable[(crc ^ b) & 0xFFu];
  return ~crc;
}

// A complete image of `size` bytes (at least the header): header plus a
// deterministic body that depends on the kind only.
inline std::vector<std::uint8_t> makeImage(Kind kind, std::size_t size, Version version = kTargetVersion) {
  if (size < kHeaderSize) size = kHeaderSize;
  std::vector<std::uint8_t> image(size, 0);
  std::uint32_t x = kind == Kind::BootLoader ? 0x4B580001u : 0x4B580002u;  // xorshift32 seed
  for (std::size_t i = kHeaderSize; i < size; ++i) {
    x ^= x << 13;
    x ^= x >> 17;
    x ^= x << 5;
    image[i] = static_cast<std::uint8_t>(x >> 24);
  }
  for (std::size_t i = 0; i < kMagic.size(); ++i) image[kMagicOffset + i] = kMagic[i];
  image[kKindOffset] = static_cast<std::uint8_t>(kind);
  image[kVersionOffset] = version.major;
  image[kVersionOffset + 1] = version.minor;
  image[kVersionOffset + 2] = version.stage;
  const auto bodyLength = static_cast<std::uint32_t>(size - kHeaderSize);
  storeLe32(image.data() + kBodyLengthOffset, bodyLength);
  storeLe32(image.data() + kCrcOffset, crc32({image.data() + kHeaderSize, bodyLength}));
  return image;
}

struct ImageInfo {
  Kind kind;
  Version version;
  std::uint32_t bodyLength;
};

// The header of a sound image: right magic, a known kind, a body that fits
// in `bytes` and matches its CRC. Trailing bytes beyond the body (erased
// flash after the image) are allowed.
inline std::optional<ImageInfo> checkImage(std::span<const std::uint8_t> bytes) {
  if (bytes.size() < kHeaderSize) return std::nullopt;
  for (std::size_t i = 0; i < kMagic.size(); ++i)
    if (bytes[kMagicOffset + i] != kMagic[i]) return std::nullopt;
  const std::uint8_t kind = bytes[kKindOffset];
  if (kind != static_cast<std::uint8_t>(Kind::BootLoader) && kind != static_cast<std::uint8_t>(Kind::BootUpdate))
    return std::nullopt;
  const std::uint32_t bodyLength = loadLe32(bytes.data() + kBodyLengthOffset);
  if (bodyLength > bytes.size() - kHeaderSize) return std::nullopt;
  if (crc32(bytes.subspan(kHeaderSize, bodyLength)) != loadLe32(bytes.data() + kCrcOffset)) return std::nullopt;
  return ImageInfo{static_cast<Kind>(kind),
                   Version{bytes[kVersionOffset], bytes[kVersionOffset + 1], bytes[kVersionOffset + 2]}, bodyLength};
}

}  // namespace korvex::device::boot
