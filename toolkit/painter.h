#pragma once
// Drawing surface handed to the paint steps of every control, and the image
// description of the layout language:
//   "x.png"                                        a bare file name
//   "file='x.png' source='l,t,r,b' corner='l,t,r,b' dest='l,t,r,b' fade='200' hole='true'"
// `source` picks a part of the picture, `corner` keeps those borders of the
// part unscaled while the middle stretches (nine-slice), `dest` places the
// picture relative to the control's rectangle instead of filling it.

#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "toolkit/types.h"

namespace tk {

struct ImageSpec {
  std::string file;
  std::optional<TRect> source;
  TRect corner;
  std::optional<TRect> dest;
  int fade = 255;
  bool hole = false;
  bool xtiled = false;
  bool ytiled = false;
  friend bool operator==(const ImageSpec&, const ImageSpec&) = default;
};

// Parses an image description; on failure returns nothing and puts the
// reason into *error (when given).
std::optional<ImageSpec> parseImageSpec(std::string_view text, std::string* error = nullptr);

class Painter {
 public:
  virtual ~Painter() = default;

  // Colours with alpha 0 paint nothing; other alphas blend.
  virtual void fillRect(const TRect& rect, ARGB color) = 0;
  virtual void drawLine(TPoint from, TPoint to, int width, ARGB color) = 0;
  // Joined segments through the points in order, with a solid pen of that
  // width; fewer than two points draw nothing. A surface that cannot join
  // segments draws them one by one.
  virtual void drawPolyline(std::span<const TPoint> points, int width, ARGB color) {
    for (std::size_t i = 1; i < points.size(); ++i) drawLine(points[i - 1], points[i], width, color);
  }
  virtual void drawRectOutline(const TRect& rect, int width, ARGB color) = 0;
  // Draws the image of `desc` (see above) over `rect`; a picture that cannot
  // be loaded or a malformed description paints nothing and returns false.
  virtual bool drawImage(const TRect& rect, std::string_view desc) = 0;
  // Text colours are always drawn opaque: the layouts give text colours with
  // any alpha byte and mean the colour itself.
  virtual void drawText(const TRect& rect, std::string_view text, ARGB color, int font, unsigned style) = 0;
  // Size the text needs in one line (or wrapped to `width` when width > 0).
  virtual TSize measureText(std::string_view text, int font, int width = 0) = 0;
  // Limits painting to `rect` (within any enclosing limit) until popClip.
  virtual void pushClip(const TRect& rect) = 0;
  virtual void popClip() = 0;
};

}  // namespace tk
