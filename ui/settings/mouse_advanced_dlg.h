#pragma once
// MouseAdvancedDlg: the "Advanced Mouse Settings" dialog of the
// configuration editor. On a private copy of the record: the Y/X ratios and
// minimum speeds of hip fire and aiming, the aim-down-sight delay, the left
// stick's X axis on the mouse, and the turning assistant (hold or toggle,
// and its key). Ok writes the copy back; "closebtn" closes with 2 and
// Escape with 1, both writing nothing.
//
// The number edits refuse digits that leave their limits (ratios 1..500,
// speeds 0..500, delay 0..6000). Leaving an empty edit puts the stored value
// back; leaving a ratio outside 10..500 warns "YX Ratio should be 10~500."
// and puts the stored ratio back.

#include <array>
#include <cstdint>

#include "ui/keys/key_buttons.h"
#include "ui/settings/settings_dialog.h"

namespace tk {
class CButtonUI;
class CComboUI;
class CEditUI;
class COptionUI;
}  // namespace tk

namespace korvex::ui {

inline constexpr char kMouseAdvancedClassName[] = "MouseAdvancedDlg";
inline constexpr char kMouseAdvancedLayout[] = "mouse_advanced_dlg.xml";
// The window name the editor gives it.
inline constexpr char kMouseAdvancedWindowName[] = "MouseAdvancedDlg";
inline constexpr char kMsgYxRatioRange[] = "YX Ratio should be 10~500.";
inline constexpr int kMinYxRatio = 10;
inline constexpr int kMaxYxRatio = 500;

class MouseAdvancedDlg : public RecordSettingsDlg {
 public:
  MouseAdvancedDlg(model::GameConfig& record, const KeyBindingContext& keys)
      : RecordSettingsDlg(record), keys_(keys) {}

  std::string getWindowClassName() const override { return kMouseAdvancedClassName; }
  std::string getSkinFile() const override { return kMouseAdvancedLayout; }
  void initWindow() override;
  void notify(tk::TNotifyUI& msg) override;

 private:
  // The five number edits, in the order of kEdits (mouse_advanced_dlg.cpp).
  enum EditIndex { kHipRatio, kHipMinSpeed, kAdsRatio, kAdsMinSpeed, kAdsDelay, kEditCount };

  model::LeU16& field(int edit);
  void restore(int edit);
  void onLeave(int edit);
  void onOk();

  KeyBindingContext keys_;
  std::array<tk::CEditUI*, kEditCount> edits_{};
  tk::COptionUI* mouseToStick_ = nullptr;
  tk::CComboUI* turnAssist_ = nullptr;
  tk::CButtonUI* turnAssistKey_ = nullptr;
};

// Runs the dialog on `record` owned by `owner`; the editor ignores the result.
int runMouseAdvanced(tk::WindowImplBase& owner, model::GameConfig& record, const KeyBindingContext& keys);

}  // namespace korvex::ui
