// The real manager under Xvfb with a virtual adapter (korvex-sim keeping its
// flash in a file), driven with X pointer clicks and keys: a configuration
// is made on the Home page and opened in the configuration editor, whose
// "Macros" opens the macro manager; there a macro is made and edited into
// three steps, with a name, a trigger mode and a hot key bound by pressing
// it; it is exported, deleted and imported back, and Save writes it. The
// flash file then holds the macro block at 0x08008000.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "model/game_config.h"
#include "model/macro_record.h"
#include "ui/testing/x_session_test_support.h"

namespace {

namespace model = korvex::model;
using namespace korvex::e2e;

// Places in the 800 x 500 main window and in the dialogs.
constexpr int kHomeX = 22, kHomeY = 15;
constexpr int kToolY = 469;
// The Home page and the configuration editor.
constexpr int kHomeNewX = 273, kHomeEditX = 485, kConfigItemX = 380, kConfigItemY = 140;
constexpr int kSaveX = 730, kSaveY = 62;
constexpr int kEditorMacroX = 747, kEditorMacroY = 190;  // "btnMacro"
// The macro manager: its tools and its first item.
constexpr int kNewX = 273, kDeleteX = 415, kEditX = 486, kImportX = 674, kExportX = 750;
constexpr int kItemX = 375, kItemY = 147;
// The macro editor: name, hot key, trigger modes, back to the list, rows.
constexpr int kNameX = 208, kNameY = 75, kHotKeyX = 190, kHotKeyY = 123, kModeX = 475;
constexpr int modeY(int mode) { return 86 + mode * 25; }
constexpr int kAllMacrosX = 720, kAllMacrosY = 100;
constexpr int rowY(int row) { return 218 + row * 60; }
constexpr int comboX(int c) { return 108 + c * 107; }
constexpr int kHoldX = 643, kAddX = 714;
// Message boxes.
constexpr int kBoxOkX = 250, kBoxOkY = 215, kBoxYesX = 192, kBoxYesY = 216;

constexpr std::uint8_t kF10 = 67;

TEST(MacrosEndToEnd, AMacroBuiltSharedAndSavedReachesTheAdaptersFlash) {
  XSession x;
  fs::path work;
  KORVEX_START_SESSION(x, work, "korvex_macros_e2e");
  const std::vector<std::string> env = x.environment(work / "runtime", work);

  const fs::path flash = work / "flash.bin";
  const fs::path simLog = work / "sim.log";
  Child sim({KORVEX_SIM_PATH, "--flash", flash.string()}, env, simLog);
  ASSERT_TRUE(waitUntil([&] { return readFile(simLog).find("plugged in") != std::string::npos; }, 10s));
  Child manager({KORVEX_MANAGER_PATH}, env, work / "manager.log");
  ASSERT_TRUE(manager.started());

  auto click = [&](Origin at, int cx, int cy) { x.clickAndSettle(at, cx, cy); };
  auto keys = [&](const std::string& args) {
    x.xdotool("key --delay 30 " + args);
    x.settle();
  };
  auto shot = [&](const std::string& name) {
    if (auto import = findInPath("import")) {
      capture("DISPLAY=" + x.display() + " " + *import + " -window root " +
              (fs::path(KORVEX_SHOT_DIR) / name).string());
    }
  };
  Origin main;
  ASSERT_TRUE(x.windowAt("Korvex Manager", main)) << readFile(work / "manager.log");
  Origin box;
  // After a step that asks nothing: no box of this title stands in the way.
  auto noBox = [&](const WindowQuery& title, const std::string& what) {
    x.settle();
    EXPECT_FALSE(x.windowShown(title)) << what;
  };

  // Item `item` of a step combo's drop-down list, chosen with the keys.
  auto chooseButton = [&](int row, int c, int item) {
    // The click opens the drop-down list and gives the combo the focus;
    // with the list closed again each Down chooses the next item.
    click(main, comboX(c), rowY(row));
    keys("Escape");
    if (item > 0) x.xdotool("key --delay 20 --repeat " + std::to_string(item) + " Down");
    x.settle();
  };
  auto typeInto = [&](int cx, int cy, const std::string& text) {
    click(main, cx, cy);
    x.xdotool("key ctrl+a");
    x.xdotool("type --delay 5 '" + text + "'");
    x.settle();
  };

  ASSERT_TRUE(waitUntil([&] { return readFile(simLog).find("status read") != std::string::npos; }, 10s));
  click(main, kHomeX, kHomeY);

  // A PS4 configuration from the first game, opened in the editor.
  click(main, kHomeNewX, kToolY);
  Origin dlg;
  ASSERT_TRUE(x.windowAt("New Game", dlg));
  click(dlg, 170, 90);   // the first game
  click(dlg, 520, 520);  // "btnOk"
  noBox(kPrompt, "the first game has no settings hint");
  click(main, kConfigItemX, kConfigItemY);
  click(main, kHomeEditX, kToolY);
  click(main, kEditorMacroX, kEditorMacroY);

  // The macro manager: a new macro, opened.
  click(main, kNewX, kToolY);
  click(main, kItemX, kItemY);
  click(main, kEditX, kToolY);

  // Three steps: Triangle + R1 for 40 ms, RS_Right for 2500 ms, DpadUp for
  // the 100 ms a new step starts with.
  chooseButton(0, 0, 15);
  chooseButton(0, 1, 4);
  typeInto(kHoldX, rowY(0), "40");
  click(main, kAddX, rowY(0));
  chooseButton(1, 4, 26);
  typeInto(kHoldX, rowY(1), "2500");
  click(main, kAddX, rowY(1));
  chooseButton(2, 2, 7);
  typeInto(kNameX, kNameY, "Grenade");
  click(main, kModeX, modeY(1));  // "Repeat while held"; the name is taken as the edit loses the focus
  // The hot key: the capture dialog takes the next key released.
  click(main, kHotKeyX, kHotKeyY);
  Origin capture;
  ASSERT_TRUE(x.windowAt("Key mapping", capture)) << "no key capture dialog";
  keys("F10");
  ASSERT_TRUE(waitUntil([&] { return !x.windowShown("Key mapping"); }, 5s));
  noBox(kMessageBox, "F10 is free in the game's key map");
  shot("e2e_macro_editor.png");
  click(main, kAllMacrosX, kAllMacrosY);
  shot("e2e_macro_manager.png");

  // Out to a file, deleted, and back from the file.
  const fs::path exported = work / "grenade.kxm";
  click(main, kItemX, kItemY);
  click(main, kExportX, kToolY);
  ASSERT_TRUE(x.answerFileDialog("Export Macro", exported));
  ASSERT_TRUE(x.windowAt(kMessageBox, box)) << "no export message";
  click(box, kBoxOkX, kBoxOkY);  // "Export successfully!!"
  ASSERT_EQ(fs::exists(exported) ? fs::file_size(exported) : 0u, 568u);
  click(main, kItemX, kItemY);
  click(main, kDeleteX, kToolY);
  click(main, kImportX, kToolY);
  ASSERT_TRUE(x.answerFileDialog("Import Macro", exported));
  noBox(kMessageBox, "the import clashes with nothing: the macro was deleted");

  // Save, from the Home page; the only configuration becomes the start-up one.
  click(main, kHomeX, kHomeY);
  click(main, kSaveX, kSaveY);
  ASSERT_TRUE(x.windowAt(kMessageBox, box)) << readFile(simLog);
  click(box, kBoxOkX, kBoxOkY);  // "Ok" of "Save successfully!"
  ASSERT_TRUE(waitUntil([&] { return readFile(simLog).find("wrote ") != std::string::npos; }, 5s)) << readFile(simLog);

  // The simulator writes its flash file when it ends.
  manager.stop();
  sim.stop();
  const auto savedBlock = flashFileBlock<model::MacroBlock>(flash, model::kMacroBlockAddress);
  const auto config = flashFileBlock<model::ConfigBlock>(flash, model::kConfigBlockAddress);
  ASSERT_EQ(config->count, 1);

  ASSERT_EQ(savedBlock->count, 1);
  const model::MacroRecord& m = savedBlock->macros[0];
  EXPECT_EQ(m.macroNameText(), "Grenade");
  EXPECT_EQ(m.ownerNameText(), config->configs[0].nameText());
  EXPECT_EQ(m.macroConsole, 0);
  EXPECT_EQ(m.triggerMode, 1);
  EXPECT_EQ(m.macroHotKey, kF10);
  ASSERT_EQ(m.stepCount, 3);
  const std::uint8_t buttons[3][5] = {{15, 4, 0, 0, 0}, {0, 0, 0, 0, 26}, {0, 0, 7, 0, 0}};
  const std::uint16_t holds[3] = {40, 2500, 100};
  for (int k = 0; k < 3; ++k) {
    SCOPED_TRACE(k);
    EXPECT_EQ(std::memcmp(m.steps[k].stepButtons, buttons[k], 5), 0);
    EXPECT_EQ(m.steps[k].holdMs.get(), holds[k]);
  }
  // What was imported is what was exported.
  const std::string file = readFile(exported);
  ASSERT_EQ(file.size(), 568u);
  EXPECT_EQ(std::memcmp(file.data() + 25, &m, sizeof m), 0);
  if (!::testing::Test::HasFailure()) fs::remove_all(work);
}

}  // namespace
