#pragma once
// The one table of what sets the consoles apart on the pages: where each
// input's key button sits on the console's controller picture, how the
// captions name the inputs where the button table's names say too little,
// and which console-only parts of the Home page, the editor and the More
// Settings dialog it shows. A row per console, in the order of HostConsole,
// beside model::kConsoleFacts (the plain data the core uses too); a new
// console is a row here and there plus its pictures. Plain C++, no toolkit
// types, so the end-to-end tests read the places as well.

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

#include "model/console_facts.h"
#include "model/game_config.h"

namespace korvex::ui {

enum class Side : std::uint8_t { Left, Right };

// A key button's place in the editor's key-map area.
struct KeyPlace {
  std::uint8_t slot;
  Side side;
  std::int16_t top;  // the button's top edge in the area
};

namespace console_places {

constexpr Side L = Side::Left;
constexpr Side R = Side::Right;

// Rows of the controller pictures: the buttons of each column are ordered so
// that their leader lines reach the inputs with as few crossings as the
// drawing allows. A column of twelve stands half a row lower than one of
// thirteen.
inline constexpr KeyPlace kPs4[] = {
    {0, L, 46},   {1, L, 14},   {2, L, 334},  {3, R, 46},   {4, R, 14},   {5, R, 302},  {6, L, 142},
    {7, L, 238},  {8, L, 174},  {9, L, 206},  {10, R, 78},  {11, L, 78},  {12, R, 398}, {13, L, 110},
    {14, R, 110}, {15, R, 206}, {16, R, 142}, {17, R, 174}, {18, L, 270}, {19, L, 366}, {20, L, 302},
    {21, L, 398}, {22, R, 238}, {23, R, 334}, {24, R, 366}, {25, R, 270}};
inline constexpr KeyPlace kXboxOne[] = {
    {0, L, 62},   {1, L, 30},   {2, L, 126},  {3, R, 78},   {4, R, 46},   {5, R, 334},  {6, L, 286},
    {7, L, 350},  {8, L, 318},  {9, L, 382},  {10, R, 238}, {11, L, 254}, {12, R, 14},  {14, R, 110},
    {15, R, 206}, {16, R, 174}, {17, R, 142}, {18, L, 94},  {19, L, 222}, {20, L, 158}, {21, L, 190},
    {22, R, 270}, {23, R, 366}, {24, R, 398}, {25, R, 302}};
inline constexpr KeyPlace kPs3[] = {
    {0, L, 62},   {1, L, 30},   {2, L, 318},  {3, R, 46},   {4, R, 14},   {5, R, 334},  {6, L, 126},
    {7, L, 222},  {8, L, 158},  {9, L, 190},  {10, R, 78},  {11, L, 94},  {12, R, 238}, {14, R, 110},
    {15, R, 206}, {16, R, 142}, {17, R, 174}, {18, L, 254}, {19, L, 350}, {20, L, 286}, {21, L, 382},
    {22, R, 270}, {23, R, 366}, {24, R, 398}, {25, R, 302}};
inline constexpr KeyPlace kXbox360[] = {
    {0, L, 62},   {1, L, 30},   {2, L, 126},  {3, R, 46},   {4, R, 14},   {5, R, 334},  {6, L, 286},
    {7, L, 350},  {8, L, 318},  {9, L, 382},  {10, R, 206}, {11, L, 254}, {12, R, 238}, {14, R, 78},
    {15, R, 174}, {16, R, 110}, {17, R, 142}, {18, L, 94},  {19, L, 222}, {20, L, 158}, {21, L, 190},
    {22, R, 270}, {23, R, 366}, {24, R, 398}, {25, R, 302}};
inline constexpr KeyPlace kSwitch[] = {
    {0, L, 46},   {1, L, 14},   {2, L, 174},  {3, R, 46},   {4, R, 14},   {5, R, 334},  {6, L, 334},
    {7, L, 366},  {8, L, 302},  {9, L, 398},  {10, R, 78},  {11, L, 110}, {12, R, 174}, {13, L, 270},
    {14, R, 206}, {15, R, 142}, {16, R, 110}, {17, R, 238}, {18, L, 78},  {19, L, 238}, {20, L, 142},
    {21, L, 206}, {22, R, 270}, {23, R, 366}, {24, R, 398}, {25, R, 302}};

}  // namespace console_places

// The inputs of slots 0 to 5 (shoulders, triggers, stick presses).
inline constexpr int kShoulderSlots = 6;

struct ConsoleUiFacts {
  model::HostConsole console;
  std::span<const KeyPlace> keyPlaces;  // by slot, every input the console has
  // The key button that shows the touch pad slot, where the console has it.
  std::string_view touchSlotButton;
  // The controller's own names of slots 0 to 5 where the button table gives
  // the PlayStation ones; empty: the table's.
  std::array<std::string_view, kShoulderSlots> shoulderNames;
  bool captionStickPresses;  // captions say "LS press"/"RS press" for slots 2 and 5
  bool spokenStickPresses;   // tool tips and sentences say them too
  std::string_view touchSlotToolTip;  // "": "<name> button"
  std::string_view homeOnlyRow;       // the Home page's row of notes for this console only
  bool touchPadSettings;              // the editor's touch pad settings button
  bool reportRateChoice;              // More Settings offers the report rate (on its one game)
};

inline constexpr std::array<ConsoleUiFacts, model::kConsoleCount> kConsoleUiFacts = {{
    {model::HostConsole::PS4, console_places::kPs4, "btnPlayKey_Touch", {}, false, false,
     "Touch pad (pressed)", "layPs4Only", true, true},
    {model::HostConsole::XboxOne, console_places::kXboxOne, "", {}, true, true, "", "", false, false},
    {model::HostConsole::PS3, console_places::kPs3, "", {}, false, false, "", "", false, false},
    {model::HostConsole::Xbox360, console_places::kXbox360, "", {}, true, true, "", "", false, false},
    {model::HostConsole::Switch, console_places::kSwitch, "btnPlayKey_Capture", {"L", "ZL", "LS", "R", "ZR", "RS"},
     true, false, "", "laySwitchOnly", false, false},
}};

static_assert(kConsoleUiFacts.size() == model::kConsoleFacts.size(), "a row here for every row of kConsoleFacts");

constexpr bool uiFactsInConsoleOrder() {
  for (std::size_t i = 0; i < kConsoleUiFacts.size(); ++i) {
    if (static_cast<std::size_t>(kConsoleUiFacts[i].console) != i) return false;
  }
  return true;
}
static_assert(uiFactsInConsoleOrder(), "a row per console, in the order of HostConsole");

// A console names the touch pad slot's button exactly when it has the touch button.
constexpr bool touchSlotButtonsMatchTheFacts() {
  for (std::size_t i = 0; i < kConsoleUiFacts.size(); ++i) {
    if (kConsoleUiFacts[i].touchSlotButton.empty() == model::kConsoleFacts[i].touchButton) return false;
  }
  return true;
}
static_assert(touchSlotButtonsMatchTheFacts(), "a touch slot button with the touch button, none without");

inline constexpr ConsoleUiFacts kNoConsoleUiFacts{};

// The row of `console`; an all-empty one for a value that is no console.
constexpr const ConsoleUiFacts& uiFactsOf(model::HostConsole console) {
  const auto index = static_cast<std::size_t>(console);
  return index < kConsoleUiFacts.size() ? kConsoleUiFacts[index] : kNoConsoleUiFacts;
}

}  // namespace korvex::ui
