/*
 * Draws an editable curve and turns pointer and key events into changes of its points. Every edit
 * ends in points_, whose y values grow downwards, so a value is always kCurveSpan minus y. doEvent
 * routes input: a press records where the drag began, moves recompute the point from that record,
 * and keys go through onKey to moveChosen. Painting and hit testing both place dots through
 * dotRect, so what is seen is what can be grabbed. Changes call invalidate to have the chart
 * repainted.
 */
#include "ui/curve/chart_ui.h"

#include <algorithm>
#include <cctype>
#include <string>
#include <utility>

#include "toolkit/builder.h"
#include "toolkit/manager.h"
#include "toolkit/painter.h"

namespace korvex::ui {

namespace {

bool equalsNoCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    // The casts matter: std::tolower is undefined for a negative char, which a non-ASCII byte can
    // be.
    if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
      return false;
  }
  return true;
}

// The 21 points lie 10 apart, so the last has x = 20 * 10 = 200 and the curve fills a square plot.
constexpr int kCurveSpan = 200;
constexpr int kCurveStep = 10;

}  // namespace

CChartUI::CChartUI() = default;
CChartUI::~CChartUI() = default;

// The pointer travels as void*, so a caller has to cast it back to CChartUI* exactly, not to a
// base class. The name is compared with its case here, unlike in createChart.
void* CChartUI::getInterface(std::string_view name) {
  if (name == kChartElement) return this;
  return tk::CControlUI::getInterface(name);
}

unsigned CChartUI::getControlFlags() const {
  if (!isEnabled()) return 0;
  return tk::UIFLAG_SETCURSOR | (isKeyboardEnabled() ? tk::UIFLAG_TABSTOP : 0);
}

std::string CChartUI::readoutText(int index) const {
  // An index can outlive its point, since setPoints may install a shorter list without resetting
  // dragged_ or chosen_. Such an index gives an empty text.
  if (index < 0 || index >= static_cast<int>(points_.size())) return {};
  const tk::TPoint& p = points_[static_cast<std::size_t>(index)];
  return "In " + std::to_string(p.x) + "  Out " + std::to_string(kCurveSpan - p.y);
}

std::string CChartUI::shownReadout() const {
  if ((flags_ & kDragging) && dragged_ >= 0) return readoutText(dragged_);
  if (keysInUse() && chosen_ >= 0) return readoutText(chosen_);
  return {};
}

bool CChartUI::keysInUse() const {
  return isFocused() && manager_ != nullptr && manager_->isFocusFromKeyboard();
}

// Raising the value lowers y, hence the subtraction: from y = 200, a delta of 1 gives y = 199,
// shown as "Out 1". A point loaded above the plot snaps to the top on its first key move, even a
// downward one: y = -30 with delta -1 gives -29, clamped to 0.
void CChartUI::moveChosen(int delta) {
  if (chosen_ < 0 || chosen_ >= static_cast<int>(points_.size())) return;
  tk::TPoint& p = points_[static_cast<std::size_t>(chosen_)];
  const int limit = getFixedHeight() - dotSize_;
  // std::clamp needs its upper bound not to be below the lower one, so a negative limit is raised
  // to 0.
  p.y = std::clamp(p.y - delta, 0, std::max(0, limit));
  invalidate();
}

bool CChartUI::onKey(std::uint32_t vk) {
  // Keys are refused during a drag because the next pointer move would overwrite their change with
  // a y computed from dragStart_.
  if (points_.empty() || (flags_ & kDragging)) return false;
  const int last = static_cast<int>(points_.size()) - 1;
  switch (vk) {
    // With nothing chosen, Left and Right both start at the first point; after that they stop at
    // the ends without wrapping.
    case 0x25: chosen_ = chosen_ < 0 ? 0 : std::max(0, chosen_ - 1); break;     // Left
    case 0x27: chosen_ = chosen_ < 0 ? 0 : std::min(last, chosen_ + 1); break;  // Right
    case 0x24: chosen_ = 0; break;                                              // Home
    case 0x23: chosen_ = last; break;                                           // End
    // Without a choice, a move key takes point 0 and moves it in the same press.
    case 0x26: if (chosen_ < 0) chosen_ = 0; moveChosen(1); break;              // Up
    case 0x28: if (chosen_ < 0) chosen_ = 0; moveChosen(-1); break;             // Down
    case 0x21: if (chosen_ < 0) chosen_ = 0; moveChosen(10); break;             // Page Up
    case 0x22: if (chosen_ < 0) chosen_ = 0; moveChosen(-10); break;            // Page Down
    default: return false;
  }
  invalidate();
  return true;
}

