#pragma once
// The one reading of a number edit's text, shared by the toolkit's typing
// filter and every page and dialog that takes an edit's value: decimal
// digits "0" to "9" only, blanks allowed around them, no sign. Text with no
// digit, or with anything else among them, holds no number, and the edit's
// stored value comes back. A number longer than a long is held at the
// largest long, past every field's range, so it takes the out-of-range path
// and never wraps into a small value.

#include <limits>
#include <optional>
#include <string_view>

namespace korvex {

constexpr std::optional<long> numberOfText(std::string_view text) {
  const auto blank = [](char c) { return c == ' ' || c == '\t'; };
  std::size_t begin = 0;
  std::size_t end = text.size();
  while (begin < end && blank(text[begin])) ++begin;
  while (end > begin && blank(text[end - 1])) --end;
  if (begin == end) return std::nullopt;
  constexpr long kMax = std::numeric_limits<long>::max();
  long value = 0;
  for (std::size_t i = begin; i < end; ++i) {
    if (text[i] < '0' || text[i] > '9') return std::nullopt;
    const long digit = text[i] - '0';
    value = value > (kMax - digit) / 10 ? kMax : value * 10 + digit;
  }
  return value;
}

}  // namespace korvex
