#pragma once
// The dirty mask: which of the three flash blocks differ from what the
// adapter is known to hold (ui/frame/manager_state.h derives it). Save writes
// exactly the blocks whose bits are set.

#include <cstdint>

namespace korvex::model {

inline constexpr std::uint8_t kDirtyConfigBlock = 0x01;
inline constexpr std::uint8_t kDirtyMacroBlock = 0x02;
inline constexpr std::uint8_t kDirtyEngineBlock = 0x04;
inline constexpr std::uint8_t kAllBlocks = kDirtyConfigBlock | kDirtyMacroBlock | kDirtyEngineBlock;

}  // namespace korvex::model
