/*
 * Drives the two stick dialogs and the touch pad dialog with one class, whose differences sit in
 * three constant tables. initWindow registers the key buttons in the slot table shared with the
 * editor and fills the controls from copy_, a private copy of the record. notify turns clicks into
 * key captures on that copy, and onOk takes in the strength and the hold or toggle choice before
 * writing the copy back. The destructor undoes the registration.
 */
#include "ui/settings/stick_dlg.h"

#include "toolkit/controls.h"
#include "toolkit/edit.h"
#include "toolkit/list.h"

namespace korvex::ui {

using model::GameConfig;

// Each slot number is the second index of keyMap, so the L3 button edits keyMap[group][2]. The
// member pointers are applied to copy_, which lets the same code reach the left or the right
// fields.
const StickDlgKind kLeftStickKind = {
    "LeftStickDlg",
    "left_stick_dlg.xml",
    "LeftStickDlg",
    {{{"btnPlayKey_LeftStickUp", 18},
      {"btnPlayKey_LeftStickDown", 19},
      {"btnPlayKey_LeftStickLeft", 20},
      {"btnPlayKey_LeftStickRight", 21},
      {"btnPlayKey_L3", 2}}},
    5,
    "btnStickHotKey",
    &GameConfig::leftStickKey,
    &GameConfig::leftStickStrength,
    model::ConfigField::LeftStickStrength,
    false,
};

const StickDlgKind kRightStickKind = {
    "RightStickDlg",
    "right_stick_dlg.xml",
    "RightStickDlg",
    {{{"btnPlayKey_RightStickUp", 22},
      {"btnPlayKey_RightStickDown", 23},
      {"btnPlayKey_RightStickLeft", 24},
      {"btnPlayKey_RightStickRight", 25},
      {"btnPlayKey_R3", 5}}},
    5,
    "btnStickHotKey",
    &GameConfig::rightStickKey,
    &GameConfig::rightStickStrength,
    model::ConfigField::RightStickStrength,
    false,
};

// Four of the five array entries stay empty here with slot 0, so loops must stop at
// slotButtonCount; running to the end would displace the entry of slot 0.
const StickDlgKind kTouchPadKind = {
    "TouchPad_Dlg",
    "touch_pad_dlg.xml",
    "TouchPadDlg",
    {{{"btnPlayKey_Touch", 13}}},
    1,
    "btnTouchPadLoadKey",
    &GameConfig::touchPadKey,
    nullptr,
    model::ConfigField::LeftStickStrength,  // unused: no strength edit
    true,
};

// A dialog whose initWindow did not run has taken no table entries and leaves the table alone.
StickSettingsDlg::~StickSettingsDlg() {
  if (!registered_) return;
  for (int i = 0; i < kind_.slotButtonCount; ++i) {
    const int slot = kind_.slotButtons[i].slot;
    // Only an entry that still holds this dialog's button is handed back.
    if (keys_.state.slots.button(slot) == slotButtons_[i]) keys_.state.slots.registerButton(slot, displaced_[i]);
  }
}

void StickSettingsDlg::initWindow() {
  KeySlotTable& table = keys_.state.slots;
  for (int i = 0; i < kind_.slotButtonCount; ++i) {
    const StickDlgKind::SlotButton& b = kind_.slotButtons[i];
    slotButtons_[i] = bindControl<tk::CButtonUI>(b.name);
    // The old entry is read before the new button goes in, or the dialog would hand its own button
    // back on destruction.
    displaced_[i] = table.button(b.slot);
    table.registerButton(b.slot, slotButtons_[i]);
  }
  registered_ = true;
  hotKey_ = bindControl<tk::CButtonUI>(kind_.hotKeyButton);
  if (kind_.strength != nullptr) strength_ = bindControl<tk::CEditUI>("editStickStrength");
  if (kind_.touchPad) touchPadBehavior_ = bindControl<tk::CComboUI>("comboTouchPadLoadBehavior");

  const std::uint8_t group = keys_.state.group();
  for (int i = 0; i < kind_.slotButtonCount; ++i) {
    showKeyOnButton(slotButtons_[i], copy_.keyMap[group][kind_.slotButtons[i].slot]);
  }
  if (strength_ != nullptr) showNumber(strength_, copy_.*kind_.strength);
  if (touchPadBehavior_ != nullptr) selectOrNone(touchPadBehavior_, copy_.touchPadToggle() ? 1 : 0);
  showKeyOnButton(hotKey_, copy_.*kind_.hotKey);
}

void StickSettingsDlg::onOk() {
  if (strength_ != nullptr) {
    // An edit left empty, or cut to 0, keeps the stored strength.
    copy_.*kind_.strength = static_cast<std::uint8_t>(
        editValueWithin(strength_, copy_.*kind_.strength, model::ruleOf(kind_.strengthField)));
  }
  // No selection gives a negative index and keeps the stored choice; index 0 is hold and 1 is
  // toggle.
  if (touchPadBehavior_ != nullptr && touchPadBehavior_->getCurSel() >= 0) {
    copy_.setTouchPadToggle(touchPadBehavior_->getCurSel() == 1);
  }
  writeBack();
  close(tk::IDOK);
}

void StickSettingsDlg::notify(tk::TNotifyUI& msg) {
  if (msg.sender != nullptr) {
    const std::string& name = msg.sender->getName();
    // Leaving the edit puts the stored strength back over an unusable text, such as 60 over an
    // empty edit. onOk checks the text once more and does not rely on this message.
    if (msg.type == "killfocus") {
      if (strength_ != nullptr && msg.sender == strength_) {
        restoreUnlessHeld(strength_, copy_.*kind_.strength, model::ruleOf(kind_.strengthField));
      }
    } else if (msg.type == "click") {
      if (name == "btnOk") {
        onOk();
      } else if (name == "closebtn") {
        close(tk::IDCANCEL);
      } else if (isKeyButton(msg.sender)) {
        captureSlotKey(*this, msg.sender, copy_, keys_);
      } else if (name == kind_.hotKeyButton) {
        captureKeyInto(*this, hotKey_, copy_.*kind_.hotKey, copy_, keys_);
      }
    } else if (msg.type == "rclick" && !kind_.touchPad) {
      // A right click in the touch pad dialog skips this branch and goes straight to the base
      // class.
      if (name == kind_.hotKeyButton) {
        clearKeyField(hotKey_, copy_.*kind_.hotKey);
      } else if (isKeyButton(msg.sender)) {
        clearSlotKey(msg.sender, copy_, keys_.state);
      }
    }
  }
  tk::WindowImplBase::notify(msg);
}

int runLeftStickSettings(tk::WindowImplBase& owner, GameConfig& record, const KeyBindingContext& keys) {
  return runSettingsDialog<LeftStickDlg>(owner, kLeftStickKind.windowName, record, keys);
}

int runRightStickSettings(tk::WindowImplBase& owner, GameConfig& record, const KeyBindingContext& keys) {
  return runSettingsDialog<RightStickDlg>(owner, kRightStickKind.windowName, record, keys);
}

int runTouchPadSettings(tk::WindowImplBase& owner, GameConfig& record, const KeyBindingContext& keys) {
  return runSettingsDialog<TouchPadDlg>(owner, kTouchPadKind.windowName, record, keys);
}

}  // namespace korvex::ui
