/*
 * Draws the toolkit's rectangles, lines, pictures and text through a QPainter. Picture drawing
 * parses the description once and keeps the result, loads the file, picks its source and target
 * rectangles and hands them to the nine-slice routine. Text drawing and measuring take their font
 * by index from the window's manager and share one line-break clean-up, so both see the same
 * string. Steps that change opacity or antialiasing save and restore the painter around
 * themselves. Clips live on a stack that relies on each push being matched by a pop.
 */
#include "toolkit/detail/qt_painter.h"

#include <QFontMetrics>
#include <QPolygonF>
#include <QStringList>
#include <QTextLayout>
#include <algorithm>
#include <mutex>
#include <unordered_map>

#include "toolkit/detail/resources.h"
#include "toolkit/manager.h"

namespace tk::detail {

namespace {

// Goes by width and height because QRect::right() is the last pixel inside, while a TRect's right
// edge lies just past it: left 10 and right 30 cover pixels 10 to 29.
QRect qr(const TRect& r) { return QRect(r.left, r.top, r.width(), r.height()); }

// Parsed image descriptions, kept because controls repaint with the same
// strings again and again.
const ImageSpec* cachedSpec(std::string_view text) {
  // Failed parses are stored too, as an empty optional, so a malformed string is parsed only once.
  // Entries are never erased, and an unordered_map keeps its elements in place when it grows, so
  // the returned pointer stays valid.
  static std::unordered_map<std::string, std::optional<ImageSpec>> cache;
  auto key = std::string(text);
  auto it = cache.find(key);
  if (it == cache.end()) it = cache.emplace(key, parseImageSpec(text)).first;
  return it->second ? &*it->second : nullptr;
}

QString normaliseText(std::string_view text) {
  QString s = toQString(text);
  // Pairs go first: replacing lone returns before them would turn "a\r\nb" into two line breaks
  // instead of one.
  s.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  s.replace(QChar('\r'), QChar('\n'));
  return s;
}

}  // namespace

QtPainter::QtPainter(QPainter& p, const CPaintManagerUI& manager) : p_(p), manager_(manager) {}

void QtPainter::fillRect(const TRect& rect, ARGB color) {
  if ((color >> 24) == 0 || rect.isEmpty()) return;
  p_.fillRect(qr(rect), qtColor(color));
}

void QtPainter::drawLine(TPoint from, TPoint to, int width, ARGB color) {
  if ((color >> 24) == 0) return;
  p_.save();
  p_.setRenderHint(QPainter::Antialiasing, true);
  QPen pen(qtColor(color));
  pen.setWidth(std::max(1, width));
  pen.setCapStyle(Qt::RoundCap);
  p_.setPen(pen);
  // The half pixel moves the line to pixel centres. A horizontal line of width 1 at y = 10 then
  // covers exactly 10 to 11 instead of smearing over two rows under antialiasing.
  p_.drawLine(QPointF(from.x + 0.5, from.y + 0.5), QPointF(to.x + 0.5, to.y + 0.5));
  p_.restore();
}

// Strokes all points as one path, unlike the base class's separate segments, so a translucent
// colour does not blend twice where segments meet.
void QtPainter::drawPolyline(std::span<const TPoint> points, int width, ARGB color) {
  if ((color >> 24) == 0 || points.size() < 2) return;
  QPolygonF line;
  line.reserve(static_cast<qsizetype>(points.size()));
  for (const TPoint& pt : points) line << QPointF(pt.x + 0.5, pt.y + 0.5);
  p_.save();
  p_.setRenderHint(QPainter::Antialiasing, true);
  QPen pen(qtColor(color));
  pen.setWidth(std::max(1, width));
  pen.setCapStyle(Qt::RoundCap);
  pen.setJoinStyle(Qt::RoundJoin);
  p_.setPen(pen);
  p_.setBrush(Qt::NoBrush);
  p_.drawPolyline(line);
  p_.restore();
}

void QtPainter::drawRectOutline(const TRect& r, int width, ARGB color) {
  if (width <= 0 || r.isEmpty()) return;
  // There is no early return for alpha 0 as in fillRect; the outline is painted whatever the alpha
  // byte says.
  QColor c = qtOpaque(color);
  int w = std::min({width, r.width(), r.height()});
  p_.fillRect(QRect(r.left, r.top, r.width(), w), c);
  p_.fillRect(QRect(r.left, r.bottom - w, r.width(), w), c);
  p_.fillRect(QRect(r.left, r.top + w, w, r.height() - 2 * w), c);
  p_.fillRect(QRect(r.right - w, r.top + w, w, r.height() - 2 * w), c);
}

void drawNineSlice(QPainter& p, const QImage& image, const QRect& src, const QRect& dest, const TRect& corner,
                   bool hole, int scale) {
  // Without corners there is no middle cell either, so the whole part is stretched and `hole`
  // plays no role.
  if (corner.left == 0 && corner.top == 0 && corner.right == 0 && corner.bottom == 0) {
    p.drawImage(dest, image, src);
    return;
  }
  // Corners larger than the picture part or the target shrink to fit.
  int l = std::min(corner.left * scale, src.width()), r = std::min(corner.right * scale, src.width() - l);
  int t = std::min(corner.top * scale, src.height()), b = std::min(corner.bottom * scale, src.height() - t);
  // Source borders are in picture pixels, target borders in painter units: a corner of 4 at scale
  // 2 reads 8 pixels but still covers 4 units.
  int dl = l / scale, dr = r / scale, dt = t / scale, db = b / scale;
  // Borders too wide for the target share it in proportion: l = 10 and r = 30 on a width of 20
  // give 5 and 15. The subtraction gives any rounding remainder to the right side, so the two meet
  // exactly and the middle column is empty.
  if (dl + dr > dest.width() && dl + dr > 0) {
    dl = dest.width() * l / (l + r);
    dr = dest.width() - dl;
  }
  if (dt + db > dest.height() && dt + db > 0) {
    dt = dest.height() * t / (t + b);
    db = dest.height() - dt;
  }
  const int sx[4] = {src.left(), src.left() + l, src.left() + src.width() - r, src.left() + src.width()};
  const int sy[4] = {src.top(), src.top() + t, src.top() + src.height() - b, src.top() + src.height()};
  const int dx[4] = {dest.left(), dest.left() + dl, dest.left() + dest.width() - dr, dest.left() + dest.width()};
  const int dy[4] = {dest.top(), dest.top() + dt, dest.top() + dest.height() - db, dest.top() + dest.height()};
  for (int row = 0; row < 3; ++row) {
    for (int col = 0; col < 3; ++col) {
      if (hole && row == 1 && col == 1) continue;
      QRect s(sx[col], sy[row], sx[col + 1] - sx[col], sy[row + 1] - sy[row]);
      QRect d(dx[col], dy[row], dx[col + 1] - dx[col], dy[row + 1] - dy[row]);
      if (s.isEmpty() || d.isEmpty()) continue;
      p.drawImage(d, image, s);
    }
  }
}

bool QtPainter::drawImage(const TRect& rect, std::string_view text) {
  const ImageSpec* desc = cachedSpec(text);
  if (desc == nullptr) return false;
  const QImage* image = loadImage(desc->file);
  if (image == nullptr) return false;
  QRect src = image->rect();
  // `source` counts in pixels of the normal-size picture, so it is clipped against that one before
  // any doubling.
  if (desc->source) src = qr(*desc->source).intersected(image->rect());
  if (src.isEmpty()) return false;
  // On a HiDPI screen the picture drawn at twice the size stays sharp; its
  // parts are the same parts at twice the pixels.
  int scale = 1;
  if (p_.device() != nullptr && p_.device()->devicePixelRatioF() > 1.0) {
    const QImage* doubled = loadDoubleImage(desc->file);
    // Only a picture of exactly twice the size can stand in; otherwise the normal one is drawn
    // with scale 1. Position and size both double, so a 10 by 10 part at (5, 0) becomes 20 by 20
    // at (10, 0).
    if (doubled != nullptr && doubled->size() == image->size() * 2) {
      image = doubled;
      src = QRect(src.topLeft() * 2, src.size() * 2);
      scale = 2;
    }
  }
  QRect dest = qr(rect);
  if (desc->dest) dest = QRect(rect.left + desc->dest->left, rect.top + desc->dest->top, desc->dest->width(),
                               desc->dest->height());
  if (dest.isEmpty()) return false;
  p_.save();
  if (desc->fade < 255) p_.setOpacity(desc->fade / 255.0);
  drawNineSlice(p_, *image, src, dest, desc->corner, desc->hole, scale);
  p_.restore();
  return true;
}

namespace {

QString wrapWithEllipsis(const QString& text, const QFontMetrics& fm, const QFont& font, const TRect& rect) {
  // As many lines as the box holds, broken between words where it can and
  // inside a long word where it must; the last line ends in "…" when text
  // is left over.
  const int width = std::max(1, rect.right - rect.left);
  // A box 50 high with a line spacing of 16 holds 3 lines; one lower than a single line still gets
  // one.
  const int maxLines = std::max(1, (rect.bottom - rect.top) / std::max(1, fm.lineSpacing()));
  QString flat = text;
  flat.replace(QChar('\n'), QChar(' '));
  QTextLayout layout(flat, font);
  QTextOption option;
  option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
  layout.setTextOption(option);
  QStringList lines;
  layout.beginLayout();
  for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
    line.setLineWidth(width);
    if (lines.size() == maxLines - 1) {
      // The last line receives all the remaining text, not just what the layout fitted, so
      // elidedText can tell whether anything is left over.
      lines << fm.elidedText(flat.mid(line.textStart()).trimmed(), Qt::ElideRight, width);
      break;
    }
    lines << flat.mid(line.textStart(), line.textLength()).trimmed();
  }
  layout.endLayout();
  return lines.join(QChar('\n'));
}

}  // namespace

