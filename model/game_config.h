#pragma once
// The game configuration record, its console byte, and the two flash images
// that hold the configuration library (the configuration block) and the
// per-record adapter tables (the engine block). The record layout is a storage
// format: the adapter, the .kxc file and the built-in catalogue all hold it
// byte for byte, so every offset below is asserted.

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "base/flash_map.h"
#include "model/le_field.h"

namespace korvex::model {

enum class HostConsole : std::uint8_t {
  PS4 = 0,
  XboxOne = 1,
  PS3 = 2,
  Xbox360 = 3,
  Switch = 4,
};
inline constexpr int kConsoleCount = 5;
inline constexpr std::array<HostConsole, kConsoleCount> kAllConsoles = {
    HostConsole::PS4, HostConsole::XboxOne, HostConsole::PS3, HostConsole::Xbox360,
    HostConsole::Switch};

constexpr bool isValidConsole(std::uint8_t value) { return value < kConsoleCount; }
// "PS4", "XBOX ONE", "PS3", "XBOX 360", "SWITCH"; "" for a value outside 0..4.
std::string_view consoleName(HostConsole console);
// "(PS4)", "(XBOX ONE)", ... as used in default export file names; "" when invalid.
std::string_view consoleTag(HostConsole console);
// The console after `console` in the main window's console switch: (value + 1) mod 5.
constexpr HostConsole nextConsole(HostConsole console) {
  return static_cast<HostConsole>((static_cast<unsigned>(console) + 1) % kConsoleCount);
}

inline constexpr int kMaxConfigs = 16;
inline constexpr int kKeyGroups = 4;
inline constexpr int kSlotsPerGroup = 50;
inline constexpr std::size_t kNameBytes = 40;
inline constexpr std::size_t kMaxNameTextBytes = 39;     // a new or copied name
inline constexpr std::size_t kRenamedNameTextBytes = 38;  // a name given by a rename
inline constexpr std::size_t kCurvePoints = 21;
inline constexpr std::uint8_t kCustomGameId = 18;

// List colours (0xAARRGGBB), in the order in which free colours are tried.
inline constexpr std::array<std::uint32_t, 16> kColorPalette = {
    0xFF00FF00, 0xFF0000FF, 0xFFFFFF00, 0xFFFF00FF, 0xFF00FFFF, 0xFFF0F0F0,
    0xFF66B032, 0xFF8601BF, 0xFFFE2763, 0xFFFD5308, 0xFFA7104B, 0xFF3D01A4,
    0xFFD0EA2B, 0xFFFABC02, 0xFF0392CE, 0xFFFF0000};

// Switch keys in the order in which a free one is tried: F1..F12, Keypad0,
// Keypad1..Keypad9, 0, 1..9.
inline constexpr std::array<std::uint8_t, 32> kSwitchKeyCandidates = {
    58, 59, 60, 61, 62, 63, 64, 65, 66, 67, 68, 69,  // F1..F12
    98,                                               // Keypad0
    89, 90, 91, 92, 93, 94, 95, 96, 97,               // Keypad1..Keypad9
    39,                                               // 0
    30, 31, 32, 33, 34, 35, 36, 37, 38};              // 1..9

// Bits of GameConfig::flags.
namespace config_flag {
inline constexpr std::uint16_t kDeadzoneSquare = 1u << 0;
inline constexpr std::uint16_t kStartup = 1u << 1;
inline constexpr int kConsoleShift = 2;
inline constexpr std::uint16_t kConsoleMask = 0x7u << kConsoleShift;
inline constexpr std::uint16_t kSpeedWarning = 1u << 5;
inline constexpr std::uint16_t kInvertMouseY = 1u << 6;
inline constexpr std::uint16_t kAdsNotification = 1u << 7;
inline constexpr int kTurnAssistShift = 9;
inline constexpr std::uint16_t kTurnAssistMask = 0x3u << kTurnAssistShift;
inline constexpr int kLoadBehaviorShift = 11;
inline constexpr std::uint16_t kLoadBehaviorMask = 0x3u << kLoadBehaviorShift;
inline constexpr std::uint16_t kAdsToggle = 1u << 13;
inline constexpr int kNativeWheelShift = 14;
inline constexpr std::uint16_t kNativeWheelMask = 0x3u << kNativeWheelShift;
}  // namespace config_flag

// One game configuration, 842 bytes. Every member is built from bytes, so the
// struct has no padding and alignment 1; multi-byte values are LeU16/LeU32.
struct GameConfig {
  char name[kNameBytes];          // record text, NUL-padded
  std::uint8_t gameId;
  LeU32 color;                    // 0xAARRGGBB
  std::uint8_t switchKey;
  std::uint8_t adsButton;         // 0..5, 255 none
  LeU16 flags;                    // see config_flag and the accessors below
  std::uint8_t wheelGame;
  std::uint8_t joystickDeadzone;
  LeU16 hipSensitivity;
  LeU16 adsSensitivity;
  LeU16 adsDelay;                 // ms, 0..6000
  LeU16 hipYxRatio;               // 10..500
  LeU16 engineTableId;
  std::uint8_t stickDeadzone;
  std::uint8_t stickSwapKey;
  std::uint8_t wheelBits;         // bit 0 nToOneMapping, bits 1-7 wheelModel
  std::int8_t vibrationStrength;
  std::uint8_t reserved65;        // carried unread
  std::int8_t joystickSensitivity;
  std::uint8_t leftStickStrength;   // percent 1..100
  std::uint8_t rightStickStrength;  // percent 1..100
  std::uint8_t leftStickKey;
  std::uint8_t rightStickKey;
  std::uint8_t turnAssistKey;
  std::uint8_t steeringDeadzone;
  LeU16 steeringAngle;            // degrees
  std::uint8_t stickBits;         // bits 0-6 mouseToLeftStickX, bit 7 touchPadToggle
  std::uint8_t touchPadKey;
  std::uint8_t intervalBits;      // bits 0-1 carried, bits 2-7 reportIntervalMs
  LeU16 adsYxRatio;               // 10..500
  LeU16 adsMinSpeed;              // 0..500
  LeU16 hipMinSpeed;              // 0..500
  std::uint8_t thirdPartyBits;    // bits 3-4 thirdPartyMode, others carried
  std::uint8_t hipCurve[kCurvePoints];
  std::uint8_t adsCurve[kCurvePoints];
  LeU16 flightAxisMap;            // four 4-bit targets: roll, pitch, yaw, throttle
  std::uint8_t reserved129[512];  // carried unread
  std::uint8_t keyMap[kKeyGroups][kSlotsPerGroup];
  std::uint8_t buttonCount;       // slots in use per group

