// What a key code drives in a configuration, and the conflicts list, against
// one library with a binding of every kind.
#include "ui/editor/key_drives.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "model/config_library.h"
#include "model/engine_catalogue.h"
#include "model/key_codes.h"
#include "model/macro_library.h"

namespace korvex::ui {
namespace {

using model::GameConfig;
using model::HostConsole;
namespace key = model::key;

class NoCatalogue : public model::EngineCatalogue {
 public:
  const std::uint8_t* findEngineTable(std::uint16_t) const override { return nullptr; }
  const GameConfig* findEngineRecord(HostConsole, std::uint8_t) const override { return nullptr; }
};

// PS4 slots (the input at PS4 button index slot + 1).
constexpr int kL1 = 0, kR1 = 3, kR2 = 4, kShare = 11, kPs = 12, kTriangle = 14, kCross = 15, kSquare = 16,
              kCircle = 17, kLeftStickUp = 18;

GameConfig record(HostConsole console, const char* name, std::uint8_t switchKey) {
  GameConfig c;
  std::memset(&c, 0, sizeof c);
  c.setConsole(console);
  c.buttonCount = 27;
  c.switchKey = switchKey;
  c.setNameText(name);
  return c;
}

model::MacroRecord macro(HostConsole console, const char* owner, const char* name, std::uint8_t hotKey) {
  model::MacroRecord m;
  std::memset(&m, 0, sizeof m);
  m.macroConsole = static_cast<std::uint8_t>(console);
  m.setOwnerNameText(owner);
  m.setMacroNameText(name);
  m.macroHotKey = hotKey;
  return m;
}

class KeyDrivesTest : public ::testing::Test {
 protected:
  KeyDrivesTest() : lib(macros, catalogue) {
    GameConfig shooter = record(HostConsole::PS4, "Shooter", key::kF1);
    auto& primary = shooter.keyMap[0];
    auto& secondary = shooter.keyMap[1];
    primary[kCircle] = key::kF;
    secondary[kSquare] = key::kF;
    primary[kL1] = key::kQ;
    primary[kTriangle] = key::kW;
    primary[kLeftStickUp] = key::kW;
    primary[kR1] = key::kF1;                 // also the switch key
    secondary[kCross] = key::kTab;           // also a global key
    secondary[kL1] = key::kG;
    primary[kPs] = key::kH;
    secondary[kShare] = key::kH;             // one input in each set: no conflict
    primary[kR2] = key::kR;                  // the switch key of "Racer"
    secondary[1] = key::kFlightRollLeft;     // flight-stick direction marks, no keys
    secondary[2] = key::kFlightRollLeft;
    primary[5] = key::kUnmapped;
    primary[6] = key::kUnmapped;
    primary[30] = key::kQ;                   // beyond the inputs of the console
    primary[kShare] = key::kV;
    shooter.stickSwapKey = key::kV;           // also an input
    shooter.leftStickKey = key::kB;
    shooter.touchPadKey = key::kB;
    EXPECT_TRUE(lib.addConfig(shooter));
    EXPECT_TRUE(lib.addConfig(record(HostConsole::PS4, "Racer", key::kR)));
    EXPECT_TRUE(lib.addConfig(record(HostConsole::XboxOne, "Elsewhere", key::kE)));
    lib.block().globalKeyCount = 7;
    lib.block().globalKeys[model::global_key::kNextConfig] = key::kTab;
    lib.block().globalKeys[model::global_key::kAdsSensitivityDown] = key::kX;
    lib.block().globalKeys[10] = key::kY;    // beyond the seven entries in use
    EXPECT_TRUE(macros.addMacro(macro(HostConsole::PS4, "Shooter", "Reload", key::kF)));
    EXPECT_TRUE(macros.addMacro(macro(HostConsole::PS4, "Racer", "Boost", key::kZ)));
    EXPECT_TRUE(macros.addMacro(macro(HostConsole::XboxOne, "Shooter", "Other console", key::kZ)));
  }
  const GameConfig& shooter() const { return lib.config(0); }

