#include "model/key_codes.h"

#include <gtest/gtest.h>

#include "model/console_buttons.h"

namespace korvex::model {
namespace {

TEST(KeyCodes, NamesAndKindsAtTheRangeEdges) {
  struct Case {
    int code;
    std::string_view name;
    KeyKind kind;
  };
  const Case cases[] = {
      {0, "< None >", KeyKind::None},        {3, "< None >", KeyKind::None},
      {4, "A", KeyKind::Keyboard},           {29, "Z", KeyKind::Keyboard},
      {30, "1", KeyKind::Keyboard},          {39, "0", KeyKind::Keyboard},
      {44, "SpaceBar", KeyKind::Keyboard},   {49, "|\\", KeyKind::Keyboard},
      {52, "'\"", KeyKind::Keyboard},        {57, "Caps Lock", KeyKind::Keyboard},
      {58, "F1", KeyKind::Keyboard},         {69, "F12", KeyKind::Keyboard},
      {79, "\u2192", KeyKind::Keyboard},     {82, "\u2191", KeyKind::Keyboard},
      {88, "KeypadEnter", KeyKind::Keyboard}, {89, "Keypad1", KeyKind::Keyboard},
      {98, "Keypad0", KeyKind::Keyboard},    {103, "Keypad=", KeyKind::Keyboard},
      {115, "F24", KeyKind::Keyboard},       {116, "Execute", KeyKind::None},
      {127, "Mute", KeyKind::None},          {128, "< None >", KeyKind::None},
      {130, "< None >", KeyKind::None},      {164, "< None >", KeyKind::None},
      {165, "LeftCtrl", KeyKind::Keyboard},  {172, "RightGUI", KeyKind::Keyboard},
      {173, "Left", KeyKind::Mouse},         {177, "Forward", KeyKind::Mouse},
      {178, "button1", KeyKind::Mouse},      {188, "button11", KeyKind::Mouse},
      {189, "ScrollUp", KeyKind::Mouse},     {192, "ScrollRight", KeyKind::Mouse},
      {193, "J1", KeyKind::Joystick},        {241, "J49", KeyKind::Joystick},
      {252, "J60", KeyKind::Joystick},       {253, "< None >", KeyKind::None},
      {255, "< None >", KeyKind::None},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.code);
    EXPECT_EQ(keyName(static_cast<std::uint8_t>(c.code)), c.name);
    EXPECT_EQ(keyKind(static_cast<std::uint8_t>(c.code)), c.kind);
  }
}

TEST(KeyCodes, JoystickCodesAreJFollowedByTheirNumber) {
  for (int n = 1; n <= 60; ++n) {
    EXPECT_EQ(keyName(static_cast<std::uint8_t>(192 + n)), "J" + std::to_string(n));
  }
}

TEST(KeyCodes, IconsAndLogosByKind) {
  EXPECT_EQ(keyIcon(KeyKind::None), "keymap_none.png");
  EXPECT_EQ(keyIcon(KeyKind::Mouse), "keymap_mouse.png");
  EXPECT_EQ(keyIcon(KeyKind::Keyboard), "keymap_keyboard.png");
  EXPECT_EQ(keyIcon(KeyKind::Joystick), "keymap_joystick.png");
  EXPECT_EQ(macroLogo(KeyKind::None), "");
  EXPECT_EQ(macroLogo(KeyKind::Mouse), "macro_logo_mouse.png");
  EXPECT_EQ(macroLogo(KeyKind::Keyboard), "macro_logo_keyboard.png");
  EXPECT_EQ(macroLogo(KeyKind::Joystick), "macor_logo_controller.png");
}

TEST(ConsoleButtons, NamesAndCounts) {
  EXPECT_EQ(buttonName(HostConsole::XboxOne, 26), "");
  EXPECT_EQ(buttonName(HostConsole::Switch, 26), "RS_Right");
  EXPECT_EQ(buttonName(HostConsole::PS4, 14), "Touch");
  EXPECT_EQ(buttonName(HostConsole::Switch, 14), "Capture");
  EXPECT_EQ(buttonName(HostConsole::Xbox360, 12), "Back");
  EXPECT_EQ(buttonName(HostConsole::PS3, 0), "< None >");
  EXPECT_EQ(buttonName(HostConsole::PS4, 27), "");
  EXPECT_EQ(buttonName(static_cast<HostConsole>(7), 1), "");
  EXPECT_EQ(buttonCountOf(HostConsole::PS4), 27);
  EXPECT_EQ(buttonCountOf(HostConsole::Switch), 27);
  EXPECT_EQ(buttonCountOf(HostConsole::XboxOne), 26);
  EXPECT_EQ(buttonCountOf(HostConsole::PS3), 26);
  EXPECT_EQ(buttonCountOf(HostConsole::Xbox360), 26);
}

TEST(ConsoleButtons, SlotsFollowThePs4OrderOnEveryConsole) {
  EXPECT_EQ(buttonOfSlot(HostConsole::PS4, 14), 15);
  EXPECT_EQ(buttonName(HostConsole::PS4, 15), "Triangle");
  EXPECT_EQ(buttonOfSlot(HostConsole::PS3, 14), 14);
  EXPECT_EQ(buttonName(HostConsole::PS3, 14), "Triangle");
  EXPECT_EQ(buttonOfSlot(HostConsole::PS4, 12), 13);
  EXPECT_EQ(buttonOfSlot(HostConsole::PS3, 12), 13);
  EXPECT_EQ(buttonOfSlot(HostConsole::Xbox360, kTouchSlot), std::nullopt);
  EXPECT_EQ(buttonOfSlot(HostConsole::Switch, kTouchSlot), 14);
  EXPECT_EQ(buttonOfSlot(HostConsole::PS4, 26), std::nullopt);
  EXPECT_EQ(buttonOfSlot(HostConsole::PS4, -1), std::nullopt);

  // The left stick's up direction is slot 18 on every console, and every
  // slot that has a button maps back to itself.
  for (HostConsole c : kAllConsoles) {
    SCOPED_TRACE(static_cast<int>(c));
    ASSERT_TRUE(buttonOfSlot(c, 18).has_value());
    EXPECT_EQ(buttonName(c, *buttonOfSlot(c, 18)), "LS_Up");
    int mapped = 0;
    for (int slot = 0; slot < kSlotsPerGroup; ++slot) {
      if (auto b = buttonOfSlot(c, slot)) {
        EXPECT_EQ(slotOfButton(c, *b), slot);
        ++mapped;
      }
    }
    EXPECT_EQ(mapped, buttonCountOf(c) - 1);
    EXPECT_EQ(slotOfButton(c, 0), std::nullopt);
  }
}

}  // namespace
}  // namespace korvex::model