// The half-dot margin leaves room for a whole dot around points on the plot's edge.
tk::TRect CChartUI::plotRect() const {
  const int half = dotSize_ / 2;
  return rcItem_.deflated(tk::TRect{half, half, half, half});
}

tk::TRect CChartUI::dotRect(tk::TPoint p) const {
  const tk::TRect plot = plotRect();
  const int half = dotSize_ / 2;
  const int x = plot.left + p.x, y = plot.top + p.y;
  return tk::TRect{x - half, y - half, x + half, y + half};
}

int CChartUI::hitTest(tk::TPoint pt) const {
  for (std::size_t i = 0; i < points_.size(); ++i) {
    if (dotRect(points_[i]).contains(pt)) return static_cast<int>(i);
  }
  return -1;
}

void CChartUI::applyCursor(tk::CursorKind cursor) {
  cursor_ = cursor;
  // Shown at once rather than at the next cursor query, so the hand comes
  // with the move that reaches the dot.
  if (manager_ != nullptr) manager_->setCursor(cursor_);
}

void CChartUI::setCurveValues(std::span<const std::uint8_t, 21> values) {
  setFixedWidth(dotSize_ + kCurveSpan);
  setFixedHeight(dotSize_ + kCurveSpan);
  for (std::size_t i = 0; i < values.size(); ++i) {
    // Values above 200 are kept and give a negative y: 204 at i = 4 becomes (40, -4).
    points_.push_back(tk::TPoint{kCurveStep * static_cast<int>(i), kCurveSpan - values[i]});
  }
  needParentUpdate();
  invalidate();
}

void CChartUI::setPoints(std::vector<tk::TPoint> points) {
  if (points.empty()) return;
  points_ = std::move(points);
  // Read from points_, as the argument has been moved from. The side also sets the vertical drag
  // limit: x from 20 to 120 gives 110, so y may reach 100.
  const int side = dotSize_ + (points_.back().x - points_.front().x);
  setFixedWidth(side);
  setFixedHeight(side);
  needParentUpdate();
  invalidate();
}

std::vector<std::string> CChartUI::accessibleParts() const {
  std::vector<std::string> parts;
  parts.reserve(points_.size());
  for (const tk::TPoint& p : points_)
    parts.push_back("input " + std::to_string(p.x) + ", output " + std::to_string(kCurveSpan - p.y));
  return parts;
}

int CChartUI::getPoints(std::vector<tk::TPoint>& out) const {
  out = points_;
  return static_cast<int>(out.size());
}

void CChartUI::setDotImage(std::string image) {
  dotImage_ = std::move(image);
  invalidate();
}

