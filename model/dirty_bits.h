#pragma once
// The dirty mask: which of the three flash blocks changed since the last
// save. Save writes exactly the blocks whose bits are set.

#include <cstdint>

namespace korvex::model {

inline constexpr std::uint8_t kDirtyConfigBlock = 0x01;
inline constexpr std::uint8_t kDirtyMacroBlock = 0x02;
inline constexpr std::uint8_t kDirtyEngineBlock = 0x04;

}  // namespace korvex::model
