#pragma once
// The one table of what sets the consoles apart where it is plain data:
// the name the pages show, the tag a configuration's name carries, the
// skin's pictures of the console (Home page) and of its controller (the
// editor), and the controller's button table with whether it has a button
// at the PS4 touch pad position. A row per console, in the order of
// HostConsole; a new console is a row here, its row of what the pages
// show of it (ui/common/console_ui_facts.h), its pictures and its built-in
// records (catalogue/).

#include <array>
#include <cstddef>
#include <string_view>

#include "model/console_buttons.h"
#include "model/game_config.h"

namespace korvex::model {

struct ConsoleFacts {
  HostConsole console;
  std::string_view name;               // "XBOX ONE"
  std::string_view tag;                // "(XBOX ONE)"
  std::string_view hostPicture;        // the Home page's picture of the console
  std::string_view controllerPicture;  // the editor's picture of its controller
  // The names of its button indexes (console_buttons.h); 27 entries with
  // the touch button, else 26 and an empty last one.
  ConsoleButtonTable buttons;
  bool touchButton;  // a button at the PS4 touch pad position (PS4 touch, SWITCH capture)
};

inline constexpr std::array<ConsoleFacts, kConsoleCount> kConsoleFacts = {{
    {HostConsole::PS4, "PS4", "(PS4)", "host_ps4.png", "ps4_keymap.png",
     {"< None >", "L1",       "L2",      "L3",      "R1",       "R2",     "R3",
      "DpadUp",   "DpadDown", "DpadLeft", "DpadRight", "Options", "Share", "PS",
      "Touch",    "Triangle", "Cross",   "Square",  "Circle",   "LS_Up",  "LS_Down",
      "LS_Left",  "LS_Right", "RS_Up",   "RS_Down", "RS_Left",  "RS_Right"},
     true},
    {HostConsole::XboxOne, "XBOX ONE", "(XBOX ONE)", "host_xboxone.png", "xboxone_keymap.png",
     {"< None >", "LB",       "LT",      "L",        "RB",      "RT",      "R",
      "DpadUp",   "DpadDown", "DpadLeft", "DpadRight", "Menu",  "View",    "Guide",
      "Y",        "A",        "X",       "B",        "LS_Up",   "LS_Down", "LS_Left",
      "LS_Right", "RS_Up",    "RS_Down", "RS_Left",  "RS_Right", ""},
     false},
    {HostConsole::PS3, "PS3", "(PS3)", "host_ps3.png", "ps3_keymap.png",
     {"< None >", "L1",       "L2",      "L3",        "R1",      "R2",      "R3",
      "DpadUp",   "DpadDown", "DpadLeft", "DpadRight", "Start", "Select",  "PS",
      "Triangle", "Cross",    "Square",  "Circle",    "LS_Up",   "LS_Down", "LS_Left",
      "LS_Right", "RS_Up",    "RS_Down", "RS_Left",   "RS_Right", ""},
     false},
    {HostConsole::Xbox360, "XBOX 360", "(XBOX 360)", "host_xbox360.png", "xbox360_keymap.png",
     {"< None >", "LB",       "LT",      "L",        "RB",      "RT",      "R",
      "DpadUp",   "DpadDown", "DpadLeft", "DpadRight", "Start", "Back",    "Guide",
      "Y",        "A",        "X",       "B",        "LS_Up",   "LS_Down", "LS_Left",
      "LS_Right", "RS_Up",    "RS_Down", "RS_Left",  "RS_Right", ""},
     false},
    {HostConsole::Switch, "SWITCH", "(SWITCH)", "host_switch.png", "switch_pro_keymap.png",
     {"< None >", "L1",       "L2",      "L3",      "R1",       "R2",     "R3",
      "DpadUp",   "DpadDown", "DpadLeft", "DpadRight", "Plus",  "Minus",  "Home",
      "Capture",  "Y",        "A",       "X",       "B",        "LS_Up",  "LS_Down",
      "LS_Left",  "LS_Right", "RS_Up",   "RS_Down", "RS_Left",  "RS_Right"},
     true},
}};

// A console with the touch button names all 27 entries; one without it
// leaves the last one empty, so the combos list 27 or 26.
constexpr bool buttonTablesMatchTheTouchButton() {
  for (const ConsoleFacts& f : kConsoleFacts) {
    if (f.buttons[kButtonTableSize - 1].empty() == f.touchButton) return false;
    for (int i = 0; i < kButtonTableSize - 1; ++i) {
      if (f.buttons[i].empty()) return false;
    }
  }
  return true;
}
static_assert(buttonTablesMatchTheTouchButton(), "27 named buttons with the touch button, else 26");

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
