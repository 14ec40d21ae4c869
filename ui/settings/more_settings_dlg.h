#pragma once
// CMoreSettingsDlg: the "More Settings" dialog of the configuration editor.
// On a private copy of the record: five on/off options, the aim-down-sight
// button and deadzone shape (shown for the Custom Game only), the load
// behaviour, the USB report rate (shown for DJMax Respect on PS4 only) and
// the key that swaps the sticks. Hidden controls still load and save their
// fields. Ok writes the whole copy back; "closebtn" and Escape close with
// the toolkit's default 1 and write nothing.
//
// A stored value a drop list cannot show (an aim-down-sight button of 255,
// a load behaviour of 3) opens with no item selected and is kept through
// Ok; a report interval other than 1, 2, 4 or 8 opens as "125HZ" and is
// stored as 8.

#include <array>
#include <cstdint>

#include "ui/keys/key_buttons.h"
#include "ui/settings/settings_dialog.h"

namespace tk {
class CButtonUI;
class CComboUI;
class CControlUI;
class COptionUI;
}  // namespace tk

namespace korvex::ui {

inline constexpr char kMoreSettingsClassName[] = "MoreSettingsDlg";
inline constexpr char kMoreSettingsLayout[] = "more_settings_dlg.xml";
// The window name the editor gives it.
inline constexpr char kMoreSettingsWindowName[] = "MoreSettingDlg";
// The catalogue game whose report rate may be chosen (on PS4).
inline constexpr std::uint8_t kDjmaxRespectGameId = 83;
// Report intervals in milliseconds by item of "comboUSBReportRate":
// 125, 250, 500 and 1000 Hz.
inline constexpr std::array<std::uint8_t, 4> kReportIntervals = {8, 4, 2, 1};

class CMoreSettingsDlg : public RecordSettingsDlg {
 public:
  CMoreSettingsDlg(model::GameConfig& record, const KeyBindingContext& keys)
      : RecordSettingsDlg(record), keys_(keys) {}

  std::string getWindowClassName() const override { return kMoreSettingsClassName; }
  std::string getSkinFile() const override { return kMoreSettingsLayout; }
  void initWindow() override;
  void notify(tk::TNotifyUI& msg) override;

 private:
  void onOk();

  KeyBindingContext keys_;
  tk::COptionUI* speedWarning_ = nullptr;
  tk::COptionUI* invertMouse_ = nullptr;
  tk::COptionUI* adsNotification_ = nullptr;
  tk::COptionUI* nToOne_ = nullptr;
  tk::COptionUI* adsToggle_ = nullptr;
  tk::CComboUI* adsKey_ = nullptr;
  tk::CComboUI* deadzoneType_ = nullptr;
  tk::CComboUI* loadBehavior_ = nullptr;
  tk::CComboUI* reportRate_ = nullptr;
  tk::CControlUI* customGame_ = nullptr;
  tk::CControlUI* reportRateRow_ = nullptr;
  tk::CButtonUI* stickSwap_ = nullptr;
};

// Runs the dialog on `record` owned by `owner`; the editor ignores the result.
int runMoreSettings(tk::WindowImplBase& owner, model::GameConfig& record, const KeyBindingContext& keys);

}  // namespace korvex::ui
