#pragma once
// The adapter's flash as the program uses it: where the three library
// blocks sit, how large each is, the sector that holds it, and the bit of
// the dirty mask that stands for it (Save writes exactly the blocks whose
// bits are set). The records (model/) and the flash job (device/) both
// follow this one map.

#include <cstdint>

namespace korvex {

inline constexpr std::uint32_t kFlashBase = 0x08000000;
inline constexpr std::uint32_t kDeviceInfoAddress = 0x08003FC0;  // last 64 bytes of the boot loader

inline constexpr std::uint32_t kMacroBlockAddress = 0x08008000;
inline constexpr std::uint32_t kConfigBlockAddress = 0x0800C000;
inline constexpr std::uint32_t kEngineBlockAddress = 0x08010000;
inline constexpr std::uint32_t kMacroBlockSize = 0x4000;
inline constexpr std::uint32_t kConfigBlockSize = 0x4000;
inline constexpr std::uint32_t kEngineBlockSize = 0x10000;
inline constexpr std::uint8_t kMacroSector = 2;
inline constexpr std::uint8_t kConfigSector = 3;
inline constexpr std::uint8_t kEngineSector = 4;

inline constexpr std::uint8_t kDirtyConfigBlock = 0x01;
inline constexpr std::uint8_t kDirtyMacroBlock = 0x02;
inline constexpr std::uint8_t kDirtyEngineBlock = 0x04;

static_assert(kMacroBlockAddress + kMacroBlockSize == kConfigBlockAddress);
static_assert(kConfigBlockAddress + kConfigBlockSize == kEngineBlockAddress);

}  // namespace korvex
