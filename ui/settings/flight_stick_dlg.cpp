/*
 * Sends each flight-stick axis to a target and, where that target is buttons, each of its two
 * directions to a console button. Opening strips the direction markers from one key-map group of
 * copy_ and turns them into list selections; confirming turns the selections back into markers. A
 * new axis target goes into copy_ as soon as it is picked, while markers return only in onOk,
 * which has to place them before writeBack.
 */
#include "ui/settings/flight_stick_dlg.h"

#include "model/console_buttons.h"
#include "model/key_codes.h"
#include "toolkit/list.h"

namespace korvex::ui {

namespace {

// The axes in the order of their bits in flightAxisMap, with their lists.
struct AxisNames {
  const char* type;
  const char* layout;
  const char* directions[2];
};
constexpr std::array<AxisNames, kFlightAxes> kAxisNames = {{
    {"roll_map_type_combo", "layRollMapToButton", {"roll_left_map_to_combo", "roll_right_map_to_combo"}},
    {"pitch_map_type_combo", "layPitchMapToButton", {"pitch_up_map_to_combo", "pitch_down_map_to_combo"}},
    {"yaw_map_type_combo", "layYawMapToButton", {"yaw_left_map_to_combo", "yaw_right_map_to_combo"}},
    {"throttle_map_type_combo", "layThrottleMapToButton",
     {"throttle_up_map_to_combo", "throttle_down_map_to_combo"}},
}};

// Direction d is axis d / 2, list d % 2, marker 241 + d.
constexpr std::uint8_t markerOf(int direction) {
  return static_cast<std::uint8_t>(model::key::kFlightRollLeft + direction);
}
constexpr bool isMarker(std::uint8_t code) {
  // Needs the marker codes to be consecutive, since initWindow also uses the offset from the first
  // one as an index into remembered_.
  return code >= model::key::kFlightRollLeft && code <= model::key::kFlightThrottleDown;
}

}  // namespace

int CFlightsticksetting::target(int axis) const { return (copy_.flightAxisMap.get() >> (4 * axis)) & 0xF; }

void CFlightsticksetting::setTarget(int axis, int value) {
  const unsigned shift = 4u * static_cast<unsigned>(axis);
  // Clears the axis's four bits before inserting the value, so the other axes keep theirs: axis 2
  // set to 3 turns 0x1111 into 0x1311.
  const unsigned map = (copy_.flightAxisMap.get() & ~(0xFu << shift)) | ((static_cast<unsigned>(value) & 0xFu) << shift);
  copy_.flightAxisMap.set(static_cast<std::uint16_t>(map));
}

void CFlightsticksetting::initWindow() {
  for (int a = 0; a < kFlightAxes; ++a) {
    axes_[a].type = bindControl<tk::CComboUI>(kAxisNames[a].type);
    axes_[a].buttons = bindControl<tk::CControlUI>(kAxisNames[a].layout);
    for (int i = 0; i < 2; ++i) axes_[a].directions[i] = bindControl<tk::CComboUI>(kAxisNames[a].directions[i]);
  }

  const model::HostConsole console = copy_.console();
  const int items = model::buttonCountOf(console);
  for (const Axis& axis : axes_) {
    for (tk::CComboUI* list : axis.directions) {
      if (list == nullptr) continue;
      list->removeAll();
      for (int k = 0; k < items; ++k) list->addTextItem(std::string(model::buttonName(console, static_cast<std::uint8_t>(k))));
    }
  }

  // The markers leave the copy; each direction remembers the button of the
  // last slot that held its marker.
  std::uint8_t* group = copy_.keyMap[kFlightMarkerGroup];
  for (int s = 0; s < copy_.slotsInUse(); ++s) {
    if (!isMarker(group[s])) continue;
    remembered_[group[s] - model::key::kFlightRollLeft] = model::buttonOfSlot(console, s).value_or(0);
    // Without this, a direction later moved to another button would leave its old marker behind. A
    // slot that has no button is remembered as 0, which onOk treats as unset.
    group[s] = 0;
  }

  for (int a = 0; a < kFlightAxes; ++a) {
    selectOrNone(axes_[a].type, target(a));
    if (target(a) == flight_target::kButtons) showButtons(a, true);
  }
}

void CFlightsticksetting::showButtons(int axis, bool show) {
  Axis& ax = axes_[axis];
  if (ax.buttons != nullptr) ax.buttons->setVisible(show);
  if (!show) return;
  // Each showing selects the buttons found at opening, because remembered_ is not updated after
  // initWindow.
  for (int i = 0; i < 2; ++i) selectOrNone(ax.directions[i], remembered_[2 * axis + i]);
}

void CFlightsticksetting::onTypeSelected(int axis) {
  const int item = axes_[axis].type->getCurSel();
  // Without a selection the target stays as it was; setTarget would mask -1 to 15.
  if (item < 0) return;
  setTarget(axis, item);
  showButtons(axis, item == flight_target::kButtons);
}

void CFlightsticksetting::onOk() {
  const model::HostConsole console = copy_.console();
  // Marker order: where two directions name one slot, the later one stays.
  for (int d = 0; d < kFlightDirections; ++d) {
    const tk::CComboUI* list = axes_[d / 2].directions[d % 2];
    if (list == nullptr) continue;
    const int item = list->getCurSel();
    if (item < 1) continue;
    const std::optional<int> slot = model::slotOfButton(console, static_cast<std::uint8_t>(item));
    // With roll left and pitch up both on the button of slot 19, d = 0 writes 241 there and d = 2
    // replaces it with 243.
    if (slot) copy_.keyMap[kFlightMarkerGroup][*slot] = markerOf(d);
  }
  writeBack();
  close(tk::IDOK);
}

void CFlightsticksetting::notify(tk::TNotifyUI& msg) {
  if (msg.sender != nullptr) {
    if (msg.type == "itemselect") {
      // The sender is not null here, so an unbound type list cannot match and onTypeSelected can
      // dereference it.
      for (int a = 0; a < kFlightAxes; ++a) {
        if (msg.sender == axes_[a].type) onTypeSelected(a);
      }
    } else if (msg.type == "click" && msg.sender->getName() == "btnOk") {
      onOk();
    }
  }
  tk::WindowImplBase::notify(msg);
}

int runFlightStickSettings(tk::WindowImplBase& owner, model::GameConfig& record) {
  return runSettingsDialog<CFlightsticksetting>(owner, kFlightStickWindowName, record);
}

}  // namespace korvex::ui
