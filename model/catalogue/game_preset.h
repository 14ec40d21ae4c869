#pragma once
// The built-in games every console catalogue draws from: per game id the
// picture shown in the game list, the display name, and the settings the
// player should make in the game itself (empty for most games).

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "model/game_config.h"

namespace korvex::model {

inline constexpr std::size_t kGamePresetCount = 96;

struct GamePreset {
  std::string_view picture;
  std::string_view displayName;
  std::string_view hint;
};

// The entry of `gameId`, or nullptr for an id past the table.
const GamePreset* findGamePreset(std::uint8_t gameId);

// The three texts of an entry; an unknown id gives empty texts.
std::string_view presetPicture(std::uint8_t gameId);
std::string_view presetDisplayName(std::uint8_t gameId);
std::string_view presetHint(std::uint8_t gameId);

}  // namespace korvex::model
