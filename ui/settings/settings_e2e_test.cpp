// The real manager under Xvfb with a virtual adapter (korvex-sim keeping its
// flash in a file), driven with X input only: each settings dialog is opened
// from its button, one value is changed in each (a global key and a stick
// key by pressing them, a check box, a ratio typed in, a flight axis turned
// to "Button  " with two directions by the wheel), Ok is pressed, and Save
// writes the configuration block, whose bytes are then read back from the
// flash file.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "model/game_config.h"
#include "model/key_codes.h"
#include "ui/testing/x_session_test_support.h"

namespace {

namespace model = korvex::model;
namespace key = model::key;
using namespace korvex::e2e;

// Places in the 800 x 500 main window (Home page).
constexpr int kHomeX = 22, kHomeY = 15;
constexpr int kNewX = 274, kToolY = 469;
constexpr int kSettingsX = 170, kSettingsY = 458;
constexpr int kSaveX = 731, kSaveY = 62;
constexpr int kBoxOkX = 250, kBoxOkY = 215, kBoxYesX = 192, kBoxYesY = 216;
constexpr int kFirstItemX = 380, kFirstItemY = 140, kEditX = 486;
// The configuration editor.
constexpr int kMoreSettingX = 638, kMoreSettingY = 190;
constexpr int kLeftStickX = 604, kRightStickX = 676, kTouchPadX = 748, kStickButtonsY = 223;
constexpr int kAdvancedX = 676, kAdvancedY = 434;
constexpr int kPreviousPageX = 583, kPreviousPageY = 266;
constexpr int kFlightStickX = 676, kFlightStickY = 347;
// "Global Settings": the key buttons stand 38 apart from "Previous Config:".
constexpr int kGlobalKeyX = 314;
constexpr int globalKeyY(int entry) { return 71 + 38 * entry; }
constexpr int kGlobalOkX = 224, kGlobalOkY = 360;
// The other dialogs (449 wide but the flight stick's 830): their places.
constexpr int kInvertMouseX = 224, kInvertMouseY = 97, kMoreOkY = 418;
constexpr int kHipRatioX = 227, kHipRatioY = 69, kMouseOkY = 388;
constexpr int kStickUpX = 224, kStickUpY = 64, kStrengthX = 227, kStrengthY = 291, kStickOkY = 370;
constexpr int kTouchListX = 267, kTouchListY = 157, kTouchOkY = 250;
constexpr int kYawTypeX = 607, kYawTypeY = 253, kYawLeftX = 525, kYawRightX = 721, kYawDirectionsY = 289;
constexpr int kFlightOkX = 580, kFlightOkY = 460;
constexpr int kDialogOkX = 224;

class SettingsEndToEnd : public ::testing::Test {
 protected:
  void SetUp() override {
    KORVEX_START_SESSION(x, work, "korvex_set");
    env = x.environment(work / "runtime", work);
    flash = work / "flash.bin";
    simLog = work / "sim.log";
    sim = std::make_unique<Child>(std::vector<std::string>{KORVEX_SIM_PATH, "--boot", "2.0.1", "--flash", flash.string()},
                                  env, simLog);
    ASSERT_TRUE(waitUntil([&] { return readFile(simLog).find("plugged in") != std::string::npos; }, 10s));
    manager = std::make_unique<Child>(std::vector<std::string>{KORVEX_MANAGER_PATH}, env, work / "manager.log");
    ASSERT_TRUE(manager->started());
    ASSERT_TRUE(x.windowAt("Korvex Manager", main)) << readFile(work / "manager.log");
    ASSERT_TRUE(waitUntil([&] { return readFile(simLog).find("status read") != std::string::npos; }, 10s));
    // On arrival the manager reads what the adapter holds, the whole flash
    // up to its last chunk, under its progress dialog; input waits for it.
    ASSERT_TRUE(waitUntil([&] { return readFile(simLog).find("read flash 0x0801FFF0") != std::string::npos; }, 30s))
        << readFile(simLog);
    x.settle();
  }

