/*
 * Implements the container that owns child controls and the vertical, horizontal, tile and tab
 * layouts built on it. Changing children or spacing only asks for a new layout through needUpdate;
 * the layout pass then calls setPos, which stores the rectangle, places the children and, in the
 * vertical, horizontal and tile layouts, ends in updateScrollRange. Scroll position and range are
 * shared state: innerRect gives up width to the bar while there is a range, so a bar that appears
 * or vanishes makes the layout run a second time. Painting, hit testing and bar dragging all start
 * from that same inner rectangle.
 */
#include "toolkit/containers.h"

#include <algorithm>

#include "toolkit/accessible.h"
#include "toolkit/detail/attr_helpers.h"
#include "toolkit/manager.h"
#include "toolkit/painter.h"

namespace tk {

using namespace detail;

namespace {
constexpr int kScrollBarWidth = 8;

// The lower bound wins when hi is below lo, so a control whose maximum is smaller than its minimum
// gets the minimum.
int clampSize(int v, int lo, int hi) { return std::max(lo, std::min(v, hi)); }
}  // namespace

// ---- CContainerUI ----

CContainerUI::CContainerUI() = default;

// The container owns its children. Swapping the list out first leaves items_ empty while they are
// deleted, so nothing that looks at this container meanwhile finds a dangling pointer.
CContainerUI::~CContainerUI() {
  std::vector<CControlUI*> items;
  items.swap(items_);
  for (CControlUI* c : items) delete c;
}

std::string_view CContainerUI::getClass() const { return "ContainerUI"; }

// Answers to its own name and passes others to the base class, as the derived layouts do in turn.
// The result is a bare void*, so a caller must cast it to exactly the class the name stands for.
void* CContainerUI::getInterface(std::string_view name) {
  if (name == "Container") return this;
  return CControlUI::getInterface(name);
}

const AttributeTable<CContainerUI>& CContainerUI::attributeTable() {
  using C = CContainerUI;
  // Built once, on first use, and shared by all containers. Entries that affect geometry go
  // through the setters so that a new layout is requested; mousechild only matters to
  // findControlAt, so it writes the field directly.
  static const AttributeTable<C> table{
      {"inset", rectAttr<C>([](C& c, TRect r) { c.setInset(r); }), [](const C& c) { return rectText(c.inset_); }},
      {"childpadding", nonNegativeAttr<C>([](C& c, int v) { c.setChildPadding(v); }),
       [](const C& c) { return std::to_string(c.childPadding_); }},
      {"mousechild", boolAttr<C>([](C& c, bool b) { c.mouseChild_ = b; }), nullptr},
      {"vscrollbar", boolAttr<C>([](C& c, bool b) { c.enableScrollBar(b); }),
       [](const C& c) { return std::string(c.vscroll_ ? "true" : "false"); }},
  };
  return table;
}

AttrResult CContainerUI::setAttribute(std::string_view name, std::string_view value) {
  return setFromTable<CContainerUI, CControlUI>(*this, attributeTable(), name, value);
}
std::optional<std::string> CContainerUI::getAttribute(std::string_view name) const {
  return getFromTable<CContainerUI, CControlUI>(*this, attributeTable(), name);
}

// An index out of range gives nullptr, which removeAt relies on as its own range check.
CControlUI* CContainerUI::getItemAt(int index) const {
  if (index < 0 || index >= getCount()) return nullptr;
  return items_[static_cast<std::size_t>(index)];
}

// Compares pointers without following them, so null or a control from elsewhere simply gives -1.
int CContainerUI::getItemIndex(CControlUI* control) const {
  auto it = std::find(items_.begin(), items_.end(), control);
  return it == items_.end() ? -1 : static_cast<int>(it - items_.begin());
}

// On success the container takes ownership. The control must not sit in another container as well,
// because each one deletes what its list holds. On false, for null or the container itself,
// ownership stays with the caller.
bool CContainerUI::add(CControlUI* control) {
  if (control == nullptr || control == this) return false;
  // Passes the manager on even when it is null; a container attached later hands it down through
  // setManager.
  control->setManager(manager_, this);
  items_.push_back(control);
  needUpdate();
  if (manager_) accessible::treeChanged(*manager_);
  return true;
}

// An index equal to getCount() is allowed and appends. Ownership works as in add.
bool CContainerUI::addAt(CControlUI* control, int index) {
  if (control == nullptr || control == this || index < 0 || index > getCount()) return false;
  control->setManager(manager_, this);
  items_.insert(items_.begin() + index, control);
  needUpdate();
  if (manager_) accessible::treeChanged(*manager_);
  return true;
}

// Returns false and leaves the control alone when it is not a direct child; grandchildren are not
// searched.
bool CContainerUI::remove(CControlUI* control, bool doNotDestroy) {
  int i = getItemIndex(control);
  if (i < 0) return false;
  return CContainerUI::removeAt(i, doNotDestroy);
}

// With doNotDestroy the control passes to the caller, with no parent but still with its manager.
// Without it the control is deleted and any pointer to it is dead on return.
bool CContainerUI::removeAt(int index, bool doNotDestroy) {
  CControlUI* c = getItemAt(index);
  if (c == nullptr) return false;
  items_.erase(items_.begin() + index);
  // The manager is told while the control is still alive, so it can drop what it holds for it;
  // after the delete the pointer could no longer be examined.
  if (manager_) manager_->controlDetached(c);
  if (doNotDestroy) {
    c->setManager(manager_, nullptr);
  } else {
    delete c;
  }
  needUpdate();
  return true;
}

void CContainerUI::removeAll() {
  std::vector<CControlUI*> items;
  // As in the destructor, the list is emptied before any child dies. Here the manager is also told
  // about each one, since the container itself lives on.
  items.swap(items_);
  for (CControlUI* c : items) {
    if (manager_) manager_->controlDetached(c);
    delete c;
  }
  // With no content left an old offset would shift the next children upwards, so scrolling starts
  // again from the top.
  scrollPos_ = {};
  needUpdate();
}

void CContainerUI::setInset(TRect rc) {
  inset_ = rc;
  needUpdate();
}

void CContainerUI::setChildPadding(int padding) {
  childPadding_ = std::max(0, padding);
  needUpdate();
}

void CContainerUI::enableScrollBar(bool vertical) {
  vscroll_ = vertical;
  // Without a bar the user could not scroll back, so the offset is dropped along with it.
  if (!vertical) scrollPos_ = {};
  needUpdate();
}

// Scrolling is vertical only, so cx is forced to 0. The position is clamped before it is compared,
// so scrolling further at either end causes no layout and no repaint.
void CContainerUI::setScrollPos(TSize pos) {
  pos.cx = 0;
  pos.cy = clampSize(pos.cy, 0, scrollRange_.cy);
  if (pos == scrollPos_) return;
  scrollPos_ = pos;
  // Scrolling moves the children only, so relayout this container now.
  setPos(rcItem_);
  // Runs after setPos, so that it works from the children's new rectangles.
  if (manager_) manager_->syncNatives();
  invalidate();
}

int CContainerUI::wheelStep() const {
  // One row a notch: the first shown child and the gap after it, so a list
  // of tall rows moves by whole rows, never by a few pixels.
  for (const CControlUI* c : items_) {
    if (!c->isVisible() || c->isFloat()) continue;
    // With scrollLine_ at 20, rows of 60 and a gap of 10, one notch moves 70. Rows shorter than
    // the line step still move by scrollLine_.
    return std::max(scrollLine_, c->getPos().height() + childPadding_);
  }
  return scrollLine_;
}

void CContainerUI::lineUp() { setScrollPos({scrollPos_.cx, scrollPos_.cy - scrollLine_}); }
void CContainerUI::lineDown() { setScrollPos({scrollPos_.cx, scrollPos_.cy + scrollLine_}); }

// The children are given this container as parent, not the parent passed in. Nested containers
// repeat the step, so attaching the top of a tree reaches every control in it.
void CContainerUI::setManager(CPaintManagerUI* manager, CControlUI* parent) {
  CControlUI::setManager(manager, parent);
  for (CControlUI* c : items_) c->setManager(manager, this);
}

// Depth first, starting with the container itself, so among controls with the same name the
// earliest in layout order is found.
CControlUI* CContainerUI::findSubControl(std::string_view name) {
  if (name_ == name) return this;
  for (CControlUI* c : items_)
    if (CControlUI* f = c->findSubControl(name)) return f;
  return nullptr;
}

// Finds the deepest control under pt, asking later siblings first because among children of the
// same kind they are painted on top. Returns nullptr when neither a child nor this container takes
// the mouse, and the caller goes on to what lies behind.
CControlUI* CContainerUI::findControlAt(TPoint pt) {
  if (!isVisible() || !rcItem_.contains(pt)) return nullptr;
  if (mouseChild_) {
    TRect inner = innerRect();
    for (auto it = items_.rbegin(); it != items_.rend(); ++it) {
      CControlUI* c = *it;
      // Ordinary children are cut off at the inner rectangle, so a row scrolled half out of view
      // cannot be hit on its hidden part. Floating children may reach into the inset, as they may
      // in doPaint.
      if (!c->isFloat() && !inner.contains(pt)) continue;
      if (CControlUI* f = c->findControlAt(pt)) return f;
    }
  }
  return mouseEnabled_ ? this : nullptr;
}

void CContainerUI::setVisible(bool visible) {
  CControlUI::setVisible(visible);
}

void CContainerUI::setInternVisible(bool visible) {
  CControlUI::setInternVisible(visible);
  needUpdate();
}

void CContainerUI::setEnabled(bool enabled) {
  CControlUI::setEnabled(enabled);
}

// The area children may use: the item rectangle less the inset and, while there is something to
// scroll, the bar. Because it reads scrollRange_, its width is only right once updateScrollRange
// has run for the current content.
TRect CContainerUI::innerRect() const {
  TRect r = rcItem_.deflated(inset_);
  if (vscroll_ && scrollRange_.cy > 0) r.right -= kScrollBarWidth;
  // An inset larger than the control would give a negative size; the area collapses to zero
  // instead, which the layout arithmetic can take.
  if (r.right < r.left) r.right = r.left;
  if (r.bottom < r.top) r.bottom = r.top;
  return r;
}

void CContainerUI::scrollIntoView(const CControlUI* child) {
  if (!vscroll_ || child == nullptr) return;
  // A child just added or resized may still have its old rectangle, so any pending layout is done
  // before positions are compared.
  if (manager_ != nullptr) manager_->updateLayout();
  const TRect inner = innerRect();
  const TRect pos = child->getPos();
  int cy = scrollPos_.cy;
  if (pos.top < inner.top) {
    cy -= inner.top - pos.top;
  } else if (pos.bottom > inner.bottom) {
    // Moves just far enough to show the bottom edge, but never past the child's top. In a view
    // from 0 to 100, a child at 80 to 110 scrolls by 10, while one at 20 to 220 scrolls by 20 and
    // not 120, so its beginning is what shows.
    cy += std::min(pos.bottom - inner.bottom, pos.top - inner.top);
  }
  if (cy != scrollPos_.cy) setScrollPos({scrollPos_.cx, cy});
}

// Places a child by its pos attribute, counted from the container's corner; inset and scroll
// offset play no part, so it stays put while the rest scrolls. An estimated size above zero
// replaces the size given by pos, separately for width and height.
void CContainerUI::placeFloatChild(CControlUI* child) {
  const TRect& p = child->getFloatPos();
  TSize sz = child->estimateSize({rcItem_.width(), rcItem_.height()});
  int w = sz.cx > 0 ? sz.cx : p.right - p.left;
  int h = sz.cy > 0 ? sz.cy : p.bottom - p.top;
  TRect rc{rcItem_.left + p.left, rcItem_.top + p.top, rcItem_.left + p.left + w, rcItem_.top + p.top + h};
  child->setPos(rc);
}

namespace {

// The two axes of a box layout: `main` runs along the layout, `cross`
// across it.
struct BoxAxis {
  bool vertical;
  int main(const TSize& s) const { return vertical ? s.cy : s.cx; }
  int cross(const TSize& s) const { return vertical ? s.cx : s.cy; }
  int& mainRef(TSize& s) const { return vertical ? s.cy : s.cx; }
  int minMain(const CControlUI& c) const { return vertical ? c.getMinHeight() : c.getMinWidth(); }
  int maxMain(const CControlUI& c) const { return vertical ? c.getMaxHeight() : c.getMaxWidth(); }
  int minCross(const CControlUI& c) const { return vertical ? c.getMinWidth() : c.getMinHeight(); }
  int maxCross(const CControlUI& c) const { return vertical ? c.getMaxWidth() : c.getMaxHeight(); }
  int before(const TRect& r) const { return vertical ? r.top : r.left; }
  int after(const TRect& r) const { return vertical ? r.bottom : r.right; }
  int crossBefore(const TRect& r) const { return vertical ? r.left : r.top; }
  int crossAfter(const TRect& r) const { return vertical ? r.right : r.bottom; }
  int length(const TRect& r) const { return vertical ? r.height() : r.width(); }
  int crossLength(const TRect& r) const { return vertical ? r.width() : r.height(); }
  // Turns main and cross values back into a rectangle. For main 49, length 31, cross 10 and length
  // 180, a vertical axis gives 10,49,190,80 and a horizontal one 49,10,80,190.
  TRect place(int mainPos, int mainLen, int crossPos, int crossLen) const {
    return vertical ? TRect{crossPos, mainPos, crossPos + crossLen, mainPos + mainLen}
                    : TRect{mainPos, crossPos, mainPos + mainLen, crossPos + crossLen};
  }
};

}  // namespace

// Places the children in a row or column in two passes and returns the length used along the axis,
// without the trailing gap. The first pass adds up what is fixed; the second shares out the rest
// and sets positions. Hidden children take no room and no gap, and floating ones are placed apart
// from the flow.
int CContainerUI::layOutAlong(bool vertical) {
  const BoxAxis axis{vertical};
  const TRect inner = innerRect();
  const TSize avail{inner.width(), inner.height()};
  int fixedTotal = 0;
  int flexible = 0;
  int visibleCount = 0;
  std::vector<TSize> sizes(items_.size());
  for (std::size_t i = 0; i < items_.size(); ++i) {
    CControlUI* c = items_[i];
    if (!c->isVisible() || c->isFloat()) continue;
    ++visibleCount;
    sizes[i] = c->estimateSize(avail);
    // An estimate of 0 along the axis marks a child as flexible. Its minimum is counted as fixed
    // here, so that what is shared later comes on top of it.
    if (axis.main(sizes[i]) == 0) {
      ++flexible;
      fixedTotal += axis.minMain(*c);
    } else {
      axis.mainRef(sizes[i]) = clampSize(axis.main(sizes[i]), axis.minMain(*c), axis.maxMain(*c));
      fixedTotal += axis.main(sizes[i]);
    }
    fixedTotal += axis.before(c->getPadding()) + axis.after(c->getPadding());
  }
  if (visibleCount > 1) fixedTotal += childPadding_ * (visibleCount - 1);
  // Content longer than the view leaves nothing to share; flexible children then shrink to their
  // minimum and the layout overflows.
  const int spare = std::max(0, axis.main(avail) - fixedTotal);
  // Integer division leaves some pixels over, which go to the last flexible child. For 63 pixels
  // and two children, each is 31 and the remainder 1, giving 31 and 32.
  const int each = flexible > 0 ? spare / flexible : 0;
  const int remainder = flexible > 0 ? spare - each * flexible : 0;
  // The vertical scroll moves the children up along whichever axis is vertical.
  int pos = axis.before(inner) - (vertical ? scrollPos_.cy : 0);
  // In a row the vertical axis is the cross axis, so the scroll offset belongs here instead of in
  // pos.
  const int crossStart = axis.crossBefore(inner) - (vertical ? 0 : scrollPos_.cy);
  int content = 0;
  int seenFlexible = 0;
  for (std::size_t i = 0; i < items_.size(); ++i) {
    CControlUI* c = items_[i];
    if (!c->isVisible()) continue;
    if (c->isFloat()) {
      placeFloatChild(c);
      continue;
    }
    const TRect& pad = c->getPadding();
    int len = axis.main(sizes[i]);
    if (len == 0) {
      ++seenFlexible;
      len = axis.minMain(*c) + each + (seenFlexible == flexible ? remainder : 0);
      // A maximum may cut the share. What is cut off is not given to the other flexible children
      // but stays empty at the end.
      len = clampSize(len, axis.minMain(*c), axis.maxMain(*c));
    }
    int crossLen = axis.cross(sizes[i]);
    // A child with no size of its own across the layout fills the inner rectangle less its
    // padding.
    if (crossLen == 0) crossLen = axis.crossLength(inner) - axis.crossBefore(pad) - axis.crossAfter(pad);
    crossLen = clampSize(crossLen, axis.minCross(*c), axis.maxCross(*c));
    pos += axis.before(pad);
    c->setPos(axis.place(pos, len, crossStart + axis.crossBefore(pad), crossLen));
    pos += len + axis.after(pad) + childPadding_;
    content += axis.before(pad) + len + axis.after(pad) + childPadding_;
  }
  // Each child added a gap after itself, so the last one is taken off again. Two rows of 60 with a
  // gap of 10 count as 130.
  if (visibleCount > 0) content -= childPadding_;
  return content;
}

// Derives the scroll range from the content height the layout has just measured: 130 of content in
// a view of 100 gives 30. Layouts call it last in setPos, as it may start setPos again.
void CContainerUI::updateScrollRange(int contentHeight) {
  if (!vscroll_) {
    scrollRange_ = {};
    return;
  }
  // The bar only narrows the view, so the plain deflated rectangle has the right height whether
  // the bar shows or not.
  TRect inner = rcItem_.deflated(inset_);
  int range = std::max(0, contentHeight - inner.height());
  bool hadBar = scrollRange_.cy > 0;
  scrollRange_.cy = range;
  if (scrollPos_.cy > range) scrollPos_.cy = range;
  // Showing or hiding the bar changes the width the children get.
  if (hadBar != (range > 0)) setPos(rcItem_);
}

// A plain container stacks its children: each gets the whole inner rectangle less its padding, or
// its own size at the top left corner. The layouts below call CControlUI::setPos directly, so that
// children are not placed this way first.
void CContainerUI::setPos(TRect rc) {
  CControlUI::setPos(rc);
  TRect inner = innerRect();
  for (CControlUI* c : items_) {
    if (!c->isVisible()) continue;
    if (c->isFloat()) {
      placeFloatChild(c);
      continue;
    }
    const TRect& pad = c->getPadding();
    TSize sz = c->estimateSize({inner.width(), inner.height()});
    TRect r = inner.deflated(pad);
    if (sz.cx > 0) r.right = r.left + sz.cx;
    if (sz.cy > 0) r.bottom = r.top + sz.cy;
    c->setPos(r.offset(0, -scrollPos_.cy));
  }
}

// Paints in two layers: ordinary children clipped to the inner rectangle, then floating children
// and the bar clipped to the whole control, so both may cover the inset. Every pushClip needs its
// popClip before the next layer or the return.
void CContainerUI::doPaint(Painter& painter, const TRect& paintRect) {
  TRect visible = rcItem_.intersected(paintRect);
  if (visible.isEmpty()) return;
  CControlUI::doPaint(painter, paintRect);
  TRect inner = innerRect();
  TRect clip = inner.intersected(paintRect);
  painter.pushClip(clip);
  for (CControlUI* c : items_) {
    if (!c->isVisible() || c->isFloat()) continue;
    // Children scrolled out of view or outside the area being repainted are skipped, which keeps
    // long lists cheap to paint.
    if (c->getPos().intersected(clip).isEmpty()) continue;
    c->doPaint(painter, clip);
  }
  painter.popClip();
  painter.pushClip(visible);
  for (CControlUI* c : items_) {
    if (c->isVisible() && c->isFloat()) c->doPaint(painter, visible);
  }
  if (vscroll_ && scrollRange_.cy > 0) {
    TRect track{inner.right + 2, inner.top, inner.right + kScrollBarWidth - 1, inner.bottom};
    painter.fillRect(track, 0x22FFFFFF);
    int view = inner.height();
    int total = view + scrollRange_.cy;
    // The thumb shows the visible share of the content but never gets shorter than 20. A view of
    // 100 over 130 of content gives 100 * 100 / 130 = 76.
    int thumbH = std::max(20, view * view / std::max(1, total));
    // Maps the scroll range to the room the thumb has to move. With a thumb of 76 in a track of
    // 100 that is 24, so position 15 of 30 draws it 12 below the top and position 30 lets it touch
    // the bottom.
    int thumbTop = inner.top + (view - thumbH) * scrollPos_.cy / std::max(1, scrollRange_.cy);
    painter.fillRect(TRect{track.left, thumbTop, track.right, thumbTop + thumbH}, 0x99FFFFFF);
  }
  painter.popClip();
}

void CContainerUI::doEvent(TEventUI& event) {
  // A positive lParam scrolls towards the top. With no range or a disabled control the event goes
  // on to the base class.
  if (event.type == EventType::ScrollWheel && vscroll_ && scrollRange_.cy > 0 && isEnabled()) {
    const int step = wheelStep();
    setScrollPos({scrollPos_.cx, scrollPos_.cy + (event.lParam > 0 ? -step : step)});
    return;
  }
  if (vscroll_ && scrollRange_.cy > 0 && isEnabled()) {
    TRect inner = innerRect();
    // The same lane innerRect leaves free, at its full 8 pixels, so it is slightly wider than the
    // painted track and easier to hit.
    TRect bar{inner.right, inner.top, rcItem_.right - inset_.right, inner.bottom};
    // Dragging the bar: the pointer's share of the track sets the position.
    auto dragTo = [&](int y) {
      int view = std::max(1, bar.height());
      // Centres the view on the pointer. With a view of 100 and a range of 30, a press at 50 gives
      // 50 * 130 / 100 - 50 = 15, half way. Near the ends the result falls outside the range and
      // setScrollPos clamps it.
      int pos = (y - bar.top) * (view + scrollRange_.cy) / view - view / 2;
      setScrollPos({0, pos});
    };
    if (event.type == EventType::ButtonDown && bar.contains(event.ptMouse)) {
      // Capture marks the drag as running: later moves are handled even when the pointer has left
      // the bar, until the button is released.
      if (manager_) manager_->setCapture(this);
      dragTo(event.ptMouse.y);
      return;
    }
    if (manager_ && manager_->getCapture() == this) {
      if (event.type == EventType::MouseMove) {
        dragTo(event.ptMouse.y);
        return;
      }
      if (event.type == EventType::ButtonUp) {
        manager_->releaseCapture();
        return;
      }
    }
  }
  CControlUI::doEvent(event);
}

// ---- CVerticalLayoutUI ----

std::string_view CVerticalLayoutUI::getClass() const { return "VerticalLayoutUI"; }
void* CVerticalLayoutUI::getInterface(std::string_view name) {
  if (name == "VerticalLayout") return this;
  return CContainerUI::getInterface(name);
}

void CVerticalLayoutUI::setPos(TRect rc) {
  CControlUI::setPos(rc);
  // The children must be placed first, because layOutAlong returns the content height that decides
  // whether a bar is needed.
  updateScrollRange(layOutAlong(true));
}

// ---- CHorizontalLayoutUI ----

std::string_view CHorizontalLayoutUI::getClass() const { return "HorizontalLayoutUI"; }
void* CHorizontalLayoutUI::getInterface(std::string_view name) {
  if (name == "HorizontalLayout") return this;
  return CContainerUI::getInterface(name);
}

void CHorizontalLayoutUI::setPos(TRect rc) {
  CControlUI::setPos(rc);
  layOutAlong(false);
  // A row is not scrolled: its view height is passed as the content height, so the range normally
  // comes out as 0 and no bar shows.
  updateScrollRange(innerRect().height());
}

// ---- CTileLayoutUI ----

std::string_view CTileLayoutUI::getClass() const { return "TileLayoutUI"; }
void* CTileLayoutUI::getInterface(std::string_view name) {
  if (name == "TileLayout") return this;
  return CContainerUI::getInterface(name);
}

const AttributeTable<CTileLayoutUI>& CTileLayoutUI::attributeTable() {
  using C = CTileLayoutUI;
  static const AttributeTable<C> table{
      {"columns",
       [](C& c, std::string_view v) -> AttrResult {
         auto n = parseInt(v);
         // The attribute rejects a count below 1 with a message, while setColumns quietly raises
         // it to 1. Either way columns_ can serve as a divisor in setPos.
         if (!n || *n < 1) return AttrResult::bad("expected a column count of 1 or more");
         c.setColumns(*n);
         return AttrResult::ok();
       },
       [](const C& c) { return std::to_string(c.columns_); }},
      {"itemsize", sizeAttr<C>([](C& c, TSize s) { c.setItemSize(s); }),
       [](const C& c) { return sizeText(c.itemSize_); }},
  };
  return table;
}

AttrResult CTileLayoutUI::setAttribute(std::string_view name, std::string_view value) {
  return setFromTable<CTileLayoutUI, CContainerUI>(*this, attributeTable(), name, value);
}
std::optional<std::string> CTileLayoutUI::getAttribute(std::string_view name) const {
  return getFromTable<CTileLayoutUI, CContainerUI>(*this, attributeTable(), name);
}

void CTileLayoutUI::setColumns(int columns) {
  columns_ = std::max(1, columns);
  needUpdate();
}
void CTileLayoutUI::setItemSize(TSize size) {
  itemSize_ = size;
  needUpdate();
}

// Fills rows from left to right with cells of equal width. Hidden and floating children are
// filtered out first, so they leave no empty cell in the grid.
void CTileLayoutUI::setPos(TRect rc) {
  CControlUI::setPos(rc);
  TRect inner = innerRect();
  int columns = columns_;
  // An item width replaces the column count by as many cells as fit. The gap is added to the width
  // because n cells need only n - 1 gaps: 230 wide with items of 50 and gaps of 10 gives 240 / 60
  // = 4, which fits exactly.
  if (itemSize_.cx > 0) columns = std::max(1, (inner.width() + childPadding_) / (itemSize_.cx + childPadding_));
  int cellW = itemSize_.cx > 0 ? itemSize_.cx : (inner.width() - childPadding_ * (columns - 1)) / columns;
  std::vector<CControlUI*> flow;
  for (CControlUI* c : items_) {
    if (!c->isVisible()) continue;
    if (c->isFloat()) {
      placeFloatChild(c);
      continue;
    }
    flow.push_back(c);
  }
  int y = inner.top - scrollPos_.cy;
  int content = 0;
  for (std::size_t row = 0; row * columns < flow.size(); ++row) {
    std::size_t first = row * columns;
    std::size_t last = std::min(flow.size(), first + static_cast<std::size_t>(columns));
    int rowH = itemSize_.cy;
    // Without a fixed item height, a row is as high as its tallest child, counting minimum height
    // and vertical padding. Rows may therefore differ in height.
    if (rowH <= 0) {
      for (std::size_t i = first; i < last; ++i) {
        TSize sz = flow[i]->estimateSize({cellW, inner.height()});
        const TRect& pad = flow[i]->getPadding();
        rowH = std::max(rowH, std::max(sz.cy, flow[i]->getMinHeight()) + pad.top + pad.bottom);
      }
    }
    for (std::size_t i = first; i < last; ++i) {
      CControlUI* c = flow[i];
      int col = static_cast<int>(i - first);
      TRect cell{inner.left + col * (cellW + childPadding_), y, inner.left + col * (cellW + childPadding_) + cellW,
                 y + rowH};
      // The child fills its cell less the padding unless it has a size of its own, in which case
      // it sits at the top left.
      TRect r = cell.deflated(c->getPadding());
      TSize sz = c->estimateSize({cellW, rowH});
      if (sz.cx > 0) r.right = r.left + sz.cx;
      if (sz.cy > 0) r.bottom = r.top + sz.cy;
      c->setPos(r);
    }
    y += rowH + childPadding_;
    // Counts a gap only from the second row on, so the total has none after the last row.
    content += rowH + (row > 0 ? childPadding_ : 0);
  }
  updateScrollRange(content);
}

// ---- CTabLayoutUI ----

std::string_view CTabLayoutUI::getClass() const { return "TabLayoutUI"; }
void* CTabLayoutUI::getInterface(std::string_view name) {
  if (name == "TabLayout") return this;
  return CContainerUI::getInterface(name);
}

const AttributeTable<CTabLayoutUI>& CTabLayoutUI::attributeTable() {
  using C = CTabLayoutUI;
  static const AttributeTable<C> table{
      {"selectedid", nonNegativeAttr<C>([](C& c, int v) {
         // The index may come before its pages exist: it is kept, and add then shows the page that
         // arrives at that position. Pages already there are switched at once.
         c.curSel_ = v;
         for (int i = 0; i < c.getCount(); ++i) c.items_[static_cast<std::size_t>(i)]->setInternVisible(i == v);
       }),
       [](const C& c) { return std::to_string(c.curSel_); }},
  };
  return table;
}

AttrResult CTabLayoutUI::setAttribute(std::string_view name, std::string_view value) {
  return setFromTable<CTabLayoutUI, CContainerUI>(*this, attributeTable(), name, value);
}
std::optional<std::string> CTabLayoutUI::getAttribute(std::string_view name) const {
  return getFromTable<CTabLayoutUI, CContainerUI>(*this, attributeTable(), name);
}

bool CTabLayoutUI::add(CControlUI* control) {
  if (!CContainerUI::add(control)) return false;
  int index = getCount() - 1;
  // The first page is selected only when nothing was chosen before, so an index set earlier
  // through selectedid survives.
  if (curSel_ < 0 && index == 0) curSel_ = 0;
  control->setInternVisible(index == curSel_);
  return true;
}

bool CTabLayoutUI::addAt(CControlUI* control, int index) {
  if (!CContainerUI::addAt(control, index)) return false;
  // Inserting at or before the selected page moves the selection along with it. With page 1
  // selected, an insert at 0 or 1 makes it 2 and the same page stays on show.
  if (curSel_ < 0) curSel_ = 0;
  else if (index <= curSel_) ++curSel_;
  for (int i = 0; i < getCount(); ++i) items_[static_cast<std::size_t>(i)]->setInternVisible(i == curSel_);
  return true;
}

bool CTabLayoutUI::remove(CControlUI* control, bool doNotDestroy) {
  // Looked up before the base class removes the control, since afterwards it is no longer in the
  // list and may be deleted.
  int index = getItemIndex(control);
  if (!CContainerUI::remove(control, doNotDestroy)) return false;
  // Removing an earlier page shifts the selected one down by one. Removing the selected page falls
  // back to the first page, or to -1 when none is left.
  if (index < curSel_) --curSel_;
  else if (index == curSel_) curSel_ = getCount() > 0 ? 0 : -1;
  for (int i = 0; i < getCount(); ++i) items_[static_cast<std::size_t>(i)]->setInternVisible(i == curSel_);
  return true;
}

void CTabLayoutUI::removeAll() {
  // With -1 stored, the next page added becomes the selected one, as in a new tab layout.
  curSel_ = -1;
  CContainerUI::removeAll();
}

void CTabLayoutUI::setPos(TRect rc) {
  CControlUI::setPos(rc);
  TRect inner = innerRect();
  for (CControlUI* c : items_) {
    // Only the page on show is placed; the others keep their old rectangles until they are
    // selected, which is why selectItem asks for a new layout.
    if (!c->isVisible()) continue;
    if (c->isFloat()) {
      placeFloatChild(c);
      continue;
    }
    TRect r = inner.deflated(c->getPadding());
    TSize sz = c->estimateSize({inner.width(), inner.height()});
    if (sz.cx > 0) r.right = r.left + sz.cx;
    if (sz.cy > 0) r.bottom = r.top + sz.cy;
    c->setPos(r);
  }
}

// Shows the page at index and hides the rest. An index out of range returns false and changes
// nothing.
bool CTabLayoutUI::selectItem(int index) {
  if (index < 0 || index >= getCount()) return false;
  curSel_ = index;
  for (int i = 0; i < getCount(); ++i) items_[static_cast<std::size_t>(i)]->setInternVisible(i == index);
  needUpdate();
  invalidate();
  if (manager_) accessible::treeChanged(*manager_);
  return true;
}

// A control that is not a page gives index -1, which the other overload refuses.
bool CTabLayoutUI::selectItem(CControlUI* page) { return selectItem(getItemIndex(page)); }

}  // namespace tk
