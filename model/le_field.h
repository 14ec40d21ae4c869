#pragma once
// Little-endian integer fields for the byte-exact records the adapter and the
// files share. Each field is a plain byte array (alignment 1, no padding), so
// records built from them have exactly the stored layout on every host.

#include <cstddef>
#include <cstdint>

namespace korvex::model {

struct LeU16 {
  std::uint8_t bytes[2];

  constexpr std::uint16_t get() const {
    return static_cast<std::uint16_t>(bytes[0] | (bytes[1] << 8));
  }
  constexpr void set(std::uint16_t v) {
    bytes[0] = static_cast<std::uint8_t>(v & 0xFF);
    bytes[1] = static_cast<std::uint8_t>(v >> 8);
  }
  constexpr operator std::uint16_t() const { return get(); }
  constexpr LeU16& operator=(std::uint16_t v) {
    set(v);
    return *this;
  }
};

struct LeU32 {
  std::uint8_t bytes[4];

  constexpr std::uint32_t get() const {
    return static_cast<std::uint32_t>(bytes[0]) | (static_cast<std::uint32_t>(bytes[1]) << 8) |
           (static_cast<std::uint32_t>(bytes[2]) << 16) | (static_cast<std::uint32_t>(bytes[3]) << 24);
  }
  constexpr void set(std::uint32_t v) {
    bytes[0] = static_cast<std::uint8_t>(v & 0xFF);
    bytes[1] = static_cast<std::uint8_t>((v >> 8) & 0xFF);
    bytes[2] = static_cast<std::uint8_t>((v >> 16) & 0xFF);
    bytes[3] = static_cast<std::uint8_t>(v >> 24);
  }
  constexpr operator std::uint32_t() const { return get(); }
  constexpr LeU32& operator=(std::uint32_t v) {
    set(v);
    return *this;
  }
};

static_assert(sizeof(LeU16) == 2 && alignof(LeU16) == 1);
static_assert(sizeof(LeU32) == 4 && alignof(LeU32) == 1);

// Reads and writes of little-endian values in raw byte images.
inline std::uint16_t readLe16(const std::uint8_t* p) {
  return static_cast<std::uint16_t>(p[0] | (p[1] << 8));
}
inline void writeLe16(std::uint8_t* p, std::uint16_t v) {
  p[0] = static_cast<std::uint8_t>(v & 0xFF);
  p[1] = static_cast<std::uint8_t>(v >> 8);
}

}  // namespace korvex::model
