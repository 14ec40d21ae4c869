#pragma once
// The check of library blocks that come from outside the program (read back
// from the adapter or taken from a backup file) and their loading into the
// libraries. The check is as strict as the file imports: counts within their
// limits, consoles 0 to 4, names terminated, games the catalogue knows.
// Erased flash (every byte 0xFF) and an all-zero block are an empty library.
// Nothing here shows anything; the reasons are plain English for the caller
// to show or log.

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "model/config_library.h"
#include "model/engine_catalogue.h"
#include "model/game_config.h"
#include "model/macro_record.h"

namespace korvex::model {

enum class BlockState : std::uint8_t {
  Empty,    // erased or all zero: loads as an empty block
  Sound,    // passes every check: loads byte for byte
  Damaged,  // fails a check: `reason` says which
};

struct BlockVerdict {
  BlockState state = BlockState::Empty;
  std::string reason;  // Damaged only, e.g. "configuration 3 of 5: its console is 9; consoles are 0 to 4"
  std::vector<std::string> problems;  // Damaged: every problem found, `reason` first
  int records = 0;     // Sound: configurations or macros held (engine block: slots in use)
  // Sound: each field outside its bounds (model/record_bounds.h) and what a
  // load brings it to, e.g. "configuration 1 of 1: leftStickStrength 0 -> 1".
  std::vector<std::string> mended;

  bool usable() const { return state != BlockState::Damaged; }
};

struct LibraryVerdict {
  BlockVerdict macros;
  BlockVerdict configs;
  BlockVerdict engine;

  // All three blocks usable: the library may take them.
  bool loadable() const { return macros.usable() && configs.usable() && engine.usable(); }
  // "" when loadable; otherwise the first damaged block named with its
  // reason, e.g. "configuration block: configuration 2 of 4: its game 200 is
  // not in the catalogue for PS4".
  std::string reason() const;
  // Every problem of every damaged block, each named with its block.
  std::vector<std::string> problems() const;

  // The library's own rules that the loaded records break (see
  // libraryRuleProblems); a load keeps such records as they are.
  std::vector<std::string> ruleProblems;
  // Everything a load of loadable blocks changed or found wrong: the mended
  // fields of every block, then the rule problems. Empty for a library that
  // passes every check.
  std::vector<std::string> notes() const;
};

// One record's structural problem, "" when it passes: what makes the rest
// of the record meaningless (a count beyond its array, a console beyond 0 to
// 4, a name without NUL, a game the catalogue lacks). Shared by every intake
// of records from outside (adapter blocks, backups, `korvex-files`) so the
// limits are checked in one place. A field outside its bounds is no such
// problem: a load mends it (model/record_bounds.h) and lists the change.
std::string configRecordProblem(const GameConfig& record, const EngineCatalogue& catalogue);
std::string macroRecordProblem(const MacroRecord& record);
// The problem of an engine slot that belongs to a record, "" when it passes.
std::string engineSlotProblem(std::span<const std::uint8_t, kEngineSlotSize> slot);

// Every byte 0xFF (erased flash) or every byte 0.
bool isBlankBlock(std::span<const std::uint8_t> bytes);

BlockVerdict checkMacroBlock(std::span<const std::uint8_t> bytes);
BlockVerdict checkConfigBlock(std::span<const std::uint8_t> bytes, const EngineCatalogue& catalogue);
// `slotsInUse`: the records the configuration block holds (its count); the
// engine slots behind them hold leftovers and are not looked at.
BlockVerdict checkEngineBlock(std::span<const std::uint8_t> bytes, int slotsInUse);

// The library's own rules, as the operations keep them: a name is unique
// among the configurations of a console, at most one of them is the start-up
// one, every macro's owner is a configuration of the macro's console, and a
// macro name is unique among the macros of one owner. Each break in plain
// English, e.g. "configurations 1 and 3 on PS4 are both named \"Alienation\"".
// Only the records below the counts are looked at; the blocks are sound.
std::vector<std::string> libraryRuleProblems(const ConfigBlock& configs, const MacroBlock& macros);

// The three blocks together; the engine block is checked against the
// configuration block's count (0 when that block is empty or damaged).
LibraryVerdict checkLibraryBlocks(std::span<const std::uint8_t> macroBlock, std::span<const std::uint8_t> configBlock,
                                  std::span<const std::uint8_t> engineBlock, const EngineCatalogue& catalogue);

// Checks the blocks and, only when all three are usable, replaces the
// library's three images with them: a sound block byte for byte (leftovers
// included, so a later Save writes back what the adapter held), an empty
// block as zeros (the state of a fresh start), then every field outside its
// bounds brought into them (verdict.mended says which). Otherwise the
// library is left exactly as it was. Returns the verdict either way.
LibraryVerdict loadLibraryBlocks(ConfigLibrary& library, const EngineCatalogue& catalogue,
                                 std::span<const std::uint8_t> macroBlock, std::span<const std::uint8_t> configBlock,
                                 std::span<const std::uint8_t> engineBlock);

// The byte images of a library, in the form the checks and the save job take.
std::span<const std::uint8_t> bytesOf(const MacroBlock& block);
std::span<const std::uint8_t> bytesOf(const ConfigBlock& block);
std::span<const std::uint8_t> bytesOf(const EngineBlock& block);
// The three blocks of a library one after the other, in the order the
// adapter's flash holds them: macros, configurations, engine tables.
std::vector<std::uint8_t> libraryImage(const ConfigLibrary& library);

}  // namespace korvex::model
