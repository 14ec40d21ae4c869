#include "ui/settings/settings_dialog.h"

#include "toolkit/list.h"

namespace korvex::ui {

void selectOrNone(tk::CComboUI* combo, int index) {
  if (combo == nullptr) return;
  combo->selectItem(index >= 0 && index < combo->getCount() ? index : -1);
}

}  // namespace korvex::ui
