#pragma once
// Key codes: one byte naming an input on the player's side. 4..127 are the
// HID keyboard usages of the same value, 165..172 the eight modifiers (HID
// usage minus 59), 173..192 mouse buttons and wheel, 193..252 joystick or
// wheel buttons J1..J60. 0 is none.

#include <array>
#include <cstdint>
#include <string_view>

namespace korvex::model {

namespace key {
inline constexpr std::uint8_t kNone = 0;
inline constexpr std::uint8_t kA = 4;
inline constexpr std::uint8_t kB = 5;
inline constexpr std::uint8_t kC = 6;
inline constexpr std::uint8_t kD = 7;
inline constexpr std::uint8_t kE = 8;
inline constexpr std::uint8_t kF = 9;
inline constexpr std::uint8_t kG = 10;
inline constexpr std::uint8_t kH = 11;
inline constexpr std::uint8_t kI = 12;
inline constexpr std::uint8_t kJ = 13;
inline constexpr std::uint8_t kK = 14;
inline constexpr std::uint8_t kL = 15;
inline constexpr std::uint8_t kM = 16;
inline constexpr std::uint8_t kN = 17;
inline constexpr std::uint8_t kO = 18;
inline constexpr std::uint8_t kP = 19;
inline constexpr std::uint8_t kQ = 20;
inline constexpr std::uint8_t kR = 21;
inline constexpr std::uint8_t kS = 22;
inline constexpr std::uint8_t kT = 23;
inline constexpr std::uint8_t kU = 24;
inline constexpr std::uint8_t kV = 25;
inline constexpr std::uint8_t kW = 26;
inline constexpr std::uint8_t kX = 27;
inline constexpr std::uint8_t kY = 28;
inline constexpr std::uint8_t kZ = 29;
inline constexpr std::uint8_t k1 = 30;
inline constexpr std::uint8_t k2 = 31;
inline constexpr std::uint8_t k3 = 32;
inline constexpr std::uint8_t k4 = 33;
inline constexpr std::uint8_t k5 = 34;
inline constexpr std::uint8_t k6 = 35;
inline constexpr std::uint8_t k7 = 36;
inline constexpr std::uint8_t k8 = 37;
inline constexpr std::uint8_t k9 = 38;
inline constexpr std::uint8_t k0 = 39;
inline constexpr std::uint8_t kEnter = 40;
inline constexpr std::uint8_t kEscape = 41;
inline constexpr std::uint8_t kBackspace = 42;
inline constexpr std::uint8_t kTab = 43;
inline constexpr std::uint8_t kSpaceBar = 44;
inline constexpr std::uint8_t kCapsLock = 57;
inline constexpr std::uint8_t kF1 = 58;
inline constexpr std::uint8_t kF2 = 59;
inline constexpr std::uint8_t kF3 = 60;
inline constexpr std::uint8_t kF4 = 61;
inline constexpr std::uint8_t kF5 = 62;
inline constexpr std::uint8_t kF6 = 63;
inline constexpr std::uint8_t kF7 = 64;
inline constexpr std::uint8_t kF8 = 65;
inline constexpr std::uint8_t kF9 = 66;
inline constexpr std::uint8_t kF10 = 67;
inline constexpr std::uint8_t kF11 = 68;
inline constexpr std::uint8_t kF12 = 69;
inline constexpr std::uint8_t kPrtSc = 70;
inline constexpr std::uint8_t kScrLk = 71;
inline constexpr std::uint8_t kPause = 72;
inline constexpr std::uint8_t kInsert = 73;
inline constexpr std::uint8_t kHome = 74;
inline constexpr std::uint8_t kPgUp = 75;
inline constexpr std::uint8_t kDelete = 76;
inline constexpr std::uint8_t kEnd = 77;
inline constexpr std::uint8_t kPgDn = 78;
inline constexpr std::uint8_t kRight = 79;
inline constexpr std::uint8_t kLeft = 80;
inline constexpr std::uint8_t kDown = 81;
inline constexpr std::uint8_t kUp = 82;
inline constexpr std::uint8_t kNumLock = 83;
inline constexpr std::uint8_t kKeypad1 = 89;
inline constexpr std::uint8_t kKeypad9 = 97;
inline constexpr std::uint8_t kKeypad0 = 98;
inline constexpr std::uint8_t kF13 = 104;
inline constexpr std::uint8_t kF24 = 115;
inline constexpr std::uint8_t kLeftCtrl = 165;
inline constexpr std::uint8_t kLeftShift = 166;
inline constexpr std::uint8_t kLeftAlt = 167;
inline constexpr std::uint8_t kLeftGui = 168;
inline constexpr std::uint8_t kRightCtrl = 169;
inline constexpr std::uint8_t kRightShift = 170;
inline constexpr std::uint8_t kRightAlt = 171;
inline constexpr std::uint8_t kRightGui = 172;
inline constexpr std::uint8_t kMouseLeft = 173;
inline constexpr std::uint8_t kMouseRight = 174;
inline constexpr std::uint8_t kMouseMiddle = 175;
inline constexpr std::uint8_t kMouseBackward = 176;
inline constexpr std::uint8_t kMouseForward = 177;
inline constexpr std::uint8_t kMouseButton1 = 178;   // button1..button11: 178..188
inline constexpr std::uint8_t kScrollUp = 189;
inline constexpr std::uint8_t kScrollDown = 190;
inline constexpr std::uint8_t kScrollLeft = 191;
inline constexpr std::uint8_t kScrollRight = 192;
inline constexpr std::uint8_t kJoystick1 = 193;      // J1; Jn is 192 + n
inline constexpr std::uint8_t kJoystick60 = 252;
// Inside mapping group 1 the codes J49..J56 mark the controller buttons the
// flight-stick axis directions drive, in this order.
inline constexpr std::uint8_t kFlightRollLeft = 241;
inline constexpr std::uint8_t kFlightRollRight = 242;
inline constexpr std::uint8_t kFlightPitchUp = 243;
inline constexpr std::uint8_t kFlightPitchDown = 244;
inline constexpr std::uint8_t kFlightYawLeft = 245;
inline constexpr std::uint8_t kFlightYawRight = 246;
inline constexpr std::uint8_t kFlightThrottleUp = 247;
inline constexpr std::uint8_t kFlightThrottleDown = 248;
inline constexpr std::uint8_t kUnmapped = 255;  // "< None >", used by catalogue key maps
}  // namespace key

enum class KeyKind : std::uint8_t {
  None = 0,
  Mouse = 1,
  Keyboard = 2,
  Joystick = 3,
};

// Display names of all 256 codes (UTF-8 UI text).
using KeyCodeTable = std::array<std::string_view, 256>;
const KeyCodeTable& keyCodeTable();

// The display name of a code, e.g. "F1", "< None >".
std::string_view keyName(std::uint8_t code);
// The kind that decides the icon an editor shows.
KeyKind keyKind(std::uint8_t code);
// Icon of key-map buttons: "keymap_none.png", "keymap_mouse.png", ...
std::string_view keyIcon(KeyKind kind);
// Logo of the macro list by kind; "" for kind none.
std::string_view macroLogo(KeyKind kind);

}  // namespace korvex::model
