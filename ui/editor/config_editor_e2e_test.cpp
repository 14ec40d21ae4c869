// The real manager under Xvfb with a virtual adapter in its key capture work
// mode (korvex-sim keeping its flash in a file), driven with real X input
// from xdotool: a configuration is made on the Home page and opened in the
// editor; its first key button takes the key the adapter reports, the next
// ones take real keys, mouse buttons and wheel steps, one is cleared with a
// right click, and Save writes the configuration. The flash file then holds
// each slot's key code in the configuration block at 0x0800C000.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "model/game_config.h"
#include "ui/editor/key_button_places_test_support.h"
#include "ui/testing/x_session_test_support.h"

namespace {

namespace model = korvex::model;
namespace layout = korvex::ui::editor_layout;
using namespace korvex::e2e;

// Places in the 800 x 500 main window and its dialogs.
constexpr int kHomeX = 22, kHomeY = 15;
constexpr int kToolY = 469, kNewX = 273, kEditX = 485;
constexpr int kSaveX = 730, kSaveY = 62;
constexpr int kFirstItemX = 380, kFirstItemY = 140;
constexpr int kBoxOkX = 250, kBoxOkY = 215, kBoxYesX = 192, kBoxYesY = 216;
// The adapter's key (SpaceBar, 44), reported after 40 polls of the first dialog.
constexpr int kAdapterKey = 0x2C;
// PS4 slots, and the keys the first game of the list binds to them.
constexpr int kL1Slot = 0, kSquareSlot = 16;
constexpr int kSquareKey = 9;  // F
// "Try keys" in the side panel.
constexpr int kTryKeysX = 609, kTryKeysY = 469;

// The lit border of a key button: amber (#FFB020), three pixels wide.
bool isLitAmber(ScreenPicture::Rgb c) { return c.r > 230 && c.g > 140 && c.g < 210 && c.b < 100; }

// One Xvfb session, korvex-sim (an adapter that runs normally, keeping its
// flash in a file) and the manager; the steps both runs take.
class EditorSession : public ::testing::Test {
 protected:
  void start(std::vector<std::string> simOptions) {
    const bool keyCaptureMode = std::find(simOptions.begin(), simOptions.end(), "7") != simOptions.end();
    KORVEX_START_SESSION(x, work, "korvex_editor_e2e");
    env = x.environment(work / "runtime", work);
    std::vector<std::string> args{KORVEX_SIM_PATH, "--boot", "2.0.1"};
    args.insert(args.end(), simOptions.begin(), simOptions.end());
    args.insert(args.end(), {"--flash", flash().string()});
    // On arrival the device information is read. An adapter in a normal
    // work mode then has what it holds read, the whole flash up to its last
    // chunk, under a progress dialog; one in the key capture mode does not.
    const std::string lastRead = keyCaptureMode ? "read flash 0x08003FF4" : "read flash 0x0801FFF0";
    ASSERT_NO_FATAL_FAILURE(
        startAdapterAndManager(x, work, env, args, KORVEX_MANAGER_PATH, lastRead, sim, manager, main));
  }
  void TearDown() override {
    if (!::testing::Test::HasFailure() && !work.empty()) fs::remove_all(work);
  }
  fs::path flash() const { return work / "flash.bin"; }
  fs::path simLog() const { return work / "sim.log"; }
  void click(int cx, int cy) { x.clickAndSettle(main, cx, cy); }