  // The name up to its first NUL, never more than the 40 bytes of the field
  // (a damaged record may lack the NUL).
  std::string_view nameText() const;
  // Zero the 40-byte name and copy `text` in, cut to at most `maxBytes`
  // (<= 39) bytes without splitting a character of the record text.
  void setNameText(std::string_view text, std::size_t maxBytes = kMaxNameTextBytes);
  // A name that fills all 40 bytes without NUL (a damaged or foreign
  // record) is cut to 39 bytes so that the field holds a text again.
  void terminateName();

  // Slots per group that the record uses: buttonCount, but never beyond the
  // 50 slots a group has, so damaged records cannot lead outside keyMap.
  int slotsInUse() const { return buttonCount < kSlotsPerGroup ? buttonCount : kSlotsPerGroup; }

  bool deadzoneSquare() const { return flagBit(config_flag::kDeadzoneSquare); }
  void setDeadzoneSquare(bool on) { setFlagBit(config_flag::kDeadzoneSquare, on); }
  bool startup() const { return flagBit(config_flag::kStartup); }
  void setStartup(bool on) { setFlagBit(config_flag::kStartup, on); }
  // Raw console value 0..7; values above 4 occur only in damaged records.
  std::uint8_t consoleValue() const {
    return static_cast<std::uint8_t>((flags.get() & config_flag::kConsoleMask) >> config_flag::kConsoleShift);
  }
  HostConsole console() const { return static_cast<HostConsole>(consoleValue()); }
  void setConsole(HostConsole c) {
    setFlagField(config_flag::kConsoleMask, config_flag::kConsoleShift, static_cast<std::uint8_t>(c));
  }
  bool speedWarning() const { return flagBit(config_flag::kSpeedWarning); }
  void setSpeedWarning(bool on) { setFlagBit(config_flag::kSpeedWarning, on); }
  bool invertMouseY() const { return flagBit(config_flag::kInvertMouseY); }
  void setInvertMouseY(bool on) { setFlagBit(config_flag::kInvertMouseY, on); }
  bool adsNotification() const { return flagBit(config_flag::kAdsNotification); }
  void setAdsNotification(bool on) { setFlagBit(config_flag::kAdsNotification, on); }
  // 0 temporary hold, 1 temporary toggle.
  std::uint8_t turnAssistBehavior() const {
    return static_cast<std::uint8_t>((flags.get() & config_flag::kTurnAssistMask) >> config_flag::kTurnAssistShift);
  }
  void setTurnAssistBehavior(std::uint8_t v) {
    setFlagField(config_flag::kTurnAssistMask, config_flag::kTurnAssistShift, v);
  }
  // 0 standard, 1 temporary hold, 2 temporary toggle.
  std::uint8_t loadBehavior() const {
    return static_cast<std::uint8_t>((flags.get() & config_flag::kLoadBehaviorMask) >> config_flag::kLoadBehaviorShift);
  }
  void setLoadBehavior(std::uint8_t v) {
    setFlagField(config_flag::kLoadBehaviorMask, config_flag::kLoadBehaviorShift, v);
  }
  bool adsToggle() const { return flagBit(config_flag::kAdsToggle); }
  void setAdsToggle(bool on) { setFlagBit(config_flag::kAdsToggle, on); }
  // Two bits, only ever tested for zero or nonzero.
  std::uint8_t nativeWheel() const {
    return static_cast<std::uint8_t>((flags.get() & config_flag::kNativeWheelMask) >> config_flag::kNativeWheelShift);
  }
  void setNativeWheel(std::uint8_t v) {
    setFlagField(config_flag::kNativeWheelMask, config_flag::kNativeWheelShift, v);
  }

