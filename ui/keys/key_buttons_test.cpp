// Key buttons offscreen: the slot table, showing keys, binding by pressing
// (the capture dialog answered through its own CaptureKey message) with the
// occupation question, and right-click clearing.
#include "ui/keys/key_buttons.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>

#include "device/usb_messages.h"
#include "model/config_library.h"
#include "model/game_config.h"
#include "model/key_codes.h"
#include "model/macro_library.h"
#include "toolkit/controls.h"
#include "ui/common/message_box.h"
#include "ui/keys/keymap_dlg.h"
#include "ui/keys/keys_test_support.h"

namespace korvex::ui {
namespace {

using namespace korvex::ui::testing;
using model::HostConsole;
namespace key = model::key;

class NoCatalogue : public model::EngineCatalogue {
 public:
  // With both lookups returning null, the library under test has nothing but the records and
  // macros that the tests add.
  const std::uint8_t* findEngineTable(std::uint16_t) const override { return nullptr; }
  const model::GameConfig* findEngineRecord(HostConsole, std::uint8_t) const override { return nullptr; }
};

// Builds a configuration whose group 0 holds 26 consecutive codes from firstKey: with k1, slot 0
// holds k1 and slot 1 holds k2. Groups 1 to 3 and the other key fields stay 0 from the memset,
// which later tests rely on when they expect "< None >" or a touch-pad key of 0.
model::GameConfig record(const char* name, HostConsole console, std::uint8_t switchKey, std::uint8_t firstKey) {
  model::GameConfig c;
  std::memset(&c, 0, sizeof c);
  c.setNameText(name);
  c.setConsole(console);
  c.switchKey = switchKey;
  c.buttonCount = 26;
  for (int s = 0; s < 26; ++s) c.keyMap[0][s] = static_cast<std::uint8_t>(firstKey + s);
  return c;
}

// Sets up three configurations, three global keys and four registered slot buttons. The capture
// dialog and the message box are modal, so a test queues their answers first and then makes the
// call that opens them.
class KeyButtons : public KeysUi {
 protected:
  void SetUp() override {
    KeysUi::SetUp();
    // Alpha and Beta on PS4 (switch keys F1, F2), Gamma on SWITCH (F3).
    // Alpha's group 0 holds A.., Beta's group 0 holds 1.., Gamma's F13..
    ASSERT_TRUE(lib.addConfig(record("Alpha", HostConsole::PS4, key::kF1, key::kA)));
    ASSERT_TRUE(lib.addConfig(record("Beta", HostConsole::PS4, key::kF2, key::k1)));
    ASSERT_TRUE(lib.addConfig(record("Gamma", HostConsole::Switch, key::kF3, key::kF13)));
    // The global keys F10 to F12 lie outside the switch keys F1 to F3, so a conflict with one of
    // them has a single cause.
    lib.block().globalKeyCount = 3;
    lib.block().globalKeys[0] = key::kF10;
    lib.block().globalKeys[1] = key::kF11;
    lib.block().globalKeys[2] = key::kF12;
    ASSERT_TRUE(owner.create(nullptr, "OwnerWnd"));
    // Four buttons cover slots 0 to 3 of the 26 in use; the remaining slots have no button, which
    // refreshKeyButtons has to skip.
    for (int s = 0; s < 4; ++s) {
      buttons[s] = std::make_unique<tk::CButtonUI>();
      buttons[s]->setUserData(kKeyButtonUserData);
      // The starting picture carries a corner setting, so the tests can see that changing the file
      // keeps it.
      buttons[s]->setBkImage("file='keymap_none.png' corner='30,4,4,4'");
      state.slots.registerButton(s, buttons[s].get());
    }
  }

  // Beta was added second, hence index 1. The reference leads into the library, so a test that
  // edits it changes what the conflict checks see.
  model::GameConfig& beta() { return lib.config(1); }

