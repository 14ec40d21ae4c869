// The real manager under Xvfb with a virtual adapter (korvex-sim keeping its
// flash in a file), driven with X pointer clicks and typed file names: on
// the Home page configurations are made on two consoles through the game
// dialog, one is copied and made the start-up configuration, one is
// exported to a file, deleted and imported again, and Save writes them.
// The flash file then holds the configuration block at 0x0800C000.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "ui/testing/x_session_test_support.h"
#include "model/game_config.h"

namespace {

namespace model = korvex::model;
using namespace korvex::e2e;

// Places in the 800 x 500 main window and in the dialogs.
constexpr int kHomeX = 22, kHomeY = 15;
constexpr int kToolY = 469, kNewX = 273, kCopyX = 343, kDeleteX = 415, kStartUpX = 560, kImportX = 674,
              kExportX = 750;
constexpr int kSwitchX = 120, kSwitchY = 214, kSaveX = 730, kSaveY = 62;
// The configuration items stand in two columns.
constexpr int itemX(int column) { return 380 + column * 269; }
constexpr int itemY(int row) { return 140 + row * 98; }
constexpr int kBoxOkX = 250, kBoxOkY = 215, kBoxYesX = 192, kBoxYesY = 216;

TEST(HomeEndToEnd, ConfigurationsMadeOnTheHomePageReachTheAdaptersFlash) {
  const auto xvfb = findInPath("Xvfb");
  const auto xdotool = findInPath("xdotool");
  if (!xvfb || !xdotool) GTEST_SKIP() << "Xvfb or xdotool is missing; end-to-end run skipped";

  const fs::path work = fs::path(::testing::TempDir()) / ("korvex_home_e2e_" + std::to_string(::getpid()));
  fs::remove_all(work);
  fs::create_directories(work / "runtime");
  fs::permissions(work / "runtime", fs::perms::owner_all, fs::perm_options::replace);
  XSession x;
  ASSERT_TRUE(x.start(*xvfb, *xdotool, work, "1280x900x24")) << readFile(work / "xvfb.log");
  const std::vector<std::string> env = x.environment(work / "runtime", work);

  const fs::path flash = work / "flash.bin";
  const fs::path simLog = work / "sim.log";
  Child sim({KORVEX_SIM_PATH, "--flash", flash.string()}, env, simLog);
  ASSERT_TRUE(waitUntil([&] { return readFile(simLog).find("plugged in") != std::string::npos; }, 10s));
  Child manager({KORVEX_MANAGER_PATH}, env, work / "manager.log");
  ASSERT_TRUE(manager.started());

  auto click = [&](Origin at, int cx, int cy) { x.clickAndSettle(at, cx, cy); };
  Origin main;
  ASSERT_TRUE(x.windowAt("Korvex Manager", main)) << readFile(work / "manager.log");
  // A game with a settings hint shows it after it is added; its "Ok" closes it.
  auto closeHint = [&] {
    Origin prompt;
    if (waitUntil([&] { return x.windowShown("MyPromptBox"); }, 1500ms) && x.windowAt("MyPromptBox", prompt)) {
      click(prompt, 225, 245);
    }
  };
  // The first game of one of the game list's two columns.
  auto newGame = [&](int column) {
    click(main, kNewX, kToolY);
    Origin dlg;
    ASSERT_TRUE(x.windowAt("PlaySelectDlg", dlg));
    click(dlg, 170 + column * 267, 90);  // the game's item
    click(dlg, 520, 520);                // "btnOk"
    closeHint();
  };
  // The file dialog takes the whole path typed into its name field.
  auto fileDialog = [&](const std::string& title, const fs::path& path) {
    Origin dlg;
    ASSERT_TRUE(x.windowAt(title, dlg)) << title;
    x.settle();
    x.xdotool("key ctrl+a");
    x.xdotool("type --delay 5 '" + path.string() + "'");
    x.xdotool("key Return");
    ASSERT_TRUE(waitUntil([&] { return !x.windowShown(title); }, 5s)) << title;
    x.settle();
  };

  ASSERT_TRUE(waitUntil([&] { return readFile(simLog).find("status read") != std::string::npos; }, 10s));
  click(main, kHomeX, kHomeY);

  // PS4: two games, then a copy of the first made the start-up one.
  newGame(0);
  newGame(1);
  click(main, itemX(0), itemY(0));
  click(main, kCopyX, kToolY);
  click(main, itemX(0), itemY(1));  // the copy, below the first
  click(main, kStartUpX, kToolY);

  // The second game goes to a file, is deleted, and comes back from it.
  const fs::path exported = work / "second.kxc";
  click(main, itemX(1), itemY(0));
  click(main, kExportX, kToolY);
  fileDialog("Export Configuration", exported);
  Origin box;
  ASSERT_TRUE(x.windowAt("MessageBoxDlg", box)) << "no export message";
  click(box, kBoxOkX, kBoxOkY);  // "Export successfully!!"
  ASSERT_EQ(fs::exists(exported) ? fs::file_size(exported) : 0u, 864u);
  click(main, itemX(1), itemY(0));
  click(main, kDeleteX, kToolY);
  ASSERT_TRUE(x.windowAt("MessageBoxDlg", box)) << "no delete question";
  click(box, kBoxYesX, kBoxYesY);
  click(main, kImportX, kToolY);
  fileDialog("Import Configuration", exported);
  closeHint();

  // XBOX ONE: one game; Save makes it that console's start-up one.
  click(main, kSwitchX, kSwitchY);
  newGame(0);
  click(main, kSaveX, kSaveY);
  ASSERT_TRUE(x.windowAt("MessageBoxDlg", box)) << readFile(simLog);
  click(box, kBoxOkX, kBoxOkY);  // "Ok" of "Save successfully!"
  ASSERT_TRUE(waitUntil([&] { return readFile(simLog).find("wrote ") != std::string::npos; }, 5s)) << readFile(simLog);

  // The simulator writes its flash file when it ends.
  manager.stop();
  sim.stop();
  const std::string bytes = readFile(flash);
  ASSERT_EQ(bytes.size(), 0x20000u);
  auto savedBlock = std::make_unique<model::ConfigBlock>();
  model::ConfigBlock& saved = *savedBlock;
  std::memcpy(&saved, bytes.data() + (model::kConfigBlockAddress - 0x08000000), sizeof saved);
  const std::string file = readFile(exported);
  auto exportedRecord = std::make_unique<model::GameConfig>();
  std::memcpy(exportedRecord.get(), file.data() + 22, sizeof(model::GameConfig));

  // Library order: the first game, its copy, the imported second game, the
  // XBOX ONE game.
  EXPECT_EQ(saved.currentConsole, 1);
  ASSERT_EQ(saved.count, 4);
  const model::GameConfig* c = saved.configs;
  EXPECT_EQ(c[1].nameText(), "copy(1)" + std::string(c[0].nameText()));
  EXPECT_EQ(c[1].gameId, c[0].gameId);
  EXPECT_EQ(c[2].nameText(), exportedRecord->nameText());
  EXPECT_EQ(c[2].gameId, exportedRecord->gameId);
  EXPECT_NE(c[2].nameText(), c[0].nameText());
  const bool startup[] = {false, true, false, true};
  const model::HostConsole console[] = {model::HostConsole::PS4, model::HostConsole::PS4, model::HostConsole::PS4,
                                        model::HostConsole::XboxOne};
  for (int i = 0; i < 4; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(c[i].startup(), startup[i]);
    EXPECT_EQ(c[i].console(), console[i]);
    EXPECT_NE(c[i].switchKey, 0);
    EXPECT_NE(c[i].color.get(), 0u);
  }
  if (!::testing::Test::HasFailure()) fs::remove_all(work);
}

}  // namespace
