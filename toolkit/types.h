#pragma once
// Plain geometry and colour types of the window toolkit. Coordinates are
// pixels in the window's client area; a rectangle holds its left and top
// edges and excludes its right and bottom edges.

#include <algorithm>
#include <cstdint>

#include "base/message_sink.h"

namespace tk {

using korvex::kNoWindow;
using korvex::WindowId;

// 0xAARRGGBB.
using ARGB = std::uint32_t;

struct TPoint {
  int x = 0;
  int y = 0;
  friend bool operator==(const TPoint&, const TPoint&) = default;
};

struct TSize {
  int cx = 0;
  int cy = 0;
  friend bool operator==(const TSize&, const TSize&) = default;
};

struct TRect {
  int left = 0;
  int top = 0;
  int right = 0;
  int bottom = 0;

  int width() const { return right - left; }
  int height() const { return bottom - top; }
  bool isEmpty() const { return right <= left || bottom <= top; }
  bool contains(TPoint p) const { return p.x >= left && p.x < right && p.y >= top && p.y < bottom; }
  TRect intersected(const TRect& o) const {
    TRect r{std::max(left, o.left), std::max(top, o.top), std::min(right, o.right), std::min(bottom, o.bottom)};
    if (r.isEmpty()) return TRect{};
    return r;
  }
  // Shrinks by the four insets (left, top, right, bottom) of `d`.
  TRect deflated(const TRect& d) const { return TRect{left + d.left, top + d.top, right - d.right, bottom - d.bottom}; }
  TRect offset(int dx, int dy) const { return TRect{left + dx, top + dy, right + dx, bottom + dy}; }
  friend bool operator==(const TRect&, const TRect&) = default;
};

// Text layout flags, the values the layouts' alignment words map onto.
enum TextStyle : unsigned {
  DT_LEFT = 0x0000,
  DT_TOP = 0x0000,
  DT_CENTER = 0x0001,
  DT_RIGHT = 0x0002,
  DT_VCENTER = 0x0004,
  DT_BOTTOM = 0x0008,
  DT_WORDBREAK = 0x0010,
  DT_SINGLELINE = 0x0020,
  DT_END_ELLIPSIS = 0x8000,
};

}  // namespace tk
