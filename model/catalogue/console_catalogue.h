#pragma once
// The default configuration of every game each console offers.

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "model/catalogue/wheel_preset.h"
#include "model/game_config.h"

namespace korvex::model {

// Room each console's list keeps; the built-in lists use far less.
inline constexpr std::size_t kConsoleCatalogueCapacity = 400;

using ConsoleCatalogues = std::array<std::vector<GameConfig>, kConsoleCount>;

// The first preset in `presets` of that game and console, or nullptr.
const WheelPreset* findWheelPresetIn(std::span<const WheelPreset> presets, std::uint8_t gameId,
                                     HostConsole console);

// Builds the five console lists in their stored order. Wheel games start
// from the key map of their default wheel, so the presets come first.
void buildConsoleCatalogues(std::span<const WheelPreset> presets, ConsoleCatalogues& out);

}  // namespace korvex::model
