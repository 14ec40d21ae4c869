#pragma once
// The values a record can hold, for records that come from outside (an
// imported file). A count beyond its array, an index beyond its table or a
// value outside its stated range would otherwise go unchanged into the
// blocks written to the adapter. Records built by the manager (catalogue,
// dialogs) always lie within these bounds.

#include <optional>
#include <span>
#include <string>

#include "model/game_config.h"
#include "model/macro_record.h"

namespace korvex::model {

// The first field outside its bounds, described as "buttonCount 51 (0..50)";
// nothing when every bounded field is within its bounds. The console is not
// looked at: an import compares it with the current one anyway.
std::optional<std::string> configFieldOutOfRange(const GameConfig& record);
// The same for a macro: stepCount, and the buttons of the steps in use (the
// steps behind them are leftovers). The name's missing NUL is not a bound
// but a cut, made by the import.
std::optional<std::string> macroFieldOutOfRange(const MacroRecord& record);

}  // namespace korvex::model