  bool nToOneMapping() const { return (wheelBits & 0x01) != 0; }
  void setNToOneMapping(bool on) { wheelBits = static_cast<std::uint8_t>((wheelBits & 0xFE) | (on ? 1 : 0)); }
  std::uint8_t wheelModel() const { return static_cast<std::uint8_t>(wheelBits >> 1); }
  void setWheelModel(std::uint8_t model) {
    wheelBits = static_cast<std::uint8_t>((wheelBits & 0x01) | ((model & 0x7F) << 1));
  }

  std::uint8_t mouseToLeftStickX() const { return static_cast<std::uint8_t>(stickBits & 0x7F); }
  void setMouseToLeftStickX(std::uint8_t v) {
    stickBits = static_cast<std::uint8_t>((stickBits & 0x80) | (v & 0x7F));
  }
  bool touchPadToggle() const { return (stickBits & 0x80) != 0; }
  void setTouchPadToggle(bool on) {
    stickBits = static_cast<std::uint8_t>((stickBits & 0x7F) | (on ? 0x80 : 0));
  }

  std::uint8_t reportIntervalMs() const { return static_cast<std::uint8_t>(intervalBits >> 2); }
  void setReportIntervalMs(std::uint8_t ms) {
    intervalBits = static_cast<std::uint8_t>((intervalBits & 0x03) | ((ms & 0x3F) << 2));
  }

  std::uint8_t thirdPartyMode() const { return static_cast<std::uint8_t>((thirdPartyBits >> 3) & 0x03); }
  void setThirdPartyMode(std::uint8_t mode) {
    thirdPartyBits = static_cast<std::uint8_t>((thirdPartyBits & ~0x18) | ((mode & 0x03) << 3));
  }