void QtPainter::drawText(const TRect& rect, std::string_view text, ARGB color, int font, unsigned style) {
  if (text.empty() || rect.isEmpty()) return;
  QFont f = qtFont(manager_.getFont(font));
  p_.setFont(f);
  p_.setPen(qtOpaque(color));
  int flags = 0;
  if (style & DT_CENTER)
    flags |= Qt::AlignHCenter;
  else if (style & DT_RIGHT)
    flags |= Qt::AlignRight;
  else
    flags |= Qt::AlignLeft;
  if (style & DT_VCENTER)
    flags |= Qt::AlignVCenter;
  else if (style & DT_BOTTOM)
    flags |= Qt::AlignBottom;
  else
    flags |= Qt::AlignTop;
  QString s = normaliseText(text);
  // Single-line wins over word wrapping when both styles are set.
  if (style & DT_SINGLELINE) {
    flags |= Qt::TextSingleLine;
    s.replace(QChar('\n'), QChar(' '));
    if (style & DT_END_ELLIPSIS) s = QFontMetrics(f).elidedText(s, Qt::ElideRight, rect.width());
  } else if ((style & DT_WORDBREAK) && (style & DT_END_ELLIPSIS)) {
    // The result already has its line breaks, so the word-wrap flag stays off and Qt does not
    // break the lines again.
    s = wrapWithEllipsis(s, QFontMetrics(f), f, rect);
  } else if (style & DT_WORDBREAK) {
    flags |= Qt::TextWordWrap;
  }
  p_.drawText(qr(rect), flags, s);
}


TSize QtPainter::measureText(std::string_view text, int font, int width) {
  QFontMetrics fm(qtFont(manager_.getFont(font)));
  QString s = normaliseText(text);
  // The 100000 bounds leave room for the text to grow; without a width, only its own line breaks
  // start new lines.
  QRect r = width > 0 ? fm.boundingRect(QRect(0, 0, width, 100000), Qt::TextWordWrap, s)
                      : fm.boundingRect(QRect(0, 0, 100000, 100000), 0, s);
  return TSize{r.width(), r.height()};
}

void QtPainter::pushClip(const TRect& rect) {
  QRect r = qr(rect);
  // Each entry is stored already cut to the enclosing one, so popClip can reinstate the previous
  // entry without recomputing. An empty intersection is pushed as well, keeping pushes and pops
  // paired.
  if (!clips_.empty()) r = r.intersected(clips_.back());
  clips_.push_back(r);
  p_.setClipRect(r);
}

void QtPainter::popClip() {
  if (clips_.empty()) return;
  clips_.pop_back();
  if (clips_.empty())
    p_.setClipping(false);
  else
    p_.setClipRect(clips_.back());
}

}  // namespace tk::detail
