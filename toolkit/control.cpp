/*
 * Holds the state and default behaviour that every control shares: attributes by name, geometry,
 * appearance, state flags, event handling and painting. Markup values enter through a table of
 * setters, many of which call the ordinary setter methods. Setters that change geometry ask the
 * manager for a new layout, and those that change appearance invalidate the control's rectangle.
 * Layout then arrives through setPos and drawing through doPaint, which reads the stored fields.
 * Without a manager the setters still store their values but request nothing, so a control can be
 * configured before it is attached. Unhandled events travel up the chain of parents.
 */
#include "toolkit/control.h"

#include "toolkit/accessible.h"
#include "toolkit/detail/attr_helpers.h"
#include "toolkit/manager.h"
#include "toolkit/painter.h"

namespace tk {

using namespace detail;
using C = CControlUI;

CControlUI::CControlUI() = default;

CControlUI::~CControlUI() {
  // By now the derived parts are gone, so virtual calls the manager makes on this pointer reach
  // CControlUI's versions.
  if (manager_ != nullptr) manager_->controlDestroyed(this);
}

std::string_view CControlUI::getClass() const { return "ControlUI"; }

void* CControlUI::getInterface(std::string_view name) {
  // The pointer leaves as void*, so the caller must cast it back to exactly CControlUI*.
  if (name == "Control") return this;
  return nullptr;
}

unsigned CControlUI::getControlFlags() const { return 0; }

const AttributeTable<CControlUI>& CControlUI::attributeTable() {
  // Built on the first call and shared by all controls. Each entry pairs a setter with a getter; a
  // null getter makes the attribute write-only. Entries that assign a field directly trigger no
  // repaint or layout, unlike those that go through a setter method.
  static const AttributeTable<C> table{
      {"name", textAttr<C>([](C& c, std::string v) { c.name_ = std::move(v); }), [](const C& c) { return c.name_; }},
      {"text", textAttr<C>([](C& c, std::string v) { c.setText(std::move(v)); }),
       [](const C& c) { return c.getText(); }},
      {"tooltip", textAttr<C>([](C& c, std::string v) { c.toolTip_ = std::move(v); }),
       [](const C& c) { return c.toolTip_; }},
      {"accessiblename", textAttr<C>([](C& c, std::string v) { c.accessibleName_ = std::move(v); }),
       [](const C& c) { return c.accessibleName_; }},
      {"accessibledescription", textAttr<C>([](C& c, std::string v) { c.accessibleDescription_ = std::move(v); }),
       [](const C& c) { return c.accessibleDescription_; }},
      {"accessiblelabel", textAttr<C>([](C& c, std::string v) { c.accessibleLabel_ = std::move(v); }),
       [](const C& c) { return c.accessibleLabel_; }},
      {"userdata", textAttr<C>([](C& c, std::string v) { c.userData_ = std::move(v); }),
       [](const C& c) { return c.userData_; }},
      {"visible", boolAttr<C>([](C& c, bool b) { c.setVisible(b); }),
       [](const C& c) { return std::string(c.visible_ ? "true" : "false"); }},
      {"enabled", boolAttr<C>([](C& c, bool b) { c.setEnabled(b); }),
       [](const C& c) { return std::string(c.enabled_ ? "true" : "false"); }},
      {"mouse", boolAttr<C>([](C& c, bool b) { c.mouseEnabled_ = b; }), nullptr},
      {"keyboard", boolAttr<C>([](C& c, bool b) { c.keyboardEnabled_ = b; }), nullptr},
      {"float", boolAttr<C>([](C& c, bool b) { c.setFloat(b); }), nullptr},
      {"pos",
       rectAttr<C>([](C& c, TRect r) {
         c.setFloatPos(r);
         // The rectangle gives a position and, if it has an extent, a fixed size too. Left 10, top
         // 20, right 110, bottom 50 fixes the size at 100 by 30; with right 10 and bottom 20 the
         // earlier fixed size stays.
         if (r.right - r.left > 0) c.fixed_.cx = r.right - r.left;
         if (r.bottom - r.top > 0) c.fixed_.cy = r.bottom - r.top;
       }),
       [](const C& c) { return rectText(c.floatPos_); }},
      {"padding", rectAttr<C>([](C& c, TRect r) { c.setPadding(r); }), [](const C& c) { return rectText(c.padding_); }},
      {"width", nonNegativeAttr<C>([](C& c, int v) { c.setFixedWidth(v); }),
       [](const C& c) { return std::to_string(c.fixed_.cx); }},
      {"height", nonNegativeAttr<C>([](C& c, int v) { c.setFixedHeight(v); }),
       [](const C& c) { return std::to_string(c.fixed_.cy); }},
      {"minwidth", nonNegativeAttr<C>([](C& c, int v) { c.setMinWidth(v); }), nullptr},
      {"minheight", nonNegativeAttr<C>([](C& c, int v) { c.setMinHeight(v); }), nullptr},
      {"maxwidth", nonNegativeAttr<C>([](C& c, int v) { c.setMaxWidth(v); }), nullptr},
      {"maxheight", nonNegativeAttr<C>([](C& c, int v) { c.setMaxHeight(v); }), nullptr},
      {"bkcolor", colorAttr<C>([](C& c, ARGB v) { c.setBkColor(v); }), [](const C& c) { return colorText(c.bkColor_); }},
      {"bkimage", imageAttr<C>([](C& c, std::string v) { c.setBkImage(std::move(v)); }),
       [](const C& c) { return c.bkImage_; }},
      {"bordercolor", colorAttr<C>([](C& c, ARGB v) { c.setBorderColor(v); }),
       [](const C& c) { return colorText(c.borderColor_); }},
      {"focusbordercolor", colorAttr<C>([](C& c, ARGB v) { c.setFocusBorderColor(v); }), nullptr},
      {"bordersize", nonNegativeAttr<C>([](C& c, int v) { c.setBorderSize(v); }),
       [](const C& c) { return std::to_string(c.borderSize_); }},
      {"normalimage", imageAttr<C>([](C& c, std::string v) { c.setNormalImage(std::move(v)); }),
       [](const C& c) { return c.normalImage_; }},
      {"hotimage", imageAttr<C>([](C& c, std::string v) { c.setHotImage(std::move(v)); }),
       [](const C& c) { return c.hotImage_; }},
      {"pushedimage", imageAttr<C>([](C& c, std::string v) { c.setPushedImage(std::move(v)); }),
       [](const C& c) { return c.pushedImage_; }},
      {"focusedimage", imageAttr<C>([](C& c, std::string v) { c.setFocusedImage(std::move(v)); }),
       [](const C& c) { return c.focusedImage_; }},
      {"disabledimage", imageAttr<C>([](C& c, std::string v) { c.setDisabledImage(std::move(v)); }),
       [](const C& c) { return c.disabledImage_; }},
      {"textcolor", colorAttr<C>([](C& c, ARGB v) { c.setTextColor(v); }),
       [](const C& c) { return colorText(c.textColor_); }},
      {"disabledtextcolor", colorAttr<C>([](C& c, ARGB v) { c.setDisabledTextColor(v); }), nullptr},
      {"font", intAttr<C>([](C& c, int v) { c.setFont(v); }), [](const C& c) { return std::to_string(c.font_); }},
      {"align",
       [](C& c, std::string_view v) -> AttrResult {
         auto a = parseAlign(v);
         if (!a) return AttrResult::bad("expected left, center or right (top, vcenter, bottom)");
         // The horizontal flags are always replaced. Left has no bit of its own, so clearing the
         // other two selects it.
         unsigned s = c.textStyle_ & ~(DT_CENTER | DT_RIGHT);
         s |= *a & (DT_CENTER | DT_RIGHT);
         // Top is also a zero flag, so the parsed bits can't tell "top" from no vertical word at
         // all; the text itself is searched. Thus "center" on a style with DT_RIGHT and DT_VCENTER
         // changes the first to DT_CENTER and keeps the second.
         if (v.find("top") != std::string_view::npos || v.find("bottom") != std::string_view::npos ||
             v.find("vcenter") != std::string_view::npos)
           s = (s & ~(DT_VCENTER | DT_BOTTOM)) | (*a & (DT_VCENTER | DT_BOTTOM));
         c.setTextStyle(s);
         return AttrResult::ok();
       },
       nullptr},
      {"valign",
       [](C& c, std::string_view v) -> AttrResult {
         auto a = parseAlign(v);
         if (!a || (*a & (DT_CENTER | DT_RIGHT))) return AttrResult::bad("expected top, vcenter or bottom");
         c.setTextStyle((c.textStyle_ & ~(DT_VCENTER | DT_BOTTOM)) | *a);
         return AttrResult::ok();
       },
       nullptr},
      {"endellipsis", boolAttr<C>([](C& c, bool b) { c.setEndEllipsis(b); }), nullptr},
      {"wordbreak", boolAttr<C>([](C& c, bool b) {
         // Each branch sets one flag and clears the other, because single-line mode would override
         // word wrapping.
         c.setTextStyle(b ? ((c.textStyle_ | DT_WORDBREAK) & ~DT_SINGLELINE)
                          : ((c.textStyle_ & ~DT_WORDBREAK) | DT_SINGLELINE));
       }),
       nullptr},
      {"textpadding", rectAttr<C>([](C& c, TRect r) { c.setTextPadding(r); }), nullptr},
  };
  return table;
}

AttrResult CControlUI::setAttribute(std::string_view name, std::string_view value) {
  // The lookup covers this class's table only. An unlisted name gives unknown(), which a caller
  // can tell apart from the bad() a setter returns for a malformed value.
  if (auto* e = attributeTable().find(name)) return e->set(*this, value);
  return AttrResult::unknown();
}

std::optional<std::string> CControlUI::getAttribute(std::string_view name) const {
  if (auto* e = attributeTable().find(name)) {
    // A write-only attribute gives nullopt, just as an unknown name does.
    if (e->get) return e->get(*this);
  }
  return std::nullopt;
}

void CControlUI::setManager(CPaintManagerUI* manager, CControlUI* parent) {
  // The old manager is told before the pointer is overwritten, also when the new manager is null.
  // Setting the same manager again only changes the parent.
  if (manager_ != nullptr && manager_ != manager) manager_->controlDestroyed(this);
  manager_ = manager;
  parent_ = parent;
}

CControlUI* CControlUI::findSubControl(std::string_view name) { return name_ == name ? this : nullptr; }

CControlUI* CControlUI::findControlAt(TPoint pt) {
  // With the mouse switched off the control is passed over in hit testing. A disabled control is
  // still found, since enabled_ is not tested.
  if (!isVisible() || !rcItem_.contains(pt) || !mouseEnabled_) return nullptr;
  return this;
}

void CControlUI::setText(std::string text) {
  // Setting equal text stops here, so it causes neither a repaint nor a textChanged call.
  if (text_ == text) return;
  text_ = std::move(text);
  invalidate();
  if (manager_ != nullptr) manager_->textChanged(this);
}

void CControlUI::setAccessibleName(std::string name) {
  if (accessibleName_ == name) return;
  accessibleName_ = std::move(name);
  accessible::nameChanged(this);
}

bool CControlUI::isShownInTree() const {
  // Visibility is stored per control, so one hidden ancestor is enough to hide a control whose own
  // flags say visible.
  for (const CControlUI* c = this; c != nullptr; c = c->parent_)
    if (!c->isVisible()) return false;
  return true;
}

void CControlUI::setVisible(bool visible) {
  if (visible_ == visible) return;
  visible_ = visible;
  if (!visible && manager_) manager_->controlDetached(this);
  needParentUpdate();
  if (visible && manager_) accessible::treeChanged(*manager_);
}

void CControlUI::setInternVisible(bool visible) {
  // Kept apart from visible_, so hiding and showing by this route leaves the control's own setting
  // intact. No layout or repaint is requested here; that is left to the caller.
  internVisible_ = visible;
  if (!visible && manager_) manager_->controlDetached(this);
}

void CControlUI::setEnabled(bool enabled) {
  if (enabled_ == enabled) return;
  enabled_ = enabled;
  if (!enabled) {
    // Otherwise a control disabled while pressed would paint as pressed once enabled again. The
    // focus flag is left alone.
    hot_ = pushed_ = false;
  }
  invalidate();
  accessible::stateChanged(this);
}

void CControlUI::setFocus() {
  if (manager_) manager_->setFocus(this);
}

void CControlUI::setPos(TRect rc) {
  // An inverted rectangle collapses to zero extent at its left or top edge: left 10, right 5
  // becomes left 10, right 10.
  if (rc.right < rc.left) rc.right = rc.left;
  if (rc.bottom < rc.top) rc.bottom = rc.top;
  if (rc == rcItem_) return;
  // invalidate() works on rcItem_, so it must run once before the assignment to clear the old area
  // and once after it to draw the new one.
  invalidate();
  rcItem_ = rc;
  invalidate();
}

TSize CControlUI::estimateSize(TSize) { return fixed_; }

void CControlUI::setFixedWidth(int cx) {
  // A negative value is ignored and the old one kept; zero is accepted. The other size and limit
  // setters follow the same rule.
  if (cx < 0) return;
  fixed_.cx = cx;
  needParentUpdate();
}
void CControlUI::setFixedHeight(int cy) {
  if (cy < 0) return;
  fixed_.cy = cy;
  needParentUpdate();
}
void CControlUI::setMinWidth(int cx) {
  if (cx < 0) return;
  min_.cx = cx;
  needParentUpdate();
}
void CControlUI::setMinHeight(int cy) {
  if (cy < 0) return;
  min_.cy = cy;
  needParentUpdate();
}
void CControlUI::setMaxWidth(int cx) {
  if (cx < 0) return;
  max_.cx = cx;
  needParentUpdate();
}
void CControlUI::setMaxHeight(int cy) {
  if (cy < 0) return;
  max_.cy = cy;
  needParentUpdate();
}
void CControlUI::setPadding(TRect rc) {
  padding_ = rc;
  needParentUpdate();
}
void CControlUI::setFloat(bool f) {
  float_ = f;
  needParentUpdate();
}
void CControlUI::setFloatPos(TRect rc) {
  floatPos_ = rc;
  needParentUpdate();
}

void CControlUI::setBkColor(ARGB c) {
  // Like the other appearance setters below, this requests a repaint but no layout. Zero means no
  // colour, and the paint methods then skip the fill or outline.
  bkColor_ = c;
  invalidate();
}
void CControlUI::setBkImage(std::string image) {
  bkImage_ = std::move(image);
  invalidate();
}
void CControlUI::setBorderColor(ARGB c) {
  borderColor_ = c;
  invalidate();
}
void CControlUI::setFocusBorderColor(ARGB c) {
  focusBorderColor_ = c;
  invalidate();
}
void CControlUI::setBorderSize(int size) {
  // A negative size becomes 0, for which paintBorder draws nothing.
  borderSize_ = size < 0 ? 0 : size;
  invalidate();
}
void CControlUI::setNormalImage(std::string image) {
  normalImage_ = std::move(image);
  invalidate();
}
void CControlUI::setHotImage(std::string image) {
  hotImage_ = std::move(image);
  invalidate();
}
void CControlUI::setPushedImage(std::string image) {
  pushedImage_ = std::move(image);
  invalidate();
}
void CControlUI::setFocusedImage(std::string image) {
  focusedImage_ = std::move(image);
  invalidate();
}
void CControlUI::setDisabledImage(std::string image) {
  disabledImage_ = std::move(image);
  invalidate();
}
void CControlUI::setTextColor(ARGB c) {
  textColor_ = c;
  invalidate();
}
void CControlUI::setDisabledTextColor(ARGB c) {
  disabledTextColor_ = c;
  invalidate();
}
void CControlUI::setFont(int index) {
  font_ = index;
  invalidate();
}
void CControlUI::setTextStyle(unsigned style) {
  // Replaces the whole set of flags, so a caller changing one flag must combine it with
  // textStyle_, as setEndEllipsis does.
  textStyle_ = style;
  invalidate();
}
void CControlUI::setEndEllipsis(bool on) { setTextStyle(on ? (textStyle_ | DT_END_ELLIPSIS) : (textStyle_ & ~DT_END_ELLIPSIS)); }
void CControlUI::setTextPadding(TRect rc) {
  textPadding_ = rc;
  invalidate();
}

void CControlUI::setHot(bool hot) {
  if (hot_ == hot) return;
  hot_ = hot;
  invalidate();
}
void CControlUI::setPushed(bool pushed) {
  if (pushed_ == pushed) return;
  pushed_ = pushed;
  invalidate();
}

void CControlUI::invalidate() {
  // Before the first layout the rectangle is empty and there is nothing to repaint.
  if (manager_ && !rcItem_.isEmpty()) manager_->invalidate(rcItem_);
}
void CControlUI::needUpdate() {
  if (manager_) manager_->needUpdate();
}
void CControlUI::needParentUpdate() {
  // The request goes to the manager and not to parent_, so it has the same effect as needUpdate().
  if (manager_) manager_->needUpdate();
}

// Both timer calls return false while the control has no manager.
bool CControlUI::setTimer(unsigned id, unsigned ms) { return manager_ && manager_->setTimer(this, id, ms); }
bool CControlUI::killTimer(unsigned id) { return manager_ && manager_->killTimer(this, id); }

ARGB CControlUI::currentTextColor() const {
  if (!enabled_) {
    // The control's own colour wins, then the manager's default, then a constant. Zero counts as
    // unset, and a disabled control does not fall back to textColor_.
    if (disabledTextColor_ != 0) return disabledTextColor_;
    return manager_ ? manager_->getDefaultDisabledColor() : 0xFFA7A6AA;
  }
  if (textColor_ != 0) return textColor_;
  return manager_ ? manager_->getDefaultFontColor() : 0xFF000000;
}

void CControlUI::doEvent(TEventUI& event) {
  switch (event.type) {
    case EventType::SetCursor:
      if (manager_) manager_->setCursor(CursorKind::Arrow);
      return;
    case EventType::SetFocus:
      focused_ = true;
      invalidate();
      return;
    case EventType::KillFocus:
      focused_ = false;
      invalidate();
      return;
    case EventType::Timer:
      // Timer events end here, so a parent does not receive ticks its child left unhandled.
      return;
    default:
      break;
  }
  // Everything else, such as mouse and key input, bubbles up until a control handles it or there
  // is no parent. The same event object is passed on, so a handler's changes to it are seen by the
  // original sender.
  if (parent_ != nullptr) parent_->doEvent(event);
}

void CControlUI::doPaint(Painter& painter, const TRect& paintRect) {
  // paintRect only decides whether to draw at all; the steps below work on the full rcItem_. Their
  // order matters, as each draws over the one before, with the border on top.
  if (rcItem_.intersected(paintRect).isEmpty()) return;
  paintBkColor(painter);
  paintBkImage(painter);
  paintStatusImage(painter);
  paintText(painter);
  paintBorder(painter);
}

void CControlUI::paintBkColor(Painter& painter) {
  if (bkColor_ != 0) painter.fillRect(rcItem_, bkColor_);
}

void CControlUI::paintBkImage(Painter& painter) {
  if (!bkImage_.empty()) drawImage(painter, bkImage_);
}

void CControlUI::paintStatusImage(Painter& painter) {
  const std::string* image = &normalImage_;
  // A state counts only if it has an image; otherwise the next one is tried. A control both pushed
  // and hot with only a hot image shows that one, and a disabled but focused control without a
  // disabled image can show its focused image.
  if (!enabled_ && !disabledImage_.empty())
    image = &disabledImage_;
  else if (pushed_ && !pushedImage_.empty())
    image = &pushedImage_;
  else if (hot_ && !hotImage_.empty())
    image = &hotImage_;
  else if (focused_ && !focusedImage_.empty())
    image = &focusedImage_;
  if (!image->empty()) drawImage(painter, *image);
}

void CControlUI::paintText(Painter& painter) {
  if (text_.empty()) return;
  painter.drawText(rcItem_.deflated(textPadding_), text_, currentTextColor(), font_, textStyle_);
}

void CControlUI::paintBorder(Painter& painter) {
  if (borderSize_ <= 0) return;
  // Without a focus colour a focused control keeps its ordinary border.
  ARGB color = (focused_ && focusBorderColor_ != 0) ? focusBorderColor_ : borderColor_;
  if (color != 0) painter.drawRectOutline(rcItem_, borderSize_, color);
}

// The image gets the whole control rectangle; text padding does not apply. The paint methods above
// ignore the result, so a failed image does not stop the later steps.
bool CControlUI::drawImage(Painter& painter, std::string_view image) { return painter.drawImage(rcItem_, image); }

// Performs no action and only reports whether the control could be activated. Ancestors are not
// consulted here, unlike in isShownInTree().
bool CControlUI::activate() { return enabled_ && isVisible(); }

}  // namespace tk
