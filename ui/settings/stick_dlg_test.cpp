// The stick and touch-pad dialogs offscreen: their key-map buttons in the
// shared slot table, binding and clearing slots of the current group,
// the strength edit, the hot keys, the touch pad list, and the ways of
// closing.
#include "ui/settings/stick_dlg.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "model/key_codes.h"
#include "toolkit/controls.h"
#include "toolkit/edit.h"
#include "toolkit/list.h"
#include "ui/common/message_box.h"
#include "ui/settings/settings_test_support.h"

namespace korvex::ui {
namespace {

using namespace korvex::ui::testing;
using model::HostConsole;
namespace key = model::key;

// Adds a fully mapped record and a helper that opens a dialog on it. Tests queue the answer to a
// capture or a message box before the click that opens it, since TearDown fails on dialogs nobody
// expected and on answers left over.
class StickDialogs : public SettingsUi {
 protected:
  // Group 0 of slot s holds A + s, group 1 holds 1 + s (then letters again).
  model::GameConfig record() {
    model::GameConfig c = blankRecord();
    for (int s = 0; s < 26; ++s) {
      c.keyMap[0][s] = static_cast<std::uint8_t>(key::kA + s);
      c.keyMap[1][s] = static_cast<std::uint8_t>(s < 10 ? key::k1 + s : key::kA + s - 10);
    }
    c.leftStickStrength = 80;
    c.rightStickStrength = 60;
    c.leftStickKey = key::kLeftShift;
    c.rightStickKey = key::kRightShift;
    c.touchPadKey = key::kMouseMiddle;
    // A bit other than the toggle is set, to show that storing the toggle leaves it alone.
    c.stickBits = 0x01;
    return c;
  }
  template <class Dlg, class Act>
  int open(model::GameConfig& rec, Act act) {
    // The dialog dies before open returns, so callers look at the record and the slot table after
    // its destructor has run.
    Dlg dlg(rec, keys);
    return run(dlg, act);
  }
};

TEST_F(StickDialogs, KeyButtonsShowTheCurrentGroupAndHoldTheirSlotsWhileOpen) {
  struct Case {
    const char* what;
    std::uint8_t group;
    const char* l3;
    const char* up;
  };
  for (const Case& c : {Case{"group 0", 0, "C", "S"}, Case{"group 1", 1, "3", "I"}}) {
    SCOPED_TRACE(c.what);
    keyState.setGroup(c.group);
    // The editor's own buttons at two of the slots the dialog takes.
    tk::CButtonUI editorL3, editorUp;
    // Two of the dialog's five slots are occupied and the other three empty, so both kinds of
    // displaced entry are covered.
    keyState.slots.registerButton(2, &editorL3);
    keyState.slots.registerButton(18, &editorUp);
    model::GameConfig rec = record();
    {
      LeftStickDlg dlg(rec, keys);
      run(dlg, [&](tk::WindowImplBase& w) {
        EXPECT_EQ(controlText(w, "TitleLabel"), "Left Stick Settings");
        EXPECT_EQ(controlText(w, "btnPlayKey_L3"), c.l3);
        EXPECT_EQ(controlText(w, "btnPlayKey_LeftStickUp"), c.up);
        EXPECT_EQ(faceOf(w.findControl("btnPlayKey_LeftStickUp")), "keymap_keyboard.png");
        EXPECT_EQ(controlText(w, "editStickStrength"), "80");
        EXPECT_EQ(controlText(w, "btnStickHotKey"), "LeftShift");
        EXPECT_EQ(keyState.slots.button(2), w.findControl("btnPlayKey_L3"));
        EXPECT_EQ(keyState.slots.button(21), w.findControl("btnPlayKey_LeftStickRight"));
        if (c.group == 0) {
          std::filesystem::create_directories(KORVEX_UI_SETTINGS_RENDER_DIR);
          EXPECT_TRUE(ui.renderToPng(w, KORVEX_UI_SETTINGS_RENDER_DIR "/left_stick.png"));
        }
        // The close is asked for before run calls showModal, which then returns the result given
        // here.
        w.close(tk::IDOK);
      });
    }
    // The dialog's destructor has run by here: slots 2 and 18 hold the editor's buttons again,
    // while 19 and 21 go back to null.
    EXPECT_EQ(keyState.slots.button(2), &editorL3) << "the editor's button comes back";
    EXPECT_EQ(keyState.slots.button(18), &editorUp);
    EXPECT_EQ(keyState.slots.button(19), nullptr);
    EXPECT_EQ(keyState.slots.button(21), nullptr);
    // The table still points at this round's local buttons, which die at the closing brace.
    keyState.slots.clear();
  }
  keyState.setGroup(0);
}

TEST_F(StickDialogs, EachDialogHasItsClassWindowNameAndSlots) {
  struct Case {
    const char* className;
    const char* windowName;
    const char* button;
    int slot;
    int (*runIt)(tk::WindowImplBase&, model::GameConfig&, const KeyBindingContext&);
  };
  OwnerWnd owner;
  ASSERT_TRUE(owner.create(nullptr, "OwnerWnd"));
  for (const Case& c : {Case{"LeftStickDlg", "LeftStickDlg", "btnPlayKey_LeftStickLeft", 20, &runLeftStickSettings},
                        Case{"RightStickDlg", "RightStickDlg", "btnPlayKey_R3", 5, &runRightStickSettings},
                        Case{"RightStickDlg", "RightStickDlg", "btnPlayKey_RightStickDown", 23, &runRightStickSettings},
                        Case{"TouchPad_Dlg", "TouchPadDlg", "btnPlayKey_Touch", 13, &runTouchPadSettings}}) {
    SCOPED_TRACE(c.button);
    model::GameConfig rec = record();
    std::string name;
    // Here the dialog is built inside runIt, so the checks run from a handler found by class name.
    // The window name is copied out because the window is gone when runIt returns; for the touch
    // pad the two names differ by an underscore.
    ui.expectDialog(c.className, [&](tk::WindowImplBase& w) {
      name = w.getName();
      EXPECT_EQ(keyState.slots.button(c.slot), w.findControl(c.button));
      // F9 is in no slot of record(), so binding it raises no question about a key in use.
      answerKey(key::kF9);
      ui.click(w, c.button);
      ui.click(w, "btnOk");
    });
    EXPECT_EQ(c.runIt(owner, rec, keys), tk::IDOK);
    EXPECT_EQ(name, c.windowName);
    EXPECT_EQ(rec.keyMap[0][c.slot], key::kF9);
    EXPECT_EQ(keyState.slots.button(c.slot), nullptr);
  }
}

TEST_F(StickDialogs, ASlotKeyUsedElsewhereInTheRecordAsksFirst) {
  // No keeps S in slot 18; Yes binds B there although slot 1 already held it.
  for (int answer : {tk::IDNO, tk::IDYES}) {
    SCOPED_TRACE(answer);
    model::GameConfig rec = record();
    open<LeftStickDlg>(rec, [&](tk::WindowImplBase& w) {
      BoxSeen box;
      answerKey(key::kB);  // slot 1 (L2) holds B
      answerBox(ui, box, answer);
      ui.click(w, "btnPlayKey_LeftStickUp");
      EXPECT_EQ(box.title, "Warning");
      EXPECT_EQ(box.text, "This key has been occupied!\r\nAre you sure?");
      EXPECT_EQ(controlText(w, "btnPlayKey_LeftStickUp"), answer == tk::IDYES ? "B" : "S");
      ui.click(w, "btnOk");
    });
    EXPECT_EQ(rec.keyMap[0][18], answer == tk::IDYES ? key::kB : key::kS);
  }
}

// Slot 2 is cleared in group 1 and keeps C in group 0. The hot key has a single field in the
// record, shared by both groups.
TEST_F(StickDialogs, ARightClickClearsTheSlotOfTheCurrentGroupOnly) {
  keyState.setGroup(1);
  model::GameConfig rec = record();
  open<LeftStickDlg>(rec, [&](tk::WindowImplBase& w) {
    ui.rightClick(w, "btnPlayKey_L3");
    EXPECT_EQ(controlText(w, "btnPlayKey_L3"), "< None >");
    EXPECT_EQ(faceOf(w.findControl("btnPlayKey_L3")), "keymap_none.png");
    ui.rightClick(w, "btnStickHotKey");
    EXPECT_EQ(controlText(w, "btnStickHotKey"), "< None >");
    ui.click(w, "btnOk");
  });
  keyState.setGroup(0);
  EXPECT_EQ(rec.keyMap[1][2], 0);
  EXPECT_EQ(rec.keyMap[0][2], key::kC);
  EXPECT_EQ(rec.leftStickKey, 0);
}

TEST_F(StickDialogs, SlotsBeyondTheButtonCountCanBeNeitherBoundNorCleared) {
  model::GameConfig rec = record();
  rec.buttonCount = 20;  // slots 20 and 21 (left, right) are not in use
  const model::GameConfig before = rec;
  open<LeftStickDlg>(rec, [&](tk::WindowImplBase& w) {
    ui.click(w, "btnPlayKey_LeftStickLeft");  // no capture dialog opens
    ui.rightClick(w, "btnPlayKey_LeftStickRight");
    EXPECT_EQ(controlText(w, "btnPlayKey_LeftStickRight"), "V");
    ui.click(w, "btnOk");
  });
  // Ok wrote the copy back, so equal bytes mean that neither click changed it; a capture dialog
  // would also have failed the test in TearDown.
  EXPECT_EQ(firstDifference(rec, before), -1);
}

// Typing 150 leaves 15, as the last digit would pass 100 and is refused. With 0 or nothing typed,
// the stored 60 comes back when the edit is left.
TEST_F(StickDialogs, TheStrengthEditRefusesWhatExceedsAHundredAndComesBackWhenEmpty) {
  struct Case {
    const char* typed;
    const char* after;
    std::uint8_t stored;
  };
  for (const Case& c : {Case{"150", "15", 15}, Case{"100", "100", 100}, Case{"0", "60", 60}, Case{"", "60", 60},
                        Case{"7", "7", 7}}) {
    SCOPED_TRACE(c.typed);
    model::GameConfig rec = record();
    open<RightStickDlg>(rec, [&](tk::WindowImplBase& w) {
      EXPECT_EQ(controlText(w, "editStickStrength"), "60");
      // Empties the edit first, so that the typed digits alone make up the text.
      w.findControl<tk::CEditUI>("editStickStrength")->setText("");
      ui.type(w, "editStickStrength", c.typed);
      ui.leave(w, "editStickStrength");
      EXPECT_EQ(controlText(w, "editStickStrength"), c.after);
      ui.click(w, "btnOk");
    });
    EXPECT_EQ(rec.rightStickStrength, c.stored);
    EXPECT_EQ(rec.leftStickStrength, 80);
  }
}

// Deleting the "1" of "100" leaves "00", which no typed key could give:
// neither leaving the edit nor Ok hands the record a strength of 0.
TEST_F(StickDialogs, AStrengthCutToZeroNeverReachesTheRecord) {
  // The first round checks the restore on leaving the edit; the second goes straight to Ok, which
  // has to refuse 00 by itself.
  for (bool leaveFirst : {true, false}) {
    SCOPED_TRACE(leaveFirst);
    model::GameConfig rec = record();
    open<RightStickDlg>(rec, [&](tk::WindowImplBase& w) {
      w.findControl<tk::CEditUI>("editStickStrength")->setText("00");
      if (leaveFirst) {
        ui.leave(w, "editStickStrength");
        EXPECT_EQ(controlText(w, "editStickStrength"), "60");
      }
      ui.click(w, "btnOk");
    });
    EXPECT_EQ(rec.rightStickStrength, 60);
  }
}

// The left and right dialogs name their hot key button alike; the field behind it comes from the
// dialog's kind, so LeftShift must survive in leftStickKey.
TEST_F(StickDialogs, TheHotKeyIsBoundIntoItsOwnField) {
  model::GameConfig rec = record();
  open<RightStickDlg>(rec, [&](tk::WindowImplBase& w) {
    answerKey(key::kScrollUp);
    ui.click(w, "btnStickHotKey");
    EXPECT_EQ(controlText(w, "btnStickHotKey"), "ScrollUp");
    EXPECT_EQ(controlText(w, "TitleLabel"), "Right Stick Settings");
    std::filesystem::create_directories(KORVEX_UI_SETTINGS_RENDER_DIR);
    EXPECT_TRUE(ui.renderToPng(w, KORVEX_UI_SETTINGS_RENDER_DIR "/right_stick.png"));
    ui.click(w, "btnOk");
  });
  EXPECT_EQ(rec.rightStickKey, key::kScrollUp);
  EXPECT_EQ(rec.leftStickKey, key::kLeftShift);
}

TEST_F(StickDialogs, TheTouchPadDialogIgnoresRightClicksAndStoresItsToggle) {
  model::GameConfig rec = record();
  // The expected record is built by hand, so the byte comparison also catches a change to any
  // other field.
  model::GameConfig expected = rec;
  expected.setTouchPadToggle(true);
  expected.touchPadKey = key::kCapsLock;
  open<TouchPadDlg>(rec, [&](tk::WindowImplBase& w) {
    EXPECT_EQ(controlText(w, "TitleLabel"), "Touchpad Settings");
    EXPECT_EQ(controlText(w, "btnPlayKey_Touch"), "N");
    EXPECT_EQ(controlText(w, "comboTouchPadLoadBehavior"), " Hold");
    EXPECT_EQ(controlText(w, "btnTouchPadLoadKey"), "Middle");
    ui.rightClick(w, "btnPlayKey_Touch");
    ui.rightClick(w, "btnTouchPadLoadKey");
    EXPECT_EQ(controlText(w, "btnPlayKey_Touch"), "N");
    EXPECT_EQ(controlText(w, "btnTouchPadLoadKey"), "Middle");
    ui.selectItem(w, "comboTouchPadLoadBehavior", 1);
    answerKey(key::kCapsLock);
    ui.click(w, "btnTouchPadLoadKey");
    std::filesystem::create_directories(KORVEX_UI_SETTINGS_RENDER_DIR);
    EXPECT_TRUE(ui.renderToPng(w, KORVEX_UI_SETTINGS_RENDER_DIR "/touch_pad.png"));
    ui.click(w, "btnOk");
  });
  EXPECT_EQ(firstDifference(rec, expected), -1);
  // The toggle is bit 7: 0x01 with 0x80 added gives 0x81.
  EXPECT_EQ(rec.stickBits, 0x81) << "bits 0 to 6 stay";
}

TEST_F(StickDialogs, CloseButtonAnswersTwoEscapeOneAndNeitherWrites) {
  struct Case {
    const char* how;
    int result;
  };
  // Escape gives the same result as Ok, so the result alone does not tell whether the record was
  // written.
  for (const Case& c : {Case{"closebtn", tk::IDCANCEL}, Case{"Escape", tk::IDOK}}) {
    SCOPED_TRACE(c.how);
    model::GameConfig rec = record();
    const model::GameConfig before = rec;
    const int result = open<LeftStickDlg>(rec, [&](tk::WindowImplBase& w) {
      // Binds one slot, clears another, and edits the hot key and the strength, so that a write of
      // any of them would show in the byte comparison.
      answerKey(key::kF10);
      ui.click(w, "btnPlayKey_LeftStickDown");
      ui.rightClick(w, "btnPlayKey_L3");
      answerKey(key::kF11);
      ui.click(w, "btnStickHotKey");
      w.findControl<tk::CEditUI>("editStickStrength")->setText("");
      ui.type(w, "editStickStrength", "9");
      if (std::string(c.how) == "Escape")
        ui.pressKey(w, tk::VK_ESCAPE);
      else
        ui.click(w, c.how);
    });
    EXPECT_EQ(result, c.result);
    EXPECT_EQ(firstDifference(rec, before), -1);
  }
}

}  // namespace
}  // namespace korvex::ui
