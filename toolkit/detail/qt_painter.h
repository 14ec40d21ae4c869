#pragma once
// Painter on a QPainter: colours, nine-slice pictures from the skin, text in
// the window's fonts.

#include <QPainter>
#include <vector>

#include "toolkit/painter.h"

namespace tk {
class CPaintManagerUI;
}

namespace tk::detail {

class QtPainter : public Painter {
 public:
  QtPainter(QPainter& p, const CPaintManagerUI& manager);
  void fillRect(const TRect& rect, ARGB color) override;
  void drawLine(TPoint from, TPoint to, int width, ARGB color) override;
  void drawPolyline(std::span<const TPoint> points, int width, ARGB color) override;
  void drawRectOutline(const TRect& rect, int width, ARGB color) override;
  bool drawImage(const TRect& rect, std::string_view desc) override;
  void drawText(const TRect& rect, std::string_view text, ARGB color, int font, unsigned style) override;
  TSize measureText(std::string_view text, int font, int width) override;
  void pushClip(const TRect& rect) override;
  void popClip() override;

 private:
  QPainter& p_;
  const CPaintManagerUI& manager_;
  std::vector<QRect> clips_;
};

// Draws `src` of `image` into `dest` keeping the `corner` borders unscaled.
// `scale`: picture pixels to a layout pixel (2 for a HiDPI picture), which
// the corners, given in layout pixels, are multiplied by in the picture.
void drawNineSlice(QPainter& p, const QImage& image, const QRect& src, const QRect& dest, const TRect& corner,
                   bool hole, int scale = 1);

}  // namespace tk::detail
