#include "ui/common/number_edit.h"

#include <string>

#include "toolkit/edit.h"

namespace korvex::ui {

model::FieldEntry readNumberEdit(const tk::CEditUI* edit, const model::FieldRule& rule) {
  if (edit == nullptr) return {};
  return model::readFieldEntry(edit->getText(), rule);
}

long editValueWithin(const tk::CEditUI* edit, long stored, const model::FieldRule& rule) {
  const model::FieldEntry entry = readNumberEdit(edit, rule);
  return entry.held() ? entry.value : stored;
}

bool restoreUnlessHeld(tk::CEditUI* edit, long stored, const model::FieldRule& rule) {
  if (edit == nullptr) return false;
  const model::FieldEntry entry = readNumberEdit(edit, rule);
  if (entry.held() || (entry.hasNumber() && entry.value == stored)) return false;
  showNumber(edit, stored);
  return true;
}

void showNumber(tk::CEditUI* edit, long value) {
  if (edit != nullptr) edit->setText(std::to_string(value));
}

}  // namespace korvex::ui