  void click(Origin at, int cx, int cy) { x.clickAndSettle(at, cx, cy); }
  // The pointer over a place of a window, and `button` pressed `times`
  // (4 is a wheel step up, 5 down).
  void wheel(Origin at, int cx, int cy, int button, int times) {
    x.xdotool("mousemove --sync " + std::to_string(at.x + cx) + " " + std::to_string(at.y + cy));
    for (int i = 0; i < times; ++i) x.xdotool("click " + std::to_string(button));
    x.settle();
  }
  // The dialog with this title, once it shows.
  Origin dialog(const WindowQuery& name) {
    Origin at;
    EXPECT_TRUE(x.windowAt(name, at)) << name.title << " did not open\n" << readFile(work / "manager.log");
    x.settle();
    return at;
  }
  // Clicks Ok of the dialog and waits until it has gone.
  void ok(Origin at, const WindowQuery& name, int cx, int cy) {
    click(at, cx, cy);
    EXPECT_TRUE(waitUntil([&] { return !x.windowShown(name); }, 3s)) << name.title << " stays open";
    x.settle();
  }
  // Puts the text into the edit as typed keys, over what it held.
  void typeInto(Origin at, int cx, int cy, const std::string& text) {
    click(at, cx, cy);
    x.xdotool("key ctrl+a");
    x.xdotool("type --delay 20 '" + text + "'");
  }
  // Clicks a key button and answers the capture dialog with a key press.
  void pressKeyFor(Origin at, int cx, int cy, const std::string& xdotoolKey) {
    click(at, cx, cy);
    dialog("Key mapping");
    x.xdotool("key " + xdotoolKey);
    EXPECT_TRUE(waitUntil([&] { return !x.windowShown("Key mapping"); }, 5s)) << "the capture dialog stays";
    x.settle();
  }
  // A screenshot of the whole screen, kept in the build tree. ImageMagick's
  // import reads each window's own picture: "xwd -root" shows the dialogs
  // the main window owns as black rectangles.
  void shoot(const std::string& name) {
    const fs::path dir = KORVEX_SETTINGS_SHOT_DIR;
    if (const auto import = findInPath("import")) {
      capture("DISPLAY=" + x.display() + " " + *import + " -window root " + (dir / (name + ".png")).string());
    } else {
      capture("DISPLAY=" + x.display() + " xwd -root -silent -out " + (dir / (name + ".xwd")).string());
    }
  }
  // Saves, answers "Save successfully!" and gives the configuration block
  // the adapter's flash then holds.
  std::unique_ptr<model::ConfigBlock> saveAndReadBack() {
    click(main, kSaveX, kSaveY);
    Origin box;
    EXPECT_TRUE(x.windowAt(kMessageBox, box)) << readFile(simLog);
    // A new simulator's library is erased, so Save asks nothing before it
    // writes: the box is "Save successfully!".
    click(box, kBoxOkX, kBoxOkY);
    EXPECT_TRUE(waitUntil([&] { return readFile(simLog).find("wrote ") != std::string::npos; }, 5s))
        << readFile(simLog);
    // The simulator writes its flash file when it ends.
    manager->stop();
    sim->stop();
    return flashFileBlock<model::ConfigBlock>(flash, model::kConfigBlockAddress);
  }

