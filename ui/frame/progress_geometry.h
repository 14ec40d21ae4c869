#pragma once
// Where the progress bar paints its filled part. Kept apart from the control
// so the arithmetic can be checked without a window.

#include <cstdint>

namespace korvex::ui {

struct BarRect {
  std::int32_t left = 0;
  std::int32_t top = 0;
  std::int32_t right = 0;
  std::int32_t bottom = 0;
  std::int32_t width() const { return right - left; }
  std::int32_t height() const { return bottom - top; }
  bool operator==(const BarRect&) const = default;
};

struct BarMargins {
  std::int32_t left = 0;
  std::int32_t top = 0;
  std::int32_t right = 0;
  std::int32_t bottom = 0;
  bool operator==(const BarMargins&) const = default;
};

// The range the bar paints with: a maximum not above the minimum becomes
// minimum + 1, and the value is clamped into [minimum, maximum]. The control
// stores the corrected figures back.
struct BarRange {
  std::int32_t minimum = 0;
  std::int32_t maximum = 100;
  std::int32_t value = 0;
};

BarRange normaliseRange(BarRange range);

// The filled rectangle inside `bounds`. A horizontal bar fills from the left,
// a vertical one from the bottom. Integer arithmetic, multiplication first,
// division truncating; the products are formed in 64 bits so that large
// ranges cannot overflow.
BarRect fillRect(const BarRect& bounds, const BarMargins& margins, BarRange range, bool horizontal);

// "3,2,3,3": four decimal integers, each read from one character past the end
// of the previous one. Missing figures stay 0.
BarMargins parseMargins(const char* text);

// A colour attribute: leading blanks and control characters skipped, one '#'
// skipped, the rest read as hexadecimal AARRGGBB. Reading stops at the first
// character that is not a hexadecimal digit.
std::uint32_t parseFillColour(const char* text);

}  // namespace korvex::ui
