#pragma once
// Button indexes: one byte naming a button or stick direction of a console's
// controller, counted in that console's button table. Key-map slots follow
// the PS4 order on every console; the functions below translate.

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>

#include "model/game_config.h"

namespace korvex::model {

inline constexpr int kButtonTableSize = 27;
// The key-map slot that has no button on XBOX ONE, PS3 and XBOX 360 (the PS4
// touch pad position, SWITCH capture).
inline constexpr int kTouchSlot = 13;

using ConsoleButtonTable = std::array<std::string_view, kButtonTableSize>;
// The table of a console; an invalid console gets a table of empty texts.
const ConsoleButtonTable& consoleButtonTable(HostConsole console);

// Entry `index` of the console's table; "" when the index or console is out of range.
std::string_view buttonName(HostConsole console, std::uint8_t index);
// 27 for PS4 and SWITCH, 26 for the others: entries a button combo lists.
int buttonCountOf(HostConsole console);
// The button index that names a key-map slot, or none (slot 13 on XBOX ONE,
// PS3 and XBOX 360, or a slot beyond the console's buttons).
std::optional<std::uint8_t> buttonOfSlot(HostConsole console, int slot);
// The key-map slot a button index names, or none (index 0 or out of range).
std::optional<int> slotOfButton(HostConsole console, std::uint8_t index);

}  // namespace korvex::model
