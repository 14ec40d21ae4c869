// The check and load of library blocks from outside, with the real catalogue.

#include "model/library_check.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "model/catalogue/catalogue.h"

namespace korvex::model {
namespace {

using Bytes = std::vector<std::uint8_t>;

Bytes copyOf(std::span<const std::uint8_t> bytes) { return {bytes.begin(), bytes.end()}; }

// A library with its macros, built the way the pages build one.
struct Library {
  MacroLibrary macros;
  ConfigLibrary lib{macros, builtInCatalogue()};

  Bytes macroBytes() const { return copyOf(bytesOf(macros.block())); }
  Bytes configBytes() const { return copyOf(bytesOf(lib.block())); }
  Bytes engineBytes() const { return copyOf(bytesOf(lib.engineBlock())); }
};

// Four configurations on two consoles and three macros.
std::unique_ptr<Library> sampleLibrary() {
  auto l = std::make_unique<Library>();
  const Catalogue& cat = builtInCatalogue();
  const char* names[] = {"Alpha", "Bravo", "Charlie"};
  for (int i = 0; i < 3; ++i) EXPECT_EQ(l->lib.newConfig(*cat.catalogueRecord(HostConsole::PS4, i), names[i]),
                                        AddConfigResult::Added);
  l->lib.setCurrentConsole(HostConsole::XboxOne);
  EXPECT_EQ(l->lib.newConfig(*cat.catalogueRecord(HostConsole::XboxOne, 2), "Delta"), AddConfigResult::Added);
  for (int owner : {0, 0, 3}) EXPECT_EQ(l->macros.newMacro(l->lib.config(owner)), NewMacroResult::Added);
  l->macros.macro(1).stepCount = 67;
  for (MacroStep& step : l->macros.macro(1).steps) step.holdMs = kDefaultHoldMs;
  return l;
}

LibraryVerdict load(Library& target, const Bytes& macros, const Bytes& configs, const Bytes& engine) {
  return loadLibraryBlocks(target.lib, builtInCatalogue(), macros, configs, engine);
}

TEST(LibraryCheck, SoundBlocksLoadByteForByte) {
  auto source = sampleLibrary();
  // Leftovers behind the counts are carried, not judged.
  std::memset(&source->lib.block().configs[5], 0xA5, kGameConfigSize);
  std::memset(&source->macros.block().macros[7], 0xA5, kMacroRecordSize);
  std::memset(source->lib.engineSlot(9), 0xFF, kEngineSlotSize);

  Library target;
  const LibraryVerdict verdict = load(target, source->macroBytes(), source->configBytes(), source->engineBytes());
  ASSERT_TRUE(verdict.loadable()) << verdict.reason();
  EXPECT_EQ(verdict.reason(), "");
  EXPECT_EQ(verdict.configs.state, BlockState::Sound);
  EXPECT_EQ(verdict.configs.records, 4);
  EXPECT_EQ(verdict.macros.records, 3);
  EXPECT_EQ(verdict.engine.records, 4);
  EXPECT_EQ(target.macroBytes(), source->macroBytes());
  EXPECT_EQ(target.configBytes(), source->configBytes());
  EXPECT_EQ(target.engineBytes(), source->engineBytes());
  EXPECT_EQ(target.lib.count(), 4);
  EXPECT_EQ(target.lib.currentConsole(), HostConsole::XboxOne);
}

TEST(LibraryCheck, ErasedAndZeroBlocksLoadAsAnEmptyLibrary) {
  for (std::uint8_t fill : {std::uint8_t{0xFF}, std::uint8_t{0x00}}) {
    SCOPED_TRACE(int(fill));
    auto target = sampleLibrary();
    const LibraryVerdict verdict = load(*target, Bytes(kMacroBlockSize, fill), Bytes(kConfigBlockSize, fill),
                                        Bytes(kEngineBlockSize, fill));
    ASSERT_TRUE(verdict.loadable()) << verdict.reason();
    EXPECT_EQ(verdict.macros.state, BlockState::Empty);
    EXPECT_EQ(verdict.configs.state, BlockState::Empty);
    EXPECT_EQ(verdict.engine.state, BlockState::Empty);
    // An empty block is the state of a fresh start: zeros, whatever the flash held.
    EXPECT_EQ(target->macroBytes(), Bytes(kMacroBlockSize, 0));
    EXPECT_EQ(target->configBytes(), Bytes(kConfigBlockSize, 0));
    EXPECT_EQ(target->engineBytes(), Bytes(kEngineBlockSize, 0));
    EXPECT_EQ(target->lib.count(), 0);
    EXPECT_EQ(target->macros.count(), 0);
  }
}

TEST(LibraryCheck, AZeroEngineBlockServesRecordsButAnErasedOneDoesNot) {
  // Records whose table the catalogue lacks keep zero slots; erased slots
  // mean the tables never reached the adapter.
  auto source = sampleLibrary();
  Library target;
  EXPECT_TRUE(load(target, source->macroBytes(), source->configBytes(), Bytes(kEngineBlockSize, 0)).loadable());
  const auto verdict = load(target, source->macroBytes(), source->configBytes(), Bytes(kEngineBlockSize, 0xFF));
  EXPECT_FALSE(verdict.loadable());
  EXPECT_EQ(verdict.reason(),
            "engine block: it is erased, but the configuration block holds 4 configurations that need their tables");
  // With no configurations an erased engine block is simply empty.
  EXPECT_TRUE(load(target, Bytes(kMacroBlockSize, 0xFF), Bytes(kConfigBlockSize, 0xFF), Bytes(kEngineBlockSize, 0xFF))
                  .loadable());
}

struct Damage {
  const char* name;
  std::function<void(Bytes& macros, Bytes& configs, Bytes& engine)> apply;
  const char* reason;
};

TEST(LibraryCheck, DamagedBlocksAreRefusedAndLeaveTheLibraryAsItWas) {
  const std::size_t record2 = offsetof(ConfigBlock, configs) + kGameConfigSize * 1;
  const std::size_t macro3 = offsetof(MacroBlock, macros) + kMacroRecordSize * 2;
  const std::size_t flags2 = record2 + offsetof(GameConfig, flags);
  const Damage cases[] = {
      {"a count of 17", [](Bytes&, Bytes& c, Bytes&) { c[offsetof(ConfigBlock, count)] = 17; },
       "configuration block: it holds 17 configurations; at most 16 fit"},
      {"a current console of 9", [](Bytes&, Bytes& c, Bytes&) { c[offsetof(ConfigBlock, currentConsole)] = 9; },
       "configuration block: the current console is 9; consoles are 0 to 4"},
      {"a record's console of 7",
       [&](Bytes&, Bytes& c, Bytes&) { c[flags2] = static_cast<std::uint8_t>(c[flags2] | 0x1C); },
       "configuration block: configuration 2 of 4: its console is 7; consoles are 0 to 4"},
      {"a name without NUL", [&](Bytes&, Bytes& c, Bytes&) { std::memset(&c[record2], 'N', kNameBytes); },
       "configuration block: configuration 2 of 4: its name has no terminating NUL"},
      {"an unknown game", [&](Bytes&, Bytes& c, Bytes&) { c[record2 + offsetof(GameConfig, gameId)] = 200; },
       "configuration block: configuration 2 of 4: its game 200 is not in the catalogue for PS4"},
      {"a game of another console",  // 90 "Expert Mode Beta" is offered on XBOX ONE only
       [&](Bytes&, Bytes& c, Bytes&) { c[record2 + offsetof(GameConfig, gameId)] = 90; },
       "configuration block: configuration 2 of 4: its game 90 is not in the catalogue for PS4"},
      {"51 slots a group", [&](Bytes&, Bytes& c, Bytes&) { c[record2 + offsetof(GameConfig, buttonCount)] = 51; },
       "configuration block: configuration 2 of 4: it uses 51 slots per key group; a group has 50"},
      {"a global key count of 65", [](Bytes&, Bytes& c, Bytes&) { c[offsetof(ConfigBlock, globalKeyCount)] = 65; },
       "configuration block: its global key count is 65; the list has 64 entries"},
      {"31 macros", [](Bytes& m, Bytes&, Bytes&) { m[offsetof(MacroBlock, count)] = 31; },
       "macro block: it holds 31 macros; at most 30 fit"},
      {"a macro console of 9", [&](Bytes& m, Bytes&, Bytes&) { m[macro3 + offsetof(MacroRecord, macroConsole)] = 9; },
       "macro block: macro 3 of 3: its console is 9; consoles are 0 to 4"},
      {"68 steps", [&](Bytes& m, Bytes&, Bytes&) { m[macro3 + offsetof(MacroRecord, stepCount)] = 68; },
       "macro block: macro 3 of 3: it has 68 steps; at most 67 fit"},
      {"a macro name without NUL",
       [&](Bytes& m, Bytes&, Bytes&) { std::memset(&m[macro3 + offsetof(MacroRecord, macroName)], 'M', 30); },
       "macro block: macro 3 of 3: its name has no terminating NUL"},
      {"an owner name without NUL",
       [&](Bytes& m, Bytes&, Bytes&) { std::memset(&m[macro3 + offsetof(MacroRecord, ownerName)], 'O', 40); },
       "macro block: macro 3 of 3: its configuration's name has no terminating NUL"},
      {"a table length of 4007",
       [](Bytes&, Bytes&, Bytes& e) { writeLe16(&e[offsetof(EngineBlock, slots) + kEngineSlotSize * 3 + 2], 4007); },
       "engine block: slot 4 of 4: its table length is 4007; at most 4006 fit"},
      {"a short configuration block", [](Bytes&, Bytes& c, Bytes&) { c.pop_back(); },
       "configuration block: the configuration block has 16383 bytes, not 16384"},
  };
  const auto source = sampleLibrary();
  for (const Damage& d : cases) {
    SCOPED_TRACE(d.name);
    Bytes macros = source->macroBytes(), configs = source->configBytes(), engine = source->engineBytes();
    d.apply(macros, configs, engine);
    // The library holds something of its own, which must survive.
    Library target;
    ASSERT_EQ(target.lib.newConfig(*builtInCatalogue().catalogueRecord(HostConsole::PS4, 5), "Keep"),
              AddConfigResult::Added);
    ASSERT_EQ(target.macros.newMacro(target.lib.config(0)), NewMacroResult::Added);
    const Bytes m0 = target.macroBytes(), c0 = target.configBytes(), e0 = target.engineBytes();

    const LibraryVerdict verdict = load(target, macros, configs, engine);
    EXPECT_FALSE(verdict.loadable());
    EXPECT_EQ(verdict.reason(), d.reason);
    EXPECT_EQ(target.macroBytes(), m0);
    EXPECT_EQ(target.configBytes(), c0);
    EXPECT_EQ(target.engineBytes(), e0);
  }
}

TEST(LibraryCheck, RecordChecksNameTheFirstProblem) {
  // Shared with other intakes of records: "" for a catalogue record.
  const Catalogue& cat = builtInCatalogue();
  for (HostConsole console : kAllConsoles) {
    for (int i = 0; i < cat.catalogueCount(console); ++i) {
      GameConfig record = *cat.catalogueRecord(console, i);
      EXPECT_EQ(configRecordProblem(record, cat), "") << consoleName(console) << " " << i;
    }
  }
  MacroRecord macro{};
  EXPECT_EQ(macroRecordProblem(macro), "");
  macro.stepCount = 67;
  EXPECT_EQ(macroRecordProblem(macro), "");
  std::array<std::uint8_t, kEngineSlotSize> slot{};
  writeLe16(slot.data() + 2, 4006);
  EXPECT_EQ(engineSlotProblem(slot), "");
}

TEST(LibraryCheck, FieldsOutOfRangeLoadMendedAndListed) {
  auto source = sampleLibrary();
  source->lib.config(1).leftStickStrength = 0;   // what an emptied strength edit once stored
  source->lib.config(3).hipSensitivity = 0;
  source->macros.macro(2).stepCount = 1;
  source->macros.macro(2).steps[0].holdMs = 65535;
  Library target;
  const LibraryVerdict verdict = load(target, source->macroBytes(), source->configBytes(), source->engineBytes());
  ASSERT_TRUE(verdict.loadable()) << verdict.reason();
  EXPECT_EQ(verdict.notes(), (std::vector<std::string>{"macro 3 of 3: steps[0].holdMs 65535 -> 10000",
                                                       "configuration 2 of 4: leftStickStrength 0 -> 1",
                                                       "configuration 4 of 4: hipSensitivity 0 -> 1"}));
  EXPECT_EQ(target.lib.count(), 4);
  EXPECT_EQ(target.lib.config(1).leftStickStrength, 1);
  EXPECT_EQ(target.lib.config(3).hipSensitivity.get(), 1);
  EXPECT_EQ(target.macros.macro(2).steps[0].holdMs.get(), 10000);
  // Everything else as the adapter held it.
  EXPECT_EQ(std::memcmp(&target.lib.config(0), &source->lib.config(0), kGameConfigSize), 0);
}

TEST(LibraryCheck, BrokenLibraryRulesAreListedAndTheRecordsKept) {
  auto source = sampleLibrary();
  // "Bravo" renamed to "Alpha" behind the library's back, both start-up;
  // Delta's macro named like the other, and one macro of a configuration
  // that is not there.
  source->lib.config(1).setNameText("Alpha");
  source->lib.config(0).setStartup(true);
  source->lib.config(1).setStartup(true);
  source->macros.macro(1).setMacroNameText(source->macros.macro(0).macroNameText());
  source->macros.macro(2).setOwnerNameText("Gone");
  Library target;
  const LibraryVerdict verdict = load(target, source->macroBytes(), source->configBytes(), source->engineBytes());
  ASSERT_TRUE(verdict.loadable());
  EXPECT_EQ(verdict.notes(), (std::vector<std::string>{
                                 "configurations 1 and 2 on PS4 are both named \"Alpha\"",
                                 "configurations 1 and 2 on PS4 are both marked start-up",
                                 "macros 1 and 2 of \"Alpha\" on PS4 are both named \"New Macro\"",
                                 "macro 3 (\"New Macro\") belongs to \"Gone\" on XBOX ONE, which is not there",
                             }));
  EXPECT_EQ(target.configBytes(), source->configBytes());
  EXPECT_EQ(target.macroBytes(), source->macroBytes());
}

TEST(LibraryCheck, ADamagedLibraryListsEveryProblemItHas) {
  auto source = sampleLibrary();
  source->lib.config(0).gameId = 250;
  source->lib.config(2).setConsole(static_cast<HostConsole>(7));
  source->macros.macro(1).stepCount = 90;
  Library target;
  const LibraryVerdict verdict = load(target, source->macroBytes(), source->configBytes(), source->engineBytes());
  EXPECT_FALSE(verdict.loadable());
  EXPECT_EQ(verdict.reason(), "macro block: macro 2 of 3: it has 90 steps; at most 67 fit");
  EXPECT_EQ(verdict.problems(), (std::vector<std::string>{
                                    "macro block: macro 2 of 3: it has 90 steps; at most 67 fit",
                                    "configuration block: configuration 1 of 4: its game 250 is not in the catalogue for PS4",
                                    "configuration block: configuration 3 of 4: its console is 7; consoles are 0 to 4",
                                }));
  EXPECT_EQ(target.lib.count(), 0);
}

TEST(LibraryCheck, BlankMeansAllErasedOrAllZero) {
  EXPECT_TRUE(isBlankBlock(Bytes(16, 0xFF)));
  EXPECT_TRUE(isBlankBlock(Bytes(16, 0x00)));
  Bytes mixed(16, 0xFF);
  mixed[15] = 0;
  EXPECT_FALSE(isBlankBlock(mixed));
  EXPECT_FALSE(isBlankBlock(Bytes(16, 0x11)));
  EXPECT_FALSE(isBlankBlock(Bytes{}));
}

}  // namespace
}  // namespace korvex::model
