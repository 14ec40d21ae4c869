#include "ui/editor/editor_dialogs.h"

#include <cstddef>
#include <optional>

#include "ui/curve/curve_dlg.h"
#include "ui/settings/flight_stick_dlg.h"
#include "ui/settings/more_settings_dlg.h"
#include "ui/settings/mouse_advanced_dlg.h"
#include "ui/settings/stick_dlg.h"

namespace korvex::ui {

namespace {

std::optional<std::size_t> rowOf(std::string_view button) {
  for (std::size_t i = 0; i < kEditorDialogButtons.size(); ++i) {
    if (kEditorDialogButtons[i] == button) return i;
  }
  return std::nullopt;
}

}  // namespace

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

void EditorDialogTable::set(std::string_view button, EditorDialogOpener open) {
  if (const auto row = rowOf(button)) openers_[*row] = std::move(open);
}

const EditorDialogOpener* EditorDialogTable::find(std::string_view button) const {
  const auto row = rowOf(button);
  if (!row || !openers_[*row]) return nullptr;
  return &openers_[*row];
}

bool EditorDialogTable::isDialogButton(std::string_view button) const { return rowOf(button).has_value(); }

}  // namespace korvex::ui