  NoCatalogue catalogue;
  model::MacroLibrary macros;
  model::ConfigLibrary lib;
};

TEST_F(KeyDrivesTest, EachCodeNamesWhatItDrivesWithTheOtherSetMarked) {
  struct Case {
    std::uint8_t code;
    int shownSet;
    std::vector<int> primary, secondary;
    const char* sentence;
  };
  const Case cases[] = {
      {key::kQ, 0, {kL1}, {}, "Q: L1"},
      {key::kF, 0, {kCircle}, {kSquare}, "F: Circle, secondary set: Square; hot key of macro Reload"},
      {key::kF, 1, {kCircle}, {kSquare}, "F: Square, primary set: Circle; hot key of macro Reload"},
      {key::kG, 0, {}, {kL1}, "G: secondary set: L1"},
      {key::kG, 1, {}, {kL1}, "G: L1"},
      {key::kW, 0, {kTriangle, kLeftStickUp}, {}, "W: Triangle and Left stick up"},
      {key::kF1, 0, {kR1}, {}, "F1: R1; switch key of this configuration"},
      {key::kR, 0, {kR2}, {}, "R: R2; switch key of Racer"},
      {key::kTab, 0, {}, {kCross}, "Tab: secondary set: Cross; global key Next Config"},
      {key::kX, 0, {}, {}, "X: global key ADS Sensitivity -"},
      {key::kV, 0, {kShare}, {}, "V: Share; Swap L/R sticks"},
      {key::kB, 0, {}, {}, "B: left stick hot key; Touchpad Simulation"},
      {key::kZ, 0, {}, {}, "Z drives nothing in this configuration."},
      {key::kE, 0, {}, {}, "E drives nothing in this configuration."},
      {key::kY, 0, {}, {}, "Y drives nothing in this configuration."},
      {key::kFlightRollLeft, 0, {}, {}, "J49 drives nothing in this configuration."},
      {key::kUnmapped, 0, {}, {}, "This key has no key code on the Korvex: it drives nothing."},
      {key::kNone, 0, {}, {}, "This key has no key code on the Korvex: it drives nothing."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(model::keyName(c.code)) + " with set " + std::to_string(c.shownSet) + " shown");
    const KeyDrives d = whatKeyDrives(lib, shooter(), c.code);
    EXPECT_EQ(d.slots[0], c.primary);
    EXPECT_EQ(d.slots[1], c.secondary);
    EXPECT_EQ(describeKeyDrives(d, HostConsole::PS4, c.shownSet), c.sentence);
  }
  EXPECT_TRUE(whatKeyDrives(lib, shooter(), key::kF1).switchKey);
  EXPECT_FALSE(whatKeyDrives(lib, shooter(), key::kR).switchKey);
}

TEST_F(KeyDrivesTest, ConflictsAreTheCodesThatDoTwoThingsAtOnce) {
  std::vector<std::uint8_t> codes;
  for (const KeyDrives& d : findKeyConflicts(lib, shooter())) codes.push_back(d.code);
  // F: input and macro; B: two settings keys; R: input and another switch
  // key; V: input and a settings key; W: two inputs of one set; Tab: input
  // and global key; F1: input and the switch key. Not H (one input in each
  // set), nor the flight marks or "< None >".
  EXPECT_EQ(codes,
            (std::vector<std::uint8_t>{key::kB, key::kF, key::kR, key::kV, key::kW, key::kTab, key::kF1}));
}

TEST_F(KeyDrivesTest, AConfigurationWithoutConflictsHasNone) {
  EXPECT_TRUE(findKeyConflicts(lib, lib.config(1)).empty());
  EXPECT_EQ(describeKeyDrives(whatKeyDrives(lib, lib.config(1), key::kZ), HostConsole::PS4, 0),
            "Z: hot key of macro Boost");
}

TEST_F(KeyDrivesTest, XboxNamesItsStickPressesAndSkipsTheSlotWithoutAnInput) {
  GameConfig xbox = record(HostConsole::XboxOne, "Pad", 0);
  xbox.keyMap[0][2] = key::kV;
  xbox.keyMap[0][13] = key::kV;  // no input at the touch pad's place on XBOX ONE
  const KeyDrives d = whatKeyDrives(lib, xbox, key::kV);
  EXPECT_EQ(d.slots[0], std::vector<int>{2});
  EXPECT_EQ(describeKeyDrives(d, HostConsole::XboxOne, 0), "V: LS press");
}

}  // namespace
}  // namespace korvex::ui
