#pragma once
// Version triples as the adapter and the file formats carry them: major,
// minor and stage, one unsigned byte each. Both the device layer and the
// file formats use them, so they sit below both.

#include <charconv>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace korvex {

struct Version {
  std::uint8_t major = 0;
  std::uint8_t minor = 0;
  std::uint8_t stage = 0;
  friend constexpr bool operator==(const Version&, const Version&) = default;
};

// Field by field, major first: 1 when `candidate` is newer than
// `reference`, 0 when it is older, 2 when all three fields are equal.
constexpr int compareVersion(const Version& reference, const Version& candidate) {
  if (candidate.major != reference.major) return candidate.major > reference.major ? 1 : 0;
  if (candidate.minor != reference.minor) return candidate.minor > reference.minor ? 1 : 0;
  if (candidate.stage != reference.stage) return candidate.stage > reference.stage ? 1 : 0;
  return 2;
}

inline constexpr int kVersionOlder = 0;
inline constexpr int kVersionNewer = 1;
inline constexpr int kVersionEqual = 2;

// "X.Y.Z", each part 0..255 in decimal; anything else gives nullopt.
inline std::optional<Version> parseVersion(std::string_view text) {
  std::uint8_t parts[3] = {};
  const char* p = text.data();
  const char* end = text.data() + text.size();
  for (int i = 0; i < 3; ++i) {
    if (i > 0) {
      if (p == end || *p != '.') return std::nullopt;
      ++p;
    }
    unsigned value = 0;
    auto [next, ec] = std::from_chars(p, end, value);
    if (ec != std::errc() || next == p || value > 255) return std::nullopt;
    parts[i] = static_cast<std::uint8_t>(value);
    p = next;
  }
  if (p != end) return std::nullopt;
  return Version{parts[0], parts[1], parts[2]};
}

inline std::string versionText(const Version& v) {
  return std::to_string(v.major) + "." + std::to_string(v.minor) + "." + std::to_string(v.stage);
}

}  // namespace korvex
