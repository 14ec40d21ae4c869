#pragma once
// What the settings dialogs of the configuration editor share: each edits a
// private copy of the caller's record, taken whole when the dialog is built,
// and copies it back only on its Ok path, so a dialog closed any other way
// changes nothing. Also the reading and writing of their number edits, and
// the way the editor runs one of them.

#include <cstdint>
#include <cstring>
#include <optional>
#include <string_view>
#include <utility>

#include "model/game_config.h"
#include "model/record_bounds.h"
#include "toolkit/window.h"

namespace tk {
class CEditUI;
class CComboUI;
}  // namespace tk

namespace korvex::ui {

class RecordSettingsDlg : public tk::WindowImplBase {
 public:
  explicit RecordSettingsDlg(model::GameConfig& record) : record_(record) {
    std::memcpy(&copy_, &record, sizeof copy_);
  }

  // The copy the dialog edits (tests read it).
  const model::GameConfig& copy() const { return copy_; }

 protected:
  // The copy, all 842 bytes, into the caller's record.
  void writeBack() { std::memcpy(&record_, &copy_, sizeof copy_); }

  model::GameConfig& record_;
  model::GameConfig copy_;
};

// The value of a number edit's text: its leading decimal digits after any
// blanks, held at UINT32_MAX when longer; none when the text starts with no
// digit (an empty edit).
std::optional<std::uint32_t> editNumber(std::string_view text);
// The edit's value, or `stored` when it holds no number.
std::uint32_t editValueOr(const tk::CEditUI* edit, std::uint32_t stored);
// The edit's value when `rule` holds it, else `stored`: what Ok hands to the
// record, so it never holds a value that a later read refuses.
std::uint32_t editValueWithin(const tk::CEditUI* edit, std::uint32_t stored, const model::FieldRule& rule);
// On leaving an edit: an empty one, or one whose value `rule` does not hold,
// shows `stored` again; true when it did.
bool restoreUnlessHeld(tk::CEditUI* edit, std::uint32_t stored, const model::FieldRule& rule);
// Writes `value` into the edit as decimal text ("%d").
void showNumber(tk::CEditUI* edit, int value);
// True when the edit holds no text.
bool editIsEmpty(const tk::CEditUI* edit);

// Selects item `index` of the drop list when it has one; otherwise leaves
// it without a selection, so a stored value the list cannot show never
// selects some other item.
void selectOrNone(tk::CComboUI* combo, int index);

// Builds dialog `Dlg` from `args`, shows it modally owned by `owner` under
// the window name `windowName` and returns its result (0 when the layout
// could not be built).
template <class Dlg, class... Args>
int runSettingsDialog(tk::WindowImplBase& owner, const char* windowName, Args&&... args) {
  Dlg dlg(std::forward<Args>(args)...);
  if (!dlg.create(&owner, windowName)) return 0;
  return dlg.showModal();
}

}  // namespace korvex::ui