  // The capture dialog answers `code` from the PC's keyboard.
  void answerKey(std::uint8_t code) {
    ui.expectDialog(kKeyMapClassName, [code](tk::WindowImplBase& w) {
      // Takes the same road as a grabbed key: the source in wParam and the code in lParam, read by
      // the dialog's handleMessage. The lambda holds the code by value because it runs later, when
      // the dialog opens.
      tk::postMessage(w.getId(), kCaptureKeyMessage, kCaptureFromKeyboard, code);
    });
  }
  // The next message box: records what it showed and answers `answer`.
  void answerBox(int answer) {
    ui.expectDialog("MessageBoxDlg", [this, answer](tk::WindowImplBase& w) {
      box.title = w.findControl("TitleLabel")->getText();
      box.text = w.findControl("ContentText")->getText();
      // The cast to a reference throws if another kind of window answers to this name, so a wrong
      // dialog cannot pass unnoticed.
      box.style = dynamic_cast<CMessageBoxDlg&>(w).getStyle();
      ++box.count;
      // The value given to close becomes the result of showMessageBox, which store compares with
      // IDNO.
      w.close(answer);
    });
  }

  NoCatalogue catalogue;
  model::MacroLibrary macros;
  // Declared after macros and catalogue because it is built from them; context in turn follows lib
  // and state for the same reason.
  model::ConfigLibrary lib{macros, catalogue};
  KeyMapState state;
  // The null worker means that no adapter poll starts, so answers come just from the messages the
  // tests post.
  KeyBindingContext context{lib, state, nullptr};
  OwnerWnd owner;
  std::unique_ptr<tk::CButtonUI> buttons[4];
  struct {
    std::string title, text;
    // No box has been seen while the style is -1 and the count is 0.
    int style = -1;
    int count = 0;
  } box;
};

// Covers the edges of the table, 100 and -1, and the two different limits of slotOf: the table's
// size and the caller's slot count.
TEST_F(KeyButtons, TheSlotTableAndTheGroup) {
  KeySlotTable table;
  tk::CButtonUI a, b;
  table.registerButton(0, &a);
  table.registerButton(30, &b);
  table.registerButton(100, &b);  // outside: ignored
  table.registerButton(-1, &b);
  EXPECT_EQ(table.button(0), &a);
  EXPECT_EQ(table.button(30), &b);
  EXPECT_EQ(table.button(100), nullptr);
  // Slot 30 is registered but lies past a limit of 26; the next check raises the limit to 31, the
  // smallest that includes it.
  EXPECT_EQ(table.slotOf(&b, 26), -1) << "beyond the slots in use";
  EXPECT_EQ(table.slotOf(&b, 31), 30);
  EXPECT_EQ(table.slotOf(nullptr, 100), -1);
  table.unregister(30);
  EXPECT_EQ(table.button(30), nullptr);
  table.clear();
  EXPECT_EQ(table.button(0), nullptr);

  KeyMapState s;
  EXPECT_EQ(s.group(), 0);
  EXPECT_EQ(s.switchGroup(), 1);
  EXPECT_EQ(s.switchGroup(), 0) << "two switches return to group 0";
  // 3 must give 0, not 1: setGroup accepts 1 alone and does not take the lowest bit.
  s.setGroup(3);
  EXPECT_EQ(s.group(), 0) << "groups 2 and 3 are never shown";
  EXPECT_TRUE(isKeyButton(buttons[0].get()));
  tk::CButtonUI plain;
  EXPECT_FALSE(isKeyButton(&plain));
}

// The last table row shows that name and picture are looked up separately: code 116 has a name,
// "Execute", yet gets the picture for no key.
TEST_F(KeyButtons, ShowingKeysByNameAndKind) {
  struct Case {
    std::uint8_t code;
    const char* text;
    const char* icon;
  } cases[] = {
      {key::kA, "A", "keymap_keyboard.png"},
      {key::kLeftShift, "LeftShift", "keymap_keyboard.png"},
      {key::kMouseMiddle, "Middle", "keymap_mouse.png"},
      {key::kScrollUp, "ScrollUp", "keymap_mouse.png"},
      {key::kJoystick1, "J1", "keymap_joystick.png"},
      {0, "< None >", "keymap_none.png"},
      {116, "Execute", "keymap_none.png"},
  };
  for (const Case& c : cases) {
    // One button serves every row, so each picture replaces the one left by the row before and the
    // corner has to survive the whole run.
    showKeyOnButton(buttons[0].get(), c.code);
    EXPECT_EQ(buttons[0]->getText(), c.text);
    EXPECT_EQ(buttons[0]->getBkImage(), std::string("file='") + c.icon + "' corner='30,4,4,4'") << c.text;
  }
  // The tool tip keeps what the button is for and ends with the key's whole
  // name; no key, no name.
  buttons[0]->setToolTip("Cross button");
  showKeyOnButton(buttons[0].get(), key::kScrollDown);
  EXPECT_EQ(buttons[0]->getToolTip(), "Cross button\nKey: ScrollDown");
  // The second key must replace the first key's line, not follow it.
  showKeyOnButton(buttons[0].get(), key::kA);
  EXPECT_EQ(buttons[0]->getToolTip(), "Cross button\nKey: A");
  showKeyOnButton(buttons[0].get(), 0);
  EXPECT_EQ(buttons[0]->getToolTip(), "Cross button");
  tk::CButtonUI bare;
  showKeyOnButton(&bare, key::kA);
  EXPECT_EQ(bare.getToolTip(), "Key: A");
  EXPECT_EQ(bare.getBkImage(), "file='keymap_keyboard.png' corner='30,4,4,4'") << "a button without a picture";
  // A picture given as a bare file name stays a bare file name, with no corner added.
  bare.setBkImage("keymap_none.png");
  showKeyOnButton(&bare, key::kMouseLeft);
  EXPECT_EQ(bare.getBkImage(), "keymap_mouse.png");
  showKeyOnButton(nullptr, key::kA);  // nothing happens

  model::GameConfig& rec = beta();
  // Group 1 is otherwise all 0, so the refresh should show "Right" on button 2 and "< None >" on
  // button 0.
  rec.keyMap[1][2] = key::kMouseRight;
  // Slot 3 still has a registered button, so its marker text proves that the record's count ends
  // the refresh.
  rec.buttonCount = 3;  // slot 3 is not in use
  buttons[3]->setText("untouched");
  refreshKeyButtons(state.slots, rec, 1);
  EXPECT_EQ(buttons[0]->getText(), "< None >");
  EXPECT_EQ(buttons[2]->getText(), "Right");
  EXPECT_EQ(buttons[3]->getText(), "untouched");
  refreshKeyButtons(state.slots, rec, 0);
  EXPECT_EQ(buttons[0]->getText(), "1");
  // Button 0 still shows "1" from group 0, so any redraw from a wrong group would be visible.
  refreshKeyButtons(state.slots, rec, 4);  // no such group: nothing
  EXPECT_EQ(buttons[0]->getText(), "1");
}

// Slot 1's own key is also a key of the record, so the equality test has to come before the
// occupation check or the user would be asked about it.
TEST_F(KeyButtons, CapturingTheKeyASlotHoldsAsksNothing) {
  const model::GameConfig before = beta();
  answerKey(beta().keyMap[0][1]);
  EXPECT_EQ(captureSlotKey(owner, buttons[1].get(), beta(), context), KeyBindResult::Unchanged);
  EXPECT_EQ(box.count, 0);
  // Comparing the whole record also catches a write to a wrong slot or group.
  EXPECT_EQ(std::memcmp(&before, &beta(), sizeof before), 0);
}

TEST_F(KeyButtons, AFreeKeyIsStoredInTheCurrentGroupOnly) {
  // Z is not in Beta's run from k1, nor is it a global key or a switch key.
  answerKey(key::kZ);
  EXPECT_EQ(captureSlotKey(owner, buttons[2].get(), beta(), context), KeyBindResult::Stored);
  EXPECT_EQ(box.count, 0);
  EXPECT_EQ(beta().keyMap[0][2], key::kZ);
  EXPECT_EQ(buttons[2]->getText(), "Z");

  // The same button now edits group 1. The Z stored in group 0 must stay, which shows that the
  // group is read from the shared state on each capture.
  state.switchGroup();
  answerKey(key::kMouseMiddle);
  EXPECT_EQ(captureSlotKey(owner, buttons[2].get(), beta(), context), KeyBindResult::Stored);
  EXPECT_EQ(beta().keyMap[1][2], key::kMouseMiddle);
  EXPECT_EQ(beta().keyMap[0][2], key::kZ);
  EXPECT_EQ(buttons[2]->getBkImage(), "file='keymap_mouse.png' corner='30,4,4,4'");
}

TEST_F(KeyButtons, AnOccupiedKeyAsksAndNoKeepsTheOldKey) {
  struct Case {
    const char* what;
    std::uint8_t code;
  } cases[] = {
      {"a global key", key::kF11},
      {"the switch key of another configuration of the console", key::kF1},
      {"a key of the configuration's own other slot", key::k5},
      {"the configuration's stick key", key::kLeftAlt},
  };
  // Set before the loop so that the last case has a stick key to collide with.
  beta().leftStickKey = key::kLeftAlt;
  for (const Case& c : cases) {
    // Cleared for each case, so a count of 1 means one question for this key and not a total.
    box = {};
    const std::uint8_t old = beta().keyMap[0][0];
    // A marker that showKeyOnButton would overwrite; finding it afterwards shows that No skips the
    // redraw as well as the write.
    buttons[0]->setText("old");
    answerKey(c.code);
    answerBox(tk::IDNO);
    EXPECT_EQ(captureSlotKey(owner, buttons[0].get(), beta(), context), KeyBindResult::Kept) << c.what;
    EXPECT_EQ(box.count, 1) << c.what;
    EXPECT_EQ(box.title, "Warning");
    EXPECT_EQ(box.text, "This key has been occupied!\r\nAre you sure?");
    EXPECT_EQ(box.style, MB_YESNO);
    EXPECT_EQ(beta().keyMap[0][0], old) << c.what;
    EXPECT_EQ(buttons[0]->getText(), "old") << c.what;
  }
  // Keys of another console and of other configurations' key maps are free.
  answerKey(key::kF13);
  // F13 belongs to Gamma on the other console, and A below to Alpha's key map on the same one.
  EXPECT_EQ(captureSlotKey(owner, buttons[0].get(), beta(), context), KeyBindResult::Stored);
  answerKey(key::kA);
  EXPECT_EQ(captureSlotKey(owner, buttons[0].get(), beta(), context), KeyBindResult::Stored);
  // Still the 1 of the last loop case, so neither of the two free keys raised a question.
  EXPECT_EQ(box.count, 1);
  // Yes stores the occupied key.
  answerKey(key::kF1);
  answerBox(tk::IDYES);
  EXPECT_EQ(captureSlotKey(owner, buttons[0].get(), beta(), context), KeyBindResult::Stored);
  EXPECT_EQ(beta().keyMap[0][0], key::kF1);
  EXPECT_EQ(buttons[0]->getText(), "F1");
}

TEST_F(KeyButtons, NothingChangesWithoutACodeOrASlot) {
  const model::GameConfig before = beta();
  ui.expectDialog(kKeyMapClassName, [](tk::WindowImplBase& w) {
    // The adapter's error ends the dialog with a result other than kKeyMapCaptured, which
    // runCapture turns into an empty optional.
    tk::postMessage(w.getId(), device::code(device::UsbResult::UsbError), 0, 0);
  });
  EXPECT_EQ(captureSlotKey(owner, buttons[0].get(), beta(), context), KeyBindResult::NoCode);
  // Never registered, so the lookup fails before any dialog; no answer is queued for it.
  tk::CButtonUI stranger;
  EXPECT_EQ(captureSlotKey(owner, &stranger, beta(), context), KeyBindResult::NotShown) << "no dialog runs";
  // With two slots in use, button 3 is still in the table but no longer shows a slot of this
  // record.
  beta().buttonCount = 2;
  EXPECT_EQ(captureSlotKey(owner, buttons[3].get(), beta(), context), KeyBindResult::NotShown);
  EXPECT_FALSE(clearSlotKey(buttons[3].get(), beta(), state));
  // Put back so that the comparison below can differ through key bytes alone.
  beta().buttonCount = before.buttonCount;
  EXPECT_EQ(std::memcmp(&before, &beta(), sizeof before), 0);
}

TEST_F(KeyButtons, ARightClickClearsOnlyTheCurrentGroupsSlot) {
  // Slot 1 now holds Q in group 1 and k2 in group 0, so clearing the wrong group would show.
  beta().keyMap[1][1] = key::kQ;
  state.setGroup(1);
  EXPECT_TRUE(clearSlotKey(buttons[1].get(), beta(), state));
  EXPECT_EQ(beta().keyMap[1][1], 0);
  EXPECT_EQ(beta().keyMap[0][1], key::k2);
  EXPECT_EQ(buttons[1]->getText(), "< None >");
  EXPECT_EQ(buttons[1]->getBkImage(), "file='keymap_none.png' corner='30,4,4,4'");
  tk::CButtonUI stranger;
  EXPECT_FALSE(clearSlotKey(&stranger, beta(), state));
  EXPECT_EQ(box.count, 0);
}

// The switch key has a wider check than a slot key: a key in Alpha's key map is free for Beta's
// slots but occupied for Beta's switch key.
TEST_F(KeyButtons, TheSwitchKeyIsCheckedAgainstTheWholeConsole) {
  tk::CButtonUI hot;
  // F2 is Beta's own switch key, so it counts as unchanged and not as occupied.
  answerKey(key::kF2);
  EXPECT_EQ(captureSwitchKey(owner, &hot, beta(), context), KeyBindResult::Unchanged);
  // A key of Alpha's key map is occupied for Beta's switch key.
  answerKey(key::kC);
  answerBox(tk::IDNO);
  EXPECT_EQ(captureSwitchKey(owner, &hot, beta(), context), KeyBindResult::Kept);
  EXPECT_EQ(beta().switchKey, key::kF2);
  // Gamma's keys (another console) are free.
  answerKey(key::kF13 + 1);
  // F14 is in slot 1 of Gamma, whose console differs from Beta's.
  EXPECT_EQ(captureSwitchKey(owner, &hot, beta(), context), KeyBindResult::Stored);
  EXPECT_EQ(beta().switchKey, key::kF13 + 1);
  EXPECT_EQ(hot.getText(), "F14");
  // The question about C is the single one; F2 and F14 raised none.
  EXPECT_EQ(box.count, 1);
  clearKeyField(&hot, beta().switchKey);
  EXPECT_EQ(beta().switchKey, 0);
  EXPECT_EQ(hot.getText(), "< None >");
}

TEST_F(KeyButtons, AKeyFieldIsCheckedAgainstItsConfiguration) {
  tk::CButtonUI field;
  // The field and the record passed below are both in this copy, so the check uses the copy's keys
  // and the library's record stays as it was.
  model::GameConfig copy = beta();  // a settings dialog's own copy
  copy.touchPadKey = key::kT;
  answerKey(key::kT);
  EXPECT_EQ(captureKeyInto(owner, &field, copy.touchPadKey, copy, context), KeyBindResult::Unchanged);
  // One of the copy's slot keys: asks.
  answerKey(key::k3);
  answerBox(tk::IDNO);
  EXPECT_EQ(captureKeyInto(owner, &field, copy.touchPadKey, copy, context), KeyBindResult::Kept);
  EXPECT_EQ(copy.touchPadKey, key::kT);
  // A macro's hot key of the configuration: asks; Yes stores.
  model::MacroRecord m{};
  // Console and owner name are those of Beta, which the copy shares, so the macro's hot key counts
  // among the copy's keys.
  m.macroConsole = static_cast<std::uint8_t>(HostConsole::PS4);
  m.setOwnerNameText("Beta");
  m.setMacroNameText("Reload");
  m.macroHotKey = key::kR;
  ASSERT_TRUE(macros.addMacro(m));
  answerKey(key::kR);
  answerBox(tk::IDYES);
  EXPECT_EQ(captureKeyInto(owner, &field, copy.touchPadKey, copy, context), KeyBindResult::Stored);
  EXPECT_EQ(copy.touchPadKey, key::kR);
  EXPECT_EQ(field.getText(), "R");
  // Another configuration's key map does not count.
  answerKey(key::kA);
  EXPECT_EQ(captureKeyInto(owner, &field, copy.touchPadKey, copy, context), KeyBindResult::Stored);
  // One question for the slot key 3 and one for the macro's R; T and A raised none.
  EXPECT_EQ(box.count, 2);
  EXPECT_EQ(beta().touchPadKey, 0) << "the library's record is the caller's to write back";
}

}  // namespace
}  // namespace korvex::ui
