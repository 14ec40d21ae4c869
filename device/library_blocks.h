#pragma once
// The three library blocks as the ReadLibrary task reads them back from the
// adapter: the macro, configuration and engine blocks, each exactly as its
// sector holds it.

#include <array>
#include <cstdint>
#include <span>

#include "device/flash_image.h"

namespace korvex::device {

struct LibraryBlocks {
  std::array<std::uint8_t, kMacroBlockSize> macros{};
  std::array<std::uint8_t, kConfigBlockSize> configs{};
  std::array<std::uint8_t, kEngineBlockSize> engine{};
};
static_assert(sizeof(LibraryBlocks) == kMacroBlockSize + kConfigBlockSize + kEngineBlockSize);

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