 private:
  bool flagBit(std::uint16_t bit) const { return (flags.get() & bit) != 0; }
  void setFlagBit(std::uint16_t bit, bool on) {
    flags.set(static_cast<std::uint16_t>(on ? (flags.get() | bit) : (flags.get() & ~bit)));
  }
  void setFlagField(std::uint16_t mask, int shift, std::uint8_t v) {
    flags.set(static_cast<std::uint16_t>((flags.get() & ~mask) | ((static_cast<unsigned>(v) << shift) & mask)));
  }
};

inline constexpr std::size_t kGameConfigSize = 842;
static_assert(sizeof(GameConfig) == kGameConfigSize);
static_assert(alignof(GameConfig) == 1);
static_assert(offsetof(GameConfig, name) == 0);
static_assert(offsetof(GameConfig, gameId) == 40);
static_assert(offsetof(GameConfig, color) == 41);
static_assert(offsetof(GameConfig, switchKey) == 45);
static_assert(offsetof(GameConfig, adsButton) == 46);
static_assert(offsetof(GameConfig, flags) == 47);
static_assert(offsetof(GameConfig, wheelGame) == 49);
static_assert(offsetof(GameConfig, joystickDeadzone) == 50);
static_assert(offsetof(GameConfig, hipSensitivity) == 51);
static_assert(offsetof(GameConfig, adsSensitivity) == 53);
static_assert(offsetof(GameConfig, adsDelay) == 55);
static_assert(offsetof(GameConfig, hipYxRatio) == 57);
static_assert(offsetof(GameConfig, engineTableId) == 59);
static_assert(offsetof(GameConfig, stickDeadzone) == 61);
static_assert(offsetof(GameConfig, stickSwapKey) == 62);
static_assert(offsetof(GameConfig, wheelBits) == 63);
static_assert(offsetof(GameConfig, vibrationStrength) == 64);
static_assert(offsetof(GameConfig, reserved65) == 65);
static_assert(offsetof(GameConfig, joystickSensitivity) == 66);
static_assert(offsetof(GameConfig, leftStickStrength) == 67);
static_assert(offsetof(GameConfig, rightStickStrength) == 68);
static_assert(offsetof(GameConfig, leftStickKey) == 69);
static_assert(offsetof(GameConfig, rightStickKey) == 70);
static_assert(offsetof(GameConfig, turnAssistKey) == 71);
static_assert(offsetof(GameConfig, steeringDeadzone) == 72);
static_assert(offsetof(GameConfig, steeringAngle) == 73);
static_assert(offsetof(GameConfig, stickBits) == 75);
static_assert(offsetof(GameConfig, touchPadKey) == 76);
static_assert(offsetof(GameConfig, intervalBits) == 77);
static_assert(offsetof(GameConfig, adsYxRatio) == 78);
static_assert(offsetof(GameConfig, adsMinSpeed) == 80);
static_assert(offsetof(GameConfig, hipMinSpeed) == 82);
static_assert(offsetof(GameConfig, thirdPartyBits) == 84);
static_assert(offsetof(GameConfig, hipCurve) == 85);
static_assert(offsetof(GameConfig, adsCurve) == 106);
static_assert(offsetof(GameConfig, flightAxisMap) == 127);
static_assert(offsetof(GameConfig, reserved129) == 129);
static_assert(offsetof(GameConfig, keyMap) == 641);
static_assert(offsetof(GameConfig, buttonCount) == 841);

// The configuration block: the library as written to adapter flash.
inline constexpr int kGlobalKeyListSize = 64;
struct ConfigBlock {
  std::uint8_t reserved0;              // never read or written
  std::uint8_t engineVersion[3];       // major, minor, patch
  std::uint8_t currentConsole;         // HostConsole
  std::uint8_t count;                  // records held, 0..16
  GameConfig configs[kMaxConfigs];     // slots at and beyond count hold leftovers
  std::uint8_t globalKeyCount;
  std::uint8_t globalKeys[kGlobalKeyListSize];
  std::uint8_t unused[2841];
};
using korvex::kConfigBlockSize;
static_assert(sizeof(ConfigBlock) == kConfigBlockSize);
static_assert(offsetof(ConfigBlock, reserved0) == 0);
static_assert(offsetof(ConfigBlock, engineVersion) == 1);
static_assert(offsetof(ConfigBlock, currentConsole) == 4);
static_assert(offsetof(ConfigBlock, count) == 5);
static_assert(offsetof(ConfigBlock, configs) == 6);
static_assert(offsetof(ConfigBlock, globalKeyCount) == 13478);
static_assert(offsetof(ConfigBlock, globalKeys) == 13479);
static_assert(offsetof(ConfigBlock, unused) == 13543);

// Entries of the global key list.
namespace global_key {
inline constexpr int kPreviousConfig = 0;
inline constexpr int kNextConfig = 1;
inline constexpr int kConfigMode = 2;
inline constexpr int kHipSensitivityUp = 3;
inline constexpr int kHipSensitivityDown = 4;
inline constexpr int kAdsSensitivityUp = 5;
inline constexpr int kAdsSensitivityDown = 6;
}  // namespace global_key

// The engine block: one 4010-byte adapter table per library slot.
inline constexpr std::size_t kEngineSlotSize = 4010;
struct EngineBlock {
  std::uint8_t reserved0;  // never read or written
  std::uint8_t slots[kMaxConfigs][kEngineSlotSize];
  std::uint8_t unused[1375];
};
using korvex::kEngineBlockSize;
static_assert(sizeof(EngineBlock) == kEngineBlockSize);
static_assert(offsetof(EngineBlock, slots) == 1);
static_assert(offsetof(EngineBlock, unused) == 64161);

// Flash addresses of the blocks (base/flash_map.h).
using korvex::kConfigBlockAddress;
using korvex::kEngineBlockAddress;

}  // namespace korvex::model
