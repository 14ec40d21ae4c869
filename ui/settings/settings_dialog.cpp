#include "ui/settings/settings_dialog.h"

#include <cstdio>
#include <limits>
#include <string>

#include "toolkit/edit.h"
#include "toolkit/list.h"

namespace korvex::ui {

std::optional<std::uint32_t> editNumber(std::string_view text) {
  std::size_t i = 0;
  while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) ++i;
  if (i == text.size() || text[i] < '0' || text[i] > '9') return std::nullopt;
  std::uint64_t value = 0;
  constexpr std::uint64_t kMax = std::numeric_limits<std::uint32_t>::max();
  for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
    value = value * 10 + static_cast<std::uint64_t>(text[i] - '0');
    if (value > kMax) value = kMax;
  }
  return static_cast<std::uint32_t>(value);
}

std::uint32_t editValueOr(const tk::CEditUI* edit, std::uint32_t stored) {
  if (edit == nullptr) return stored;
  return editNumber(edit->getText()).value_or(stored);
}

std::uint32_t editValueWithin(const tk::CEditUI* edit, std::uint32_t stored, const model::FieldRule& rule) {
  const std::uint32_t value = editValueOr(edit, stored);
  return rule.holds(static_cast<long>(value)) ? value : stored;
}

bool restoreUnlessHeld(tk::CEditUI* edit, std::uint32_t stored, const model::FieldRule& rule) {
  if (edit == nullptr) return false;
  const std::optional<std::uint32_t> value = editNumber(edit->getText());
  if (value && (*value == stored || rule.holds(static_cast<long>(*value)))) return false;
  showNumber(edit, static_cast<int>(stored));
  return true;
}

void showNumber(tk::CEditUI* edit, int value) {
  if (edit == nullptr) return;
  char text[16];
  std::snprintf(text, sizeof text, "%d", value);
  edit->setText(text);
}

bool editIsEmpty(const tk::CEditUI* edit) { return edit != nullptr && edit->getText().empty(); }

void selectOrNone(tk::CComboUI* combo, int index) {
  if (combo == nullptr) return;
  combo->selectItem(index >= 0 && index < combo->getCount() ? index : -1);
}

}  // namespace korvex::ui
