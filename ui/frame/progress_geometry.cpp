#include "ui/frame/progress_geometry.h"

#include <cstdlib>
#include <limits>

namespace korvex::ui {

BarRange normaliseRange(BarRange range) {
  if (range.maximum <= range.minimum) {
    // Keeps minimum + 1 representable for a minimum at the top of the range.
    if (range.minimum == std::numeric_limits<std::int32_t>::max()) {
      --range.minimum;
    }
    range.maximum = range.minimum + 1;
  }
  if (range.value < range.minimum) {
    range.value = range.minimum;
  } else if (range.value > range.maximum) {
    range.value = range.maximum;
  }
  return range;
}

BarRect fillRect(const BarRect& bounds, const BarMargins& m, BarRange range, bool horizontal) {
  range = normaliseRange(range);
  const std::int64_t span = std::int64_t{range.maximum} - range.minimum;
  const std::int64_t innerW = std::int64_t{bounds.width()} - (m.left + m.right);
  const std::int64_t innerH = std::int64_t{bounds.height()} - (m.top + m.bottom);
  BarRect r;
  if (horizontal) {
    r.left = bounds.left + m.left;
    r.top = bounds.top + m.top;
    r.right = static_cast<std::int32_t>(bounds.left + m.left + innerW * (std::int64_t{range.value} - range.minimum) / span);
    r.bottom = bounds.bottom - m.bottom;
  } else {
    r.left = bounds.left + m.left;
    r.top = static_cast<std::int32_t>(bounds.top + m.top + innerH * (std::int64_t{range.maximum} - range.value) / span);
    r.right = bounds.right - m.right;
    r.bottom = bounds.bottom - m.bottom;
  }
  return r;
}

BarMargins parseMargins(const char* text) {
  BarMargins m;
  if (text == nullptr) {
    return m;
  }
  std::int32_t* fields[] = {&m.left, &m.top, &m.right, &m.bottom};
  const char* p = text;
  for (std::int32_t* field : fields) {
    if (*p == '\0') {
      break;
    }
    char* end = nullptr;
    const long v = std::strtol(p, &end, 10);
    *field = static_cast<std::int32_t>(v);
    if (*end == '\0') {
      break;
    }
    p = end + 1;
  }
  return m;
}

std::uint32_t parseFillColour(const char* text) {
  if (text == nullptr) {
    return 0;
  }
  const char* p = text;
  while (*p >= 1 && *p <= 32) {
    ++p;
  }
  if (*p == '#') {
    ++p;
  }
  return static_cast<std::uint32_t>(std::strtoul(p, nullptr, 16));
}

}  // namespace korvex::ui
