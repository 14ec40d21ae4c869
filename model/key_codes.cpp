#include "model/key_codes.h"

namespace korvex::model {
namespace {

constexpr KeyCodeTable buildKeyCodeTable() {
  KeyCodeTable t{};
  for (auto& name : t) name = "< None >";
  constexpr std::string_view letters[26] = {"A", "B", "C", "D", "E", "F", "G", "H", "I",
                                            "J", "K", "L", "M", "N", "O", "P", "Q", "R",
                                            "S", "T", "U", "V", "W", "X", "Y", "Z"};
  for (int i = 0; i < 26; ++i) t[4 + i] = letters[i];
  constexpr std::string_view rest[] = {
      // 30..39
      "1", "2", "3", "4", "5", "6", "7", "8", "9", "0",
      // 40..49
      "Enter", "Escape", "Backspace", "Tab", "SpaceBar", "-_", "=+", "{[", "}]", "|\\",
      // 50..57
      "UnK0", ";:", "'\"", "~`", "<,", ">.", "?/", "Caps Lock",
      // 58..69
      "F1", "F2", "F3", "F4", "F5", "F6", "F7", "F8", "F9", "F10", "F11", "F12",
      // 70..78
      "PrtSc", "ScrLk", "Pause", "Insert", "Home", "PgUp", "Delete", "End", "PgDn",
      // 79..82
      "\u2192", "\u2190", "\u2193", "\u2191",
      // 83..88
      "NumLock", "Keypad/", "Keypad*", "Keypad-", "Keypad+", "KeypadEnter",
      // 89..98
      "Keypad1", "Keypad2", "Keypad3", "Keypad4", "Keypad5", "Keypad6", "Keypad7", "Keypad8",
      "Keypad9", "Keypad0",
      // 99..103
      "Keypad.", "UnK1", "App", "Power", "Keypad=",
      // 104..115
      "F13", "F14", "F15", "F16", "F17", "F18", "F19", "F20", "F21", "F22", "F23", "F24",
      // 116..127
      "Execute", "Help", "Menu", "Select", "Stop", "Again", "Undo", "Cut", "Copy", "Paste", "Find",
      "Mute"};
  static_assert(std::size(rest) == 128 - 30);
  for (std::size_t i = 0; i < std::size(rest); ++i) t[30 + i] = rest[i];
  constexpr std::string_view modifiers[8] = {"LeftCtrl",  "LeftShift",  "LeftAlt",  "LeftGUI",
                                             "RightCtrl", "RightShift", "RightAlt", "RightGUI"};
  for (int i = 0; i < 8; ++i) t[165 + i] = modifiers[i];
  constexpr std::string_view mouse[20] = {
      "Left",    "Right",   "Middle",  "Backward", "Forward",  "button1",    "button2",
      "button3", "button4", "button5", "button6",  "button7",  "button8",    "button9",
      "button10", "button11", "ScrollUp", "ScrollDown", "ScrollLeft", "ScrollRight"};
  for (int i = 0; i < 20; ++i) t[173 + i] = mouse[i];
  constexpr std::string_view joystick[60] = {
      "J1",  "J2",  "J3",  "J4",  "J5",  "J6",  "J7",  "J8",  "J9",  "J10", "J11", "J12",
      "J13", "J14", "J15", "J16", "J17", "J18", "J19", "J20", "J21", "J22", "J23", "J24",
      "J25", "J26", "J27", "J28", "J29", "J30", "J31", "J32", "J33", "J34", "J35", "J36",
      "J37", "J38", "J39", "J40", "J41", "J42", "J43", "J44", "J45", "J46", "J47", "J48",
      "J49", "J50", "J51", "J52", "J53", "J54", "J55", "J56", "J57", "J58", "J59", "J60"};
  for (int i = 0; i < 60; ++i) t[193 + i] = joystick[i];
  return t;
}

constexpr KeyCodeTable kKeyCodeTable = buildKeyCodeTable();

}  // namespace

const KeyCodeTable& keyCodeTable() { return kKeyCodeTable; }

std::string_view keyName(std::uint8_t code) { return kKeyCodeTable[code]; }

KeyKind keyKind(std::uint8_t code) {
  if ((code >= 4 && code <= 115) || (code >= 165 && code <= 172)) return KeyKind::Keyboard;
  if (code >= 173 && code <= 192) return KeyKind::Mouse;
  if (code >= 193 && code <= 252) return KeyKind::Joystick;
  return KeyKind::None;
}

std::string_view keyIcon(KeyKind kind) {
  switch (kind) {
    case KeyKind::Mouse: return "keymap_mouse.png";
    case KeyKind::Keyboard: return "keymap_keyboard.png";
    case KeyKind::Joystick: return "keymap_joystick.png";
    case KeyKind::None: break;
  }
  return "keymap_none.png";
}

std::string_view macroLogo(KeyKind kind) {
  switch (kind) {
    case KeyKind::Mouse: return "macro_logo_mouse.png";
    case KeyKind::Keyboard: return "macro_logo_keyboard.png";
    // The shipped picture carries this spelling.
    case KeyKind::Joystick: return "macor_logo_controller.png";
    case KeyKind::None: break;
  }
  return "";
}

}  // namespace korvex::model
