// The real manager under Xvfb with a virtual adapter (korvex-sim keeping its
// flash in a file), driven with X pointer clicks and typed file names: on
// the Home page configurations are made on two consoles through the game
// dialog, one is copied and made the start-up configuration, one is
// exported to a file, deleted and imported again, and Save writes them.
// The flash file then holds the configuration block at 0x0800C000.
#include <gtest/gtest.h>

#include <algorithm>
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

// One Xvfb session with korvex-sim keeping its flash in a file, and the
// manager; the steps a player takes on the Home page.
class HomeSession : public ::testing::Test {
 protected:
  void SetUp() override {
    KORVEX_START_SESSION(x, work, "korvex_home_e2e");
    env = x.environment(work / "runtime", work);
  }

  // korvex-sim on the flash file, with `extra` options. An adapter whose
  // boot loader needs no upgrade (`runsNormally`, "--boot 2.0.1") runs
  // normally: the manager reads what it holds when it arrives.
  void startSim(std::vector<std::string> extra = {}) {
    runsNormally = std::find(extra.begin(), extra.end(), "2.0.1") != extra.end();
    std::vector<std::string> args{KORVEX_SIM_PATH, "--flash", flash().string()};
    args.insert(args.end(), extra.begin(), extra.end());
    sim = std::make_unique<Child>(args, env, simLog());
    ASSERT_TRUE(waitUntil([&] { return readFile(simLog()).find("plugged in") != std::string::npos; }, 10s));
  }
  void TearDown() override {
    if (!::testing::Test::HasFailure() && !work.empty()) fs::remove_all(work);
  }

  fs::path flash() const { return work / "flash.bin"; }
  fs::path simLog() const { return work / "sim.log"; }
  // How many times the simulator's log says this.
  std::size_t simSaid(const std::string& text) const {
    const std::string log = readFile(simLog());
    std::size_t n = 0;
    for (std::size_t at = log.find(text); at != std::string::npos; at = log.find(text, at + 1)) ++n;
    return n;
  }

  // Starts the manager, waits for the adapter to be read and goes Home.
  void startManager() {
    const std::size_t statusReads = simSaid("status read"), lastChunks = simSaid(kLastChunkRead);
    manager = std::make_unique<Child>(std::vector<std::string>{KORVEX_MANAGER_PATH}, env, work / "manager.log");
    ASSERT_TRUE(manager->started());
    ASSERT_TRUE(x.windowAt("Korvex Manager", main)) << readFile(work / "manager.log");
    ASSERT_TRUE(waitUntil([&] { return simSaid("status read") > statusReads; }, 10s));
    if (runsNormally) {
      // What the adapter holds is read on its arrival, the whole flash up to
      // its last chunk, under a progress dialog.
      ASSERT_TRUE(waitUntil([&] { return simSaid(kLastChunkRead) > lastChunks; }, 30s)) << readFile(simLog());
      ASSERT_TRUE(waitUntil([&] { return !x.windowShown(kProgress); }, 10s));
    }
    click(main, kHomeX, kHomeY);
  }
  void click(Origin at, int cx, int cy) { x.clickAndSettle(at, cx, cy); }
  // A game with a settings hint shows it after it is added (`hinted`); its
  // "Ok" closes it. The others add without one.
  void closeHint(bool hinted) {
    if (!hinted) {
      EXPECT_FALSE(x.windowShown(kPrompt)) << "a settings hint came for a game without one";
      return;
    }
    Origin prompt;
    ASSERT_TRUE(x.windowAt(kPrompt, prompt, 5s)) << "no settings hint";
    click(prompt, 225, 245);
  }
  // The first game of one of the game list's two columns; the second
  // column's comes with a settings hint.
  void newGame(int column) {
    click(main, kNewX, kToolY);
    Origin dlg;
    ASSERT_TRUE(x.windowAt("New Game", dlg));
    click(dlg, 170 + column * 267, 90);  // the game's item
    click(dlg, 520, 520);                // "btnOk"
    closeHint(column == 1);
  }
  // Save, and the "Ok" of "Save successfully!".
  void saveAll() {
    click(main, kSaveX, kSaveY);
    Origin box;
    ASSERT_TRUE(x.windowAt(kMessageBox, box)) << readFile(simLog());
    // A new simulator's library is erased, so Save asks nothing before it
    // writes: the box is "Save successfully!".
    click(box, kBoxOkX, kBoxOkY);
    ASSERT_TRUE(waitUntil([&] { return readFile(simLog()).find("wrote ") != std::string::npos; }, 5s))
        << readFile(simLog());
  }
  // The configuration block of the flash file, once the simulator has ended
  // (it writes the file then).
  std::unique_ptr<model::ConfigBlock> savedBlock() {
    manager->stop();
    sim->stop();
    return flashFileBlock<model::ConfigBlock>(flash(), model::kConfigBlockAddress);
  }

