// From virtual-key codes and mouse messages to key codes.
#include "ui/keys/capture_codes.h"

#include <gtest/gtest.h>

#include "model/key_codes.h"
#include "toolkit/win_defs.h"

namespace korvex::ui {
namespace {

TEST(VkToKeyCode, EveryRowOfTheTable) {
  struct Case {
    std::uint32_t vk;
    std::uint8_t code;
  } cases[] = {
      {0x41, 4},    {0x5A, 29},   {0x31, 30},   {0x39, 38},   {0x30, 39},   {0x0D, 40},   {0x1B, 41},
      {0x08, 42},   {0x09, 43},   {0x20, 44},   {0xBD, 45},   {0xBB, 46},   {0xDB, 47},   {0xDD, 48},
      {0xDC, 49},   {0xBA, 51},   {0xDE, 52},   {0xC0, 53},   {0xBC, 54},   {0xBE, 55},   {0xBF, 56},
      {0x14, 57},   {0x70, 58},   {0x7B, 69},   {0x2C, 70},   {0x91, 71},   {0x13, 72},   {0x2D, 73},
      {0x24, 74},   {0x21, 75},   {0x2E, 76},   {0x23, 77},   {0x22, 78},   {0x27, 79},   {0x25, 80},
      {0x28, 81},   {0x26, 82},   {0x90, 83},   {0x6F, 84},   {0x6A, 85},   {0x6D, 86},   {0x6B, 87},
      {0x5F, 88},   {0x6C, 88},   {0x61, 89},   {0x69, 97},   {0x60, 98},   {0x6E, 99},   {0x5D, 101},
      {0x7C, 104},  {0x87, 115},  {0x2B, 116},  {0x2F, 117},  {0x29, 119},  {0x03, 155},  {0x0C, 156},
      {0xFE, 156},  {0xFA, 161},  {0xF7, 163},  {0xF8, 164},  {0xA2, 165},  {0xA0, 166},  {0xA4, 167},
      {0x5B, 168},  {0xA3, 169},  {0xA1, 170},  {0xA5, 171},  {0x5C, 172},  {0xFF, 255},
      // Not listed.
      {0x00, 0},    {0x15, 0},    {0x10, 0},    {0x11, 0},    {0x12, 0},    {0xE2, 0},    {0x88, 0},
  };
  for (const Case& c : cases) EXPECT_EQ(vkToKeyCode()[c.vk], c.code) << std::hex << c.vk;
  // Every listed code names a key of the key table.
  for (std::uint32_t vk = 0; vk < 256; ++vk) {
    const std::uint8_t code = vkToKeyCode()[vk];
    if (code != 0 && code != 255 && (code < 116 || code > 164)) {
      EXPECT_NE(model::keyKind(code), model::KeyKind::None) << std::hex << vk;
    }
  }
}

TEST(KeyCodeOfKey, KeypadKeysWithoutTheExtendedFlagTakeTheKeypadsCodes) {
  struct Case {
    const char* what;
    std::uint32_t vk;
    bool extended;
    std::uint8_t code;
  } cases[] = {
      {"keypad 7, Num Lock off", 0x24, false, 95},
      {"Home of the navigation block", 0x24, true, 74},
      {"keypad 5, Num Lock off", 0x0C, false, 93},
      {"keypad 0, Num Lock off", 0x2D, false, 98},
      {"keypad ., Num Lock off", 0x2E, false, 99},
      {"keypad 1, Num Lock off", 0x23, false, 89},
      {"keypad 9, Num Lock off", 0x21, false, 97},
      {"keypad 3, Num Lock off", 0x22, false, 91},
      {"keypad 4, Num Lock off", 0x25, false, 92},
      {"keypad 6, Num Lock off", 0x27, false, 94},
      {"keypad 8, Num Lock off", 0x26, false, 96},
      {"keypad 2, Num Lock off", 0x28, false, 90},
      {"Up arrow", 0x26, true, 82},
      {"Delete", 0x2E, true, 76},
      {"keypad Enter", 0x0D, true, 88},
      {"Enter", 0x0D, false, 40},
      {"keypad 7, Num Lock on", 0x67, false, 95},
      {"A", 0x41, false, 4},
  };
  for (const Case& c : cases) {
    const auto code = keyCodeOfKey({true, c.vk, c.extended});
    ASSERT_TRUE(code) << c.what;
    EXPECT_EQ(*code, c.code) << c.what;
  }
  EXPECT_FALSE(keyCodeOfKey({false, 0x41, false})) << "a press gives nothing";
  EXPECT_FALSE(keyCodeOfKey({true, 0x100, false})) << "codes of 256 and above give nothing";
  EXPECT_EQ(keyCodeOfKey({true, 0x15, false}), std::uint8_t{0}) << "an unlisted key is a capture of 0";
}

TEST(KeyCodeOfMouse, ReleasesAndWheelSteps) {
  struct Case {
    const char* what;
    tk::MouseInput m;
    std::optional<std::uint8_t> code;
  } cases[] = {
      {"left release", {tk::WM_LBUTTONUP, 0, 0}, 173},
      {"right release", {tk::WM_RBUTTONUP, 0, 0}, 174},
      {"middle release", {tk::WM_MBUTTONUP, 0, 0}, 175},
      {"fourth button", {tk::WM_XBUTTONUP, 1, 0}, 176},
      {"fifth button", {tk::WM_XBUTTONUP, 2, 0}, 177},
      {"extra button 13", {tk::WM_XBUTTONUP, 13, 0}, 188},
      {"extra button 14", {tk::WM_XBUTTONUP, 14, 0}, std::nullopt},
      {"extra button 0", {tk::WM_XBUTTONUP, 0, 0}, std::nullopt},
      {"wheel up", {tk::WM_MOUSEWHEEL, 0, 120}, 189},
      {"wheel down", {tk::WM_MOUSEWHEEL, 0, -120}, 190},
      {"tilt right", {tk::WM_MOUSEHWHEEL, 0, 120}, 191},
      {"tilt left", {tk::WM_MOUSEHWHEEL, 0, -120}, 192},
      {"left press", {tk::WM_LBUTTONDOWN, 0, 0}, std::nullopt},
      {"fourth button press", {tk::WM_XBUTTONDOWN, 1, 0}, std::nullopt},
      {"motion", {tk::WM_MOUSEMOVE, 0, 0}, std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(keyCodeOfMouse(c.m), c.code) << c.what;
}

TEST(HeldKeyCodes, APressGivesTheCodeItsReleaseWould) {
  EXPECT_EQ(keyCodeOfHeldKey({false, 0x51, false}), std::uint8_t{20});  // Q
  EXPECT_EQ(keyCodeOfHeldKey({false, 0x24, false}), std::uint8_t{95}) << "keypad 7 with Num Lock off";
  EXPECT_EQ(keyCodeOfHeldKey({false, 0x15, false}), std::uint8_t{0});
  EXPECT_EQ(keyCodeOfHeldButton({tk::WM_LBUTTONDOWN, 0, 0}), std::uint8_t{173});
  EXPECT_EQ(keyCodeOfHeldButton({tk::WM_XBUTTONDOWN, 2, 0}), std::uint8_t{177});
  EXPECT_EQ(keyCodeOfHeldButton({tk::WM_RBUTTONUP, 0, 0}), std::uint8_t{174});
  EXPECT_EQ(keyCodeOfHeldButton({tk::WM_MOUSEWHEEL, 0, -120}), std::uint8_t{190});
  EXPECT_EQ(keyCodeOfHeldButton({tk::WM_MOUSEMOVE, 0, 0}), std::nullopt);
}

}  // namespace
}  // namespace korvex::ui
