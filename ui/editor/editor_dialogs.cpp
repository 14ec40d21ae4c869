#include "ui/editor/editor_dialogs.h"

#include <cstddef>
#include <optional>

#include "ui/curve/curve_dlg.h"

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
  // One row per dialog, as it comes: "btnMoreSetting" CMoreSettingsDlg,
  // "btnAdvanced" MouseAdvancedDlg, "btnPlayKey_Touchpad_Setting"
  // TouchPadDlg, "btnLeftStickSettings" LeftStickDlg,
  // "btnRightStickSettings" RightStickDlg, "btnFlightStickSettings"
  // CFlightsticksetting.
  set("btnCurve", [](EditorDialogContext& c) { return showCurveDlg(&c.owner, c.record); });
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
