// The keyboard on the real road: korvex-manager under Xvfb with korvex-sim
// (an adapter that runs normally, keeping its flash in a file), driven with
// xdotool. After a dialog ends, the keys the player presses next reach only
// what they meant to reach: the control that had the focus before the
// dialog, never the next one; the Home page's shortcuts after a file
// dialog read the keys actually held. What the adapter's flash holds after
// Save shows what was bound.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "model/game_config.h"
#include "ui/editor/key_button_places_test_support.h"
#include "ui/testing/x_session_test_support.h"

namespace {

namespace model = korvex::model;
using namespace korvex::e2e;

// Places in the 800 x 500 main window.
constexpr int kHomeX = 22, kHomeY = 15;
constexpr int kToolY = 469, kNewX = 273, kEditX = 485;
constexpr int kSettingsX = 170, kSettingsY = 458;
constexpr int kSaveX = 730, kSaveY = 62;
constexpr int kFirstItemX = 380, kFirstItemY = 140;
constexpr int kBoxOkX = 250, kBoxOkY = 215, kBoxYesX = 192, kBoxYesY = 216;
// "More Settings" in the editor.
constexpr int kMoreSettingX = 638, kMoreSettingY = 190;
// "Global Settings": "Previous Config:" and its Ok.
constexpr int kPreviousConfigX = 314, kPreviousConfigY = 71, kGlobalOkX = 224, kGlobalOkY = 360;
// "More Settings": the key that swaps the sticks, and Ok.
constexpr int kStickSwapX = 292, kStickSwapY = 263, kMoreOkX = 224, kMoreOkY = 418;

class KeyboardSession : public ::testing::Test {
 protected:
  void SetUp() override {
    KORVEX_START_SESSION(x, work, "korvex_keys_e2e");
    env = x.environment(work / "runtime", work);
    // An adapter in a normal work mode has its whole flash read on arrival.
    ASSERT_NO_FATAL_FAILURE(startAdapterAndManager(x, work, env,
                                                   {KORVEX_SIM_PATH, "--boot", "2.0.1", "--flash", flash().string()},
                                                   KORVEX_MANAGER_PATH, "read flash 0x0801FFF0", sim, manager, main));
  }
  void TearDown() override {
    if (!::testing::Test::HasFailure() && !work.empty()) fs::remove_all(work);
  }
  fs::path flash() const { return work / "flash.bin"; }
  fs::path simLog() const { return work / "sim.log"; }
  void click(int cx, int cy) { x.clickAndSettle(main, cx, cy); }
  Origin dialog(const WindowQuery& name) {
    Origin at;
    EXPECT_TRUE(x.windowAt(name, at)) << name.title << " did not open\n" << readFile(work / "manager.log");
    x.settle();
    return at;
  }
  // Whether a window with this title shows within a short while.
  bool shows(const WindowQuery& name) { return waitUntil([&] { return x.windowShown(name); }, 1500ms); }
  bool gone(const WindowQuery& name) { return waitUntil([&] { return !x.windowShown(name); }, 5s); }
  // A screenshot of the whole screen, kept in the build tree.
  void shoot(const std::string& name) {
    if (const auto import = findInPath("import"))
      capture("DISPLAY=" + x.display() + " " + *import + " -window root " +
              (fs::path(KORVEX_SHOT_DIR) / (name + ".png")).string());
  }

