#include "model/game_config.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>

namespace korvex::model {
namespace {

GameConfig filled(std::uint8_t byte) {
  GameConfig c;
  std::memset(&c, byte, sizeof c);
  return c;
}

TEST(GameConfig, MultiByteFieldsAreLittleEndian) {
  GameConfig c = filled(0);
  c.color = 0xFF0392CEu;
  c.hipSensitivity = 0x1234;
  c.flightAxisMap = 0x5510;
  const auto* raw = reinterpret_cast<const std::uint8_t*>(&c);
  EXPECT_EQ(raw[41], 0xCE);
  EXPECT_EQ(raw[42], 0x92);
  EXPECT_EQ(raw[43], 0x03);
  EXPECT_EQ(raw[44], 0xFF);
  EXPECT_EQ(raw[51], 0x34);
  EXPECT_EQ(raw[52], 0x12);
  EXPECT_EQ(raw[127], 0x10);
  EXPECT_EQ(raw[128], 0x55);
  EXPECT_EQ(c.color.get(), 0xFF0392CEu);
}

// Each setter writes its bits and leaves every other bit of the byte or
// word as it was, whether those bits are set or clear.
TEST(GameConfig, BitFieldSettersKeepCarriedBits) {
  struct Case {
    const char* what;
    std::function<void(GameConfig&)> set;
    std::size_t offset;
    std::uint16_t fieldMask;  // bits the setter owns
    std::uint16_t written;    // value of those bits after the setter
    bool word;
  };
  const Case cases[] = {
      {"deadzoneSquare", [](GameConfig& c) { c.setDeadzoneSquare(true); }, 47, 0x0001, 0x0001, true},
      {"startup", [](GameConfig& c) { c.setStartup(true); }, 47, 0x0002, 0x0002, true},
      {"console", [](GameConfig& c) { c.setConsole(HostConsole::Xbox360); }, 47, 0x001C, 3 << 2, true},
      {"speedWarning", [](GameConfig& c) { c.setSpeedWarning(true); }, 47, 0x0020, 0x0020, true},
      {"invertMouseY", [](GameConfig& c) { c.setInvertMouseY(true); }, 47, 0x0040, 0x0040, true},
      {"adsNotification", [](GameConfig& c) { c.setAdsNotification(true); }, 47, 0x0080, 0x0080, true},
      {"turnAssist", [](GameConfig& c) { c.setTurnAssistBehavior(1); }, 47, 0x0600, 1 << 9, true},
      {"loadBehavior", [](GameConfig& c) { c.setLoadBehavior(2); }, 47, 0x1800, 2 << 11, true},
      {"adsToggle", [](GameConfig& c) { c.setAdsToggle(true); }, 47, 0x2000, 0x2000, true},
      {"nativeWheel", [](GameConfig& c) { c.setNativeWheel(2); }, 47, 0xC000, 2 << 14, true},
      {"nToOne", [](GameConfig& c) { c.setNToOneMapping(true); }, 63, 0x01, 0x01, false},
      {"wheelModel", [](GameConfig& c) { c.setWheelModel(5); }, 63, 0xFE, 5 << 1, false},
      {"mouseToLeftStickX", [](GameConfig& c) { c.setMouseToLeftStickX(1); }, 75, 0x7F, 0x01, false},
      {"touchPadToggle", [](GameConfig& c) { c.setTouchPadToggle(true); }, 75, 0x80, 0x80, false},
      {"reportInterval", [](GameConfig& c) { c.setReportIntervalMs(8); }, 77, 0xFC, 8 << 2, false},
      {"thirdPartyMode", [](GameConfig& c) { c.setThirdPartyMode(3); }, 84, 0x18, 3 << 3, false},
  };
  for (const auto& tc : cases) {
    for (std::uint8_t fill : {std::uint8_t{0x00}, std::uint8_t{0xFF}}) {
      SCOPED_TRACE(std::string(tc.what) + (fill ? " on ones" : " on zeros"));
      GameConfig c = filled(fill);
      tc.set(c);
      const auto* raw = reinterpret_cast<const std::uint8_t*>(&c);
      const std::uint16_t before = tc.word ? 0xFFFF * (fill != 0) : fill;
      const std::uint16_t after = tc.word ? static_cast<std::uint16_t>(raw[tc.offset] | (raw[tc.offset + 1] << 8))
                                          : raw[tc.offset];
      EXPECT_EQ(after & ~tc.fieldMask & (tc.word ? 0xFFFF : 0xFF), before & ~tc.fieldMask & (tc.word ? 0xFFFF : 0xFF));
      EXPECT_EQ(after & tc.fieldMask, tc.written);
    }
  }
}

TEST(GameConfig, GettersReadTheirBits) {
  GameConfig c = filled(0);
  c.flags = 0x0010 | 0x0200 | 0x1000 | 0x4000;  // console 4, turn 1, load 2, native 1
  c.wheelBits = 0x0B;                            // model 5, N:1 on
  c.stickBits = 0x81;
  c.intervalBits = 0x21;                         // 8 ms with bit 0 carried
  c.thirdPartyBits = 36;
  EXPECT_EQ(c.console(), HostConsole::Switch);
  EXPECT_EQ(c.turnAssistBehavior(), 1);
  EXPECT_EQ(c.loadBehavior(), 2);
  EXPECT_EQ(c.nativeWheel(), 1);
  EXPECT_FALSE(c.startup());
  EXPECT_EQ(c.wheelModel(), 5);
  EXPECT_TRUE(c.nToOneMapping());
  EXPECT_EQ(c.mouseToLeftStickX(), 1);
  EXPECT_TRUE(c.touchPadToggle());
  EXPECT_EQ(c.reportIntervalMs(), 8);
  EXPECT_EQ(c.thirdPartyMode(), 0);  // 36 = 0b100100: bits 3-4 clear
}

TEST(GameConfig, DamagedRecordsStayInBounds) {
  GameConfig c = filled(0xFF);
  EXPECT_EQ(c.slotsInUse(), kSlotsPerGroup);
  EXPECT_EQ(c.nameText().size(), kNameBytes);
  EXPECT_FALSE(isValidConsole(c.consoleValue()));
}

TEST(HostConsole, NamesTagsAndTheConsoleSwitch) {
  EXPECT_EQ(consoleTag(HostConsole::XboxOne), "(XBOX ONE)");
  EXPECT_EQ(consoleTag(HostConsole::Switch), "(SWITCH)");
  EXPECT_EQ(consoleName(HostConsole::Xbox360), "XBOX 360");
  EXPECT_EQ(consoleTag(static_cast<HostConsole>(5)), "");
  EXPECT_EQ(nextConsole(HostConsole::Xbox360), HostConsole::Switch);
  EXPECT_EQ(nextConsole(HostConsole::Switch), HostConsole::PS4);
}

}  // namespace
}  // namespace korvex::model