  // Home, a new PS4 configuration (the first game of the list, which comes
  // without a settings hint), its editor.
  void editNewConfiguration() {
    click(kHomeX, kHomeY);
    click(kNewX, kToolY);
    Origin dlg;
    ASSERT_TRUE(x.windowAt("New Game", dlg));
    x.clickAndSettle(dlg, 170, 90);
    x.clickAndSettle(dlg, 520, 520);
    ASSERT_FALSE(x.windowShown(kPrompt)) << "the first game gave a settings hint";
    click(kFirstItemX, kFirstItemY);
    click(kEditX, kToolY);
  }
  // Home commits the editor; Save writes the blocks; the simulator writes
  // its flash file when it ends. The configuration block of that file.
  std::unique_ptr<model::ConfigBlock> saveAndRead() {
    click(kHomeX, kHomeY);
    click(kSaveX, kSaveY);
    Origin box;
    EXPECT_TRUE(x.windowAt(kMessageBox, box)) << readFile(simLog());
    // A new simulator's library is erased, so Save asks nothing before it
    // writes: the box is "Save successfully!".
    x.clickAndSettle(box, kBoxOkX, kBoxOkY);  // "Ok" of "Save successfully!"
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

TEST_F(EditorSession, KeysBoundByPressingThemReachTheAdaptersFlash) {
  ASSERT_NO_FATAL_FAILURE(start({"--mode", "7", "--keys", std::to_string(kAdapterKey) + "@40"}));
  // Clicks `slot`'s key button and waits for the capture dialog's grab.
  auto openCapture = [&](int slot) {
    const auto [cx, cy] = keyButtonAt(model::HostConsole::PS4, slot);
    x.click(main, cx, cy);
    EXPECT_TRUE(waitUntil([&] { return x.windowShown("Key mapping"); }, 5s)) << "slot " << slot;
    x.settle();
  };
  // The adapter's key may end its dialog before the dialog is ever seen.
  auto adapterCapture = [&](int slot) {
    const auto [cx, cy] = keyButtonAt(model::HostConsole::PS4, slot);
    x.click(main, cx, cy);
    x.settle();
  };
  // After the capture: a key the configuration already uses is asked about
  // (`asked`); Yes stores it. Any other key is stored without a question.
  auto endCapture = [&](const std::string& what, bool asked) {
    EXPECT_TRUE(waitUntil([&] { return !x.windowShown("Key mapping"); }, 5s)) << what << " did not end the dialog";
    if (asked) {
      Origin box;
      EXPECT_TRUE(x.windowAt(kMessageBox, box, 5s)) << what << " was not asked about";
      x.click(box, kBoxYesX, kBoxYesY);
      EXPECT_TRUE(waitUntil([&] { return !x.windowShown(kMessageBox); }, 3s)) << what;
    }
    x.settle();
    if (!asked) {
      EXPECT_FALSE(x.windowShown(kMessageBox)) << what << " was asked about";
    }
  };

  ASSERT_NO_FATAL_FAILURE(editNewConfiguration());

  // The adapter's key answers the first dialog without any input on the PC.
  // The new configuration's own key map already uses SpaceBar, A, Home and
  // Escape: those are asked about.
  adapterCapture(0);
  endCapture("the adapter's key", true);

  // The right Alt key goes by its key code: for "Alt_R" xdotool presses the
  // left Alt first, to give the modifier state it believes Alt_R needs.
  struct Case {
    int slot;
    const char* input;  // xdotool arguments
    int code;
    bool asked;  // the configuration uses the key already
  };
  const Case cases[] = {
      {1, "key a", 4, true},          {2, "key Shift_L", 166, false},  {3, "key 108", 171, false},
      {4, "key Home", 74, true},      {5, "key KP_Home", 95, false},   {6, "key KP_Enter", 88, false},
      {7, "key Return", 40, false},   {8, "key Escape", 41, true},     {9, "click 2", 175, false},
      {10, "click 8", 176, false},    {11, "click 9", 177, false},     {12, "click 4", 189, false},
      {13, "click 5", 190, false},    {14, "click 7", 191, false},     {15, "click 6", 192, false},
      // Keys the code table does not list end the capture with 0.
      {17, "key KP_Equal", 0, false}, {18, "key Hangul", 0, false},
  };
  for (const Case& c : cases) {
    openCapture(c.slot);
    if (c.slot == 1) {
      // Pointer motion while the dialog waits gives nothing.
      x.xdotool("mousemove_relative --sync 40 30");
      x.xdotool("mousemove_relative --sync -- -25 -10");
      x.settle();
      EXPECT_TRUE(x.windowShown("Key mapping")) << "pointer motion ended the capture";
      if (auto import = findInPath("import")) {
        capture("DISPLAY=" + x.display() + " " + *import + " -window root " +
                (fs::path(KORVEX_SHOT_DIR) / "e2e_editor_capture.png").string());
      }
    }
    x.xdotool(c.input);
    endCapture(c.input, c.asked);
  }
  // A right click clears a key without asking.
  const auto [clearX, clearY] = keyButtonAt(model::HostConsole::PS4, 16);
  x.xdotool("mousemove --sync " + std::to_string(main.x + clearX) + " " + std::to_string(main.y + clearY) +
            " click 3");
  x.settle();
  EXPECT_FALSE(x.windowShown("Key mapping"));
  if (auto import = findInPath("import")) {
    capture("DISPLAY=" + x.display() + " " + *import + " -window root " +
            (fs::path(KORVEX_SHOT_DIR) / "e2e_editor.png").string());
  }

  const auto saved = saveAndRead();
  ASSERT_EQ(saved->count, 1);
  const model::GameConfig& c = saved->configs[0];
  EXPECT_EQ(c.keyMap[0][0], kAdapterKey) << "the adapter's key";
  for (const Case& k : cases) EXPECT_EQ(c.keyMap[0][k.slot], k.code) << k.input;
  EXPECT_EQ(c.keyMap[0][16], 0) << "cleared by the right click";
}

// Try keys with real X input and the adapter's own key: Ctrl+T turns it
// on, the adapter (in its key capture work mode) reports F, which lights
// Square's key button; holding q lights L1's and releasing it clears the
// light. The key buttons are only tried: no capture dialog opens.
TEST_F(EditorSession, TryKeysLightsTheButtonOfAPressedKeyAndOfTheAdaptersKey) {
  ASSERT_NO_FATAL_FAILURE(start({"--mode", "7", "--keys", std::to_string(kSquareKey) + "@40"}));
  ASSERT_NO_FATAL_FAILURE(editNewConfiguration());
  x.settle();
  // Amber pixels on the key button of `slot`, in a fresh picture of the screen.
  const fs::path shot = work / "screen.xwd";
  auto litPixels = [&](int slot) {
    ScreenPicture picture;
    if (!picture.take(x.display(), shot)) return -1;
    const auto [cx, cy] = keyButtonAt(model::HostConsole::PS4, slot);
    const int left = main.x + cx - layout::kButtonWidth / 2, top = main.y + cy - layout::kButtonHeight / 2;
    return picture.count(left, top, left + layout::kButtonWidth, top + layout::kButtonHeight, isLitAmber);
  };
  if (litPixels(kL1Slot) < 0) GTEST_SKIP() << "xwd is missing (scripts/install-deps installs it)";
  ASSERT_EQ(litPixels(kL1Slot), 0);
  ASSERT_EQ(litPixels(kSquareSlot), 0);

  x.xdotool("key ctrl+t");
  EXPECT_TRUE(waitUntil([&] { return litPixels(kSquareSlot) > 100; }, 15s)) << "the adapter's key lit nothing";
  if (auto import = findInPath("import")) {
    capture("DISPLAY=" + x.display() + " " + *import + " -window root " +
            (fs::path(KORVEX_SHOT_DIR) / "e2e_editor_try_keys.png").string());
  }

  x.xdotool("keydown q");
  EXPECT_TRUE(waitUntil([&] { return litPixels(kL1Slot) > 100; }, 10s)) << "q lit nothing";
  EXPECT_EQ(litPixels(kSquareSlot), 0) << "the next key takes the light";
  if (auto import = findInPath("import")) {
    capture("DISPLAY=" + x.display() + " " + *import + " -window root " +
            (fs::path(KORVEX_SHOT_DIR) / "e2e_editor_try_keys_q.png").string());
  }
  x.xdotool("keyup q");
  EXPECT_TRUE(waitUntil([&] { return litPixels(kL1Slot) == 0; }, 10s)) << "releasing q kept the light";

  // A click on a key button is a try, not a capture.
  const auto [l1x, l1y] = keyButtonAt(model::HostConsole::PS4, kL1Slot);
  x.click(main, l1x, l1y);
  x.settle();
  EXPECT_FALSE(x.windowShown("KeyMapDlg"));

  // The toggle turns it off; the key buttons capture again.
  x.clickAndSettle(main, kTryKeysX, kTryKeysY);
  x.xdotool("keydown q");
  x.settle();
  EXPECT_EQ(litPixels(kL1Slot), 0) << "Try keys is off";
  x.xdotool("keyup q");
}

// The response curves on the real road: the editor's "Response curves", a
// reset and a dragged hip point (press, move, release), Ok, Home, Save; the
// curve bytes are read back from the adapter's flash file.
TEST_F(EditorSession, ACurveShapedFromTheEditorReachesTheAdaptersFlash) {
  ASSERT_NO_FATAL_FAILURE(start({}));
  ASSERT_NO_FATAL_FAILURE(editNewConfiguration());

  // "Response curves" on the Mouse page.
  click(675, 402);
  Origin curve;
  ASSERT_TRUE(x.windowAt("Curve Edit", curve)) << readFile(work / "manager.log");
  x.settle();
  constexpr int kHipPlotX = 91, kPlotY = 109;  // the hip chart's plot, in the dialog
  x.clickAndSettle(curve, 178, 382);           // "btnHipReset": the straight line
  // Hip point 10 (value 100) up by 45 pixels: value 145.
  auto at = [&](int cx, int cy) { return std::to_string(curve.x + cx) + " " + std::to_string(curve.y + cy); };
  x.xdotool("mousemove --sync " + at(kHipPlotX + 100, kPlotY + 100));
  x.settle();
  x.xdotool("mousedown 1");
  for (int step = 1; step <= 5; ++step) x.xdotool("mousemove --sync " + at(kHipPlotX + 100, kPlotY + 100 - 9 * step));
  x.xdotool("mouseup 1");
  x.settle();
  x.clickAndSettle(curve, 624, 486);  // "btnOk"
  ASSERT_TRUE(waitUntil([&] { return !x.windowShown("Curve Edit"); }, 5s));

  const auto saved = saveAndRead();
  ASSERT_EQ(saved->count, 1);
  const model::GameConfig& c = saved->configs[0];
  for (int i = 0; i < 21; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(c.hipCurve[i], i == 10 ? 145 : 10 * i);
  }
}

}  // namespace
