// Translation of the desktop's key and mouse events to virtual-key codes and
// mouse messages.

#include "toolkit/input.h"

#include <gtest/gtest.h>

#include <Qt>

#include "toolkit/win_defs.h"

namespace tk {
namespace {

// Turns a Linux input code into the X key code that DesktopKey::scanCode holds: the A key, 30,
// becomes 38.
constexpr std::uint32_t x(std::uint32_t evdev) { return evdev + 8; }  // X key codes

// Most rows give the key code, keysym and Qt key together, as X11 does; the last ones leave fields
// at 0 to reach the fallbacks one at a time. Shifted keys show that the physical key decides: "!"
// on key code 2 + 8 = 10 still gives 0x31, the code of the 1 key. Keypad 7 shows the opposite
// need: both rows have key code 79, and only the keysym and Qt key tell 0x24 from 0x67.
TEST(KeyTranslation, TableOfKeys) {
  struct Case {
    const char* what;
    DesktopKey key;
    std::uint32_t vk;
    // Part of a key's identity: keypad Home and the navigation block's Home share 0x24 and differ
    // in this flag alone, as the two Enter keys share 0x0D.
    bool extended;
  } cases[] = {
      {"A", {Qt::Key_A, false, x(30), 'a'}, 0x41, false},
      {"A with Shift held", {Qt::Key_A, false, x(30), 'A'}, 0x41, false},
      {"1 with Shift held (!)", {Qt::Key_Exclam, false, x(2), '!'}, 0x31, false},
      {"left Shift", {Qt::Key_Shift, false, x(42), 0xffe1}, 0xA0, false},
      {"right Shift", {Qt::Key_Shift, false, x(54), 0xffe2}, 0xA1, false},
      {"left Ctrl", {Qt::Key_Control, false, x(29), 0xffe3}, 0xA2, false},
      {"right Ctrl", {Qt::Key_Control, false, x(97), 0xffe4}, 0xA3, true},
      {"left Alt", {Qt::Key_Alt, false, x(56), 0xffe9}, 0xA4, false},
      {"right Alt (AltGr)", {Qt::Key_AltGr, false, x(100), 0xfe03}, 0xA5, true},
      {"left Windows", {Qt::Key_Super_L, false, x(125), 0xffeb}, 0x5B, true},
      {"keypad 7, Num Lock off", {Qt::Key_Home, true, x(71), 0xff95}, 0x24, false},
      {"keypad 7, Num Lock on", {Qt::Key_7, true, x(71), 0xffb7}, 0x67, false},
      {"Home of the navigation block", {Qt::Key_Home, false, x(102), 0xff50}, 0x24, true},
      {"keypad . , Num Lock off", {Qt::Key_Delete, true, x(83), 0xff9f}, 0x2E, false},
      {"keypad 5, Num Lock off", {Qt::Key_Clear, true, x(76), 0xff9d}, 0x0C, false},
      {"keypad Enter", {Qt::Key_Enter, true, x(96), 0xff8d}, 0x0D, true},
      {"Enter", {Qt::Key_Return, false, x(28), 0xff0d}, 0x0D, false},
      {"keypad /", {Qt::Key_Slash, true, x(98), 0xffaf}, 0x6F, true},
      {"Esc", {Qt::Key_Escape, false, x(1), 0xff1b}, 0x1B, false},
      {"F12", {Qt::Key_F12, false, x(88), 0xffc9}, 0x7B, false},
      {"Print Screen", {Qt::Key_Print, false, x(99), 0xff61}, 0x2C, true},
      {"; key", {Qt::Key_Semicolon, false, x(39), ';'}, 0xBA, false},
      // Without a key code (another platform): the keysym, then Qt's key.
      {"keysym only: right Shift", {0, false, 0, 0xffe2}, 0xA1, false},
      {"keysym only: keypad Home", {0, false, 0, 0xff95}, 0x24, false},
      {"Qt only: keypad Home", {Qt::Key_Home, true, 0, 0}, 0x24, false},
      {"Qt only: Home", {Qt::Key_Home, false, 0, 0}, 0x24, true},
      {"Qt only: keypad Enter", {Qt::Key_Enter, true, 0, 0}, 0x0D, true},
      {"Qt only: keypad 3", {Qt::Key_3, true, 0, 0}, 0x63, false},
      {"Qt only: Shift", {Qt::Key_Shift, false, 0, 0}, 0xA0, false},
  };
  for (const auto& c : cases) {
    // Every row is translated as a release, so the check of `released` below shows that the flag
    // is carried through and not left at its default of false.
    auto k = translateKey(c.key, true);
    // Must stop the test on an empty result, because the following lines dereference it. The label
    // names the failing row.
    ASSERT_TRUE(k) << c.what;
    EXPECT_EQ(k->vk, c.vk) << c.what;
    EXPECT_EQ(k->extended, c.extended) << c.what;
    EXPECT_TRUE(k->released) << c.what;
  }
  // With key code and keysym both 0 and a Qt key outside the table, no source is left to name the
  // key, so the result is empty instead of a made-up code.
  EXPECT_FALSE(translateKey({0x01234567, false, 0, 0}, false)) << "a key with no code";
}

// Keys no key table lists still get a code of their own, apart from every
// listed key's: keypad "=" is not "=", Yen and RO are not backslash; and
// every key event, named or not, becomes a KeyInput.
TEST(KeyTranslation, KeysOutsideTheTablesKeepCodesOfTheirOwn) {
  // No extended flag here: these rows are about the codes being distinct. Keypad "=" comes three
  // times, found by key code, by keysym and by Qt key, and must give 0x92 by each way. RO reports
  // the backslash as both its Qt key and its keysym, so only its key code, 89 + 8 = 97, can lead
  // to 0xC1.
  struct Case {
    const char* what;
    DesktopKey key;
    std::uint32_t vk;
  } cases[] = {
      {"keypad =", {Qt::Key_Equal, true, x(117), 0xffbd}, 0x92},
      {"keypad = by keysym", {0, false, 0, 0xffbd}, 0x92},
      {"keypad = by Qt's key", {Qt::Key_Equal, true, 0, 0}, 0x92},
      {"Hangul", {Qt::Key_Hangul, false, x(122), 0xff31}, 0x15},
      {"Hanja", {Qt::Key_Hangul_Hanja, false, x(123), 0xff34}, 0x19},
      {"Henkan", {Qt::Key_Henkan, false, x(92), 0xff23}, 0x1C},
      {"RO", {Qt::Key_Backslash, false, x(89), 0x5c}, 0xC1},
      {"Yen", {Qt::Key_yen, false, x(124), 0xa5}, 0xDF},
  };
  for (const auto& c : cases) {
    auto k = translateKey(c.key, false);
    ASSERT_TRUE(k) << c.what;
    EXPECT_EQ(k->vk, c.vk) << c.what;
  }
  // The same key that translateKey() answers with nothing. Here it must still yield an event, with
  // the code 0 and the release flag intact, so that a reader can pair it with its press.
  const KeyInput unnamed = keyInputOf({0x01234567, false, 0, 0}, true);
  EXPECT_EQ(unnamed.vk, kVkUnnamed);
  EXPECT_TRUE(unnamed.released);
  // A key that has a code passes through with that code unchanged.
  EXPECT_EQ(keyInputOf({Qt::Key_A, false, x(30), 'a'}, false).vk, 0x41u);
}

// Each row describes one desktop event and the complete message expected for it. Extra buttons are
// numbered from 1, so Qt's BackButton gives 1 and ExtraButton13 gives 13. Vertical wheel deltas
// keep their sign, while horizontal ones are negated: -120 from the desktop is a tilt right and
// becomes +120.
TEST(MouseTranslation, ButtonsAndWheels) {
  struct Case {
    const char* what;
    DesktopMouse m;
    std::uint32_t message;
    std::uint32_t xButton;
    int delta;
  } cases[] = {
      {"left release", {DesktopMouse::Release, Qt::LeftButton, 0, 0}, WM_LBUTTONUP, 0, 0},
      {"right press", {DesktopMouse::Press, Qt::RightButton, 0, 0}, WM_RBUTTONDOWN, 0, 0},
      {"middle release", {DesktopMouse::Release, Qt::MiddleButton, 0, 0}, WM_MBUTTONUP, 0, 0},
      {"fourth button", {DesktopMouse::Release, Qt::BackButton, 0, 0}, WM_XBUTTONUP, 1, 0},
      {"fifth button", {DesktopMouse::Release, Qt::ForwardButton, 0, 0}, WM_XBUTTONUP, 2, 0},
      {"thirteenth extra button", {DesktopMouse::Release, Qt::ExtraButton13, 0, 0}, WM_XBUTTONUP, 13, 0},
      {"wheel up", {DesktopMouse::Wheel, 0, 0, 120}, WM_MOUSEWHEEL, 0, 120},
      {"wheel down", {DesktopMouse::Wheel, 0, 0, -120}, WM_MOUSEWHEEL, 0, -120},
      {"tilt right", {DesktopMouse::Wheel, 0, -120, 0}, WM_MOUSEHWHEEL, 0, 120},
      {"tilt left", {DesktopMouse::Wheel, 0, 120, 0}, WM_MOUSEHWHEEL, 0, -120},
      {"move", {DesktopMouse::Move, 0, 0, 0}, WM_MOUSEMOVE, 0, 0},
  };
  for (const auto& c : cases) {
    auto m = translateMouse(c.m);
    ASSERT_TRUE(m) << c.what;
    EXPECT_EQ(m->message, c.message) << c.what;
    // Checked for every row, so messages that have no use for the button number or the delta must
    // leave them at 0.
    EXPECT_EQ(m->xButton, c.xButton) << c.what;
    EXPECT_EQ(m->wheelDelta, c.delta) << c.what;
  }
  // A wheel event with no angle on either axis has no step to report, so it must give nothing
  // instead of a wheel message with delta 0.
  EXPECT_FALSE(translateMouse({DesktopMouse::Wheel, 0, 0, 0})) << "a pixel-only scroll";
}

}  // namespace
}  // namespace tk
