#include "model/config_library.h"

#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "model/key_codes.h"
#include "model/text_codec.h"

namespace korvex::model {
namespace {

using Table = std::array<std::uint8_t, kEngineTableSize>;

class FakeCatalogue : public EngineCatalogue {
 public:
  void addTable(std::uint16_t id, std::uint8_t fill) {
    Table t;
    t.fill(fill);
    writeLe16(t.data(), id);
    tables_[id] = t;
  }
  void addRecord(const GameConfig& record) { records_.push_back(record); }

  const std::uint8_t* findEngineTable(std::uint16_t id) const override {
    const auto it = tables_.find(id);
    return it == tables_.end() ? nullptr : it->second.data();
  }
  const GameConfig* findEngineRecord(HostConsole console, std::uint8_t gameId) const override {
    for (const auto& r : records_) {
      if (r.console() == console && r.gameId == gameId) return &r;
    }
    return nullptr;
  }

 private:
  std::map<std::uint16_t, Table> tables_;
  std::vector<GameConfig> records_;
};

// A catalogue-like record: 26 buttons, a key map of letters, no colour,
// switch key or start-up.
GameConfig engineRecord(HostConsole console, std::uint16_t tableId = 1, std::uint8_t gameId = 19) {
  GameConfig c;
  std::memset(&c, 0, sizeof c);
  c.setConsole(console);
  c.gameId = gameId;
  c.engineTableId = tableId;
  c.buttonCount = 26;
  for (int s = 0; s < 26; ++s) c.keyMap[0][s] = static_cast<std::uint8_t>(key::kA + s % 26);
  c.setNameText("Default");
  return c;
}

class ConfigLibraryTest : public ::testing::Test {
 protected:
  ConfigLibraryTest() : lib(macros, catalogue) {
    catalogue.addTable(1, 0x11);
    catalogue.addTable(2, 0x22);
  }

  // Adds a record the way a new configuration does, on `console`.
  int add(std::string_view name, HostConsole console = HostConsole::PS4, std::uint16_t table = 1) {
    lib.setCurrentConsole(console);
    int index = -1;
    EXPECT_EQ(lib.newConfig(engineRecord(console, table), name, &index), AddConfigResult::Added) << name;
    return index;
  }

