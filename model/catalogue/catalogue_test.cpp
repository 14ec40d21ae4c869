/*
 * Pins the built-in catalogue to literal expected values: preset texts, the order and fields of
 * each console's records, the engine tables and the wheel presets. The tests read one shared
 * catalogue object and do not change it, so they can run in any order. Many checks tie two parts
 * together: a record's engine table id must lead to a stored table, and a wheel game's record must
 * agree with its wheel preset. Adding, moving or retuning a game therefore usually means updating
 * the literal lists here as well. One test goes further and feeds records into a ConfigLibrary to
 * see which table bytes reach its slots.
 */
#include "model/catalogue/catalogue.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "model/config_library.h"
#include "model/key_codes.h"
#include "model/macro_library.h"
#include "model/record_bounds.h"

namespace korvex::model {
namespace {

const Catalogue& cat() { return builtInCatalogue(); }

// Walks consoles in kAllConsoles order and each list in stored order. The result holds pointers
// into the catalogue, not copies, so identity comparisons stay meaningful.
std::vector<const GameConfig*> allRecords() {
  std::vector<const GameConfig*> out;
  for (HostConsole c : kAllConsoles)
    for (int i = 0; i < cat().catalogueCount(c); ++i) out.push_back(cat().catalogueRecord(c, i));
  return out;
}

// Written out by hand instead of asking buttonOfSlot, which the record builder uses, so the
// touch-slot checks do not lean on the code they test.
bool hasTouchSlot(HostConsole c) { return c == HostConsole::PS4 || c == HostConsole::Switch; }

// ---------------------------------------------------------------- presets

TEST(GamePreset, NamesAndPictures) {
  struct Case {
    std::uint8_t id;
    const char* name;
    const char* picture;
  };
  // The pairs show that neither text identifies a game: 32 and 46 share both name and picture, 7
  // and 47 share a picture under different names, and 63 and 92 share a name with different
  // pictures. Only the id tells them apart.
  const Case cases[] = {
      {0, "Call of Duty: Ghosts", "Call of Duty Ghosts.png"},
      {3, "Watch Dogs", "Watch Dogs.png"},
      {18, "Custom Game", "Custom Game.png"},
      {22, "Transformers: Rise of the Dark Spark", "Transformer rise of the dark spark.png"},
      {32, "Drive Club", "Drive Club.png"},
      {46, "Drive Club", "Drive Club.png"},
      {7, "HALO 4", "HALO 4.png"},
      {47, "Halo 4", "HALO 4.png"},
      {63, "Doom", "DOOM.png"},
      {92, "Doom", "DOOM_FOR_SWTICH.png"},
      {83, "DJMax Respect", "DJMax Respect.png"},
      {89, "GT Sport", "GT SPORT.png"},
      {90, "Expert Mode Beta", "G920.png"},
      {94, "Star Wars Battlefront2", "Star Wars Battlefront2.png"},
      {95, "PlayerUnknown's Battlegrounds", "Player Unknow Battlegrounds.png"},
  };
  for (const Case& c : cases) {
    // The cast matters because an 8-bit id would be printed as a character.
    SCOPED_TRACE(int(c.id));
    EXPECT_EQ(cat().presetDisplayName(c.id), c.name);
    EXPECT_EQ(cat().presetPicture(c.id), c.picture);
  }
  // Counts in int so that a failure prints the id as a number; the cast back happens at the call.
  for (int id = 0; id < int(kGamePresetCount); ++id) {
    EXPECT_FALSE(presetDisplayName(std::uint8_t(id)).empty()) << id;
    EXPECT_TRUE(presetPicture(std::uint8_t(id)).ends_with(".png")) << id;
  }
  // Ids run from 0 to 95, so 96 is the first unknown one and 255 the largest the parameter can
  // hold. Both must give empty texts.
  EXPECT_TRUE(presetDisplayName(96).empty());
  EXPECT_TRUE(presetPicture(255).empty());
  EXPECT_TRUE(presetHint(200).empty());
  EXPECT_EQ(findGamePreset(96), nullptr);
}

TEST(GamePreset, Hints) {
  // The loop below compares in both directions: a hint missing from one of these ids fails, and so
  // does a hint on an id outside the set.
  const std::set<int> withHint = {53, 62, 63, 64, 68, 69, 70, 72, 73, 75, 76, 77,
                                  78, 79, 80, 81, 82, 85, 86, 91, 92, 94, 95};
  for (int id = 0; id < int(kGamePresetCount); ++id)
    EXPECT_EQ(!presetHint(std::uint8_t(id)).empty(), withHint.count(id) == 1) << id;

  // Hints are compared byte for byte, including the trailing blank, the doubled spaces and the
  // \r\n line ends.
  EXPECT_EQ(presetHint(68), "Choose \"Wheel\" as \"Input Method\" in \"Options\" ");
  EXPECT_EQ(presetHint(77),
            "X axis sensitivity  = 100 \r\n Y axis sensitivity = 100 \r\n Aim acceleration mode = Classic \r\n"
            " Aim acceleration strength = 10");
  EXPECT_EQ(presetHint(62), "Sensitivity = Max\r\nCamera sesitivity = Max");
  EXPECT_EQ(presetHint(63), presetHint(92));
  EXPECT_EQ(presetHint(73), presetHint(75));
  EXPECT_EQ(presetHint(72), "Sensitivity = Insane (8)");
}

// ---------------------------------------------------------------- console lists

std::vector<int> gameIdsOf(HostConsole c) {
  std::vector<int> ids;
  // The index stays below the count, so the record pointer can be used without a null check. Ids
  // are widened to int so that a mismatch prints as numbers.
  for (int i = 0; i < cat().catalogueCount(c); ++i) ids.push_back(cat().catalogueRecord(c, i)->gameId);
  return ids;
}

TEST(ConsoleCatalogue, ListsInStoredOrder) {
  // Order is part of the contract: callers address records by index, and findEngineRecord returns
  // the first match in this order.
  const std::map<HostConsole, std::vector<int>> expected = {
      {HostConsole::PS4, {93, 68, 69, 9, 27, 13, 86, 75, 73, 50, 23, 0, 83, 63, 82, 19, 65, 84, 32, 28,
                          51, 25, 57, 87, 67, 54, 89, 76, 24, 78, 79, 5, 91, 26, 31, 61, 30, 64, 77, 12,
                          56, 88, 43, 80, 53, 62, 94, 49, 59, 15, 72, 35, 58, 85, 74, 17, 3, 16, 18}},
      {HostConsole::XboxOne, {90, 69, 9, 27, 86, 73, 50, 23, 0, 63, 19, 82, 20, 29, 65, 28, 51, 71, 66, 45,
                              60, 57, 76, 70, 55, 24, 47, 48, 61, 64, 95, 77, 12, 56, 43, 80, 53, 52, 94, 49,
                              21, 72, 11, 58, 16, 3, 18}},
      {HostConsole::PS3, {8, 9, 1, 0, 2, 19, 4, 12, 14, 3, 17, 18}},
      {HostConsole::Xbox360, {9, 8, 2, 1, 0, 19, 10, 7, 44, 12, 11, 3, 18}},
      {HostConsole::Switch, {92, 81, 18}},
  };
  for (const auto& [console, ids] : expected) {
    SCOPED_TRACE(int(console));
    EXPECT_EQ(gameIdsOf(console), ids);
    EXPECT_EQ(cat().catalogueCount(console), int(ids.size()));
  }
  // The five lists add up as 59 + 47 + 12 + 13 + 3 = 134.
  EXPECT_EQ(allRecords().size(), 134u);
}

TEST(ConsoleCatalogue, OutOfRangeLookups) {
  // PS3 has 12 records at indexes 0 to 11, so 12 is the first index past the end.
  EXPECT_EQ(cat().catalogueRecord(HostConsole::PS3, 12), nullptr);
  EXPECT_EQ(cat().catalogueRecord(HostConsole::PS3, -1), nullptr);
  EXPECT_EQ(cat().catalogueCount(static_cast<HostConsole>(5)), 0);
  EXPECT_EQ(cat().catalogueRecord(static_cast<HostConsole>(7), 0), nullptr);
  // Game 18 is in the list of each real console, so the null here can only come from the invalid
  // console.
  EXPECT_EQ(cat().findEngineRecord(static_cast<HostConsole>(5), 18), nullptr);
  // A SWITCH configuration of game 0 has no record: such an import is refused.
  EXPECT_EQ(cat().findEngineRecord(HostConsole::Switch, 0), nullptr);
  const GameConfig* doom = cat().findEngineRecord(HostConsole::Switch, 92);
  ASSERT_NE(doom, nullptr);
  // Both lookups must hand out the same stored object, not equal copies.
  EXPECT_EQ(doom, cat().catalogueRecord(HostConsole::Switch, 0));
  EXPECT_EQ(cat().findEngineRecord(HostConsole::PS4, 92), nullptr);
  EXPECT_EQ(&builtInCatalogue(), &builtInCatalogue());
}

TEST(ConsoleCatalogue, SharedValuesOfEveryRecord) {
  // Must be at least as long as the longest array compared against it, because memcmp reads
  // sizeof(field) bytes from both sides.
  const std::uint8_t zeros[512] = {};
  int hipTen = 0;
  for (HostConsole console : kAllConsoles) {
    for (int i = 0; i < cat().catalogueCount(console); ++i) {
      const GameConfig& r = *cat().catalogueRecord(console, i);
      SCOPED_TRACE(std::string(r.nameText()) + " on " + std::to_string(int(console)));
      EXPECT_EQ(r.nameText(), presetDisplayName(r.gameId));
      EXPECT_EQ(r.console(), console);
      EXPECT_EQ(r.color.get(), 0u);
      EXPECT_EQ(r.switchKey, 0);
      EXPECT_FALSE(r.startup());
      EXPECT_EQ(r.buttonCount, 26);
      EXPECT_EQ(std::memcmp(r.hipCurve, zeros, sizeof(r.hipCurve)), 0);
      EXPECT_EQ(std::memcmp(r.adsCurve, zeros, sizeof(r.adsCurve)), 0);
      EXPECT_EQ(std::memcmp(r.reserved129, zeros, sizeof(r.reserved129)), 0);
      EXPECT_EQ(r.flightAxisMap.get(), 0x5510);
      EXPECT_EQ(r.joystickDeadzone, 16);
      EXPECT_EQ(r.stickDeadzone, 16);
      EXPECT_EQ(r.leftStickStrength, 100);
      EXPECT_EQ(r.rightStickStrength, 100);
      // Adds the comparison result, 1 or 0. Games 26 and 30 use another value, so a few records
      // may differ and the total is checked after the loops.
      hipTen += r.hipSensitivity.get() == 10;

      // The interval in milliseconds sits above the two low bits: 8 ms gives 32, and 4 ms gives
      // 16. DJMax Respect has 1 ms plus bit 0, which gives 5. The game-specific cases come last
      // because they override the console's value.
      std::uint8_t interval = 8 << 2;
      if (console == HostConsole::Switch) interval = 0;
      if (r.nameText() == "DJMax Respect") interval = (1 << 2) | 1;
      if (r.nameText() == "Expert Mode Beta") interval = 4 << 2;
      EXPECT_EQ(r.intervalBits, interval);

      const WheelPreset* preset = cat().findWheelPreset(r.gameId, console);
      // The record's flag comes from the game's genre and the preset from a separate table. This
      // check keeps the two in step: a racing game without a preset fails, and so does a preset
      // for a game of another genre.
      EXPECT_EQ(r.wheelGame, preset ? 1 : 0);
      // On PS4 the wheel games read the wheel themselves except 31 and 61; on Xbox One only game
      // 90 does.
      const bool native = (console == HostConsole::PS4 && preset && r.gameId != 31 && r.gameId != 61) ||
                          (console == HostConsole::XboxOne && r.gameId == 90);
      EXPECT_EQ(r.nativeWheel() != 0, native);

      EXPECT_TRUE(r.reserved65 == 7 || r.reserved65 == 10 || r.reserved65 == 12) << int(r.reserved65);
      EXPECT_TRUE(r.thirdPartyBits == 2 || r.thirdPartyBits == 3 || r.thirdPartyBits == 4 ||
                  r.thirdPartyBits == 36)
          << int(r.thirdPartyBits);
      // 400 belongs to games with native wheel support. 210, 300 and 360 are console defaults, or
      // a row's own angle, such as 360 for game 61 on Xbox One.
      const int angle = r.steeringAngle.get();
      EXPECT_TRUE(angle == 210 || angle == 300 || angle == 360 || angle == 400) << angle;

      if (!hasTouchSlot(console)) {
        EXPECT_TRUE(r.keyMap[0][13] == 0 || r.keyMap[0][13] == 255);
      }
      // Defaults fill group 0 alone, and there only the first 26 slots; the remaining slots must
      // read zero.
      for (int g = 1; g < kKeyGroups; ++g)
        for (int s = 0; s < kSlotsPerGroup; ++s) EXPECT_EQ(r.keyMap[g][s], 0) << g << "/" << s;
      for (int s = 26; s < kSlotsPerGroup; ++s) EXPECT_EQ(r.keyMap[0][s], 0) << s;
    }
  }
  // Games 26 and 30 are the exceptions and each appears once, on PS4, so 132 of the 134 records
  // count here. The bound leaves room for two more.
  EXPECT_GE(hipTen, 130);
}

// A key that drives two buttons makes both fire together; no default map
// should do that.
// An exported built-in record must import again: the import refuses
// records with fields outside their bounds.
TEST(ConsoleCatalogue, EveryRecordIsWithinTheBoundsAnImportChecks) {
  for (const GameConfig* r : allRecords()) {
    // An empty result means that no field is out of range, so value_or supplies the passing text.
    // On failure the message shows what the check returned.
    EXPECT_EQ(configFieldOutOfRange(*r).value_or("within"), "within") << r->nameText();
  }
}

TEST(ConsoleCatalogue, NoKeyDrivesTwoButtons) {
  for (const GameConfig* r : allRecords()) {
    // Starts empty for each record, since different games may use the same key.
    std::set<int> seen;
    for (int s = 0; s < 26; ++s) {
      const int k = r->keyMap[0][s];
      // Empty slots and slots left to the mouse repeat within a map by design, so neither value
      // counts as a key.
      if (k == 0 || k == key::kUnmapped) continue;
      EXPECT_TRUE(seen.insert(k).second) << r->nameText() << " console " << int(r->console()) << " slot " << s;
    }
  }
}

// Compares all pairs within one console, 59 * 58 / 2 = 1711 for PS4. Maps may repeat across
// consoles: games 7 and 47 have the same overrides but never share a list. A game without
// overrides gets its genre's bare map, so one console can hold at most one such game per genre.
TEST(ConsoleCatalogue, KeyMapsDifferPerGame) {
  for (HostConsole console : kAllConsoles) {
    const int n = cat().catalogueCount(console);
    for (int i = 0; i < n; ++i)
      for (int j = i + 1; j < n; ++j) {
        const GameConfig& a = *cat().catalogueRecord(console, i);
        const GameConfig& b = *cat().catalogueRecord(console, j);
        EXPECT_NE(std::memcmp(a.keyMap, b.keyMap, sizeof(a.keyMap)), 0)
            << a.nameText() << " and " << b.nameText() << " on " << int(console);
      }
  }
}

TEST(ConsoleCatalogue, CustomGameKeyMap) {
  // Raw key codes in slot order. Letters count up from A = 4, so Q is 4 + 16 = 20. 255 in the last
  // four slots leaves the right stick to the mouse.
  const std::uint8_t expected[26] = {20, 174, 166, 10, 173, 8,  82, 81, 80, 79, 72, 71,  41,
                                     43, 30,  44,  21, 6,   26, 22, 4,  7,  255, 255, 255, 255};
  for (HostConsole console : kAllConsoles) {
    SCOPED_TRACE(int(console));
    const GameConfig* r = cat().findEngineRecord(console, kCustomGameId);
    ASSERT_NE(r, nullptr);
    // The custom game closes the list on each console.
    EXPECT_EQ(r, cat().catalogueRecord(console, cat().catalogueCount(console) - 1));
    for (int s = 0; s < 26; ++s) {
      // Slot 13 is the touch pad. Its Tab key, 43, survives on PS4 and Switch and becomes 0 on the
      // other consoles.
      const int want = (s == 13 && !hasTouchSlot(console)) ? 0 : expected[s];
      EXPECT_EQ(r->keyMap[0][s], want) << s;
    }
  }
}

// Wheel games start from their default wheel's entry, so that choosing
// another wheel and back behaves like the Steering Wheel page expects.
TEST(ConsoleCatalogue, WheelGamesStartFromTheirWheel) {
  for (const GameConfig* r : allRecords()) {
    if (!r->wheelGame) continue;
    const WheelPreset* preset = cat().findWheelPreset(r->gameId, r->console());
    ASSERT_NE(preset, nullptr);
    const WheelEntry* entry = nullptr;
    // Searches by model number because an entry's position can differ from it: in the native lists
    // the sixth entry has model 6, not 5.
    for (const WheelEntry& e : preset->entries)
      if (e.wheelModel == r->wheelModel()) entry = &e;
    ASSERT_NE(entry, nullptr) << r->nameText();
    EXPECT_EQ(std::memcmp(r->keyMap, entry->keyMap, sizeof(r->keyMap)), 0) << r->nameText();
    // Wheel games have no aim button, and 255 is the value for none.
    EXPECT_EQ(r->adsButton, 255);
  }
}

// ---------------------------------------------------------------- engine tables

TEST(EngineTables, StoredOrder) {
  // The stored order is not sorted by id. It is pinned because engineTables() exposes it and
  // lookups return the first table with a given id.
  std::vector<int> expected = {1, 3, 4, 2, 5, 9, 8, 7, 6, 11, 12, 13, 14, 10, 15, 17, 18, 16};
  for (int id = 19; id <= 42; ++id) expected.push_back(id);
  for (int id : {2001, 2000, 2002, 2009, 2008, 2007, 2006, 2005, 2004, 2010, 2003, 1001, 1000, 1002, 1004, 1003,
                 1006, 1007, 1010, 1009, 1011, 1012, 1013, 1015, 1016, 1014})
    expected.push_back(id);
  for (int id = 1025; id <= 1047; ++id) expected.push_back(id);
  for (int id : {3002, 3010, 3009, 3001, 3000, 3004, 3005, 3007, 3003, 3006, 3008, 4000, 4001})
    expected.push_back(id);

  std::vector<int> ids;
  for (const EngineTable& t : cat().engineTables()) {
    ids.push_back(t.tableId());
    EXPECT_GT(t.tableLength(), 0);
    EXPECT_LE(t.tableLength(), EngineTable::kDataCapacity);
  }
  EXPECT_EQ(ids, expected);
  // 42 tables for PS4, 11 for PS3, 38 for Xbox One, 11 for Xbox 360 and 2 for Switch make 104.
  EXPECT_EQ(ids.size(), 104u);
}

TEST(EngineTables, TellingRows) {
  const EngineTable* t1 = cat().findTable(1);
  ASSERT_NE(t1, nullptr);
  EXPECT_EQ(t1->tableLength(), 981);
  EXPECT_EQ(t1->data()[0], 0x1D);
  // Table 1 is read as single bytes that never fall and rise by at most 2 per step. The
  // subtraction is done in int, so a drop shows as a negative step instead of wrapping.
  for (int i = 1; i < 981; ++i) {
    const int step = t1->data()[i] - t1->data()[i - 1];
    ASSERT_TRUE(step >= 0 && step <= 2) << i;
  }
  EXPECT_GT(t1->data()[980], 0x1D);

  const EngineTable* t1001 = cat().findTable(1001);
  ASSERT_NE(t1001, nullptr);
  EXPECT_EQ(t1001->tableLength(), 992);
  // Table 1001 holds 16-bit little-endian words instead: 992 bytes make 496 words, each larger
  // than the one before.
  auto word = [&](int i) { return t1001->data()[2 * i] | (t1001->data()[2 * i + 1] << 8); };
  for (int i = 1; i < 496; ++i) ASSERT_GT(word(i), word(i - 1)) << i;

  // Only table 4000 carries bytes past its stated length.
  for (const EngineTable& t : cat().engineTables()) {
    const auto data = t.data();
    const bool beyond = std::any_of(data.begin() + t.tableLength(), data.end(), [](auto b) { return b != 0; });
    // The equality works both ways: table 4000 must have nonzero bytes past its length, and the
    // others must have none.
    EXPECT_EQ(beyond, t.tableId() == 4000) << t.tableId();
  }

  // The header is little-endian in the raw bytes the library copies.
  const std::uint8_t* raw = cat().findEngineTable(1001);
  ASSERT_NE(raw, nullptr);
  // 1001 is 0x03E9, stored as E9 03, and the length 992 is 0x03E0, stored as E0 03. The data
  // follows these four bytes.
  EXPECT_EQ(raw[0], 0xE9);
  EXPECT_EQ(raw[1], 0x03);
  EXPECT_EQ(raw[2], 992 & 0xFF);
  EXPECT_EQ(raw[3], 992 >> 8);
}

TEST(EngineTables, RecordsReferToTheirConsolesTables) {
  struct Range {
    HostConsole console;
    int first, last;
  };
  // The Xbox One range reaches 1048, one past the last stored table, because game 95 names that
  // id.
  const Range ranges[] = {{HostConsole::PS4, 1, 42},
                          {HostConsole::XboxOne, 1000, 1048},
                          {HostConsole::PS3, 2000, 2010},
                          {HostConsole::Xbox360, 3000, 3010},
                          {HostConsole::Switch, 4000, 4001}};
  std::set<int> referenced;
  for (const Range& range : ranges) {
    for (int i = 0; i < cat().catalogueCount(range.console); ++i) {
      const GameConfig& r = *cat().catalogueRecord(range.console, i);
      const int id = r.engineTableId.get();
      // Recorded before the exception below can skip the rest of the loop, so shared tables count
      // as used too.
      referenced.insert(id);
      if (range.console == HostConsole::XboxOne && r.gameId == 61) {
        EXPECT_EQ(id, 4);  // Need For Speed: 19 shares the PS4 table
        continue;
      }
      EXPECT_TRUE(id >= range.first && id <= range.last) << r.nameText() << " " << id;
      if (id == 1048) {
        EXPECT_EQ(r.gameId, 95);
        EXPECT_EQ(cat().findEngineTable(1048), nullptr);
      } else {
        EXPECT_NE(cat().findEngineTable(static_cast<std::uint16_t>(id)), nullptr) << r.nameText() << " " << id;
      }
    }
  }
  // The loop above tolerates these special ids but would also pass if they disappeared, so they
  // are checked here by name.
  EXPECT_EQ(cat().findEngineRecord(HostConsole::XboxOne, 95)->engineTableId.get(), 1048);
  EXPECT_EQ(cat().findEngineRecord(HostConsole::PS4, 61)->engineTableId.get(), 4);
  // Every stored table serves some game.
  for (const EngineTable& t : cat().engineTables()) EXPECT_EQ(referenced.count(t.tableId()), 1u) << t.tableId();
}

TEST(EngineTables, NewConfigurationGetsItsTable) {
  // Declared before the library that is built on it, so it is destroyed after it.
  auto macros = std::make_unique<MacroLibrary>();
  auto library = std::make_unique<ConfigLibrary>(*macros, cat());
  library->setCurrentConsole(HostConsole::XboxOne);
  // Fills both slots with a nonzero pattern, so that an untouched slot can be told from one that
  // was cleared or written.
  std::memset(library->engineSlot(0), 0xA5, kEngineSlotSize);
  std::memset(library->engineSlot(1), 0xA5, kEngineSlotSize);

  // PUBG names table 1048, which no table has: its slot keeps its bytes.
  ASSERT_EQ(library->newConfig(*cat().findEngineRecord(HostConsole::XboxOne, 95), "PUBG"), AddConfigResult::Added);
  EXPECT_TRUE(std::all_of(library->engineSlot(0), library->engineSlot(0) + kEngineSlotSize,
                          [](std::uint8_t b) { return b == 0xA5; }));

  ASSERT_EQ(library->newConfig(*cat().findEngineRecord(HostConsole::XboxOne, 61), "NFS"), AddConfigResult::Added);
  // The second configuration uses slot 1 and must receive the whole slot's bytes of table 4, the
  // table this game shares with PS4.
  EXPECT_EQ(std::memcmp(library->engineSlot(1), cat().findEngineTable(4), kEngineSlotSize), 0);
}

// ---------------------------------------------------------------- wheel presets

struct EntryExpect {
  int model;
  const char* name;
  int angle;
  int sensitivity;
};

TEST(WheelPresets, RecordsAndEntries) {
  using E = std::vector<EntryExpect>;
  // These lists carry angle 0 and end with the G920, model 6, where the others end with the
  // T300RS, model 5.
  const E native = {{0, "Logitech G27", 0, 15}, {1, "Logitech G25", 0, 15}, {2, "Logitech DFGT", 0, 15},
                    {3, "Logitech DFP", 0, 15}, {4, "Logitech G29", 0, 5},  {6, "Logitech G920", 0, 5}};
  const E rivals = {{0, "Logitech G27", 360, 15}, {1, "Logitech G25", 360, 15}, {2, "Logitech DFGT", 360, 15},
                    {3, "Logitech DFP", 200, 15}, {4, "Logitech G29", 360, 5},  {5, "Logitech T300RS", 360, 8}};
  const E nfs19 = {{0, "Logitech G27", 360, 15}, {1, "Logitech G25", 360, 15}, {2, "Logitech DFGT", 360, 15},
                   {3, "Logitech DFP", 360, 15}, {4, "Logitech G29", 360, 5},  {5, "Logitech T300RS", 360, 8}};
  const E xbox = {{0, "Logitech G27", 210, 15}, {1, "Logitech G25", 210, 15}, {2, "Logitech DFGT", 210, 15},
                  {3, "Logitech DFP", 200, 15}, {4, "Logitech G29", 210, 5},  {5, "Logitech T300RS", 210, 8}};
  const E expert = {{0, "Logitech G27", 900, 15}, {1, "Logitech G25", 900, 15}, {2, "Logitech DFGT", 900, 15},
                    {3, "Logitech DFP", 900, 15}, {4, "Logitech G29", 900, 5},  {5, "Logitech T300RS", 900, 8}};
  // Points into the lists above, which must stay alive and unmoved while expected is in use.
  struct Rec {
    int gameId;
    HostConsole console;
    const E* entries;
  };
  std::vector<Rec> expected;
  // Records are listed in stored order, because the loop below pairs them by index.
  for (int id : {89, 65, 84, 32, 43, 88, 74, 85, 59, 54, 67, 87, 68}) expected.push_back({id, HostConsole::PS4, &native});
  expected.push_back({31, HostConsole::PS4, &rivals});
  expected.push_back({61, HostConsole::PS4, &nfs19});
  expected.push_back({44, HostConsole::Xbox360, &xbox});
  for (int id : {45, 60, 66, 71, 43, 65}) expected.push_back({id, HostConsole::XboxOne, &xbox});
  expected.push_back({61, HostConsole::XboxOne, &xbox});
  expected.back().entries = nullptr;  // checked below: its own angles
  expected.push_back({90, HostConsole::XboxOne, &expert});

  const auto presets = cat().wheelPresets();
  // Stops the test on a size mismatch, since the loop indexes expected by the position in presets.
  ASSERT_EQ(presets.size(), expected.size());
  ASSERT_EQ(presets.size(), 24u);
  // Differs from nfs19 in one value: the DFP turns 200 degrees here and 360 on PS4.
  const E xboxNfs19 = {{0, "Logitech G27", 360, 15}, {1, "Logitech G25", 360, 15}, {2, "Logitech DFGT", 360, 15},
                       {3, "Logitech DFP", 200, 15}, {4, "Logitech G29", 360, 5},  {5, "Logitech T300RS", 360, 8}};
  for (std::size_t i = 0; i < presets.size(); ++i) {
    const WheelPreset& p = presets[i];
    SCOPED_TRACE("preset " + std::to_string(i));
    EXPECT_EQ(p.presetGameId, expected[i].gameId);
    EXPECT_EQ(p.presetConsole, int(expected[i].console));
    EXPECT_EQ(p.wheelCount, 6);
    // Comparing addresses also proves that no earlier preset has the same game and console, since
    // the lookup returns the first match.
    EXPECT_EQ(cat().findWheelPreset(p.presetGameId, expected[i].console), &p);
    const E& entries = expected[i].entries ? *expected[i].entries : xboxNfs19;
    for (int e = 0; e < 6; ++e) {
      const WheelEntry& w = p.entries[e];
      EXPECT_EQ(w.wheelModel, entries[e].model);
      EXPECT_EQ(w.nameText(), entries[e].name);
      EXPECT_EQ(w.steeringAngle.get(), entries[e].angle);
      EXPECT_EQ(w.joystickSensitivity, entries[e].sensitivity);
      EXPECT_EQ(cat().findWheelEntry(p.presetGameId, expected[i].console, entries[e].name), &w);
      // Wheel maps hold wheel buttons only, leave the touch slot and the
      // sticks free and use group 0 alone.
      EXPECT_EQ(w.keyMap[0][13], 0);
      for (int g = 0; g < kKeyGroups; ++g)
        for (int s = 0; s < kSlotsPerGroup; ++s) {
          const int k = w.keyMap[g][s];
          // Slots 18 to 25 are the two sticks, which wheel maps leave empty.
          if (g > 0 || s >= 18) {
            EXPECT_EQ(k, 0);
          } else {
            EXPECT_TRUE(k == 0 || keyKind(std::uint8_t(k)) == KeyKind::Joystick) << s;
          }
        }
    }
  }
}

TEST(WheelPresets, G29EntryOfFirstRecord) {
  const WheelEntry* g29 = cat().findWheelEntry(89, HostConsole::PS4, "Logitech G29");
  ASSERT_NE(g29, nullptr);
  EXPECT_EQ(g29, &cat().wheelPresets()[0].entries[4]);
  // Buttons run upward with the slot, from 193 in slot 0 to 210 in slot 17. Slot 13, the touch
  // pad, is skipped but its number is not reused, so slot 14 has 207.
  for (int s = 0; s < 18; ++s) EXPECT_EQ(g29->keyMap[0][s], s == 13 ? 0 : 193 + s) << s;
  // Byte-exact: model, name, angle, sensitivity, map at their offsets.
  const auto* raw = reinterpret_cast<const std::uint8_t*>(&cat().wheelPresets()[0]);
  // A preset starts with 3 bytes for game, console and wheel count. Each entry takes 1 + 40 + 2 +
  // 1 + 200 = 244 bytes, so the fifth one starts at 3 + 4 * 244 = 979.
  const std::uint8_t* entry = raw + 3 + 4 * 244;
  EXPECT_EQ(raw[0], 89);
  EXPECT_EQ(raw[1], 0);
  EXPECT_EQ(raw[2], 6);
  EXPECT_EQ(entry[0], 4);
  EXPECT_STREQ(reinterpret_cast<const char*>(entry + 1), "Logitech G29");
  EXPECT_EQ(entry[41] | (entry[42] << 8), 0);
  EXPECT_EQ(entry[43], 5);
  // The map starts at byte 44 of the entry, so this is slot 17 of group 0: 193 + 17 = 210.
  EXPECT_EQ(entry[44 + 17], 210);
}

TEST(WheelPresets, Lookups) {
  // Game 61 has a preset on two consoles, so a lookup that ignored the console would return the
  // same one twice.
  const WheelPreset* ps4 = cat().findWheelPreset(61, HostConsole::PS4);
  const WheelPreset* xone = cat().findWheelPreset(61, HostConsole::XboxOne);
  ASSERT_NE(ps4, nullptr);
  ASSERT_NE(xone, nullptr);
  EXPECT_NE(ps4, xone);
  // The DFP is the wheel whose angle differs between the two presets, so it shows which one was
  // searched.
  EXPECT_EQ(cat().findWheelEntry(61, HostConsole::PS4, "Logitech DFP")->steeringAngle.get(), 360);
  EXPECT_EQ(cat().findWheelEntry(61, HostConsole::XboxOne, "Logitech DFP")->steeringAngle.get(), 200);

  // The misses, in turn: a game without a wheel, a wheel game on another console, a wheel absent
  // from that list, and a name in the wrong case.
  EXPECT_EQ(cat().findWheelPreset(0, HostConsole::PS4), nullptr);
  EXPECT_EQ(cat().findWheelPreset(89, HostConsole::XboxOne), nullptr);
  EXPECT_EQ(cat().findWheelEntry(89, HostConsole::PS4, "Logitech T300RS"), nullptr);
  EXPECT_EQ(cat().findWheelEntry(89, HostConsole::PS4, "logitech g29"), nullptr);
  EXPECT_EQ(cat().findWheelEntry(89, HostConsole::PS4, ""), nullptr);
  EXPECT_EQ(cat().findWheelEntry(0, HostConsole::PS4, "Logitech G29"), nullptr);
}

// Records that share a wheel list still give each game its own maps.
TEST(WheelPresets, MapsDifferPerRecord) {
  const auto presets = cat().wheelPresets();
  for (std::size_t i = 0; i < presets.size(); ++i)
    for (std::size_t j = i + 1; j < presets.size(); ++j) {
      // The same game may keep its maps on another console, so only presets of one console are
      // compared.
      if (presets[i].presetConsole != presets[j].presetConsole) continue;
      for (int e = 0; e < 6; ++e)
        EXPECT_NE(std::memcmp(presets[i].entries[e].keyMap, presets[j].entries[e].keyMap, 200), 0)
            << int(presets[i].presetGameId) << " vs " << int(presets[j].presetGameId) << " entry " << e;
    }
}

}  // namespace
}  // namespace korvex::model
