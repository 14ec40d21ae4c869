#include "toolkit/controls.h"

#include <algorithm>

#include "toolkit/accessible.h"
#include "toolkit/detail/attr_helpers.h"
#include "toolkit/manager.h"
#include "toolkit/painter.h"

namespace tk {

using namespace detail;

// ---- CLabelUI / CTextUI ----

std::string_view CLabelUI::getClass() const { return "LabelUI"; }
void* CLabelUI::getInterface(std::string_view name) {
  if (name == "Label") return this;
  return CControlUI::getInterface(name);
}

CTextUI::CTextUI() { textStyle_ = DT_WORDBREAK; }
std::string_view CTextUI::getClass() const { return "TextUI"; }
void* CTextUI::getInterface(std::string_view name) {
  if (name == "Text") return this;
  return CLabelUI::getInterface(name);
}

// ---- CButtonUI ----

CButtonUI::CButtonUI() { textStyle_ = DT_SINGLELINE | DT_VCENTER | DT_CENTER; }

std::string_view CButtonUI::getClass() const { return "ButtonUI"; }
void* CButtonUI::getInterface(std::string_view name) {
  if (name == "Button") return this;
  return CLabelUI::getInterface(name);
}

unsigned CButtonUI::getControlFlags() const { return (isKeyboardEnabled() ? UIFLAG_TABSTOP : 0) | UIFLAG_SETCURSOR; }

const AttributeTable<CButtonUI>& CButtonUI::attributeTable() {
  using C = CButtonUI;
  static const AttributeTable<C> table{
      {"hottextcolor", colorAttr<C>([](C& c, ARGB v) { c.setHotTextColor(v); }), nullptr},
      {"pushedtextcolor", colorAttr<C>([](C& c, ARGB v) { c.setPushedTextColor(v); }), nullptr},
      {"focusedtextcolor", colorAttr<C>([](C& c, ARGB v) { c.focusedTextColor_ = v; }), nullptr},
      {"hotbkcolor", colorAttr<C>([](C& c, ARGB v) { c.setHotBkColor(v); }), nullptr},
      {"pushedbkcolor", colorAttr<C>([](C& c, ARGB v) { c.setPushedBkColor(v); }), nullptr},
      {"foreimage", imageAttr<C>([](C& c, std::string v) { c.setForeImage(std::move(v)); }),
       [](const C& c) { return c.foreImage_; }},
      {"hotforeimage", imageAttr<C>([](C& c, std::string v) { c.setHotForeImage(std::move(v)); }), nullptr},
  };
  return table;
}

AttrResult CButtonUI::setAttribute(std::string_view name, std::string_view value) {
  return setFromTable<CButtonUI, CLabelUI>(*this, attributeTable(), name, value);
}
std::optional<std::string> CButtonUI::getAttribute(std::string_view name) const {
  return getFromTable<CButtonUI, CLabelUI>(*this, attributeTable(), name);
}

void CButtonUI::setHotTextColor(ARGB c) { hotTextColor_ = c; invalidate(); }
void CButtonUI::setPushedTextColor(ARGB c) { pushedTextColor_ = c; invalidate(); }
void CButtonUI::setHotBkColor(ARGB c) { hotBkColor_ = c; invalidate(); }
void CButtonUI::setPushedBkColor(ARGB c) { pushedBkColor_ = c; invalidate(); }
void CButtonUI::setForeImage(std::string image) { foreImage_ = std::move(image); invalidate(); }
void CButtonUI::setHotForeImage(std::string image) { hotForeImage_ = std::move(image); invalidate(); }

void CButtonUI::doEvent(TEventUI& event) {
  switch (event.type) {
    case EventType::SetCursor:
      if (manager_) manager_->setCursor(isEnabled() ? CursorKind::Hand : CursorKind::Arrow);
      return;
    case EventType::MouseEnter:
      if (isEnabled()) setHot(true);
      return;
    case EventType::MouseLeave:
      setHot(false);
      return;
    case EventType::ButtonDown:
    case EventType::DblClick:
      if (isEnabled() && rcItem_.contains(event.ptMouse)) setPushed(true);
      return;
    case EventType::MouseMove:
      if (pushed_ || (manager_ && manager_->getCapture() == this)) {
        if (isEnabled()) setPushed(rcItem_.contains(event.ptMouse) && (event.keyState & MK_LBUTTON));
      }
      return;
    case EventType::ButtonUp: {
      bool wasPushed = pushed_;
      setPushed(false);
      if (wasPushed && rcItem_.contains(event.ptMouse)) activate();
      return;
    }
    case EventType::KeyDown:
      // A button reached with the Tab key is pressed with Space. One the
      // pointer gave the focus is not: a Space typed after a dialog that a
      // click opened must not open it again.
      if (event.wParam == 0x20 && isKeyboardEnabled() && manager_ != nullptr && manager_->isFocusFromKeyboard()) {
        activate();
        return;
      }
      // The keyboard's right click: Delete and Backspace (what clears a key
      // button), the menu key and Shift+F10.
      if (isEnabled() && manager_ != nullptr &&
          (event.wParam == 0x2E || event.wParam == 0x08 || event.wParam == 0x5D ||
           (event.wParam == 0x79 && (event.keyState & MK_SHIFT) != 0))) {
        manager_->sendNotify(this, "rclick");
        return;
      }
      break;
    case EventType::RButtonDown:
      return;
    case EventType::RButtonUp:
      if (isEnabled() && rcItem_.contains(event.ptMouse) && manager_)
        manager_->sendNotify(this, "rclick");
      return;
    default:
      break;
  }
  CLabelUI::doEvent(event);
}

bool CButtonUI::activate() {
  if (!CControlUI::activate()) return false;
  if (manager_) manager_->sendNotify(this, "click");
  return true;
}

void CButtonUI::paintBkColor(Painter& painter) {
  ARGB c = bkColor_;
  if (isEnabled()) {
    if (pushed_ && pushedBkColor_ != 0)
      c = pushedBkColor_;
    else if (hot_ && hotBkColor_ != 0)
      c = hotBkColor_;
  }
  if (c != 0) painter.fillRect(rcItem_, c);
}

void CButtonUI::paintStatusImage(Painter& painter) {
  CControlUI::paintStatusImage(painter);
  if (hot_ && !hotForeImage_.empty())
    drawImage(painter, hotForeImage_);
  else if (!foreImage_.empty())
    drawImage(painter, foreImage_);
}

void CButtonUI::paintText(Painter& painter) {
  if (text_.empty()) return;
  ARGB c = currentTextColor();
  if (isEnabled()) {
    if (pushed_ && pushedTextColor_ != 0)
      c = pushedTextColor_;
    else if (hot_ && hotTextColor_ != 0)
      c = hotTextColor_;
    else if (focused_ && focusedTextColor_ != 0)
      c = focusedTextColor_;
  }
  painter.drawText(rcItem_.deflated(textPadding_), text_, c, font_, textStyle_);
}

// ---- COptionUI ----

COptionUI::~COptionUI() {
  if (manager_ && !group_.empty()) manager_->removeOptionGroup(group_, this);
}

std::string_view COptionUI::getClass() const { return "OptionUI"; }
void* COptionUI::getInterface(std::string_view name) {
  if (name == "Option") return this;
  return CButtonUI::getInterface(name);
}

const AttributeTable<COptionUI>& COptionUI::attributeTable() {
  using C = COptionUI;
  static const AttributeTable<C> table{
      {"group", textAttr<C>([](C& c, std::string v) { c.setGroup(std::move(v)); }),
       [](const C& c) { return c.group_; }},
      {"selected", boolAttr<C>([](C& c, bool b) { c.selected(b, false); }),
       [](const C& c) { return std::string(c.selected_ ? "true" : "false"); }},
      {"selectedimage", imageAttr<C>([](C& c, std::string v) { c.setSelectedImage(std::move(v)); }), nullptr},
      {"selectedhotimage", imageAttr<C>([](C& c, std::string v) { c.setSelectedHotImage(std::move(v)); }), nullptr},
      {"selectedforeimage", imageAttr<C>([](C& c, std::string v) { c.selectedForeImage_ = std::move(v); }), nullptr},
      {"selectedtextcolor", colorAttr<C>([](C& c, ARGB v) { c.setSelectedTextColor(v); }), nullptr},
      {"selectedbkcolor", colorAttr<C>([](C& c, ARGB v) { c.setSelectedBkColor(v); }), nullptr},
  };
  return table;
}

AttrResult COptionUI::setAttribute(std::string_view name, std::string_view value) {
  return setFromTable<COptionUI, CButtonUI>(*this, attributeTable(), name, value);
}
std::optional<std::string> COptionUI::getAttribute(std::string_view name) const {
  return getFromTable<COptionUI, CButtonUI>(*this, attributeTable(), name);
}

void COptionUI::setManager(CPaintManagerUI* manager, CControlUI* parent) {
  if (manager_ && manager_ != manager && !group_.empty()) manager_->removeOptionGroup(group_, this);
  CButtonUI::setManager(manager, parent);
  if (manager_ && !group_.empty()) manager_->addOptionGroup(group_, this);
}

void COptionUI::setGroup(std::string group) {
  if (manager_ && !group_.empty()) manager_->removeOptionGroup(group_, this);
  group_ = std::move(group);
  if (manager_ && !group_.empty()) manager_->addOptionGroup(group_, this);
  if (selected_) selected(true, false);
}

void COptionUI::selected(bool selected, bool notify) {
  bool changed = selected_ != selected;
  selected_ = selected;
  if (selected_ && manager_ && !group_.empty()) {
    if (auto* group = manager_->getOptionGroup(group_)) {
      std::vector<CControlUI*> members = *group;
      for (CControlUI* c : members) {
        auto* o = as<COptionUI>(c);
        if (o != nullptr && o != this && o->isSelected()) o->selected(false, notify);
      }
    }
  }
  if (changed) {
    invalidate();
    accessible::stateChanged(this);
    if (notify && manager_) manager_->sendNotify(this, "selectchanged");
  }
}

bool COptionUI::activate() {
  if (!CControlUI::activate()) return false;
  if (!group_.empty())
    selected(true);
  else
    selected(!selected_);
  if (manager_) manager_->sendNotify(this, "click");
  return true;
}

void COptionUI::setSelectedImage(std::string image) { selectedImage_ = std::move(image); invalidate(); }
void COptionUI::setSelectedHotImage(std::string image) { selectedHotImage_ = std::move(image); invalidate(); }
void COptionUI::setSelectedTextColor(ARGB c) { selectedTextColor_ = c; invalidate(); }
void COptionUI::setSelectedBkColor(ARGB c) { selectedBkColor_ = c; invalidate(); }

void COptionUI::paintBkColor(Painter& painter) {
  if (selected_ && selectedBkColor_ != 0) {
    painter.fillRect(rcItem_, selectedBkColor_);
    return;
  }
  CButtonUI::paintBkColor(painter);
}

void COptionUI::paintStatusImage(Painter& painter) {
  if (selected_ && !selectedImage_.empty()) {
    if (hot_ && !selectedHotImage_.empty())
      drawImage(painter, selectedHotImage_);
    else
      drawImage(painter, selectedImage_);
    if (!selectedForeImage_.empty())
      drawImage(painter, selectedForeImage_);
    else if (!foreImage_.empty())
      drawImage(painter, foreImage_);
    return;
  }
  CButtonUI::paintStatusImage(painter);
}

void COptionUI::paintText(Painter& painter) {
  if (selected_ && selectedTextColor_ != 0 && !text_.empty() && isEnabled()) {
    painter.drawText(rcItem_.deflated(textPadding_), text_, selectedTextColor_, font_, textStyle_);
    return;
  }
  CButtonUI::paintText(painter);
}

// ---- CProgressUI ----

std::string_view CProgressUI::getClass() const { return "ProgressUI"; }
void* CProgressUI::getInterface(std::string_view name) {
  if (name == "Progress") return this;
  return CLabelUI::getInterface(name);
}

const AttributeTable<CProgressUI>& CProgressUI::attributeTable() {
  using C = CProgressUI;
  static const AttributeTable<C> table{
      {"hor", boolAttr<C>([](C& c, bool b) { c.setHorizontal(b); }), nullptr},
      {"min", intAttr<C>([](C& c, int v) { c.setMinValue(v); }), [](const C& c) { return std::to_string(c.min_value_); }},
      {"max", intAttr<C>([](C& c, int v) { c.setMaxValue(v); }), [](const C& c) { return std::to_string(c.max_value_); }},
      {"value", intAttr<C>([](C& c, int v) { c.setValue(v); }), [](const C& c) { return std::to_string(c.value_); }},
      {"foreimage", imageAttr<C>([](C& c, std::string v) { c.setForeImage(std::move(v)); }), nullptr},
      {"forecolor", colorAttr<C>([](C& c, ARGB v) { c.setForeColor(v); }), nullptr},
  };
  return table;
}

AttrResult CProgressUI::setAttribute(std::string_view name, std::string_view value) {
  return setFromTable<CProgressUI, CLabelUI>(*this, attributeTable(), name, value);
}
std::optional<std::string> CProgressUI::getAttribute(std::string_view name) const {
  return getFromTable<CProgressUI, CLabelUI>(*this, attributeTable(), name);
}

void CProgressUI::setHorizontal(bool horizontal) { horizontal_ = horizontal; invalidate(); }
void CProgressUI::setMinValue(int v) { min_value_ = v; invalidate(); }
void CProgressUI::setMaxValue(int v) { max_value_ = v; invalidate(); }
void CProgressUI::setValue(int v) {
  if (value_ == v) return;
  value_ = v;
  invalidate();
  accessible::valueChanged(this);
}
void CProgressUI::setForeImage(std::string image) { foreImage_ = std::move(image); invalidate(); }
void CProgressUI::setForeColor(ARGB c) { foreColor_ = c; invalidate(); }

void CProgressUI::paintStatusImage(Painter& painter) {
  if (foreImage_.empty() && foreColor_ == 0) return;
  long long lo = min_value_;
  long long hi = max_value_ > min_value_ ? max_value_ : static_cast<long long>(min_value_) + 1;
  long long v = std::clamp<long long>(value_, lo, hi);
  TRect fill = rcItem_;
  if (horizontal_) {
    fill.right = rcItem_.left + static_cast<int>(rcItem_.width() * (v - lo) / (hi - lo));
  } else {
    fill.top = rcItem_.top + static_cast<int>(rcItem_.height() * (hi - v) / (hi - lo));
  }
  if (fill.isEmpty()) return;
  if (foreColor_ != 0) painter.fillRect(fill, foreColor_);
  if (!foreImage_.empty()) {
    painter.pushClip(fill);
    drawImage(painter, foreImage_);
    painter.popClip();
  }
}

}  // namespace tk
