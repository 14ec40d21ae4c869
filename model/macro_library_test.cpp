/*
 * Checks the macro library in memory with GoogleTest. Each test starts from its own empty library,
 * so the expected slot numbers follow from the order in which that test adds and removes macros.
 * makeMacro and makeOwner supply zeroed records with a few fields set, and some checks look at raw
 * bytes where the accessors would hide a difference.
 */
#include "model/macro_library.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace korvex::model {
namespace {

// Zeroing first gives the fields not set here, such as the step count, a known value of 0.
MacroRecord makeMacro(HostConsole console, std::string_view owner, std::string_view name, std::uint8_t hotKey = 0) {
  MacroRecord m;
  std::memset(&m, 0, sizeof m);
  m.macroConsole = static_cast<std::uint8_t>(console);
  m.setOwnerNameText(owner);
  m.setMacroNameText(name);
  m.macroHotKey = hotKey;
  return m;
}

GameConfig makeOwner(HostConsole console, std::string_view name) {
  GameConfig c;
  std::memset(&c, 0, sizeof c);
  c.setConsole(console);
  c.setNameText(name);
  return c;
}

// Looks at all 543 bytes, so leftovers behind a NUL or in unused steps are noticed as well.
bool isZero(const MacroRecord& m) {
  const auto* p = reinterpret_cast<const std::uint8_t*>(&m);
  for (std::size_t i = 0; i < sizeof m; ++i) {
    if (p[i] != 0) return false;
  }
  return true;
}

TEST(MacroLibrary, ThirtyMacrosInAll) {
  MacroLibrary lib;
  for (int i = 0; i < kMaxMacros; ++i) {
    // The consoles take turns, which shows that the limit of 30 is shared and not counted per
    // console.
    const auto console = kAllConsoles[static_cast<std::size_t>(i % kConsoleCount)];
    ASSERT_TRUE(lib.addMacro(makeMacro(console, "Owner" + std::to_string(i), "M")));
  }
  EXPECT_FALSE(lib.addMacro(makeMacro(HostConsole::Switch, "Other", "M31")));
  EXPECT_EQ(lib.count(), kMaxMacros);
  // This owner has no macros, so the name New Macro is free and the refusal comes from addMacro.
  EXPECT_EQ(lib.newMacro(makeOwner(HostConsole::PS3, "Fresh")), NewMacroResult::Full);
  // count() never returns more than 30, so only the raw byte would show a count pushed past the
  // limit.
  EXPECT_EQ(lib.block().count, kMaxMacros);
}

// The last three records differ from the first in one point each: console, letter case of the
// name, owner. A lookup that skipped one of these would return the wrong slot.
TEST(MacroLibrary, FindAndRemoveMatchConsoleOwnerAndName) {
  MacroLibrary lib;
  lib.addMacro(makeMacro(HostConsole::PS4, "A", "jump"));
  lib.addMacro(makeMacro(HostConsole::XboxOne, "A", "jump"));
  lib.addMacro(makeMacro(HostConsole::PS4, "A", "Jump"));
  lib.addMacro(makeMacro(HostConsole::PS4, "B", "jump"));

  EXPECT_EQ(lib.indexOfMacro("A", "jump", HostConsole::XboxOne), 1);
  EXPECT_EQ(lib.indexOfMacro("A", "Jump", HostConsole::PS4), 2);
  EXPECT_EQ(lib.indexOfMacro("a", "jump", HostConsole::PS4), -1);
  EXPECT_EQ(lib.findMacro("jump", "B", HostConsole::PS4), &lib.macro(3));
  EXPECT_EQ(lib.findMacro("jump", "B", HostConsole::PS3), nullptr);

  lib.removeMacro(HostConsole::PS4, "A", "jump");
  ASSERT_EQ(lib.count(), 3);
  EXPECT_EQ(lib.macro(0).macroConsole, 1);
  EXPECT_EQ(lib.macro(1).macroNameText(), "Jump");
  EXPECT_EQ(lib.macro(2).ownerNameText(), "B");
  lib.removeMacro(HostConsole::PS4, "A", "missing");
  EXPECT_EQ(lib.count(), 3);
}

TEST(MacroLibrary, RemovingAConfigsMacrosKeepsTheOthersInOrderAndZeroesTheRest) {
  MacroLibrary lib;
  lib.addMacro(makeMacro(HostConsole::PS4, "A", "m1"));
  lib.addMacro(makeMacro(HostConsole::PS4, "Keep", "k1"));
  lib.addMacro(makeMacro(HostConsole::PS4, "A", "m2"));
  lib.addMacro(makeMacro(HostConsole::XboxOne, "A", "k2"));  // same name, other console
  lib.addMacro(makeMacro(HostConsole::PS4, "A", "m3"));

  // Slots 0, 2 and 4 go; k1 moves from slot 1 to 0 and k2 from 3 to 1.
  EXPECT_EQ(lib.removeMacrosOfConfig("A", HostConsole::PS4), 3);
  ASSERT_EQ(lib.count(), 2);
  EXPECT_EQ(lib.macro(0).macroNameText(), "k1");
  EXPECT_EQ(lib.macro(1).macroNameText(), "k2");
  for (int i = 2; i < kMaxMacros; ++i) EXPECT_TRUE(isZero(lib.macro(i))) << i;
  EXPECT_EQ(lib.removeMacrosOfConfig("A", HostConsole::PS4), 0);
}

TEST(MacroLibrary, OwnerRenameStaysOnItsConsole) {
  MacroLibrary lib;
  lib.addMacro(makeMacro(HostConsole::PS4, "A", "m1"));
  lib.addMacro(makeMacro(HostConsole::XboxOne, "A", "m2"));
  lib.addMacro(makeMacro(HostConsole::PS4, "A", "m3"));
  // setOwnerNameText clears these bytes again, so it is the single z at position 10, set
  // afterwards, that lies behind the NUL when the rename runs.
  std::memset(lib.macro(0).ownerName, 'z', kNameBytes);  // leftovers behind the NUL must go
  lib.macro(0).setOwnerNameText("A");
  lib.macro(0).ownerName[10] = 'z';

  lib.renameMacroOwner(HostConsole::PS4, "A", "Bee");
  EXPECT_EQ(lib.macro(0).ownerNameText(), "Bee");
  // All 40 bytes are compared, 3 of text and 37 of zero, because ownerNameText stops at the first
  // NUL.
  EXPECT_EQ(std::string(lib.macro(0).ownerName, kNameBytes), std::string("Bee") + std::string(37, '\0'));
  EXPECT_EQ(lib.macro(1).ownerNameText(), "A");
  EXPECT_EQ(lib.macro(2).ownerNameText(), "Bee");
}

TEST(MacroLibrary, NewMacroTakesTheFirstFreeName) {
  MacroLibrary lib;
  const GameConfig owner = makeOwner(HostConsole::XboxOne, "Halo 4");
  int index = -1;
  ASSERT_EQ(lib.newMacro(owner, &index), NewMacroResult::Added);
  EXPECT_EQ(index, 0);
  EXPECT_EQ(lib.macro(0).macroNameText(), "New Macro");
  EXPECT_EQ(lib.macro(0).ownerNameText(), "Halo 4");
  EXPECT_EQ(lib.macro(0).macroConsole, 1);
  EXPECT_EQ(lib.macro(0).stepCount, 0);

  lib.addMacro(makeMacro(HostConsole::XboxOne, "Halo 4", "New Macro(1)"));
  lib.addMacro(makeMacro(HostConsole::PS4, "Halo 4", "New Macro(2)"));  // another console's
  // New Macro and New Macro(1) are taken for this owner, but New Macro(2) belongs to the PS4 one,
  // so the number 2 is free and slot 3 is next.
  ASSERT_EQ(lib.newMacro(owner, &index), NewMacroResult::Added);
  EXPECT_EQ(index, 3);
  EXPECT_EQ(lib.macro(3).macroNameText(), "New Macro(2)");

  // Another owner starts again at "New Macro".
  ASSERT_EQ(lib.newMacro(makeOwner(HostConsole::XboxOne, "Halo 5"), &index), NewMacroResult::Added);
  EXPECT_EQ(lib.macro(index).macroNameText(), "New Macro");
}

TEST(MacroLibrary, CopyDropsTheHotKeyAndNumbersTheName) {
  MacroLibrary lib;
  MacroRecord src = makeMacro(HostConsole::PS4, "A", "burst", 20);
  src.stepCount = 2;
  src.steps[1].holdMs = 250;
  lib.addMacro(src);
  lib.addMacro(makeMacro(HostConsole::PS4, "A", "burst(1)"));

  int index = -1;
  ASSERT_EQ(lib.copyMacro(0, &index), NewMacroResult::Added);
  const MacroRecord& copy = lib.macro(index);
  EXPECT_EQ(copy.macroNameText(), "burst(2)");
  EXPECT_EQ(copy.macroHotKey, 0);
  EXPECT_EQ(copy.stepCount, 2);
  EXPECT_EQ(copy.steps[1].holdMs.get(), 250);
  EXPECT_EQ(copy.ownerNameText(), "A");

  // A 29-byte name: each copy is cut to fit the field and still differs.
  lib.addMacro(makeMacro(HostConsole::PS4, "A", std::string(29, 'n')));
  ASSERT_EQ(lib.copyMacro(3, &index), NewMacroResult::Added);
  EXPECT_EQ(lib.macro(index).macroNameText(), std::string(26, 'n') + "(1)");
  // The first copy now holds the (1) name, so the cut 26 bytes get (2).
  ASSERT_EQ(lib.copyMacro(3, &index), NewMacroResult::Added);
  EXPECT_EQ(lib.macro(index).macroNameText(), std::string(26, 'n') + "(2)");
  EXPECT_EQ(lib.copyMacro(99), NewMacroResult::BadSource);
}

TEST(MacroLibrary, RenameRefusesANameTheOwnerHas) {
  MacroLibrary lib;
  lib.addMacro(makeMacro(HostConsole::PS4, "A", "one"));
  lib.addMacro(makeMacro(HostConsole::PS4, "A", "two"));
  lib.addMacro(makeMacro(HostConsole::PS4, "B", "three"));
  EXPECT_EQ(lib.renameMacro(0, "two"), MacroRenameResult::SameName);
  // The macro's own name is recognised before the search for duplicates.
  EXPECT_EQ(lib.renameMacro(0, "one"), MacroRenameResult::Unchanged);
  EXPECT_EQ(lib.renameMacro(0, ""), MacroRenameResult::Unchanged);
  EXPECT_EQ(lib.renameMacro(0, "three"), MacroRenameResult::Renamed);  // B's name is free for A
  EXPECT_EQ(lib.macro(0).macroNameText(), "three");
  // The 40 bytes are cut to the 29 that leave room for the NUL.
  EXPECT_EQ(lib.renameMacro(1, std::string(40, 'x')), MacroRenameResult::Renamed);
  EXPECT_EQ(lib.macro(1).macroNameText(), std::string(29, 'x'));
}

// Each refusal changes one of console, owner and key, so none of the three can be ignored
// unnoticed.
TEST(MacroLibrary, HotKeysBelongToTheirOwnerOnly) {
  MacroLibrary lib;
  lib.addMacro(makeMacro(HostConsole::PS4, "A", "m", 20));
  EXPECT_TRUE(lib.isHotKeyOfOwner(HostConsole::PS4, "A", 20));
  EXPECT_FALSE(lib.isHotKeyOfOwner(HostConsole::XboxOne, "A", 20));
  EXPECT_FALSE(lib.isHotKeyOfOwner(HostConsole::PS4, "B", 20));
  EXPECT_FALSE(lib.isHotKeyOfOwner(HostConsole::PS4, "A", 21));
}

}  // namespace
}  // namespace korvex::model
