#pragma once
// The three library blocks as the ReadLibrary task reads them back from the
// adapter: the macro, configuration and engine blocks, each exactly as its
// sector holds it.

#include <array>
#include <cstdint>
#include <functional>
#include <span>

#include "device/flash_image.h"

namespace korvex::device {

struct LibraryBlocks {
  std::array<std::uint8_t, kMacroBlockSize> macros{};
  std::array<std::uint8_t, kConfigBlockSize> configs{};
  std::array<std::uint8_t, kEngineBlockSize> engine{};
  friend bool operator==(const LibraryBlocks&, const LibraryBlocks&) = default;
};
static_assert(sizeof(LibraryBlocks) == kMacroBlockSize + kConfigBlockSize + kEngineBlockSize);

// Whether three blocks read back make a library the program would take
// (the library checks); ReadLibrary reads once more before it hands over
// blocks this refuses, since the link has no checksum of its own and a
// refusal may be data damaged on its way.
using LibraryJudge = std::function<bool(const LibraryBlocks&)>;

// Where each block sits, in the order the task reads them.
struct LibraryBlockPlace {
  std::uint32_t address;
  std::span<std::uint8_t> bytes;
};
inline std::array<LibraryBlockPlace, 3> libraryBlockPlaces(LibraryBlocks& blocks) {
  return {{{kMacroBlockAddress, blocks.macros}, {kConfigBlockAddress, blocks.configs},
           {kEngineBlockAddress, blocks.engine}}};
}

// The first chunk of each block, in the same order: what holds each
// block's counts, and the last thing a verified save writes. Reading these
// three is enough to tell whether the adapter still holds the library one
// last read or wrote, and whether a prepared upgrade's images may sit in
// the library's sectors.
inline constexpr std::size_t kHeadChunkSize = 52;
struct LibraryHeads {
  std::array<std::array<std::uint8_t, kHeadChunkSize>, 3> heads{};

  // The heads of three whole blocks (macros, configurations, engine).
  static LibraryHeads of(std::span<const std::uint8_t> macros, std::span<const std::uint8_t> configs,
                         std::span<const std::uint8_t> engine) {
    LibraryHeads out;
    const std::span<const std::uint8_t> blocks[3] = {macros, configs, engine};
    for (std::size_t i = 0; i < 3; ++i) {
      const std::size_t n = blocks[i].size() < kHeadChunkSize ? blocks[i].size() : kHeadChunkSize;
      for (std::size_t k = 0; k < n; ++k) out.heads[i][k] = blocks[i][k];
    }
    return out;
  }
  friend bool operator==(const LibraryHeads&, const LibraryHeads&) = default;
};
static_assert(sizeof(LibraryHeads) == 3 * kHeadChunkSize);

inline constexpr std::uint32_t kLibraryBytes = kMacroBlockSize + kConfigBlockSize + kEngineBlockSize;

}  // namespace korvex::device
