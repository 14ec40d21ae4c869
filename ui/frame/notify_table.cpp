#include "ui/frame/notify_table.h"

#include <string>

#include "toolkit/control.h"

namespace korvex::ui {

namespace {

SenderKey name(std::string_view value) { return {SenderMatch::Name, value}; }
SenderKey userData(std::string_view value) { return {SenderMatch::UserData, value}; }

std::vector<SenderKey> names(std::initializer_list<std::string_view> values) {
  std::vector<SenderKey> keys;
  for (std::string_view v : values) keys.push_back(name(v));
  return keys;
}

std::vector<NotifyRow> buildRows() {
  using H = Handler;
  std::vector<NotifyRow> t;
  t.push_back({"killfocus", names({"hold_time_edit", "editMacroName"}), H::MacroEditorLostFocus});
  t.push_back({"killfocus",
               names({"editSterringDeadzone", "editSteeringAngle", "editHipSensitivity", "editADSSensitivity",
                      "editVibrationStrength", "editSW_VibrationStrength", "editJoystickSensitivity",
                      "editJoystickDeadzone", "editstickDeadzone", "editPlayName"}),
               H::EditorLostFocus});
  t.push_back({"rclick", {userData("ControllerMapKey"), name("btnHotMapKey")}, H::EditorKeyRightClick});
  t.push_back({"rclick", names({"btnMacroHotMapKey"}), H::MacroHotKeyRightClick});
  t.push_back({"itemactivate", {userData("ListCtrlItem")}, H::HomeEdit});
  t.push_back({"itemactivate", {userData("ListCtrlMacroItem")}, H::MacroManagerEdit});
  t.push_back({"itemselect", names({"listWheelModel"}), H::EditorWheelModel});
  t.push_back({"click", names({"btnYes", "btnNo"}), H::FrameUpgradeAnswer});
  t.push_back({"click", names({"btnMappingGroupSwith", "btnNext", "btnPrevious"}), H::EditorClick});
  t.push_back({"click", names({"closebtn"}), H::FrameClose});
  t.push_back({"click",
               names({"btnNew", "btnDelete", "btnCopy", "btnImportConfig", "btnExportConfig", "btnEdit", "btnStartUp",
                      "btnHostSwith", "btnSave", "btnhelp", "btnSettings", "btnHome"}),
               H::HomeClick});
  t.push_back({"click", names({"btnFlightStickSettings"}), H::EditorClick});
  t.push_back({"click", names({"btnMessage"}), H::HomeNews});
  t.push_back({"click", {name("btnColor"), userData("ControllerMapKey"), name("btnHotMapKey"), name("btnMoreSetting")},
               H::EditorClick});
  t.push_back({"click", names({"btnMacro"}), H::MacroManagerOpen});
  t.push_back({"click",
               names({"btnCurve", "btnAdvanced", "btnPlayKey_Touchpad_Setting", "btnLeftStickSettings",
                      "btnRightStickSettings"}),
               H::EditorClick});
  // One row of buttons in the order given, split by the page that owns
  // them; the senders of the two halves are apart, so the split changes no
  // match.
  t.push_back({"click",
               names({"btnImportMacro", "btnExportMacro", "btnNewMacro", "btnCopyMacro", "btnDeleteMacro",
                      "btnEditMacro"}),
               H::MacroManagerClick});
  t.push_back({"click", names({"item_addbtn", "item_subbtn", "btnMacroHotMapKey"}), H::MacroEditorClick});
  // The step rows' combos and the trigger mode list write their choice into
  // the macro at once.
  t.push_back({"itemselect",
               names({"button0_combo", "button1_combo", "button2_combo", "button3_combo", "button4_combo",
                      "listTriggerMode"}),
               H::MacroEditorStep});
  // The Home page's buttons that need a selection follow it.
  t.push_back({"itemselect", names({"listConfigs"}), H::HomeSelection});
  t.push_back({"click", names({"btnReload", "btnBackup", "btnRestore"}), H::HomeLibrary});
  t.push_back({"selectchanged", names({"optTryKeys"}), H::EditorTryKeys});
  t.push_back({"itemselect", names({"comboKeyConflicts"}), H::EditorTryKeys});
  return t;
}

bool senderMatches(const SenderKey& key, const tk::CControlUI& sender) {
  switch (key.match) {
    case SenderMatch::Name: return sender.getName() == key.value;
    case SenderMatch::UserData: return sender.getUserData() == key.value;
  }
  return false;
}

}  // namespace

std::span<const NotifyRow> mainNotifyRows() {
  static const std::vector<NotifyRow> rows = buildRows();
  return rows;
}

const NotifyRow* matchNotifyRow(const tk::TNotifyUI& msg) {
  if (msg.sender == nullptr) return nullptr;
  for (const NotifyRow& row : mainNotifyRows()) {
    if (msg.type != row.type) continue;
    for (const SenderKey& key : row.senders) {
      if (senderMatches(key, *msg.sender)) return &row;
    }
  }
  return nullptr;
}

void NotifyRouter::on(Handler handler, Function function) {
  functions_[static_cast<std::size_t>(handler)] = std::move(function);
}

bool NotifyRouter::has(Handler handler) const { return static_cast<bool>(functions_[static_cast<std::size_t>(handler)]); }

bool NotifyRouter::dispatch(tk::TNotifyUI& msg) const {
  const NotifyRow* row = matchNotifyRow(msg);
  if (row == nullptr) return false;
  const Function& function = functions_[static_cast<std::size_t>(row->handler)];
  if (!function) return false;
  function(msg);
  return true;
}

}  // namespace korvex::ui
