// Try keys and the conflicts list in the configuration editor, offscreen:
// keys and mouse buttons reach the window as the desktop reports them, so
// the window's input tap and the capture dialog's translation are the ones
// the program runs; the adapter is the emulator behind the worker.
#include "ui/editor/try_keys.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <set>
#include <thread>
#include <string>
#include <vector>

#include "device/flash_image.h"
#include "device/usb_worker.h"
#include "model/key_codes.h"
#include "toolkit/accessible_notice.h"
#include "toolkit/controls.h"
#include "toolkit/list.h"
#include "ui/editor/config_editor_page.h"
#include "ui/editor/controller_layout.h"
#include "ui/home/home_page.h"
#include "ui/testing/page_test_host.h"

namespace korvex::ui {
namespace {

using namespace korvex::ui::testing;
using model::GameConfig;
using model::HostConsole;
namespace key = model::key;

// X key codes (the Linux input code + 8).
constexpr std::uint32_t kXq = 24, kXt = 28, kXf = 41, kXg = 42, kXz = 52, kXv = 55, kXTab = 23, kXF1 = 67,
                        kXCtrl = 37;
// PS4 slots.
constexpr int kL1 = 0, kR2 = 4, kSquare = 16, kCircle = 17;

// Runs the editor page in an offscreen host with the home page as the place to leave to. Each test
// opens the known configuration, sends input through the UI driver or the emulated adapter, and
// reads the result from the lit controls, the line and the recorded notices. Most tests end by
// checking that nothing was stored.
class TryKeysUi : public ::testing::Test {
 protected:
  void SetUp() override {
    // Notices are kept as they come. The line's text is copied at that moment, because a following
    // key of the adapter can replace it before a test looks.
    tk::setAccessibleNoticeHandler([this](tk::CControlUI* c, tk::AccessibleNotice what) {
      notices.push_back({c->getName(), what});
      if (c->getName() == "txtTryKeys") lines.push_back(c->getText());
    });
    auto home = std::make_unique<HomePage>();
    // The host takes ownership of both pages below, so plain pointers are kept for the tests.
    homePage = home.get();
    auto editor = std::make_unique<ConfigEditorPage>();
    page = editor.get();
    host.add(std::move(home));
    host.add(std::move(editor));
    ASSERT_TRUE(host.create());
    homePage->goHome();
  }
  // The handler captures this fixture and must be gone before the fixture is.
  void TearDown() override { tk::setAccessibleNoticeHandler({}); }

