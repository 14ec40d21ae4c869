#include "model/library_check.h"

#include "model/record_bounds.h"

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <type_traits>

namespace korvex::model {

namespace {

// The engine table's header: a 16-bit id, then a 16-bit length of the data
// behind the header.
constexpr std::size_t kEngineLengthOffset = 2;
constexpr std::size_t kEngineDataCapacity = kEngineSlotSize - 4;

// Offsets of the block headers' count bytes, as the block structs lay them out.
constexpr std::size_t kMacroCountOffset = offsetof(MacroBlock, count);
constexpr std::size_t kMacroRecordsOffset = offsetof(MacroBlock, macros);
constexpr std::size_t kConsoleOffset = offsetof(ConfigBlock, currentConsole);
constexpr std::size_t kConfigCountOffset = offsetof(ConfigBlock, count);
constexpr std::size_t kConfigRecordsOffset = offsetof(ConfigBlock, configs);
constexpr std::size_t kGlobalKeyCountOffset = offsetof(ConfigBlock, globalKeyCount);
constexpr std::size_t kEngineSlotsOffset = offsetof(EngineBlock, slots);
static_assert(kMacroCountOffset == 4 && kMacroRecordsOffset == 5);
static_assert(kConsoleOffset == 4 && kConfigCountOffset == 5 && kConfigRecordsOffset == 6);
static_assert(kGlobalKeyCountOffset == 13478);
static_assert(kEngineSlotsOffset == 1);

bool hasNul(const char* field, std::size_t size) { return std::memchr(field, 0, size) != nullptr; }

std::string consoleProblem(std::uint8_t console) {
  return "its console is " + std::to_string(console) + "; consoles are 0 to 4";
}

BlockVerdict damaged(std::string reason) { return BlockVerdict{BlockState::Damaged, std::move(reason), 0}; }

BlockVerdict sound(int records) { return BlockVerdict{BlockState::Sound, {}, records}; }

std::string wrongSize(const char* block, std::size_t size, std::size_t expected) {
  return std::string("the ") + block + " has " + std::to_string(size) + " bytes, not " + std::to_string(expected);
}

template <typename Record>
Record recordAt(std::span<const std::uint8_t> bytes, std::size_t offset) {
  static_assert(std::is_trivially_copyable_v<Record>);
  Record record;
  std::memcpy(&record, bytes.data() + offset, sizeof record);
  return record;
}

// "configuration 3 of 5: " for the record in slot 2 of five.
std::string recordPrefix(const char* what, int index, int count) {
  return std::string(what) + " " + std::to_string(index + 1) + " of " + std::to_string(count) + ": ";
}

template <typename Block>
void loadBlock(Block& target, std::span<const std::uint8_t> bytes, const BlockVerdict& verdict) {
  static_assert(std::is_trivially_copyable_v<Block>);
  if (verdict.state == BlockState::Sound) {
    std::memcpy(&target, bytes.data(), sizeof target);
  } else {
    std::memset(&target, 0, sizeof target);
  }
}

}  // namespace

std::string LibraryVerdict::reason() const {
  if (!macros.usable()) return "macro block: " + macros.reason;
  if (!configs.usable()) return "configuration block: " + configs.reason;
  if (!engine.usable()) return "engine block: " + engine.reason;
  return {};
}

std::string configRecordProblem(const GameConfig& record, const EngineCatalogue& catalogue) {
  if (!hasNul(record.name, kNameBytes)) return "its name has no terminating NUL";
  if (!isValidConsole(record.consoleValue())) return consoleProblem(record.consoleValue());
  if (record.buttonCount > kSlotsPerGroup) {
    return "it uses " + std::to_string(record.buttonCount) + " slots per key group; a group has " +
           std::to_string(kSlotsPerGroup);
  }
  if (catalogue.findEngineRecord(record.console(), record.gameId) == nullptr) {
    return "its game " + std::to_string(record.gameId) + " is not in the catalogue for " +
           std::string(consoleName(record.console()));
  }
  // As strict as a configuration file's import.
  if (auto field = configFieldOutOfRange(record)) return "its field " + *field;
  return {};
}

std::string macroRecordProblem(const MacroRecord& record) {
  if (!isValidConsole(record.macroConsole)) return consoleProblem(record.macroConsole);
  if (record.stepCount > kMaxMacroSteps) {
    return "it has " + std::to_string(record.stepCount) + " steps; at most " + std::to_string(kMaxMacroSteps) +
           " fit";
  }
  if (!hasNul(record.macroName, kMacroNameBytes)) return "its name has no terminating NUL";
  if (!hasNul(record.ownerName, kNameBytes)) return "its configuration's name has no terminating NUL";
  if (auto field = macroFieldOutOfRange(record)) return "its field " + *field;
  return {};
}

std::string engineSlotProblem(std::span<const std::uint8_t, kEngineSlotSize> slot) {
  const std::uint16_t length = readLe16(slot.data() + kEngineLengthOffset);
  if (length > kEngineDataCapacity) {
    return "its table length is " + std::to_string(length) + "; at most " + std::to_string(kEngineDataCapacity) +
           " fit";
  }
  return {};
}

bool isBlankBlock(std::span<const std::uint8_t> bytes) {
  if (bytes.empty()) return false;
  const std::uint8_t first = bytes.front();
  if (first != 0x00 && first != 0xFF) return false;
  return std::all_of(bytes.begin(), bytes.end(), [first](std::uint8_t b) { return b == first; });
}

BlockVerdict checkMacroBlock(std::span<const std::uint8_t> bytes) {
  if (bytes.size() != kMacroBlockSize) return damaged(wrongSize("macro block", bytes.size(), kMacroBlockSize));
  if (isBlankBlock(bytes)) return {};
  const int count = bytes[kMacroCountOffset];
  if (count > kMaxMacros) {
    return damaged("it holds " + std::to_string(count) + " macros; at most " + std::to_string(kMaxMacros) + " fit");
  }
  for (int i = 0; i < count; ++i) {
    const auto macro = recordAt<MacroRecord>(bytes, kMacroRecordsOffset + kMacroRecordSize * i);
    if (std::string problem = macroRecordProblem(macro); !problem.empty()) {
      return damaged(recordPrefix("macro", i, count) + problem);
    }
  }
  return sound(count);
}

BlockVerdict checkConfigBlock(std::span<const std::uint8_t> bytes, const EngineCatalogue& catalogue) {
  if (bytes.size() != kConfigBlockSize) {
    return damaged(wrongSize("configuration block", bytes.size(), kConfigBlockSize));
  }
  if (isBlankBlock(bytes)) return {};
  if (!isValidConsole(bytes[kConsoleOffset])) {
    return damaged("the current console is " + std::to_string(bytes[kConsoleOffset]) + "; consoles are 0 to 4");
  }
  const int count = bytes[kConfigCountOffset];
  if (count > kMaxConfigs) {
    return damaged("it holds " + std::to_string(count) + " configurations; at most " + std::to_string(kMaxConfigs) +
                   " fit");
  }
  if (bytes[kGlobalKeyCountOffset] > kGlobalKeyListSize) {
    return damaged("its global key count is " + std::to_string(bytes[kGlobalKeyCountOffset]) + "; the list has " +
                   std::to_string(kGlobalKeyListSize) + " entries");
  }
  for (int i = 0; i < count; ++i) {
    const auto config = recordAt<GameConfig>(bytes, kConfigRecordsOffset + kGameConfigSize * i);
    if (std::string problem = configRecordProblem(config, catalogue); !problem.empty()) {
      return damaged(recordPrefix("configuration", i, count) + problem);
    }
  }
  return sound(count);
}

BlockVerdict checkEngineBlock(std::span<const std::uint8_t> bytes, int slotsInUse) {
  if (bytes.size() != kEngineBlockSize) return damaged(wrongSize("engine block", bytes.size(), kEngineBlockSize));
  const int inUse = std::clamp(slotsInUse, 0, kMaxConfigs);
  if (isBlankBlock(bytes)) {
    // Zero slots are what a configuration whose table the catalogue lacks
    // keeps; erased ones are a table that never reached the adapter.
    if (bytes.front() == 0xFF && inUse > 0) {
      return damaged("it is erased, but the configuration block holds " + std::to_string(inUse) +
                     " configurations that need their tables");
    }
    return {};
  }
  for (int i = 0; i < inUse; ++i) {
    const auto slot = bytes.subspan(kEngineSlotsOffset + kEngineSlotSize * static_cast<std::size_t>(i))
                          .first<kEngineSlotSize>();
    if (std::string problem = engineSlotProblem(slot); !problem.empty()) {
      return damaged(recordPrefix("slot", i, inUse) + problem);
    }
  }
  return sound(inUse);
}

LibraryVerdict checkLibraryBlocks(std::span<const std::uint8_t> macroBlock, std::span<const std::uint8_t> configBlock,
                                  std::span<const std::uint8_t> engineBlock, const EngineCatalogue& catalogue) {
  LibraryVerdict verdict;
  verdict.macros = checkMacroBlock(macroBlock);
  verdict.configs = checkConfigBlock(configBlock, catalogue);
  const int inUse = verdict.configs.state == BlockState::Sound ? verdict.configs.records : 0;
  verdict.engine = checkEngineBlock(engineBlock, inUse);
  return verdict;
}

LibraryVerdict loadLibraryBlocks(ConfigLibrary& library, const EngineCatalogue& catalogue,
                                 std::span<const std::uint8_t> macroBlock, std::span<const std::uint8_t> configBlock,
                                 std::span<const std::uint8_t> engineBlock) {
  LibraryVerdict verdict = checkLibraryBlocks(macroBlock, configBlock, engineBlock, catalogue);
  if (!verdict.loadable()) return verdict;
  loadBlock(library.macros().block(), macroBlock, verdict.macros);
  loadBlock(library.block(), configBlock, verdict.configs);
  loadBlock(library.engineBlock(), engineBlock, verdict.engine);
  return verdict;
}

std::span<const std::uint8_t> bytesOf(const MacroBlock& block) {
  return {reinterpret_cast<const std::uint8_t*>(&block), sizeof block};
}

std::span<const std::uint8_t> bytesOf(const ConfigBlock& block) {
  return {reinterpret_cast<const std::uint8_t*>(&block), sizeof block};
}

std::span<const std::uint8_t> bytesOf(const EngineBlock& block) {
  return {reinterpret_cast<const std::uint8_t*>(&block), sizeof block};
}

std::vector<std::uint8_t> libraryImage(const ConfigLibrary& library) {
  std::vector<std::uint8_t> all;
  for (const auto part : {bytesOf(library.macros().block()), bytesOf(library.block()), bytesOf(library.engineBlock())})
    all.insert(all.end(), part.begin(), part.end());
  return all;
}

}  // namespace korvex::model
