#pragma once
// Steering-wheel presets: per game and console the wheels the adapter
// supports, each with the angle, sensitivity and key map that suit the game.
// Records keep the stored 1467-byte layout so that an entry's key map can be
// copied into a configuration byte for byte.

#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

#include "model/game_config.h"
#include "model/le_field.h"

namespace korvex::model {

// Wheel model codes as a configuration's wheelModel holds them.
namespace wheel_model {
inline constexpr std::uint8_t kG27 = 0;
inline constexpr std::uint8_t kG25 = 1;
inline constexpr std::uint8_t kDfgt = 2;
inline constexpr std::uint8_t kDfp = 3;
inline constexpr std::uint8_t kG29 = 4;
inline constexpr std::uint8_t kT300rs = 5;
inline constexpr std::uint8_t kG920 = 6;
}  // namespace wheel_model

inline constexpr std::size_t kWheelNameBytes = 40;
inline constexpr int kWheelEntriesPerPreset = 6;
inline constexpr std::size_t kWheelPresetCount = 24;

struct WheelEntry {
  std::uint8_t wheelModel;
  char name[kWheelNameBytes];  // record text, NUL-terminated
  LeU16 steeringAngle;         // degrees; 0 leaves the angle to the game
  std::int8_t joystickSensitivity;
  std::uint8_t keyMap[kKeyGroups][kSlotsPerGroup];  // joystick codes of the wheel

  // The name up to its first NUL, never past the field.
  std::string_view nameText() const;
};

inline constexpr std::size_t kWheelEntrySize = 244;
static_assert(sizeof(WheelEntry) == kWheelEntrySize && alignof(WheelEntry) == 1);
static_assert(offsetof(WheelEntry, wheelModel) == 0);
static_assert(offsetof(WheelEntry, name) == 1);
static_assert(offsetof(WheelEntry, steeringAngle) == 41);
static_assert(offsetof(WheelEntry, joystickSensitivity) == 43);
static_assert(offsetof(WheelEntry, keyMap) == 44);
static_assert(sizeof(WheelEntry::keyMap) == sizeof(GameConfig::keyMap));

struct WheelPreset {
  std::uint8_t presetGameId;
  std::uint8_t presetConsole;  // HostConsole
  std::uint8_t wheelCount;     // entries in use
  WheelEntry entries[kWheelEntriesPerPreset];
};

inline constexpr std::size_t kWheelPresetSize = 1467;
static_assert(sizeof(WheelPreset) == kWheelPresetSize && alignof(WheelPreset) == 1);
static_assert(offsetof(WheelPreset, presetGameId) == 0);
static_assert(offsetof(WheelPreset, presetConsole) == 1);
static_assert(offsetof(WheelPreset, wheelCount) == 2);
static_assert(offsetof(WheelPreset, entries) == 3);

// Fills `out` with the 24 built-in presets in their stored order.
void buildWheelPresets(std::span<WheelPreset, kWheelPresetCount> out);

}  // namespace korvex::model