  // A PS4 configuration of known keys, one macro and one global key, shown
  // in the editor.
  void openKnownConfiguration() {
    model::ConfigLibrary& lib = host.library();
    const model::Catalogue& cat = data->catalogue;
    lib.setCurrentConsole(HostConsole::PS4);
    int index = -1;
    ASSERT_EQ(lib.newConfig(*cat.catalogueRecord(HostConsole::PS4, 0), "Known", &index), model::AddConfigResult::Added);
    GameConfig& rec = lib.config(index);
    // The new configuration starts from a catalogue record. Clearing its key map leaves only the
    // bindings set below, so the expected sentences and conflicts are exact.
    std::memset(rec.keyMap, 0, sizeof rec.keyMap);
    rec.keyMap[0][kL1] = key::kQ;
    // F sits in both sets, which alone is no conflict; the macro's hot key below makes it the only
    // one.
    rec.keyMap[0][kCircle] = key::kF;
    rec.keyMap[1][kSquare] = key::kF;
    rec.keyMap[1][kL1] = key::kG;
    // R2 has a mouse button in one set and a wheel step in the other, so the mouse test can tell
    // both the source and the set by one button.
    rec.keyMap[0][kR2] = key::kMouseLeft;
    rec.keyMap[1][kR2] = key::kScrollDown;
    rec.switchKey = key::kF1;
    rec.stickSwapKey = key::kV;
    // The settings keys not under test are cleared, so that V is the only key that lights the
    // settings button.
    rec.leftStickKey = rec.rightStickKey = rec.turnAssistKey = rec.touchPadKey = 0;
    lib.block().globalKeyCount = 7;
    lib.block().globalKeys[model::global_key::kNextConfig] = key::kTab;
    model::MacroRecord m;
    std::memset(&m, 0, sizeof m);
    m.macroConsole = static_cast<std::uint8_t>(HostConsole::PS4);
    m.setOwnerNameText("Known");
    m.setMacroNameText("Reload");
    m.macroHotKey = key::kF;
    ASSERT_TRUE(lib.macros().addMacro(m));
    data->setCurrentConfig(index);
    wnd->selectPage(page_index::kConfigEditor);
    ui.processEvents();
    // The snapshots are taken after the page has opened, so changes made by this setup do not
    // count against Try keys.
    dirtyAtOpening = data->dirtyMask();
    opened = rec;
    block = lib.block();
  }
  TryKeys& tryKeys() { return *page->tryKeys(); }
  tk::CControlUI* find(std::string_view name) { return wnd->findControl(name); }
  tk::CControlUI* keyButton(int slot) {
    return find(editor_layout::keyButtonName(HostConsole::PS4, slot));
  }
  std::string line() {
    tk::CControlUI* t = find("txtTryKeys");
    // A hidden line reads as empty, the same as a line without text.
    return t != nullptr && t->isVisible() ? t->getText() : std::string();
  }
  // Names in a set, so tests do not depend on the order in which controls were lit.
  std::set<std::string> lit() {
    std::set<std::string> names;
    for (tk::CControlUI* c : tryKeys().litControls()) names.insert(c->getName());
    return names;
  }
  tk::TPoint middleOf(tk::CControlUI* c) {
    const tk::TRect& r = c->getPos();
    return {(r.left + r.right) / 2, (r.top + r.bottom) / 2};
  }
  void press(std::uint32_t x) { ui.desktopKey(*wnd, x); }
  void release(std::uint32_t x) { ui.desktopKey(*wnd, x, true); }
  void expectNothingStored() {
    // Compares whole records byte by byte, so a change to any field shows, also one no test names.
    EXPECT_EQ(std::memcmp(data->currentConfig(), &opened, sizeof opened), 0) << "the record changed";
    EXPECT_EQ(std::memcmp(&host.library().block(), &block, sizeof block), 0) << "the library changed";
    EXPECT_EQ(data->dirtyMask(), dirtyAtOpening);
  }
  bool noticed(const std::string& name, tk::AccessibleNotice what) const {
    // True if the notice came at any time since notices was last cleared.
    return std::any_of(notices.begin(), notices.end(),
                       [&](const auto& n) { return n.first == name && n.second == what; });
  }