  // A new PS4 configuration (the first game of the list), selected.
  void newConfiguration() {
    click(kHomeX, kHomeY);
    click(kNewX, kToolY);
    Origin play = dialog("New Game");
    x.clickAndSettle(play, 170, 90);
    x.clickAndSettle(play, 520, 520);
    if (shows(kPrompt)) x.clickAndSettle(dialog(kPrompt), 225, 245);
    click(kFirstItemX, kFirstItemY);
  }
  // Home commits the editor; Save writes the blocks; the simulator writes
  // its flash file when it ends. The configuration block of that file.
  std::unique_ptr<model::ConfigBlock> saveAndRead() {
    click(kHomeX, kHomeY);
    click(kSaveX, kSaveY);
    // A new simulator's library is erased, so Save asks nothing before it
    // writes: the box is "Save successfully!".
    x.clickAndSettle(dialog(kMessageBox), kBoxOkX, kBoxOkY);  // "Save successfully!"
    EXPECT_TRUE(waitUntil([&] { return readFile(simLog()).find("wrote ") != std::string::npos; }, 5s))
        << readFile(simLog());
    manager->stop();
    sim->stop();
    return flashFileBlock<model::ConfigBlock>(flash(), model::kConfigBlockAddress);
  }
  XSession x;
  fs::path work;
  std::vector<std::string> env;
  std::unique_ptr<Child> sim;
  std::unique_ptr<Child> manager;
  Origin main;
};

// L2 is clicked and takes Z; Space pressed twice afterwards opens no
// capture, neither for the next key button nor for L2 again, so an X
// pressed then binds nothing. Space pressed twice quickly as L2's own key
// leaves nothing behind either.
TEST_F(KeyboardSession, SpaceTwiceAfterACaptureRebindsNothing) {
  ASSERT_NO_FATAL_FAILURE(newConfiguration());
  click(kEditX, kToolY);
  // Answers an occupied-key question with Yes, should one come.
  auto answerYes = [&] {
    if (shows(kMessageBox)) x.clickAndSettle(dialog(kMessageBox), kBoxYesX, kBoxYesY);
  };
  const auto [l2x, l2y] = keyButtonAt(model::HostConsole::PS4, 1);
  x.click(main, l2x, l2y);
  dialog("Key mapping");
  x.xdotool("key z");
  EXPECT_TRUE(gone("Key mapping"));
  answerYes();
  x.xdotool("key space space");
  x.settle();
  const bool opened = shows("Key mapping");
  EXPECT_FALSE(opened) << "Space after the capture opened a capture";
  x.xdotool("key x");
  if (opened) answerYes();
  x.settle();
  // L3 the same way, its key Space pressed twice quickly.
  const auto [l3x, l3y] = keyButtonAt(model::HostConsole::PS4, 2);
  x.click(main, l3x, l3y);
  dialog("Key mapping");
  x.xdotool("key space space");
  EXPECT_TRUE(gone("Key mapping"));
  answerYes();
  EXPECT_FALSE(shows("Key mapping")) << "the second Space opened a capture";
  x.xdotool("key c");
  x.settle();
  answerYes();

  const auto saved = saveAndRead();
  ASSERT_EQ(saved->count, 1);
  const model::GameConfig& c = saved->configs[0];
  EXPECT_EQ(c.keyMap[0][1], 29) << "L2 holds Z";
  EXPECT_EQ(c.keyMap[0][2], 44) << "L3 holds Space";
  for (int slot = 0; slot < 27; ++slot) {
    EXPECT_NE(c.keyMap[0][slot], 27) << "X bound to slot " << slot;
    EXPECT_NE(c.keyMap[0][slot], 6) << "C bound to slot " << slot;
  }
}

// "Previous Config" captures F8; Space and Y pressed afterwards bind
// nothing anywhere in the global key list.
TEST_F(KeyboardSession, SpaceAndYAfterAGlobalCaptureBindNothing) {
  ASSERT_NO_FATAL_FAILURE(newConfiguration());
  click(kSettingsX, kSettingsY);
  Origin global = dialog("Global Settings");
  x.click(global, kPreviousConfigX, kPreviousConfigY);
  dialog("Key mapping");
  x.xdotool("key F8");
  EXPECT_TRUE(gone("Key mapping"));
  if (shows(kMessageBox)) x.clickAndSettle(dialog(kMessageBox), kBoxYesX, kBoxYesY);
  x.settle();
  x.xdotool("key space");
  x.settle();
  x.xdotool("key y");
  x.settle();
  const bool captureOpened = x.windowShown("Key mapping");
  EXPECT_FALSE(captureOpened) << "Space opened a capture";
  if (captureOpened) x.xdotool("key y");
  if (shows(kMessageBox)) x.clickAndSettle(dialog(kMessageBox), kBoxYesX, kBoxYesY);
  x.clickAndSettle(global, kGlobalOkX, kGlobalOkY);
  EXPECT_TRUE(gone("Global Settings"));
  const auto saved = saveAndRead();
  EXPECT_EQ(saved->globalKeys[0], 0x41) << "Previous Config holds F8";
  for (int i = 0; i < saved->globalKeyCount && i < model::kGlobalKeyListSize; ++i)
    EXPECT_NE(saved->globalKeys[i], 28) << "Y bound to global key " << i;
}

// The swap key takes a key the configuration already uses; Yes answers the
// question; Space then leaves More Settings open, and Ok keeps the key.
TEST_F(KeyboardSession, SpaceAfterTheOccupiedQuestionKeepsMoreSettingsOpen) {
  ASSERT_NO_FATAL_FAILURE(newConfiguration());
  click(kEditX, kToolY);
  click(kMoreSettingX, kMoreSettingY);
  Origin more = dialog("More Settings");
  shoot("e2e_keyboard_more_settings");
  x.click(more, kStickSwapX, kStickSwapY);
  dialog("Key mapping");
  x.xdotool("key w");
  EXPECT_TRUE(gone("Key mapping"));
  ASSERT_TRUE(shows(kMessageBox)) << "W is not in use: no question";
  x.clickAndSettle(dialog(kMessageBox), kBoxYesX, kBoxYesY);
  EXPECT_TRUE(gone(kMessageBox));
  x.xdotool("key space");
  x.settle();
  EXPECT_TRUE(x.windowShown("More Settings")) << "Space closed More Settings";
  if (x.windowShown("Key mapping")) {
    x.xdotool("key w");
    if (shows(kMessageBox)) x.clickAndSettle(dialog(kMessageBox), kBoxYesX, kBoxYesY);
  }
  if (x.windowShown("More Settings")) x.clickAndSettle(more, kMoreOkX, kMoreOkY);
  const auto saved = saveAndRead();
  ASSERT_EQ(saved->count, 1);
  EXPECT_EQ(saved->configs[0].stickSwapKey, 26) << "the swap key is W";
}

// Ctrl+I opens the import dialog, Escape closes it; a plain n and s then do
// nothing (no New Game, no Save). Ctrl+Shift+E opens the export dialog,
// Escape; Ctrl+E then opens the editor, not the export dialog again.
TEST_F(KeyboardSession, ShortcutsAfterAFileDialogReadTheKeysHeldNow) {
  ASSERT_NO_FATAL_FAILURE(newConfiguration());
  x.xdotool("key ctrl+i");
  ASSERT_TRUE(shows("Import Configuration"));
  x.settle();
  x.xdotool("key Escape");
  ASSERT_TRUE(gone("Import Configuration"));
  x.settle();
  x.xdotool("key n");
  EXPECT_FALSE(shows("New Game")) << "a plain n opened New Game";
  if (x.windowShown("New Game")) x.xdotool("key Escape");
  x.settle();
  x.xdotool("key s");
  EXPECT_FALSE(shows(kMessageBox)) << "a plain s saved";
  if (x.windowShown(kMessageBox)) x.clickAndSettle(dialog(kMessageBox), kBoxOkX, kBoxOkY);
  EXPECT_EQ(readFile(simLog()).find("wrote "), std::string::npos) << "the adapter was written";

  x.xdotool("key ctrl+shift+e");
  ASSERT_TRUE(shows("Export Configuration"));
  x.settle();
  x.xdotool("key Escape");
  ASSERT_TRUE(gone("Export Configuration"));
  x.settle();
  x.xdotool("key ctrl+e");
  EXPECT_FALSE(shows("Export Configuration")) << "Ctrl+E opened Export";
  if (x.windowShown("Export Configuration")) x.xdotool("key Escape");
  x.settle();
  // The editor is shown: its "More Settings" answers.
  click(kMoreSettingX, kMoreSettingY);
  EXPECT_TRUE(shows("More Settings")) << "Ctrl+E did not open the editor";
}

}  // namespace
