#pragma once
// The dirty mask: which of the three flash blocks changed since the last
// save, under the names the records' and pages' code uses; the bits
// themselves are part of the flash map.

#include "base/flash_map.h"

namespace korvex::model {

using korvex::kDirtyConfigBlock;
using korvex::kDirtyEngineBlock;
using korvex::kDirtyMacroBlock;

}  // namespace korvex::model
