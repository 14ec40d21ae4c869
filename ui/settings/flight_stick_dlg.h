#pragma once
// CFlightsticksetting: the "Flight Stick Settings" dialog of the
// configuration editor. Each of the flight stick's four axes (roll, pitch,
// yaw, throttle) drives one stick axis of the console's controller, a pair
// of controller buttons, or nothing: a 4-bit target each in flightAxisMap.
// A button pair is kept in the key map: mapping group 1 holds the marker
// code of a direction (241 roll left ... 248 throttle down) at the slot of
// the button that direction drives.
//
// While the dialog is open the markers live only in the direction lists:
// opening takes them out of the copy and remembers, per direction, the
// button it named; Ok writes the selected buttons' markers back, in marker
// order, the later winning a shared slot. Choosing "Button  " for an axis
// shows its two direction lists on the buttons remembered at opening.

#include <array>
#include <cstdint>

#include "ui/settings/settings_dialog.h"

namespace tk {
class CComboUI;
class CControlUI;
}  // namespace tk

namespace korvex::ui {

inline constexpr char kFlightStickClassName[] = "Flightsticksetting";
inline constexpr char kFlightStickLayout[] = "flight_stick_setting_dlg.xml";
// The window name the editor gives it.
inline constexpr char kFlightStickWindowName[] = "Flightsticksetting";

// Axis targets, the item indexes of the type lists.
namespace flight_target {
inline constexpr int kLeftStickX = 0;
inline constexpr int kLeftStickY = 1;
inline constexpr int kRightStickX = 2;
inline constexpr int kRightStickY = 3;
inline constexpr int kButtons = 4;
inline constexpr int kNone = 5;
}  // namespace flight_target

// The key-map group that holds the direction markers.
inline constexpr int kFlightMarkerGroup = 1;
inline constexpr int kFlightAxes = 4;
inline constexpr int kFlightDirections = 8;

class CFlightsticksetting : public RecordSettingsDlg {
 public:
  explicit CFlightsticksetting(model::GameConfig& record) : RecordSettingsDlg(record) {}

  std::string getWindowClassName() const override { return kFlightStickClassName; }
  std::string getSkinFile() const override { return kFlightStickLayout; }
  void initWindow() override;
  void notify(tk::TNotifyUI& msg) override;

  // The list item remembered at opening for direction d (0 roll left ...
  // 7 throttle down); 0 when no marker named a button.
  int rememberedItem(int direction) const { return remembered_[direction]; }

 private:
  struct Axis {
    tk::CComboUI* type = nullptr;
    tk::CControlUI* buttons = nullptr;              // the layout of the two direction lists
    std::array<tk::CComboUI*, 2> directions{};      // left/up, right/down
  };

  // Axis a's target in the copy (bits 4a..4a+3 of flightAxisMap).
  int target(int axis) const;
  void setTarget(int axis, int value);
  // Shows the axis's direction lists on the remembered items, or hides them.
  void showButtons(int axis, bool show);
  void onTypeSelected(int axis);
  void onOk();

  std::array<Axis, kFlightAxes> axes_{};
  std::array<int, kFlightDirections> remembered_{};
};

// Runs the dialog on `record` owned by `owner`; the editor refreshes its
// key buttons when the result is 1.
int runFlightStickSettings(tk::WindowImplBase& owner, model::GameConfig& record);

}  // namespace korvex::ui
