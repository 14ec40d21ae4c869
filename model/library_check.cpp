#include "model/library_check.h"

#include "model/record_bounds.h"
#include "model/text_codec.h"

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <memory>
#include <type_traits>
#include <utility>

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

BlockVerdict damaged(std::vector<std::string> problems) {
  BlockVerdict v;
  v.state = BlockState::Damaged;
  v.reason = problems.front();
  v.problems = std::move(problems);
  return v;
}

BlockVerdict damaged(std::string reason) { return damaged(std::vector<std::string>{std::move(reason)}); }

BlockVerdict sound(int records) {
  BlockVerdict v;
  v.state = BlockState::Sound;
  v.records = records;
  return v;
}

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

std::vector<std::string> LibraryVerdict::problems() const {
  std::vector<std::string> all;
  const std::pair<const char*, const BlockVerdict*> blocks[] = {
      {"macro block: ", &macros}, {"configuration block: ", &configs}, {"engine block: ", &engine}};
  for (const auto& [name, block] : blocks) {
    for (const std::string& p : block->problems) all.push_back(name + p);
  }
  return all;
}

std::vector<std::string> LibraryVerdict::notes() const {
  std::vector<std::string> all;
  for (const BlockVerdict* block : {&macros, &configs, &engine})
    all.insert(all.end(), block->mended.begin(), block->mended.end());
  all.insert(all.end(), ruleProblems.begin(), ruleProblems.end());
  return all;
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
  std::vector<std::string> mended, problems;
  for (int i = 0; i < count; ++i) {
    auto macro = recordAt<MacroRecord>(bytes, kMacroRecordsOffset + kMacroRecordSize * i);
    if (std::string problem = macroRecordProblem(macro); !problem.empty()) {
      problems.push_back(recordPrefix("macro", i, count) + problem);
      continue;
    }
    for (const std::string& change : mendMacroFields(macro)) mended.push_back(recordPrefix("macro", i, count) + change);
  }
  if (!problems.empty()) return damaged(std::move(problems));
  BlockVerdict verdict = sound(count);
  verdict.mended = std::move(mended);
  return verdict;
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
  std::vector<std::string> mended, problems;
  for (int i = 0; i < count; ++i) {
    auto config = recordAt<GameConfig>(bytes, kConfigRecordsOffset + kGameConfigSize * i);
    if (std::string problem = configRecordProblem(config, catalogue); !problem.empty()) {
      problems.push_back(recordPrefix("configuration", i, count) + problem);
      continue;
    }
    for (const std::string& change : mendConfigFields(config)) {
      mended.push_back(recordPrefix("configuration", i, count) + change);
    }
  }
  if (!problems.empty()) return damaged(std::move(problems));
  BlockVerdict verdict = sound(count);
  verdict.mended = std::move(mended);
  return verdict;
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
  std::vector<std::string> problems;
  for (int i = 0; i < inUse; ++i) {
    const auto slot = bytes.subspan(kEngineSlotsOffset + kEngineSlotSize * static_cast<std::size_t>(i))
                          .first<kEngineSlotSize>();
    if (std::string problem = engineSlotProblem(slot); !problem.empty()) {
      problems.push_back(recordPrefix("slot", i, inUse) + problem);
    }
  }
  if (!problems.empty()) return damaged(std::move(problems));
  return sound(inUse);
}

std::vector<std::string> libraryRuleProblems(const ConfigBlock& configs, const MacroBlock& macros) {
  std::vector<std::string> problems;
  const auto quoted = [](std::string_view record) { return "\"" + fromRecordText(record) + "\""; };
  const int count = std::min<int>(configs.count, kMaxConfigs);
  for (int i = 0; i < count; ++i) {
    const GameConfig& a = configs.configs[i];
    for (int j = i + 1; j < count; ++j) {
      const GameConfig& b = configs.configs[j];
      if (a.consoleValue() != b.consoleValue()) continue;
      const std::string pair = "configurations " + std::to_string(i + 1) + " and " + std::to_string(j + 1) + " on " +
                               std::string(consoleName(a.console()));
      if (a.nameText() == b.nameText()) problems.push_back(pair + " are both named " + quoted(a.nameText()));
      if (a.startup() && b.startup()) problems.push_back(pair + " are both marked start-up");
    }
  }
  const int macroCount = std::min<int>(macros.count, kMaxMacros);
  for (int i = 0; i < macroCount; ++i) {
    const MacroRecord& m = macros.macros[i];
    bool ownerFound = false;
    for (int c = 0; c < count && !ownerFound; ++c) {
      ownerFound = configs.configs[c].consoleValue() == m.macroConsole && configs.configs[c].nameText() == m.ownerNameText();
    }
    const std::string macroName = "macro " + std::to_string(i + 1) + " (" + quoted(m.macroNameText()) + ")";
    const std::string console = isValidConsole(m.macroConsole)
                                    ? std::string(consoleName(static_cast<HostConsole>(m.macroConsole)))
                                    : std::to_string(m.macroConsole);
    if (!ownerFound) {
      problems.push_back(macroName + " belongs to " + quoted(m.ownerNameText()) + " on " + console +
                         ", which is not there");
    }
    for (int j = i + 1; j < macroCount; ++j) {
      const MacroRecord& n = macros.macros[j];
      if (n.macroConsole == m.macroConsole && n.ownerNameText() == m.ownerNameText() &&
          n.macroNameText() == m.macroNameText()) {
        problems.push_back("macros " + std::to_string(i + 1) + " and " + std::to_string(j + 1) + " of " +
                           quoted(m.ownerNameText()) + " on " + console + " are both named " +
                           quoted(m.macroNameText()));
      }
    }
  }
  return problems;
}

LibraryVerdict checkLibraryBlocks(std::span<const std::uint8_t> macroBlock, std::span<const std::uint8_t> configBlock,
                                  std::span<const std::uint8_t> engineBlock, const EngineCatalogue& catalogue) {
  LibraryVerdict verdict;
  verdict.macros = checkMacroBlock(macroBlock);
  verdict.configs = checkConfigBlock(configBlock, catalogue);
  const int inUse = verdict.configs.state == BlockState::Sound ? verdict.configs.records : 0;
  verdict.engine = checkEngineBlock(engineBlock, inUse);
  if (verdict.loadable()) {
    // The rules are judged on the records as a load leaves them.
    auto configs = std::make_unique<ConfigBlock>();
    auto macros = std::make_unique<MacroBlock>();
    loadBlock(*configs, configBlock, verdict.configs);
    loadBlock(*macros, macroBlock, verdict.macros);
    verdict.ruleProblems = libraryRuleProblems(*configs, *macros);
  }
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
  for (int i = 0; i < library.count(); ++i) mendConfigFields(library.config(i));
  for (int i = 0; i < library.macros().count(); ++i) mendMacroFields(library.macros().macro(i));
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