void CChartUI::doEvent(tk::TEventUI& event) {
  tk::CControlUI::doEvent(event);
  switch (event.type) {
    case tk::EventType::SetCursor:
      if (manager_ != nullptr) manager_->setCursor(cursor_);
      return;
    case tk::EventType::ButtonDown:
    case tk::EventType::DblClick: {
      if (!isEnabled()) return;
      pressPos_ = event.ptMouse;
      pointerPos_ = event.ptMouse;
      const int hit = hitTest(event.ptMouse);
      if (hit < 0) return;
      // From here until the release, moves edit the point and hover is not tracked.
      flags_ |= kPressed | kDragging;
      dragged_ = hit;
      chosen_ = hit;  // the keys go on with the point the pointer took
      dragStart_ = points_[static_cast<std::size_t>(hit)];
      hovered_ = -1;
      invalidate();
      return;
    }
    case tk::EventType::MouseMove: {
      if (flags_ & kDragging) {
        pointerPos_ = event.ptMouse;
        if (dragged_ >= 0 && dragged_ < static_cast<int>(points_.size())) {
          const int limit = getFixedHeight() - dotSize_;
          // Measured from the press, not from the previous move, so a dot grabbed off centre does
          // not jump and clamping loses nothing. From y = 170, going 500 up gives 0, and returning
          // to 20 below the press gives 190.
          int y = dragStart_.y + (event.ptMouse.y - pressPos_.y);
          if (y <= 0) y = 0;
          if (y >= limit) y = limit;
          points_[static_cast<std::size_t>(dragged_)] = tk::TPoint{dragStart_.x, y};
          invalidate();
        }
        return;
      }
      const int before = hovered_;
      const int hit = hitTest(event.ptMouse);
      hovered_ = hit;
      applyCursor(hit >= 0 ? tk::CursorKind::Hand : tk::CursorKind::Arrow);
      if (hovered_ != before) invalidate();
      return;
    }
    case tk::EventType::MouseLeave:
      if (hovered_ != -1) {
        hovered_ = -1;
        invalidate();
      }
      return;
    case tk::EventType::ButtonUp:
      // The release position is not read: the point stays where the last move put it. chosen_ is
      // kept for the keys.
      if (flags_ & kDragging) {
        flags_ &= ~(kPressed | kDragging);
        dragged_ = -1;
        invalidate();
      }
      return;
    case tk::EventType::KeyDown:
      if (isEnabled()) onKey(static_cast<std::uint32_t>(event.wParam));
      return;
    case tk::EventType::SetFocus:
    case tk::EventType::KillFocus:
      invalidate();  // the readout and the chosen point come and go
      return;
    default:
      return;
  }
}

void CChartUI::paintBkImage(tk::Painter& painter) {
  tk::CControlUI::paintBkImage(painter);
  const tk::TRect plot = plotRect();
  painter.drawLine(tk::TPoint{plot.left, plot.bottom}, tk::TPoint{plot.right, plot.top}, referenceWidth_,
                   referenceColor_);

  // The whole curve first, then the dots over it, so no segment crosses a
  // dot's picture.
  std::vector<tk::TPoint> screen;
  screen.reserve(points_.size());
  for (const tk::TPoint& p : points_) screen.push_back(tk::TPoint{plot.left + p.x, plot.top + p.y});
  painter.drawPolyline(screen, curveWidth_, curveColor_);

  for (std::size_t i = 0; i < points_.size(); ++i) {
    const tk::TRect dot = dotRect(points_[i]);
    const int index = static_cast<int>(i);
    bool drawn = false;
    if (!dotImage_.empty()) {
      const char* image = dotImage_.c_str();
      // The dragged picture takes precedence over the hovered one, which also marks the point
      // chosen by keys.
      if ((flags_ & kPressed) && index == dragged_)
        image = kDraggedDotImage;
      else if (index == hovered_ || (keysInUse() && index == chosen_))
        image = kHoveredDotImage;
      drawn = painter.drawImage(dot, image);
    }
    // Without its picture a dot is still shown, as an outline.
    if (!drawn) painter.drawRectOutline(dot, dotOutlineWidth_, dotOutlineColor_);
  }

  const std::string readout = shownReadout();
  if (!readout.empty()) {
    const tk::TRect at{plot.left + 4, plot.top + 2, plot.right, plot.top + 20};
    painter.drawText(at, readout, curveColor_, font_, tk::DT_LEFT | tk::DT_TOP | tk::DT_SINGLELINE);
  }
}

// The caller owns the returned control.
tk::CControlUI* createChart(std::string_view className) {
  return equalsNoCase(className, kChartElement) ? new CChartUI() : nullptr;
}

void registerChartClass() {
  tk::registerControlClass(kChartElement, [] { return new CChartUI(); });
}

}  // namespace korvex::ui
