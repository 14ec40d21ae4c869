#pragma once
// The default configuration of every game each console offers.

#include <array>
#include <cstdint>
#include <span>
#include <vector>

#include "model/catalogue/wheel_preset.h"
#include "model/game_config.h"

namespace korvex::model {

using ConsoleCatalogues = std::array<std::vector<GameConfig>, kConsoleCount>;

// The first preset in `presets` of that game and console, or nullptr.
const WheelPreset* findWheelPresetIn(std::span<const WheelPreset> presets, std::uint8_t gameId,
                                     HostConsole console);

// Builds the five console lists in their stored order. Wheel games start
// from the key map of their default wheel, so the presets come first.
void buildConsoleCatalogues(std::span<const WheelPreset> presets, ConsoleCatalogues& out);

}  // namespace korvex::model
