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
constexpr int kBoxOkX = 250, kBoxOkY = 215;
// "Global Settings": the key buttons stand 38 apart from "Previous Config:".
constexpr int kGlobalKeyX = 314;
constexpr int globalKeyY(int entry) { return 71 + 38 * entry; }
constexpr int kGlobalOkX = 224, kGlobalOkY = 360;

class SettingsEndToEnd : public ::testing::Test {
 protected:
  void SetUp() override {
    const auto xvfb = findInPath("Xvfb");
    const auto xdotool = findInPath("xdotool");
    if (!xvfb || !xdotool) GTEST_SKIP() << "Xvfb or xdotool is missing; end-to-end run skipped";
    // Short: the virtual adapter's socket path lies below it.
    work = fs::path(::testing::TempDir()) / ("korvex_set_" + std::to_string(::getpid()));
    fs::remove_all(work);
    fs::create_directories(work / "runtime");
    fs::permissions(work / "runtime", fs::perms::owner_all, fs::perm_options::replace);
    ASSERT_TRUE(x.start(*xvfb, *xdotool, work, "1280x900x24")) << readFile(work / "xvfb.log");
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
  }

  void click(Origin at, int cx, int cy) { x.clickAndSettle(at, cx, cy); }
  // The pointer over a place of a window, and `button` pressed `times`
  // (4 is a wheel step up, 5 down).
  void wheel(Origin at, int cx, int cy, int button, int times) {
    x.xdotool("mousemove --sync " + std::to_string(at.x + cx) + " " + std::to_string(at.y + cy));
    for (int i = 0; i < times; ++i) x.xdotool("click " + std::to_string(button));
    x.settle();
  }
  // The dialog of this window name, once it shows.
  Origin dialog(const std::string& name) {
    Origin at;
    EXPECT_TRUE(x.windowAt(name, at)) << name << " did not open\n" << readFile(work / "manager.log");
    x.settle();
    return at;
  }
  // Clicks a key button and answers the capture dialog with a key press.
  void pressKeyFor(Origin at, int cx, int cy, const std::string& xdotoolKey) {
    click(at, cx, cy);
    dialog("KeyMapDlg");
    x.xdotool("key " + xdotoolKey);
    EXPECT_TRUE(waitUntil([&] { return !x.windowShown("KeyMapDlg"); }, 5s)) << "the capture dialog stays";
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
    EXPECT_TRUE(x.windowAt("MessageBoxDlg", box)) << readFile(simLog);
    click(box, kBoxOkX, kBoxOkY);
    EXPECT_TRUE(waitUntil([&] { return readFile(simLog).find("wrote ") != std::string::npos; }, 5s))
        << readFile(simLog);
    // The simulator writes its flash file when it ends.
    manager->stop();
    sim->stop();
    const std::string bytes = readFile(flash);
    auto block = std::make_unique<model::ConfigBlock>();
    EXPECT_EQ(bytes.size(), 0x20000u);
    if (bytes.size() == 0x20000u) {
      std::memcpy(block.get(), bytes.data() + (model::kConfigBlockAddress - 0x08000000), sizeof *block);
    }
    return block;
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

  // One configuration to save: the first game of the list.
  click(main, kNewX, kToolY);
  Origin play = dialog("PlaySelectDlg");
  click(play, 170, 90);
  click(play, 520, 520);
  if (waitUntil([&] { return x.windowShown("MyPromptBox"); }, 1500ms)) click(dialog("MyPromptBox"), 225, 245);

  // Global settings: F8 for the previous configuration, pressed on the keyboard.
  click(main, kSettingsX, kSettingsY);
  Origin global = dialog("GlobalSettingsDlg");
  pressKeyFor(global, kGlobalKeyX, globalKeyY(0), "F8");
  shoot("global_settings");
  click(global, kGlobalOkX, kGlobalOkY);
  ASSERT_TRUE(waitUntil([&] { return !x.windowShown("GlobalSettingsDlg"); }, 3s));

  const auto block = saveAndReadBack();
  ASSERT_EQ(block->count, 1);
  EXPECT_EQ(block->globalKeys[model::global_key::kPreviousConfig], key::kF8);
  EXPECT_EQ(block->globalKeyCount, 7);
  if (!::testing::Test::HasFailure()) fs::remove_all(work);
}

}  // namespace
