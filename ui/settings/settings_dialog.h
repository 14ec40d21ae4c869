#pragma once
// What the settings dialogs of the configuration editor share: each edits a
// private copy of the caller's record, taken whole when the dialog is built,
// and copies it back only on its Ok path, so a dialog closed any other way
// changes nothing. Also the way the editor runs one of them; their number
// edits are read as every page's are (ui/common/number_edit.h).

#include <cstdint>
#include <cstring>
#include <utility>

#include "model/game_config.h"
#include "model/record_bounds.h"
#include "ui/common/number_edit.h"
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
