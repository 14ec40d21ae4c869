#include "ui/keys/capture_codes.h"

#include "toolkit/win_defs.h"

namespace korvex::ui {

namespace {

struct Range {
  std::uint8_t firstVk;
  std::uint8_t lastVk;
  std::uint8_t firstCode;  // the codes run up with the virtual-key codes
};

// The keyboard page of the HID usage tables, with the modifiers at 165..172
// (their usages less 59).
constexpr Range kRanges[] = {
    {0x41, 0x5A, 4},    // A..Z
    {0x31, 0x39, 30},   // 1..9
    {0x70, 0x7B, 58},   // F1..F12
    {0x61, 0x69, 89},   // keypad 1..9
    {0x7C, 0x87, 104},  // F13..F24
};

struct Single {
  std::uint8_t vk;
  std::uint8_t code;
};

constexpr Single kSingles[] = {
    {0x30, 39},                                                  // 0
    {0x0D, 40}, {0x1B, 41}, {0x08, 42}, {0x09, 43}, {0x20, 44},  // Enter, Esc, Backspace, Tab, Space
    {0xBD, 45}, {0xBB, 46}, {0xDB, 47}, {0xDD, 48}, {0xDC, 49},  // - = [ ] backslash
    {0xBA, 51}, {0xDE, 52}, {0xC0, 53}, {0xBC, 54}, {0xBE, 55}, {0xBF, 56},  // ; ' ` , . /
    {0x14, 57},                                                  // Caps Lock
    {0x2C, 70}, {0x91, 71}, {0x13, 72},                          // Print Screen, Scroll Lock, Pause
    {0x2D, 73}, {0x24, 74}, {0x21, 75}, {0x2E, 76}, {0x23, 77}, {0x22, 78},  // Insert .. Page Down
    {0x27, 79}, {0x25, 80}, {0x28, 81}, {0x26, 82},              // arrows: right, left, down, up
    {0x90, 83}, {0x6F, 84}, {0x6A, 85}, {0x6D, 86}, {0x6B, 87},  // Num Lock, keypad / * - +
    {0x5F, 88}, {0x6C, 88},                                      // keypad Enter (0x5F as set below)
    {0x60, 98}, {0x6E, 99},                                      // keypad 0 and .
    {0x5D, 101},                                                 // Applications
    {0x2B, 116}, {0x2F, 117}, {0x29, 119},                       // Execute, Help, Select
    {0x03, 155}, {0x0C, 156}, {0xFE, 156},                       // Cancel, Clear, OEM Clear
    {0xFA, 161}, {0xF7, 163}, {0xF8, 164},                       // Play, CrSel, ExSel
    {0xA2, 165}, {0xA0, 166}, {0xA4, 167}, {0x5B, 168},          // left Ctrl, Shift, Alt, Windows
    {0xA3, 169}, {0xA1, 170}, {0xA5, 171}, {0x5C, 172},          // right Ctrl, Shift, Alt, Windows
    {0xFF, 255},
};

constexpr std::array<std::uint8_t, 256> buildTable() {
  std::array<std::uint8_t, 256> t{};
  for (const Range& r : kRanges) {
    for (int vk = r.firstVk; vk <= r.lastVk; ++vk) t[vk] = static_cast<std::uint8_t>(r.firstCode + (vk - r.firstVk));
  }
  for (const Single& s : kSingles) t[s.vk] = s.code;
  return t;
}

constexpr std::array<std::uint8_t, 256> kVkToKeyCode = buildTable();

// Navigation codes that keypad keys carry with Num Lock off, and the
// keypad's own codes.
constexpr Single kKeypadNavigation[] = {
    {0x0C, 0x65}, {0x21, 0x69}, {0x22, 0x63}, {0x23, 0x61}, {0x24, 0x67}, {0x25, 0x64},
    {0x26, 0x68}, {0x27, 0x66}, {0x28, 0x62}, {0x2D, 0x60}, {0x2E, 0x6E},
};

constexpr std::uint32_t kVkKeypadEnter = 0x5F;

}  // namespace

const std::array<std::uint8_t, 256>& vkToKeyCode() { return kVkToKeyCode; }

std::uint32_t keypadVirtualKey(std::uint32_t vk, bool extended) {
  if (vk == tk::VK_RETURN) return extended ? kVkKeypadEnter : vk;
  if (extended) return vk;
  for (const Single& k : kKeypadNavigation) {
    if (k.vk == vk) return k.code;
  }
  return vk;
}

std::optional<std::uint8_t> keyCodeOfKey(const tk::KeyInput& key) {
  if (!key.released) return std::nullopt;
  const std::uint32_t vk = keypadVirtualKey(key.vk, key.extended);
  if (vk >= kVkToKeyCode.size()) return std::nullopt;
  return kVkToKeyCode[vk];
}

std::optional<std::uint8_t> keyCodeOfMouse(const tk::MouseInput& mouse) {
  switch (mouse.message) {
    case tk::WM_LBUTTONUP: return std::uint8_t{173};
    case tk::WM_RBUTTONUP: return std::uint8_t{174};
    case tk::WM_MBUTTONUP: return std::uint8_t{175};
    case tk::WM_XBUTTONUP:
      if (mouse.xButton >= 1 && mouse.xButton <= 13) return static_cast<std::uint8_t>(175 + mouse.xButton);
      return std::nullopt;
    case tk::WM_MOUSEWHEEL: return static_cast<std::uint8_t>(mouse.wheelDelta >= 0 ? 189 : 190);
    case tk::WM_MOUSEHWHEEL: return static_cast<std::uint8_t>(mouse.wheelDelta >= 0 ? 191 : 192);
    default: return std::nullopt;
  }
}

std::optional<std::uint8_t> keyCodeOfHeldKey(const tk::KeyInput& key) {
  tk::KeyInput released = key;
  released.released = true;
  return keyCodeOfKey(released);
}

std::optional<std::uint8_t> keyCodeOfHeldButton(const tk::MouseInput& mouse) {
  tk::MouseInput released = mouse;
  switch (mouse.message) {
    case tk::WM_LBUTTONDOWN: released.message = tk::WM_LBUTTONUP; break;
    case tk::WM_RBUTTONDOWN: released.message = tk::WM_RBUTTONUP; break;
    case tk::WM_MBUTTONDOWN: released.message = tk::WM_MBUTTONUP; break;
    case tk::WM_XBUTTONDOWN: released.message = tk::WM_XBUTTONUP; break;
    default: break;
  }
  return keyCodeOfMouse(released);
}

}  // namespace korvex::ui
