/*
 * Fills the table that links the editor's buttons to their settings dialogs; each opener passes
 * parts of the context on to one dialog and returns its result.
 */
#include "ui/editor/editor_dialogs.h"

#include "ui/curve/curve_dlg.h"
#include "ui/settings/flight_stick_dlg.h"
#include "ui/settings/more_settings_dlg.h"
#include "ui/settings/mouse_advanced_dlg.h"
#include "ui/settings/stick_dlg.h"

namespace korvex::ui {

// The openers capture nothing and take owner, record and keys from the context of each call, so
// the table holds no reference to a configuration. The curve and flight-stick dialogs get no key
// context.
EditorDialogTable::EditorDialogTable() {
  // One row per dialog. The page shows the record's keys again after each.
  set("btnMoreSetting", [](EditorDialogContext& c) { return runMoreSettings(c.owner, c.record, c.keys); });
  set("btnCurve", [](EditorDialogContext& c) { return showCurveDlg(&c.owner, c.record); });
  set("btnAdvanced", [](EditorDialogContext& c) { return runMouseAdvanced(c.owner, c.record, c.keys); });
  set("btnPlayKey_Touchpad_Setting",
      [](EditorDialogContext& c) { return runTouchPadSettings(c.owner, c.record, c.keys); });
  set("btnLeftStickSettings", [](EditorDialogContext& c) { return runLeftStickSettings(c.owner, c.record, c.keys); });
  set("btnRightStickSettings",
      [](EditorDialogContext& c) { return runRightStickSettings(c.owner, c.record, c.keys); });
  set("btnFlightStickSettings", [](EditorDialogContext& c) { return runFlightStickSettings(c.owner, c.record); });
}

}  // namespace korvex::ui
