#pragma once
// The dirty mask: which of the three flash blocks differ from what the
// adapter is known to hold (ui/frame/manager_state.h derives it). Save writes
// exactly the blocks whose bits are set. The bits themselves are part of the
// flash map; these are the names the records' and pages' code uses.

#include "base/flash_map.h"

namespace korvex::model {

using korvex::kDirtyConfigBlock;
using korvex::kDirtyEngineBlock;
using korvex::kDirtyMacroBlock;
inline constexpr std::uint8_t kAllBlocks = kDirtyConfigBlock | kDirtyMacroBlock | kDirtyEngineBlock;

}  // namespace korvex::model
