/*
 * Turns attribute text from layouts into numbers, flags, colours, rectangles and alignment bits.
 * An empty optional reports failure, so a caller can tell a bad value from a real zero. Rectangles
 * and sizes go through parseInts, which hands each piece to parseInt; the trimming there is what
 * allows blanks around each number.
 */
#include "toolkit/attributes.h"

#include <cctype>
#include <charconv>
#include <string>

namespace tk {
namespace {

std::string_view trim(std::string_view v) {
  while (!v.empty() && static_cast<unsigned char>(v.front()) <= ' ') v.remove_prefix(1);
  while (!v.empty() && static_cast<unsigned char>(v.back()) <= ' ') v.remove_suffix(1);
  return v;
}

// Splits on commas into exactly `n` integers.
bool parseInts(std::string_view v, int* out, int n) {
  v = trim(v);
  // The last piece takes all that is left, so a surplus number fails in parseInt: with n = 4,
  // "1,2,3,4,5" ends on "4,5". On failure out may already be partly written.
  for (int i = 0; i < n; ++i) {
    std::size_t comma = v.find(',');
    std::string_view part = (i == n - 1) ? v : v.substr(0, comma);
    if (i < n - 1 && comma == std::string_view::npos) return false;
    auto value = parseInt(part);
    if (!value) return false;
    out[i] = *value;
    if (i < n - 1) v.remove_prefix(comma + 1);
  }
  return true;
}

}  // namespace

std::optional<int> parseInt(std::string_view v) {
  v = trim(v);
  // std::from_chars takes a minus sign but no plus sign.
  if (!v.empty() && v.front() == '+') v.remove_prefix(1);
  if (v.empty()) return std::nullopt;
  int value = 0;
  auto [ptr, ec] = std::from_chars(v.data(), v.data() + v.size(), value);
  // ptr stops at the first character that is no digit, so "12px" reads 12 but is refused here. A
  // number too large for int sets ec.
  if (ec != std::errc() || ptr != v.data() + v.size()) return std::nullopt;
  return value;
}

std::optional<bool> parseBool(std::string_view v) {
  v = trim(v);
  if (v == "true") return true;
  if (v == "false") return false;
  return std::nullopt;
}

std::optional<ARGB> parseColor(std::string_view v) {
  v = trim(v);
  if (!v.empty() && v.front() == '#') {
    v.remove_prefix(1);
  } else if (v.size() > 2 && v[0] == '0' && (v[1] == 'x' || v[1] == 'X')) {
    v.remove_prefix(2);
  }
  if (v.size() != 8 && v.size() != 6) return std::nullopt;
  ARGB value = 0;
  auto [ptr, ec] = std::from_chars(v.data(), v.data() + v.size(), value, 16);
  if (ec != std::errc() || ptr != v.data() + v.size()) return std::nullopt;
  // Six digits carry no alpha, so the colour is made opaque: "112233" gives 0xFF112233.
  if (v.size() == 6) value |= 0xFF000000u;
  return value;
}

std::optional<TRect> parseRect(std::string_view v) {
  int a[4];
  if (!parseInts(v, a, 4)) return std::nullopt;
  return TRect{a[0], a[1], a[2], a[3]};
}

std::optional<TSize> parseSize(std::string_view v) {
  int a[2];
  if (!parseInts(v, a, 2)) return std::nullopt;
  return TSize{a[0], a[1]};
}

// Words apply from left to right and a later one replaces an earlier one on the same axis, so
// "left right" gives DT_RIGHT. "left" and "top" only clear bits, which is why any, not style,
// tells whether a word was seen.
std::optional<unsigned> parseAlign(std::string_view v) {
  unsigned style = 0;
  bool any = false;
  std::string word;
  auto flush = [&]() -> bool {
    if (word.empty()) return true;
    any = true;
    if (word == "left") {
      style &= ~(DT_CENTER | DT_RIGHT);
    } else if (word == "center") {
      style = (style & ~DT_RIGHT) | DT_CENTER;
    } else if (word == "right") {
      style = (style & ~DT_CENTER) | DT_RIGHT;
    } else if (word == "top") {
      style &= ~(DT_VCENTER | DT_BOTTOM);
    } else if (word == "vcenter") {
      style = (style & ~DT_BOTTOM) | DT_VCENTER;
    } else if (word == "bottom") {
      style = (style & ~DT_VCENTER) | DT_BOTTOM;
    } else {
      return false;
    }
    word.clear();
    return true;
  };
  for (char c : v) {
    if (c == ' ' || c == ',' || c == '|' || c == '\t') {
      if (!flush()) return std::nullopt;
    } else {
      word.push_back(static_cast<char>(std::tolower(static_cast<unsigned char>(c))));
    }
  }
  // The last word has no separator after it and still has to be applied.
  if (!flush() || !any) return std::nullopt;
  return style;
}

}  // namespace tk
