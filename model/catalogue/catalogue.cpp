#include "model/catalogue/catalogue.h"

#include "model/catalogue/console_catalogue.h"

namespace korvex::model {

Catalogue::Catalogue() : tables_(kEngineTableCount), wheelPresets_(kWheelPresetCount) {
  buildEngineTables(std::span<EngineTable, kEngineTableCount>(tables_.data(), kEngineTableCount));
  buildWheelPresets(std::span<WheelPreset, kWheelPresetCount>(wheelPresets_.data(), kWheelPresetCount));
  buildConsoleCatalogues(wheelPresets_, records_);
}

int Catalogue::catalogueCount(HostConsole console) const {
  const auto c = static_cast<std::size_t>(console);
  return c < records_.size() ? static_cast<int>(records_[c].size()) : 0;
}

const GameConfig* Catalogue::catalogueRecord(HostConsole console, int index) const {
  if (index < 0 || index >= catalogueCount(console)) return nullptr;
  return &records_[static_cast<std::size_t>(console)][static_cast<std::size_t>(index)];
}

const GameConfig* Catalogue::findEngineRecord(HostConsole console, std::uint8_t gameId) const {
  const int count = catalogueCount(console);
  for (int i = 0; i < count; ++i) {
    const GameConfig* record = catalogueRecord(console, i);
    if (record->gameId == gameId) return record;
  }
  return nullptr;
}

const EngineTable* Catalogue::findTable(std::uint16_t id) const {
  for (const EngineTable& table : tables_)
    if (table.tableId() == id) return &table;
  return nullptr;
}

const std::uint8_t* Catalogue::findEngineTable(std::uint16_t id) const {
  const EngineTable* table = findTable(id);
  return table ? table->bytes() : nullptr;
}

const WheelPreset* Catalogue::findWheelPreset(std::uint8_t gameId, HostConsole console) const {
  return findWheelPresetIn(wheelPresets_, gameId, console);
}

const WheelEntry* Catalogue::findWheelEntry(std::uint8_t gameId, HostConsole console, std::string_view name) const {
  const WheelPreset* preset = findWheelPreset(gameId, console);
  if (!preset || name.empty()) return nullptr;
  // All six places are searched, whatever wheelCount says, as the wheel page
  // expects; an unused place has an empty name and never matches.
  for (const WheelEntry& entry : preset->entries)
    if (entry.nameText() == name) return &entry;
  return nullptr;
}

const Catalogue& builtInCatalogue() {
  static const Catalogue catalogue;
  return catalogue;
}

}  // namespace korvex::model
