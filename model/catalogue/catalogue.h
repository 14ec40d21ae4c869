#pragma once
// The built-in catalogue: the games each console offers with their default
// configurations, the adapter's engine tables and the steering-wheel
// presets. Built once before the main window exists and read-only after.

#include <array>
#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

#include "model/catalogue/console_catalogue.h"
#include "model/catalogue/engine_table.h"
#include "model/catalogue/game_preset.h"
#include "model/catalogue/wheel_preset.h"
#include "model/engine_catalogue.h"
#include "model/game_config.h"

namespace korvex::model {

class Catalogue final : public EngineCatalogue {
 public:
  Catalogue();

  // GamePreset texts; an unknown game id gives empty texts.
  std::string_view presetPicture(std::uint8_t gameId) const { return model::presetPicture(gameId); }
  std::string_view presetDisplayName(std::uint8_t gameId) const { return model::presetDisplayName(gameId); }
  std::string_view presetHint(std::uint8_t gameId) const { return model::presetHint(gameId); }

  // Records of a console's list; 0 and nullptr for an invalid console or index.
  int catalogueCount(HostConsole console) const;
  const GameConfig* catalogueRecord(HostConsole console, int index) const;
  // The first record of the console's list, in list order, with that game id.
  const GameConfig* findEngineRecord(HostConsole console, std::uint8_t gameId) const override;

  // The first stored table with that id: its 4010 bytes, or nullptr.
  const std::uint8_t* findEngineTable(std::uint16_t id) const override;
  const EngineTable* findTable(std::uint16_t id) const;
  std::span<const EngineTable> engineTables() const { return tables_; }

  // The first preset of that game and console, or nullptr.
  const WheelPreset* findWheelPreset(std::uint8_t gameId, HostConsole console) const;
  // The entry of that preset whose wheel name equals `name`, or nullptr.
  const WheelEntry* findWheelEntry(std::uint8_t gameId, HostConsole console, std::string_view name) const;
  std::span<const WheelPreset> wheelPresets() const { return wheelPresets_; }

 private:
  std::vector<EngineTable> tables_;
  std::vector<WheelPreset> wheelPresets_;
  ConsoleCatalogues records_;
};

// The program's one catalogue, built on first use.
const Catalogue& builtInCatalogue();

}  // namespace korvex::model