  // Declared first because ui, data and wnd below are initialised from it.
  PageTestHost host;
  tk::testing::UiDriver& ui = host.ui();
  ManagerState* data = &host.state();
  TestMainWnd* wnd = &host.wnd();
  HomePage* homePage = nullptr;
  ConfigEditorPage* page = nullptr;
  GameConfig opened{};
  std::uint8_t dirtyAtOpening = 0;
  model::ConfigBlock block{};
  std::vector<std::pair<std::string, tk::AccessibleNotice>> notices;
  std::vector<std::string> lines;  // the line's texts, in the order told
};

TEST_F(TryKeysUi, EachKeyLightsWhatItDrivesAndSaysItUntilReleased) {
  ASSERT_NO_FATAL_FAILURE(openKnownConfiguration());
  // Goes through the toggle itself, so followToggle() is covered; other tests call setOn()
  // directly.
  ui.click(*wnd, "optTryKeys");
  ASSERT_TRUE(tryKeys().isOn());
  EXPECT_EQ(line(), kTryKeysIdle);

  struct Case {
    std::uint32_t xKey;
    std::set<std::string> lit;
    const char* line;
  };
  // The rows cover the shown set, the other set, a macro, the switch key, a settings key, a global
  // key and a key without a binding. Tab and Z light no control, so only the line answers for
  // them.
  const Case cases[] = {
      {kXq, {"btnPlayKey_L1"}, "Q: L1"},
      {kXf, {"btnPlayKey_Circle", "btnPlayKey_Square", "btnMacro"},
       "F: Circle, secondary set: Square; hot key of macro Reload"},
      {kXg, {"btnPlayKey_L1"}, "G: secondary set: L1"},
      {kXF1, {"btnHotMapKey"}, "F1: switch key of this configuration"},
      {kXTab, {}, "Tab: global key Next Config"},
      {kXv, {"btnMoreSetting"}, "V: Swap L/R sticks"},
      {kXz, {}, "Z drives nothing in this configuration."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    // Cleared for each row, so a notice from an earlier key cannot satisfy this one.
    notices.clear();
    press(c.xKey);
    EXPECT_EQ(lit(), c.lit);
    EXPECT_EQ(line(), c.line);
    EXPECT_TRUE(noticed("txtTryKeys", tk::AccessibleNotice::NameChanged));
    for (const std::string& name : c.lit) {
      EXPECT_TRUE(noticed(name, tk::AccessibleNotice::StateChanged)) << name;
      EXPECT_NE(find(name)->getBorderSize(), 0) << name;
    }
    release(c.xKey);
    // The release takes the light away but leaves Try keys on, so the line goes back to the idle
    // text and not to empty.
    EXPECT_TRUE(lit().empty());
    EXPECT_EQ(line(), kTryKeysIdle);
  }
  expectNothingStored();
}

TEST_F(TryKeysUi, TheSetNotShownIsMarkedAndEverythingComesBackOnRelease) {
  ASSERT_NO_FATAL_FAILURE(openKnownConfiguration());
  tk::CControlUI* square = keyButton(kSquare);
  tk::CControlUI* circle = keyButton(kCircle);
  // Read before anything is lit, to compare with what the release brings back.
  const std::string squareText = square->getText();
  const std::string squareTip = square->getToolTip();
  tryKeys().setOn(true);
  press(kXf);
  EXPECT_EQ(circle->getBorderColor(), kLitColor);
  EXPECT_EQ(circle->getText(), "F") << "the shown set's button keeps its key";
  EXPECT_EQ(square->getBorderColor(), kLitOtherSetColor);
  // Square holds F only in the secondary set, so its own text gives way to the set mark and the
  // key tried.
  EXPECT_EQ(square->getText(), "2nd: F");
  EXPECT_NE(square->getToolTip().find("secondary key set"), std::string::npos) << square->getToolTip();
  std::filesystem::create_directories(KORVEX_UI_EDITOR_RENDER_DIR);
  EXPECT_TRUE(ui.renderToPng(*wnd, KORVEX_UI_EDITOR_RENDER_DIR "/editor_try_keys.png"));
  release(kXf);
  EXPECT_EQ(square->getText(), squareText);
  EXPECT_EQ(square->getToolTip(), squareTip);
  // Zero is the width from before the light; a border left at kLitBorder would fail here.
  EXPECT_EQ(square->getBorderSize(), 0);

  // With the secondary set shown, the primary one is the marked one.
  tryKeys().setOn(false);
  // The same F now finds Square in the shown set and Circle in the other, so colours and marks
  // change places.
  ui.click(*wnd, "btnMappingGroupSwith");
  tryKeys().setOn(true);
  press(kXf);
  EXPECT_EQ(square->getBorderColor(), kLitColor);
  EXPECT_EQ(circle->getText(), "1st: F");
  EXPECT_EQ(line(), "F: Square, primary set: Circle; hot key of macro Reload");
  release(kXf);
  ui.click(*wnd, "btnMappingGroupSwith");
  expectNothingStored();
}

TEST_F(TryKeysUi, MouseButtonsOverTheDrawingAreTriedAndTheSidePanelStillWorks) {
  ASSERT_NO_FATAL_FAILURE(openKnownConfiguration());
  tryKeys().setOn(true);
  const tk::TPoint overDrawing = middleOf(find("imgController"));
  // Button 1 is the left one, which the primary set binds to R2.
  ui.desktopButton(*wnd, overDrawing, 1);
  EXPECT_EQ(lit(), std::set<std::string>{"btnPlayKey_R2"});
  EXPECT_EQ(line(), "Left: R2");
  ui.desktopButton(*wnd, overDrawing, 1, true);
  EXPECT_TRUE(lit().empty());
  // A key button under the pointer is tried, not clicked: no capture opens.
  ui.desktopButton(*wnd, middleOf(keyButton(kL1)), 1);
  ui.desktopButton(*wnd, middleOf(keyButton(kL1)), 1, true);
  // The press on L1's button was taken by the tap, so it opened no dialog.
  EXPECT_TRUE(ui.seenDialogs().empty());
  // A wheel step has no release: it stays lit until the next input.
  ui.desktopWheel(*wnd, overDrawing, -1);
  // The same R2 button lights again, now through the secondary set, as the line's "secondary set"
  // shows.
  EXPECT_EQ(lit(), std::set<std::string>{"btnPlayKey_R2"});
  EXPECT_EQ(line(), "ScrollDown: secondary set: R2");
  press(kXz);
  // Z drives nothing, but light() clears the earlier light before it looks up the new code.
  EXPECT_TRUE(lit().empty());
  release(kXz);
  // The side panel answers the mouse as always: the toggle turns it off.
  tk::CControlUI* toggle = find("optTryKeys");
  ui.desktopButton(*wnd, middleOf(toggle), 1);
  // The toggle lies outside the drawing, the area given to the tap, so its click reaches it while
  // Try keys is on.
  ui.desktopButton(*wnd, middleOf(toggle), 1, true);
  EXPECT_FALSE(tryKeys().isOn());
  EXPECT_EQ(line(), "");
  expectNothingStored();
}

TEST_F(TryKeysUi, CtrlTTurnsItOnAndOffAndLeavingThePageEndsIt) {
  ASSERT_NO_FATAL_FAILURE(openKnownConfiguration());
  // Try keys is off, so this chord arrives as a key message of the window in onMessage().
  press(kXCtrl);
  press(kXt);
  release(kXt);
  release(kXCtrl);
  ASSERT_TRUE(tryKeys().isOn());
  EXPECT_TRUE(static_cast<tk::COptionUI*>(find("optTryKeys"))->isSelected());
  EXPECT_NE(find("optTryKeys")->getToolTip().find("Ctrl+T"), std::string::npos);
  // Now the tap is running: onKey() notes the Control press and takes T as the chord.
  press(kXCtrl);
  press(kXt);
  // Checked before T is released, since the press alone ends it.
  EXPECT_FALSE(tryKeys().isOn());
  release(kXt);
  release(kXCtrl);
  EXPECT_TRUE(lit().empty());

  tryKeys().setOn(true);
  press(kXq);
  // Home is clicked with Q still down, so leaving the page has to clear the light without a
  // release.
  ui.click(*wnd, "btnHome");
  EXPECT_FALSE(tryKeys().isOn());
  EXPECT_TRUE(lit().empty());
  // This release comes when Try keys is already off and must do no harm.
  release(kXq);
}

TEST_F(TryKeysUi, TheAdaptersKeyInKeyCaptureModeLightsItsInputAndThePollEndsWithThePage) {
  ASSERT_NO_FATAL_FAILURE(openKnownConfiguration());
  host.emulator().setWorkMode(device::work_mode::kKeyCapture);
  host.emulator().setKeys({{key::kQ, 5}, {key::kF, 5}});
  device::StatusBlock status;
  status.bytes[device::StatusBlock::kWorkModeOffset] = device::work_mode::kKeyCapture;
  // startPoll() asks the link's status block for the work mode and not the adapter, so setting the
  // emulator alone would start no poll.
  host.link().setStatusBlock(status);

  tryKeys().setOn(true);
  EXPECT_TRUE(tryKeys().isPolling());
  // The poll goes on after each key: both keys light in turn.
  ASSERT_TRUE(ui.waitFor([&] { return tryKeys().litCode() == key::kF; }, 10000))
      << host.emulator().requestCount() << " requests, " << wnd->usbErrors << " errors";
  EXPECT_EQ(lit(), (std::set<std::string>{"btnPlayKey_Circle", "btnPlayKey_Square", "btnMacro"}));
  // Q may be lit only briefly, so it is looked for in the recorded lines. The search for F starts
  // at Q's place, which proves the order as well.
  const auto q = std::find(lines.begin(), lines.end(), "Q: L1");
  EXPECT_NE(q, lines.end()) << "the first key was never told";
  EXPECT_NE(std::find(q, lines.end(), "F: Circle, secondary set: Square; hot key of macro Reload"), lines.end());
  // A new poll follows the last key too; it waits for a key until the page is left.
  EXPECT_TRUE(tryKeys().isPolling());
  ui.click(*wnd, "btnHome");
  EXPECT_FALSE(tryKeys().isPolling());
  // Ending the poll by leaving the page must not be reported as an error.
  EXPECT_EQ(wnd->usbErrors, 0);
  expectNothingStored();
}

TEST_F(TryKeysUi, AnAdapterThatStopsAnsweringEndsThePollWithoutABox) {
  ASSERT_NO_FATAL_FAILURE(openKnownConfiguration());
  host.emulator().setWorkMode(device::work_mode::kKeyCapture);
  device::StatusBlock status;
  status.bytes[device::StatusBlock::kWorkModeOffset] = device::work_mode::kKeyCapture;
  host.link().setStatusBlock(status);
  tryKeys().setOn(true);
  ASSERT_TRUE(tryKeys().isPolling());
  host.emulator().remove();
  // takePollFailure() clears polling_ when the failure reaches the main window, so this waits for
  // that message.
  ASSERT_TRUE(ui.waitFor([&] { return !tryKeys().isPolling(); }, 10000));
  EXPECT_EQ(line(), kPollFailed);
  EXPECT_EQ(wnd->usbErrors, 0) << "the failed poll is Try keys' own, told on its line";
  // The PC's keys still answer.
  press(kXq);
  // The failed poll ended only the adapter's part: on_ and the tap are unchanged.
  EXPECT_EQ(lit(), std::set<std::string>{"btnPlayKey_L1"});
  release(kXq);
  // The error did arrive once and was claimed by Try keys; the zero above alone would also hold if
  // it had never come.
  EXPECT_EQ(wnd->usbErrorsTaken, 1);

  // A poll that fails after the page was left is still Try keys' own: its
  // failure is on its way (the link holds its text, the message is queued)
  // when the click on Home leaves the page.
  host.emulator().replug();
  // Clears the first failure's text, or the loop below would end at once on the old one.
  host.link().setLastError("");
  // Try keys stayed on after the failure but without a poll, so it has to go off and on again to
  // start one.
  tryKeys().setOn(false);
  tryKeys().setOn(true);
  ASSERT_TRUE(tryKeys().isPolling());
  host.emulator().remove();
  // Waits at most 1000 times 10 ms, ten seconds, for the worker to record the failure in the link.
  for (int i = 0; i < 1000 && !device::isKeyCodePollFailure(host.link().lastError()); ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(10));  // no events handled meanwhile
  }
  ASSERT_TRUE(device::isKeyCodePollFailure(host.link().lastError())) << host.link().lastError();
  ui.click(*wnd, "btnHome");
  // The sum reaches 2 whichever way the second failure is counted, so a box ends the wait too and
  // is then caught by the next check.
  ASSERT_TRUE(ui.waitFor([&] { return wnd->usbErrorsTaken + wnd->usbErrors == 2; }, 10000));
  EXPECT_EQ(wnd->usbErrors, 0);
  expectNothingStored();
}

TEST_F(TryKeysUi, OutsideKeyCaptureModeTheAdapterIsNotPolled) {
  ASSERT_NO_FATAL_FAILURE(openKnownConfiguration());
  tryKeys().setOn(true);
  // Try keys is on, yet startPoll() returns before it posts a task.
  EXPECT_FALSE(tryKeys().isPolling());
}

TEST_F(TryKeysUi, TheConflictsListNamesEachKindAndLightsTheChosenOne) {
  ASSERT_NO_FATAL_FAILURE(openKnownConfiguration());
  auto* list = static_cast<tk::CComboUI*>(find("comboKeyConflicts"));
  // F: an input and a macro's hot key; nothing else yet.
  ASSERT_EQ(list->getCount(), 2);
  EXPECT_EQ(list->getText(), "1 conflict");
  EXPECT_EQ(list->getItemAt(1)->getText(), "F: Circle, secondary set: Square; hot key of macro Reload");

  // Two inputs of one set, an input and the switch key, an input and a
  // global key: each edit of the record shows in the list at once.
  GameConfig& rec = *data->currentConfig();
  // Q is already on L1 in the same set, so this second input makes it a conflict; F1 and Tab below
  // meet the switch key and the global key.
  rec.keyMap[0][kSquare] = key::kQ;
  rec.keyMap[0][1] = key::kF1;
  rec.keyMap[0][2] = key::kTab;
  // The record is written directly here, and changing the key set makes the page rebuild the list.
  // The second click returns to the primary set, so the sentences are worded for it.
  ui.click(*wnd, "btnMappingGroupSwith");
  ui.click(*wnd, "btnMappingGroupSwith");
  std::vector<std::string> items;
  // Starts at 1 to leave out the count item.
  for (int i = 1; i < list->getCount(); ++i) items.push_back(list->getItemAt(i)->getText());
  // The entries are in code order, not in the order of the edits above.
  EXPECT_EQ(items, (std::vector<std::string>{"F: Circle, secondary set: Square; hot key of macro Reload",
                                             "Q: L1 and Square", "Tab: L3; global key Next Config",
                                             "F1: L2; switch key of this configuration"}));
  EXPECT_EQ(list->getText(), "4 conflicts");

  // Item 2 is the second conflict, Q, as item 0 is the count.
  ASSERT_TRUE(ui.selectItem(list, 2));
  EXPECT_EQ(lit(), (std::set<std::string>{"btnPlayKey_L1", "btnPlayKey_Square"}));
  EXPECT_EQ(line(), "Q: L1 and Square");
  ASSERT_TRUE(ui.selectItem(list, 4));
  EXPECT_EQ(lit(), (std::set<std::string>{"btnPlayKey_L2", "btnHotMapKey"}));
  ASSERT_TRUE(ui.selectItem(list, 0));
  // Choosing the count clears the last chosen entry's light.
  EXPECT_TRUE(lit().empty());

  // Without conflicts the list says so.
  rec.keyMap[0][kSquare] = 0;
  // Q stays on L1 alone, and F is left with only its macro once both its inputs are gone. One use
  // each is no conflict, so the macro and the global key can stay.
  rec.keyMap[0][1] = 0;
  rec.keyMap[0][2] = 0;
  rec.keyMap[0][kCircle] = 0;
  rec.keyMap[1][kSquare] = 0;
  ui.click(*wnd, "btnMappingGroupSwith");
  ui.click(*wnd, "btnMappingGroupSwith");
  ASSERT_EQ(list->getCount(), 1);
  EXPECT_EQ(list->getText(), kNoConflicts);
}

}  // namespace
}  // namespace korvex::ui
