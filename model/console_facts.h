#pragma once
// The one table of what sets the consoles apart where it is plain data:
// the name the pages show, the tag a configuration's name carries, and the
// skin's pictures of the console (Home page) and of its controller (the
// editor). A row per console, in the order of HostConsole; a new console is
// a row here plus its pictures, its button table (console_buttons.cpp), its
// built-in records (catalogue/) and where its buttons sit on its picture
// (ui/editor/controller_layout.cpp).

#include <array>
#include <cstddef>
#include <string_view>

#include "model/game_config.h"

namespace korvex::model {

struct ConsoleFacts {
  HostConsole console;
  std::string_view name;               // "XBOX ONE"
  std::string_view tag;                // "(XBOX ONE)"
  std::string_view hostPicture;        // the Home page's picture of the console
  std::string_view controllerPicture;  // the editor's picture of its controller
};

inline constexpr std::array<ConsoleFacts, kConsoleCount> kConsoleFacts = {{
    {HostConsole::PS4, "PS4", "(PS4)", "host_ps4.png", "ps4_keymap.png"},
    {HostConsole::XboxOne, "XBOX ONE", "(XBOX ONE)", "host_xboxone.png", "xboxone_keymap.png"},
    {HostConsole::PS3, "PS3", "(PS3)", "host_ps3.png", "ps3_keymap.png"},
    {HostConsole::Xbox360, "XBOX 360", "(XBOX 360)", "host_xbox360.png", "xbox360_keymap.png"},
    {HostConsole::Switch, "SWITCH", "(SWITCH)", "host_switch.png", "switch_pro_keymap.png"},
}};

constexpr bool factsInConsoleOrder() {
  for (std::size_t i = 0; i < kConsoleFacts.size(); ++i) {
    if (static_cast<std::size_t>(kConsoleFacts[i].console) != i) return false;
  }
  return true;
}
static_assert(factsInConsoleOrder(), "a row per console, in the order of HostConsole");

inline constexpr ConsoleFacts kNoConsoleFacts{};

// The row of `console`; an all-empty one for a value that is no console.
constexpr const ConsoleFacts& factsOf(HostConsole console) {
  const auto index = static_cast<std::size_t>(console);
  return index < kConsoleFacts.size() ? kConsoleFacts[index] : kNoConsoleFacts;
}

}  // namespace korvex::model