  FakeCatalogue catalogue;
  MacroLibrary macros;
  ConfigLibrary lib;
};

TEST_F(ConfigLibraryTest, StartsEmptyOnPs4) {
  EXPECT_EQ(lib.count(), 0);
  EXPECT_EQ(lib.currentConsole(), HostConsole::PS4);
  EXPECT_EQ(lib.block().globalKeyCount, 0);
  EXPECT_EQ(lib.block().engineVersion[0] | lib.block().engineVersion[1] | lib.block().engineVersion[2], 0);
}

TEST_F(ConfigLibraryTest, SixteenRecordsForAllConsolesTogether) {
  for (int i = 0; i < 10; ++i) add("P" + std::to_string(i), HostConsole::PS4);
  for (int i = 0; i < 6; ++i) add("X" + std::to_string(i), HostConsole::XboxOne);
  ASSERT_EQ(lib.count(), 16);
  EXPECT_TRUE(lib.isFull());

  for (HostConsole c : kAllConsoles) {
    lib.setCurrentConsole(c);
    EXPECT_EQ(lib.newConfig(engineRecord(c), "More"), AddConfigResult::Full);
  }
  lib.setCurrentConsole(HostConsole::PS4);
  EXPECT_EQ(lib.copyConfig(0), AddConfigResult::Full);
  EXPECT_FALSE(lib.addConfig(engineRecord(HostConsole::PS3)));  // an import
  EXPECT_FALSE(lib.addConfigCopy(lib.config(0), 0));
  EXPECT_EQ(lib.count(), 16);
}

TEST_F(ConfigLibraryTest, AddingCopiesTheEngineTableOrLeavesTheSlot) {
  add("One", HostConsole::PS4, 2);
  EXPECT_EQ(readLe16(lib.engineSlot(0)), 2);
  EXPECT_EQ(lib.engineSlot(0)[kEngineSlotSize - 1], 0x22);

  // No table 1048: the slot keeps what it held.
  std::memset(lib.engineSlot(1), 0x5A, kEngineSlotSize);
  add("Two", HostConsole::PS4, 1048);
  EXPECT_EQ(lib.engineSlot(1)[0], 0x5A);
  EXPECT_EQ(lib.engineSlot(1)[kEngineSlotSize - 1], 0x5A);
  EXPECT_EQ(lib.engineBlock().reserved0, 0);
}

TEST_F(ConfigLibraryTest, RemovalMovesLaterRecordsAndEngineSlotsDown) {
  for (int i = 0; i < 5; ++i) {
    add("R" + std::to_string(i));
    std::memset(lib.engineSlot(i), 0xA0 + i, kEngineSlotSize);
  }
  GameConfig oldLast = lib.config(4);

  lib.removeConfig(HostConsole::XboxOne, "R2");  // other console: nothing
  EXPECT_EQ(lib.count(), 5);
  lib.removeConfig(HostConsole::PS4, "R2");
  ASSERT_EQ(lib.count(), 4);
  EXPECT_EQ(lib.config(2).nameText(), "R3");
  EXPECT_EQ(lib.config(3).nameText(), "R4");
  EXPECT_EQ(lib.engineSlot(2)[100], 0xA3);
  EXPECT_EQ(lib.engineSlot(3)[100], 0xA4);
  // Slot 4 keeps its old bytes, record and engine slot.
  EXPECT_EQ(std::memcmp(&lib.config(4), &oldLast, sizeof oldLast), 0);
  EXPECT_EQ(lib.engineSlot(4)[0], 0xA4);
  EXPECT_EQ(lib.engineSlot(4)[kEngineSlotSize - 1], 0xA4);

  lib.removeConfig(HostConsole::PS4, "missing");
  EXPECT_EQ(lib.count(), 4);
}

TEST_F(ConfigLibraryTest, LookupsAreByConsoleAndExactName) {
  add("Destiny", HostConsole::PS4);
  add("Destiny", HostConsole::XboxOne);
  add("destiny", HostConsole::XboxOne);
  EXPECT_EQ(lib.indexOfConfig("Destiny", HostConsole::PS4), 0);
  EXPECT_EQ(lib.indexOfConfig("Destiny", HostConsole::XboxOne), 1);
  EXPECT_EQ(lib.indexOfConfig("destiny", HostConsole::XboxOne), 2);
  EXPECT_EQ(lib.indexOfConfig("Destiny", HostConsole::PS3), -1);
  EXPECT_EQ(lib.findConfig("Destiny", HostConsole::XboxOne), &lib.config(1));
  EXPECT_EQ(lib.findConfig("Destin", HostConsole::PS4), nullptr);
  EXPECT_EQ(lib.countOnConsole(HostConsole::XboxOne), 2);
  EXPECT_EQ(lib.countOnConsole(HostConsole::Switch), 0);
}

TEST_F(ConfigLibraryTest, NewConfigurationChecksInOrder) {
  lib.setCurrentConsole(HostConsole::PS4);
  EXPECT_EQ(lib.newConfig(engineRecord(HostConsole::PS4), ""), AddConfigResult::BlankName);
  add("Destiny");
  EXPECT_EQ(lib.newConfig(engineRecord(HostConsole::PS4), "Destiny"), AddConfigResult::SameName);

  const GameConfig& c = lib.config(0);
  EXPECT_EQ(std::string(c.name, kNameBytes), std::string("Destiny") + std::string(33, '\0'));
  EXPECT_EQ(c.switchKey, key::kF1);
  EXPECT_EQ(c.color.get(), kColorPalette[0]);
  EXPECT_EQ(c.console(), HostConsole::PS4);
  EXPECT_EQ(c.gameId, 19);
  EXPECT_FALSE(c.startup());
  EXPECT_EQ(lib.count(), 1);
}

TEST_F(ConfigLibraryTest, NameLengthsAsStored) {
  const std::string name39(39, 'n');
  const int i = add(name39);
  EXPECT_EQ(lib.config(i).nameText(), name39);

  // A rename to a 39-byte name keeps 38 bytes.
  const std::string other39(39, 'm');
  EXPECT_EQ(lib.renameConfig(i, other39), RenameResult::Renamed);
  EXPECT_EQ(lib.config(i).nameText(), std::string(38, 'm'));

  // Typed text longer than the field is cut, and never inside a character:
  // 14 three-byte characters keep 13 (39 bytes) when new, 12 on a rename.
  if (!TextCodec::system().isPassthrough()) {
    GTEST_SKIP() << "cuts UTF-8 record text; record text here is in " << TextCodec::system().charset();
  }
  std::string wide;
  for (int k = 0; k < 14; ++k) wide += "\xE4\xB8\xAD";
  const int j = add(wide);
  EXPECT_EQ(lib.config(j).nameText(), wide.substr(0, 39));
  EXPECT_EQ(lib.renameConfig(j, wide + "x"), RenameResult::Renamed);
  EXPECT_EQ(lib.config(j).nameText(), wide.substr(0, 36));
}

TEST_F(ConfigLibraryTest, LongNamesThatWouldCollideOnceCutAreRefused) {
  const std::string base(39, 'a');
  add(base);
  // Differs only beyond byte 39: stored, it would repeat the first name.
  lib.setCurrentConsole(HostConsole::PS4);
  EXPECT_EQ(lib.newConfig(engineRecord(HostConsole::PS4), base + "b"), AddConfigResult::SameName);

  const int other = add("short");
  // Renaming to 38 a's + "zz" would store 38 a's; a record with that name exists.
  add(std::string(38, 'a'));
  EXPECT_EQ(lib.renameConfig(other, std::string(38, 'a') + "zz"), RenameResult::SameName);
  EXPECT_EQ(lib.config(other).nameText(), "short");
}

TEST_F(ConfigLibraryTest, ImportedRecordsGetTheirOwnKeyColourAndNoStartup) {
  add("Held");  // F1, first colour
  GameConfig imported = engineRecord(HostConsole::PS4, 2);
  std::memset(imported.name, 'i', kNameBytes);  // no NUL in the field
  imported.switchKey = key::kF1;
  imported.color = kColorPalette[0];
  imported.setStartup(true);
  imported.hipSensitivity = 321;

  int index = -1;
  ASSERT_EQ(lib.addImportedConfig(imported, &index), AddConfigResult::Added);
  const GameConfig& c = lib.config(index);
  EXPECT_EQ(c.nameText(), std::string(39, 'i'));
  EXPECT_EQ(c.switchKey, key::kF1 + 1);
  EXPECT_EQ(c.color.get(), kColorPalette[1]);
  EXPECT_FALSE(c.startup());
  EXPECT_EQ(c.hipSensitivity.get(), 321);
  EXPECT_EQ(readLe16(lib.engineSlot(index)), 2);

  for (int i = 2; i < kMaxConfigs; ++i) add("f" + std::to_string(i), HostConsole::PS3);
  EXPECT_EQ(lib.addImportedConfig(engineRecord(HostConsole::PS3)), AddConfigResult::Full);
}

TEST_F(ConfigLibraryTest, CopyNaming) {
  add("Destiny");
  int index = -1;
  ASSERT_EQ(lib.copyConfig(0, &index), AddConfigResult::Added);
  EXPECT_EQ(lib.config(index).nameText(), "copy(1)Destiny");
  ASSERT_EQ(lib.copyConfig(0, &index), AddConfigResult::Added);
  EXPECT_EQ(lib.config(index).nameText(), "copy(2)Destiny");
  ASSERT_EQ(lib.copyConfig(1, &index), AddConfigResult::Added);
  EXPECT_EQ(lib.config(index).nameText(), "copy(1)copy(1)Destiny");

  // A 39-byte source: the cut copies still differ from one another.
  const int longIndex = add(std::string(39, 'L'));
  ASSERT_EQ(lib.copyConfig(longIndex, &index), AddConfigResult::Added);
  const std::string first(lib.config(index).nameText());
  EXPECT_EQ(first, "copy(1)" + std::string(32, 'L'));
  ASSERT_EQ(lib.copyConfig(longIndex, &index), AddConfigResult::Added);
  EXPECT_EQ(lib.config(index).nameText(), "copy(2)" + std::string(32, 'L'));
}

TEST_F(ConfigLibraryTest, CopyTakesTheSourceBytesAndEngineSlotWithNewKeyColourAndNoStartup) {
  add("Src", HostConsole::PS4, 2);
  lib.setStartup("Src");
  lib.config(0).hipSensitivity = 77;
  std::memset(lib.engineSlot(0) + 4, 0x99, 16);  // edited after it was added

  int index = -1;
  ASSERT_EQ(lib.copyConfig(0, &index), AddConfigResult::Added);
  const GameConfig& copy = lib.config(index);
  EXPECT_FALSE(copy.startup());
  EXPECT_TRUE(lib.config(0).startup());
  EXPECT_EQ(copy.hipSensitivity.get(), 77);
  EXPECT_EQ(copy.switchKey, key::kF1 + 1);
  EXPECT_EQ(copy.color.get(), kColorPalette[1]);
  EXPECT_EQ(std::memcmp(lib.engineSlot(index), lib.engineSlot(0), kEngineSlotSize), 0);

  // Only records of the current console can be copied.
  lib.setCurrentConsole(HostConsole::XboxOne);
  EXPECT_EQ(lib.copyConfig(0), AddConfigResult::BadSource);
  EXPECT_EQ(lib.copyConfig(7), AddConfigResult::BadSource);
}

TEST_F(ConfigLibraryTest, PickSwitchKey) {
  GameConfig r = engineRecord(HostConsole::PS3);
  EXPECT_EQ(lib.pickSwitchKey(r), key::kF1);

  r.keyMap[1][25] = key::kF1;  // in use in a mapped slot
  EXPECT_EQ(lib.pickSwitchKey(r), key::kF1 + 1);
  r.keyMap[1][25] = 0;
  r.keyMap[3][26] = key::kF1;  // beyond buttonCount: not in use
  EXPECT_EQ(lib.pickSwitchKey(r), key::kF1);

  lib.block().globalKeyCount = 1;
  lib.block().globalKeys[0] = key::kF1;
  EXPECT_EQ(lib.pickSwitchKey(r), key::kF1 + 1);
  lib.block().globalKeyCount = 0;  // outside the count reserves nothing
  EXPECT_EQ(lib.pickSwitchKey(r), key::kF1);

  // F1..F12 taken on PS3 leaves Keypad0; other consoles' keys do not count.
  for (int i = 0; i < 12; ++i) {
    GameConfig taken = engineRecord(HostConsole::PS3);
    taken.switchKey = static_cast<std::uint8_t>(key::kF1 + i);
    ASSERT_TRUE(lib.addConfig(taken));
  }
  EXPECT_EQ(lib.pickSwitchKey(r), key::kKeypad0);
  EXPECT_EQ(lib.pickSwitchKey(engineRecord(HostConsole::PS4)), key::kF1);

  // Every candidate blocked by the key map: none.
  GameConfig full = engineRecord(HostConsole::Switch);
  for (std::size_t k = 0; k < kSwitchKeyCandidates.size(); ++k) full.keyMap[2][k] = kSwitchKeyCandidates[k];
  full.buttonCount = 40;
  EXPECT_EQ(lib.pickSwitchKey(full), 0);
}

TEST_F(ConfigLibraryTest, ColourChoices) {
  add("G");  // 0xFF00FF00
  add("B");  // 0xFF0000FF
  EXPECT_EQ(lib.pickFreeColor(HostConsole::PS4), 0xFFFFFF00u);
  EXPECT_EQ(lib.nextFreeColor(0xFF0000FFu), 0xFFFFFF00u);
  EXPECT_EQ(lib.nextFreeColor(0xFFFFFF00u), 0xFFFF00FFu);
  // The last usable colour wraps to the first usable one.
  EXPECT_EQ(lib.nextFreeColor(0xFFFF0000u), 0xFFFFFF00u);
  // A colour that is neither in the list nor in the palette gives the first.
  EXPECT_EQ(lib.nextFreeColor(0x12345678u), 0xFFFFFF00u);
  // Another console sees its own colours only.
  lib.setCurrentConsole(HostConsole::PS3);
  EXPECT_EQ(lib.nextFreeColor(0xFF00FF00u), 0xFF0000FFu);
  lib.setCurrentConsole(HostConsole::PS4);

  // With one usable entry left the current colour stays.
  for (std::size_t i = 2; i < kColorPalette.size(); ++i) add("c" + std::to_string(i));
  EXPECT_EQ(lib.pickFreeColor(HostConsole::PS4), 0u);
  EXPECT_EQ(lib.nextFreeColor(0xFF0000FFu), 0xFF0000FFu);
  EXPECT_EQ(lib.newConfig(engineRecord(HostConsole::PS4), "c17"), AddConfigResult::NoFreeColor);
  EXPECT_EQ(lib.copyConfig(0), AddConfigResult::NoFreeColor);
}

TEST_F(ConfigLibraryTest, SetStartupKeepsOneStartupRecordOnTheConsole) {
  add("A");
  add("B");
  add("A", HostConsole::XboxOne);
  lib.setCurrentConsole(HostConsole::XboxOne);
  lib.setStartup("A");
  lib.setCurrentConsole(HostConsole::PS4);
  EXPECT_TRUE(lib.setStartup("B"));
  EXPECT_EQ(lib.startupIndex(HostConsole::PS4), 1);

  EXPECT_TRUE(lib.setStartup("A"));
  EXPECT_TRUE(lib.config(0).startup());
  EXPECT_FALSE(lib.config(1).startup());
  EXPECT_FALSE(lib.setStartup("A"));
  EXPECT_TRUE(lib.config(0).startup());
  EXPECT_TRUE(lib.config(2).startup());  // the XBOX ONE record is untouched
  EXPECT_EQ(lib.startupIndex(HostConsole::XboxOne), 2);
  EXPECT_EQ(lib.startupIndex(HostConsole::PS3), -1);
}

TEST_F(ConfigLibraryTest, StartupRuleAtSave) {
  // An empty console (a fresh adapter's, or one the player emptied) saves.
  EXPECT_EQ(lib.ensureStartupForSave(), StartupCheck::Ready);

  add("Only", HostConsole::XboxOne);
  add("Two", HostConsole::PS4);
  add("Other", HostConsole::PS4);
  lib.setCurrentConsole(HostConsole::PS4);
  EXPECT_EQ(lib.ensureStartupForSave(), StartupCheck::NoStartup);
  EXPECT_EQ(lib.startupIndex(HostConsole::PS4), -1);

  lib.setCurrentConsole(HostConsole::XboxOne);
  EXPECT_EQ(lib.ensureStartupForSave(), StartupCheck::MadeStartup);
  EXPECT_EQ(lib.startupIndex(HostConsole::XboxOne), 0);
  EXPECT_EQ(lib.ensureStartupForSave(), StartupCheck::Ready);

  lib.setCurrentConsole(HostConsole::PS4);
  lib.setStartup("Other");
  EXPECT_EQ(lib.ensureStartupForSave(), StartupCheck::Ready);
}

TEST_F(ConfigLibraryTest, DeleteTakesTheOwnersMacrosOnTheSameConsole) {
  add("A");
  add("A", HostConsole::XboxOne);
  lib.setCurrentConsole(HostConsole::PS4);
  macros.newMacro(lib.config(0));
  macros.newMacro(lib.config(0));
  macros.newMacro(lib.config(1));

  // The name comes straight from the record that removal overwrites.
  EXPECT_EQ(lib.deleteConfig(lib.config(0).nameText()), 2);
  ASSERT_EQ(lib.count(), 1);
  EXPECT_EQ(lib.config(0).console(), HostConsole::XboxOne);
  ASSERT_EQ(macros.count(), 1);
  EXPECT_EQ(macros.macro(0).macroConsole, static_cast<std::uint8_t>(HostConsole::XboxOne));
  EXPECT_EQ(lib.deleteConfig("A"), 0);
}

TEST_F(ConfigLibraryTest, DeletingOneOfTwoSameNamedRecordsKeepsTheMacrosOfTheOther) {
  // Only a library read from outside holds two records of one name.
  add("Alienation");
  add("Other");
  macros.newMacro(lib.config(0));
  lib.config(1).setNameText("Alienation");
  lib.setCurrentConsole(HostConsole::PS4);

  EXPECT_EQ(lib.deleteConfigAt(1), 0);
  ASSERT_EQ(lib.count(), 1);
  EXPECT_EQ(macros.count(), 1);
  EXPECT_EQ(lib.deleteConfigAt(0), 1);
  EXPECT_EQ(macros.count(), 0);
  EXPECT_EQ(lib.deleteConfigAt(0), 0);  // nothing there
}

TEST_F(ConfigLibraryTest, RenameCarriesTheMacros) {
  const int a = add("A");
  add("B");
  macros.newMacro(lib.config(a));
  lib.setCurrentConsole(HostConsole::XboxOne);
  add("A", HostConsole::XboxOne);
  macros.newMacro(lib.config(2));

  EXPECT_EQ(lib.renameConfig(a, "B"), RenameResult::SameName);
  EXPECT_EQ(lib.renameConfig(a, ""), RenameResult::Unchanged);
  EXPECT_EQ(lib.renameConfig(a, "A"), RenameResult::Unchanged);
  EXPECT_EQ(lib.config(a).nameText(), "A");

  const std::string longName(45, 'r');
  EXPECT_EQ(lib.renameConfig(a, longName), RenameResult::Renamed);
  EXPECT_EQ(lib.config(a).nameText(), std::string(38, 'r'));
  EXPECT_EQ(macros.macro(0).ownerNameText(), std::string(38, 'r'));
  EXPECT_NE(macros.findMacro("New Macro", lib.config(a).nameText(), HostConsole::PS4), nullptr);
  EXPECT_EQ(macros.macro(1).ownerNameText(), "A");  // the XBOX ONE macro
}

TEST_F(ConfigLibraryTest, FindConflictingKeyWalksTheKeysInOrder) {
  add("Held");  // switch key F1 on PS4
  lib.block().globalKeyCount = 3;
  lib.block().globalKeys[2] = key::kTab;
  lib.block().globalKeys[3] = key::kEscape;  // entry 3 reserves nothing

  GameConfig r = engineRecord(HostConsole::PS4);
  std::memset(r.keyMap, 0, sizeof r.keyMap);
  EXPECT_EQ(lib.findConflictingKey(r), 0);

  r.touchPadKey = key::kF1;
  EXPECT_EQ(lib.findConflictingKey(r), key::kF1);
  r.stickSwapKey = key::kTab;
  EXPECT_EQ(lib.findConflictingKey(r), key::kTab);
  r.keyMap[3][0] = key::kF1;
  EXPECT_EQ(lib.findConflictingKey(r), key::kF1);
  r.keyMap[0][25] = key::kTab;
  EXPECT_EQ(lib.findConflictingKey(r), key::kTab);
  r.keyMap[0][26] = key::kF1;  // beyond buttonCount
  EXPECT_EQ(lib.findConflictingKey(r), key::kTab);

  GameConfig other = engineRecord(HostConsole::XboxOne);  // F1 is free there
  std::memset(other.keyMap, 0, sizeof other.keyMap);
  other.keyMap[0][0] = key::kF1;
  other.leftStickKey = key::kEscape;
  EXPECT_EQ(lib.findConflictingKey(other), 0);
}

TEST_F(ConfigLibraryTest, KeyUseCountsKeyMapHotKeysAndMacroHotKeys) {
  const int a = add("A");
  GameConfig& c = lib.config(a);
  c.rightStickKey = key::kMouseMiddle;
  MacroRecord m;
  std::memset(&m, 0, sizeof m);
  m.macroConsole = 0;
  m.setOwnerNameText("A");
  m.setMacroNameText("burst");
  m.macroHotKey = key::kMouseForward;
  macros.addMacro(m);

  EXPECT_TRUE(lib.isKeyUsedInConfig(c, key::kA));             // key map
  EXPECT_TRUE(lib.isKeyUsedInConfig(c, key::kMouseMiddle));   // stick hot key
  EXPECT_TRUE(lib.isKeyUsedInConfig(c, key::kMouseForward));  // its macro
  EXPECT_FALSE(lib.isKeyUsedInConfig(c, key::kMouseBackward));
  EXPECT_TRUE(lib.isKeyUsedOnConsole(HostConsole::PS4, key::kMouseForward));
  EXPECT_FALSE(lib.isKeyUsedOnConsole(HostConsole::XboxOne, key::kMouseForward));
  EXPECT_TRUE(lib.isKeyUsedAnywhere(key::kMouseForward));
  EXPECT_TRUE(lib.isSwitchKeyOnConsole(key::kF1, HostConsole::PS4));
  EXPECT_FALSE(lib.isSwitchKeyOnConsole(key::kF1, HostConsole::Switch));
  EXPECT_TRUE(lib.isSwitchKeyAnywhere(key::kF1));
  EXPECT_FALSE(lib.isSwitchKeyAnywhere(key::kF2));
}

TEST_F(ConfigLibraryTest, EditorKeyTests) {
  add("A");                         // switch F1, letters A..Z in group 0
  add("B");                         // switch F2
  GameConfig& a = lib.config(0);
  lib.config(1).turnAssistKey = key::kMouseLeft;
  lib.block().globalKeyCount = 1;
  lib.block().globalKeys[0] = key::kMouseRight;

  struct Case {
    const char* what;
    std::uint8_t key;
    std::uint8_t stored;
    bool slot, switchKey, other;
  };
  const Case cases[] = {
      {"free key", key::kMouseMiddle, 0, false, false, false},
      {"reserved global key", key::kMouseRight, 0, true, true, true},
      {"switch key of another record", key::kF2, 0, true, true, true},
      {"key of this record", key::kB, 0, true, true, true},
      {"key of another record on the console", key::kMouseLeft, 0, false, true, false},
      {"the stored key itself", key::kB, key::kB, false, false, false},
      {"clearing to none", 0, key::kB, false, false, false},
  };
  for (const auto& tc : cases) {
    SCOPED_TRACE(tc.what);
    EXPECT_EQ(lib.slotKeyConflicts(a, tc.key, tc.stored), tc.slot);
    EXPECT_EQ(lib.switchKeyConflicts(a, tc.key, tc.stored), tc.switchKey);
    EXPECT_EQ(lib.otherKeyConflicts(a, tc.key, tc.stored), tc.other);
  }
}

TEST_F(ConfigLibraryTest, GlobalKeyTaken) {
  add("A");  // switch F1, key map A..Z
  auto& keys = lib.block().globalKeys;
  lib.block().globalKeyCount = 7;
  keys[0] = key::kPgUp;
  keys[1] = key::kPgDn;
  keys[2] = key::kHome;
  keys[3] = key::kF5;
  keys[6] = key::kF8;
  keys[7] = key::kF9;  // beyond the count

  struct Case {
    int entry;
    std::uint8_t key;
    bool taken;
  };
  const Case cases[] = {
      {0, key::kPgDn, true},   {1, key::kHome, true},  {0, key::kF5, false},
      {0, key::kF1, true},     // a switch key
      {1, key::kC, true},      // used in a configuration
      {2, key::kF5, true},     {2, key::kF8, true},    {2, key::kF9, false},
      {2, key::kF1, true},     {3, key::kHome, true},  {4, key::kF8, true},
      {6, key::kPgUp, false},  // entries 3.. only look at entries 2..6
      {5, key::kF1, false},    {5, key::kC, false},    {-1, key::kF1, false},
  };
  for (const auto& tc : cases) {
    SCOPED_TRACE(testing::Message() << "entry " << tc.entry << " key " << int(tc.key));
    EXPECT_EQ(lib.isGlobalKeyTaken(tc.entry, tc.key), tc.taken);
  }
  // Entries 0..2 reserve their keys while within the count.
  EXPECT_TRUE(lib.isReservedGlobalKey(key::kHome));
  EXPECT_FALSE(lib.isReservedGlobalKey(key::kF5));
  lib.block().globalKeyCount = 2;
  EXPECT_FALSE(lib.isReservedGlobalKey(key::kHome));
  EXPECT_TRUE(lib.isReservedGlobalKey(key::kPgDn));
}

TEST_F(ConfigLibraryTest, FindEngineRecordAsksTheCatalogueForTheRecordsConsoleAndGame) {
  GameConfig known = engineRecord(HostConsole::Switch, 4000, 92);
  catalogue.addRecord(known);
  GameConfig r = engineRecord(HostConsole::Switch, 4000, 92);
  EXPECT_NE(lib.findEngineRecord(r), nullptr);
  r.gameId = 0;
  EXPECT_EQ(lib.findEngineRecord(r), nullptr);
  r = engineRecord(HostConsole::PS4, 4000, 92);
  EXPECT_EQ(lib.findEngineRecord(r), nullptr);
}

TEST_F(ConfigLibraryTest, ConsoleSwitchStepsThroughAllFive) {
  std::vector<HostConsole> seen;
  for (int i = 0; i < 6; ++i) {
    seen.push_back(lib.currentConsole());
    lib.stepConsole();
  }
  EXPECT_EQ(seen, (std::vector<HostConsole>{HostConsole::PS4, HostConsole::XboxOne, HostConsole::PS3,
                                            HostConsole::Xbox360, HostConsole::Switch, HostConsole::PS4}));
  EXPECT_EQ(lib.block().currentConsole, 1);
}

}  // namespace
}  // namespace korvex::model