  fs::path work;
  XSession x;
  std::vector<std::string> env;
  std::unique_ptr<Child> sim;
  std::unique_ptr<Child> manager;
  Origin main;
  bool runsNormally = false;
  static constexpr const char* kLastChunkRead = "read flash 0x0801FFF0";
};

TEST_F(HomeSession, ConfigurationsMadeOnTheHomePageReachTheAdaptersFlash) {
  ASSERT_NO_FATAL_FAILURE(startSim());
  ASSERT_NO_FATAL_FAILURE(startManager());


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
  ASSERT_TRUE(x.answerFileDialog("Export Configuration", exported));
  Origin box;
  ASSERT_TRUE(x.windowAt(kMessageBox, box)) << "no export message";
  click(box, kBoxOkX, kBoxOkY);  // "Export successfully!!"
  ASSERT_EQ(fs::exists(exported) ? fs::file_size(exported) : 0u, 864u);
  click(main, itemX(1), itemY(0));
  click(main, kDeleteX, kToolY);
  ASSERT_TRUE(x.windowAt(kMessageBox, box)) << "no delete question";
  click(box, kBoxYesX, kBoxYesY);
  click(main, kImportX, kToolY);
  ASSERT_TRUE(x.answerFileDialog("Import Configuration", exported));
  closeHint(true);  // the second game's hint again

  // XBOX ONE: one game; Save makes it that console's start-up one.
  click(main, kSwitchX, kSwitchY);
  newGame(0);
  ASSERT_NO_FATAL_FAILURE(saveAll());

  const auto block = savedBlock();
  const model::ConfigBlock& saved = *block;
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
}

// Restarting the manager never makes a Save lose what the adapter held:
// three configurations saved, the manager ended and started again, one
// added, and Save writes all four.
TEST_F(HomeSession, ASecondRunShowsWhatTheAdapterHoldsAndItsSaveKeepsIt) {
  // An adapter whose boot loader needs no upgrade runs normally: what it
  // holds is read when it arrives.
  ASSERT_NO_FATAL_FAILURE(startSim({"--boot", "2.0.1"}));
  ASSERT_NO_FATAL_FAILURE(startManager());
  newGame(0);
  newGame(1);
  click(main, itemX(0), itemY(0));
  click(main, kCopyX, kToolY);
  click(main, itemX(0), itemY(0));
  click(main, kStartUpX, kToolY);
  ASSERT_NO_FATAL_FAILURE(saveAll());
  manager->stop();

  ASSERT_NO_FATAL_FAILURE(startManager());
  // The three are listed again: the first can be copied once more.
  click(main, itemX(0), itemY(0));
  click(main, kCopyX, kToolY);
  ASSERT_NO_FATAL_FAILURE(saveAll());

  const auto block = savedBlock();
  ASSERT_EQ(block->count, 4);
  const model::GameConfig* c = block->configs;
  EXPECT_EQ(c[2].nameText(), "copy(1)" + std::string(c[0].nameText()));
  EXPECT_EQ(c[3].nameText(), "copy(2)" + std::string(c[0].nameText()));
  EXPECT_NE(c[1].nameText(), c[0].nameText());
  EXPECT_TRUE(c[0].startup());
}

// The keyboard alone: Ctrl+N, the arrows in the game list, Tab to the name,
// typing it, Enter (the game comes without a settings hint), then Ctrl+S.
TEST_F(HomeSession, AConfigurationMadeAndSavedWithTheKeyboardAlone) {
  ASSERT_NO_FATAL_FAILURE(startSim({"--boot", "2.0.1"}));
  ASSERT_NO_FATAL_FAILURE(startManager());
  x.xdotool("key ctrl+n");
  Origin dlg;
  ASSERT_TRUE(x.windowAt("New Game", dlg));
  x.settle();
  x.xdotool("key Right Right Down");  // the first game, the second, the one below it
  x.xdotool("key Tab ctrl+a");
  x.xdotool("type --delay 5 'Keys only'");
  x.xdotool("key Return");
  ASSERT_TRUE(waitUntil([&] { return !x.windowShown("New Game"); }, 5s));
  x.settle();
  EXPECT_FALSE(x.windowShown(kPrompt)) << "this game has no settings hint";
  x.xdotool("key ctrl+s");
  ASSERT_TRUE(waitUntil([&] { return x.windowShown(kMessageBox); }, 10s)) << readFile(simLog());
  x.settle();
  x.xdotool("key Return");  // "Ok" of "Save successfully!"
  ASSERT_TRUE(waitUntil([&] { return readFile(simLog()).find("wrote ") != std::string::npos; }, 5s));

  const auto block = savedBlock();
  ASSERT_EQ(block->count, 1);
  EXPECT_EQ(block->configs[0].nameText(), "Keys only");
  EXPECT_TRUE(block->configs[0].startup());
}

}  // namespace
