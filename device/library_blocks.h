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

inline constexpr std::uint32_t kLibraryBytes = kMacroBlockSize + kConfigBlockSize + kEngineBlockSize;

}  // namespace korvex::device