  fs::path work, flash, simLog;
  XSession x;
  std::vector<std::string> env;
  std::unique_ptr<Child> sim, manager;
  Origin main;
};

TEST_F(SettingsEndToEnd, WhatEachDialogChangedReachesTheAdaptersFlash) {
  fs::create_directories(KORVEX_SETTINGS_SHOT_DIR);
  click(main, kHomeX, kHomeY);

  // One configuration to edit and save: the first game of the list.
  click(main, kNewX, kToolY);
  Origin play = dialog("New Game");
  click(play, 170, 90);
  click(play, 520, 520);
  EXPECT_FALSE(x.windowShown(kPrompt)) << "the first game has no settings hint";

  // Global settings, from the Home page: F8 for the previous configuration.
  click(main, kSettingsX, kSettingsY);
  Origin global = dialog("Global Settings");
  pressKeyFor(global, kGlobalKeyX, globalKeyY(0), "F8");
  shoot("e2e_global_settings");
  ok(global, "Global Settings", kGlobalOkX, kGlobalOkY);

  // The editor on that configuration.
  click(main, kFirstItemX, kFirstItemY);
  click(main, kEditX, kToolY);

  // More settings: the mouse's vertical movement flipped.
  click(main, kMoreSettingX, kMoreSettingY);
  Origin more = dialog("More Settings");
  click(more, kInvertMouseX, kInvertMouseY);
  shoot("e2e_more_settings");
  ok(more, "More Settings", kDialogOkX, kMoreOkY);

  // Advanced mouse: a hip-fire Y/X ratio of 250.
  click(main, kAdvancedX, kAdvancedY);
  Origin mouse = dialog("Advanced Mouse Settings");
  typeInto(mouse, kHipRatioX, kHipRatioY, "250");
  shoot("e2e_mouse_advanced");
  ok(mouse, "Advanced Mouse Settings", kDialogOkX, kMouseOkY);

  // Left stick: F9 pushes it up.
  click(main, kLeftStickX, kStickButtonsY);
  Origin left = dialog("Left Stick Settings");
  pressKeyFor(left, kStickUpX, kStickUpY, "F9");
  shoot("e2e_left_stick");
  ok(left, "Left Stick Settings", kDialogOkX, kStickOkY);

  // Right stick: a strength of 45 percent.
  click(main, kRightStickX, kStickButtonsY);
  Origin right = dialog("Right Stick Settings");
  typeInto(right, kStrengthX, kStrengthY, "45");
  ok(right, "Right Stick Settings", kDialogOkX, kStickOkY);

  // Touch pad: the simulation toggles (one wheel step down the list).
  click(main, kTouchPadX, kStickButtonsY);
  Origin touch = dialog("Touchpad Settings");
  wheel(touch, kTouchListX, kTouchListY, 5, 1);
  shoot("e2e_touch_pad");
  ok(touch, "Touchpad Settings", kDialogOkX, kTouchOkY);

  // Flight stick, on its controller page: yaw drives two buttons, L1 for
  // left and R1 for right (wheel steps down their lists from "< None >").
  click(main, kPreviousPageX, kPreviousPageY);
  click(main, kFlightStickX, kFlightStickY);
  Origin flight = dialog("Flight Stick Settings");
  wheel(flight, kYawTypeX, kYawTypeY, 4, 1);  // "None  " up to "Button  "
  wheel(flight, kYawLeftX, kYawDirectionsY, 5, 1);
  wheel(flight, kYawRightX, kYawDirectionsY, 5, 4);
  shoot("e2e_flight_stick");
  ok(flight, "Flight Stick Settings", kFlightOkX, kFlightOkY);

  // Home commits the editor; Save writes the blocks.
  click(main, kHomeX, kHomeY);
  const auto block = saveAndReadBack();
  ASSERT_EQ(block->count, 1);
  EXPECT_EQ(block->globalKeys[model::global_key::kPreviousConfig], key::kF8);
  EXPECT_EQ(block->globalKeyCount, 7);
  const model::GameConfig& saved = block->configs[0];
  EXPECT_TRUE(saved.invertMouseY());
  EXPECT_EQ(saved.hipYxRatio.get(), 250);
  EXPECT_EQ(saved.keyMap[0][18], key::kF9);
  EXPECT_EQ(saved.rightStickStrength, 45);
  EXPECT_TRUE(saved.touchPadToggle());
  EXPECT_EQ((saved.flightAxisMap.get() >> 8) & 0xF, 4) << "yaw drives buttons";
  EXPECT_EQ(saved.keyMap[1][0], key::kFlightYawLeft);   // L1
  EXPECT_EQ(saved.keyMap[1][3], key::kFlightYawRight);  // R1
  if (!::testing::Test::HasFailure()) fs::remove_all(work);
}

}  // namespace
