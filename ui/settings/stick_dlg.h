#pragma once
// LeftStickDlg, RightStickDlg and TouchPadDlg: three small dialogs of the
// configuration editor, on a private copy of the record.
// - "Left Stick Settings" / "Right Stick Settings": the keys that push the
//   stick up, down, left and right and press it (L3 / R3), the stick
//   strength in percent, and the stick hot key.
// - "Touchpad Settings": the key of the touch pad button, and the touch pad
//   simulation key with whether it holds or toggles.
//
// The direction and press buttons are key-map buttons: they show slots of
// the current mapping group and join the shared slot table while the dialog
// exists (the entries they displace come back when it goes), so a click
// binds the slot through captureSlotKey on the copy and a right click
// clears it. Slots at or past the record's buttonCount can be neither bound
// nor cleared. The touch-pad dialog clears nothing on a right click.
//
// Ok writes the copy back and answers 1; "closebtn" answers 2 and Escape 1,
// both writing nothing.

#include <array>
#include <cstdint>

#include "ui/keys/key_buttons.h"
#include "ui/settings/settings_dialog.h"

namespace tk {
class CButtonUI;
class CComboUI;
class CEditUI;
}  // namespace tk

namespace korvex::ui {

// What tells the three dialogs apart.
struct StickDlgKind {
  struct SlotButton {
    const char* name;
    int slot;
  };
  const char* className;
  const char* layout;
  const char* windowName;  // the name the editor gives the window
  std::array<SlotButton, 5> slotButtons;
  int slotButtonCount;
  const char* hotKeyButton;
  std::uint8_t model::GameConfig::*hotKey;
  std::uint8_t model::GameConfig::*strength;  // null: no strength edit
  model::ConfigField strengthField;           // its bounds
  bool touchPad;                              // the hold/toggle list; no right-click clearing
};

extern const StickDlgKind kLeftStickKind;
extern const StickDlgKind kRightStickKind;
extern const StickDlgKind kTouchPadKind;

class StickSettingsDlg : public RecordSettingsDlg {
 public:
  StickSettingsDlg(const StickDlgKind& kind, model::GameConfig& record, const KeyBindingContext& keys)
      : RecordSettingsDlg(record), kind_(kind), keys_(keys) {}
  // Takes the dialog's buttons out of the slot table again.
  ~StickSettingsDlg() override;

  std::string getWindowClassName() const override { return kind_.className; }
  std::string getSkinFile() const override { return kind_.layout; }
  void initWindow() override;
  void notify(tk::TNotifyUI& msg) override;

 private:
  void onOk();

  const StickDlgKind& kind_;
  KeyBindingContext keys_;
  std::array<tk::CButtonUI*, 5> slotButtons_{};
  // The slot table's entries before the dialog registered its buttons.
  std::array<tk::CButtonUI*, 5> displaced_{};
  bool registered_ = false;
  tk::CButtonUI* hotKey_ = nullptr;
  tk::CEditUI* strength_ = nullptr;
  tk::CComboUI* touchPadBehavior_ = nullptr;
};

class LeftStickDlg : public StickSettingsDlg {
 public:
  LeftStickDlg(model::GameConfig& record, const KeyBindingContext& keys)
      : StickSettingsDlg(kLeftStickKind, record, keys) {}
};

class RightStickDlg : public StickSettingsDlg {
 public:
  RightStickDlg(model::GameConfig& record, const KeyBindingContext& keys)
      : StickSettingsDlg(kRightStickKind, record, keys) {}
};

class TouchPadDlg : public StickSettingsDlg {
 public:
  TouchPadDlg(model::GameConfig& record, const KeyBindingContext& keys)
      : StickSettingsDlg(kTouchPadKind, record, keys) {}
};

// Run the dialogs on `record` owned by `owner`; the editor ignores the results.
int runLeftStickSettings(tk::WindowImplBase& owner, model::GameConfig& record, const KeyBindingContext& keys);
int runRightStickSettings(tk::WindowImplBase& owner, model::GameConfig& record, const KeyBindingContext& keys);
int runTouchPadSettings(tk::WindowImplBase& owner, model::GameConfig& record, const KeyBindingContext& keys);

}  // namespace korvex::ui
