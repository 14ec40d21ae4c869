#pragma once
// What one key code drives in a configuration, and which codes drive more
// than one thing: the answers behind the editor's Try keys and its list of
// conflicts. Plain C++, no toolkit types.
//
// A code drives
// - the inputs whose key-map slot holds it, in each of the two key sets the
//   editor shows (slots in use that name an input on the console; inside
//   the secondary set the codes J49..J56 mark the flight stick's directions
//   and are no key),
// - the configuration's switch key, and the switch key of every other
//   configuration of the console (the Korvex changes to that one),
// - the configuration's keys of its settings dialogs: swapping the sticks,
//   the left and right stick's hot keys, the turning assistant, the touch
//   pad's simulation,
// - the global keys of the library, within their count (at most seven),
// - the hot keys of the configuration's macros.
// Code 0 (no key) and 255 ("< None >" in catalogue key maps) drive nothing.
//
// A conflict is a code that does two things at once: two inputs of one key
// set, or an input of either set together with a switch key, a settings
// key, a global key or a macro, or two of those. An input of the primary set and another of
// the secondary set are no conflict: only one set is in use at a time.

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "model/game_config.h"

namespace korvex::model {
class ConfigLibrary;
}

namespace korvex::ui {

inline constexpr int kShownKeySets = 2;

// The key fields of a configuration that its settings dialogs bind.
enum class SettingKey { StickSwap, LeftStick, RightStick, TurnAssist, TouchPad };
inline constexpr int kSettingKeyCount = 5;
// "Swap L/R sticks", "left stick hot key", "right stick hot key",
// "Turning Assistant", "Touchpad Simulation".
std::string_view settingKeyName(SettingKey key);

struct KeyDrives {
  std::uint8_t code = 0;
  // Key-map slots, by key set.
  std::array<std::vector<int>, kShownKeySets> slots;
  bool switchKey = false;                 // this configuration's
  std::vector<std::string> otherSwitches;  // names of the console's other configurations (UTF-8)
  std::vector<SettingKey> settingKeys;
  std::vector<int> globalKeys;            // entries 0..6 of the global key list
  std::vector<std::string> macros;        // macro names (UTF-8)

  bool drivesNothing() const;
  // True when the code does two things at once (see above).
  bool conflicts() const;
};

// What `code` drives in `record`, a configuration of `library`.
KeyDrives whatKeyDrives(const model::ConfigLibrary& library, const model::GameConfig& record, std::uint8_t code);

// The function of global key entry 0..6 ("Previous Config" ... "ADS
// Sensitivity -"); "" for another entry.
std::string_view globalKeyFunction(int entry);

// The sentence the editor shows under the drawing, with the key set shown
// (0 or 1) unmarked and the other one marked: "F: Circle, secondary set:
// Square; hot key of macro Reload", or "F drives nothing in this
// configuration."
std::string describeKeyDrives(const KeyDrives& drives, model::HostConsole console, int shownSet);

// Every code that conflicts in `record`, in code order.
std::vector<KeyDrives> findKeyConflicts(const model::ConfigLibrary& library, const model::GameConfig& record);

}  // namespace korvex::ui
