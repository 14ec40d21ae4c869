#include "ui/frame/my_progress_ui.h"

#include <string>

#include "toolkit/painter.h"

namespace korvex::ui {

tk::CControlUI* createMyProgress(std::string_view className) {
  constexpr std::string_view kClass = "myprogress";
  if (className.size() != kClass.size()) return nullptr;
  for (std::size_t i = 0; i < kClass.size(); ++i) {
    const char c = className[i];
    if ((c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c) != kClass[i]) return nullptr;
  }
  return new CMyProgressUI();
}

void* CMyProgressUI::getInterface(std::string_view name) {
  if (name == "Progress") return this;
  return tk::CProgressUI::getInterface(name);
}

tk::AttrResult CMyProgressUI::setAttribute(std::string_view name, std::string_view value) {
  if (name == "progresscolor" || name == "bkcolor1") {
    const std::string text(value);
    fillColour_ = parseFillColour(text.c_str());
    invalidate();
    return tk::AttrResult::ok();
  }
  if (name == "margins") {
    const std::string text(value);
    margins_ = parseMargins(text.c_str());
    return tk::AttrResult::ok();
  }
  return tk::CProgressUI::setAttribute(name, value);
}

void CMyProgressUI::paintStatusImage(tk::Painter& painter) {
  const BarRange range = normaliseRange({getMinValue(), getMaxValue(), getValue()});
  if (range.maximum != getMaxValue()) setMaxValue(range.maximum);
  if (range.minimum != getMinValue()) setMinValue(range.minimum);
  if (range.value != getValue()) setValue(range.value);
  if (fillColour_ == 0) {
    tk::CProgressUI::paintStatusImage(painter);
    return;
  }
  const tk::TRect& pos = getPos();
  const BarRect fill = fillRect({pos.left, pos.top, pos.right, pos.bottom}, margins_, range, isHorizontal());
  if (fill.width() <= 0 || fill.height() <= 0) return;
  painter.fillRect(tk::TRect{fill.left, fill.top, fill.right, fill.bottom}, fillColour_);
}

}  // namespace korvex::ui
