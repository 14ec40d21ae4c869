#include "model/console_buttons.h"

namespace korvex::model {
namespace {

constexpr ConsoleButtonTable kPs4 = {
    "< None >", "L1",       "L2",      "L3",      "R1",       "R2",     "R3",
    "DpadUp",   "DpadDown", "DpadLeft", "DpadRight", "Options", "Share", "PS",
    "Touch",    "Triangle", "Cross",   "Square",  "Circle",   "LS_Up",  "LS_Down",
    "LS_Left",  "LS_Right", "RS_Up",   "RS_Down", "RS_Left",  "RS_Right"};
constexpr ConsoleButtonTable kXboxOne = {
    "< None >", "LB",       "LT",      "L",        "RB",      "RT",      "R",
    "DpadUp",   "DpadDown", "DpadLeft", "DpadRight", "Menu",  "View",    "Guide",
    "Y",        "A",        "X",       "B",        "LS_Up",   "LS_Down", "LS_Left",
    "LS_Right", "RS_Up",    "RS_Down", "RS_Left",  "RS_Right", ""};
constexpr ConsoleButtonTable kPs3 = {
    "< None >", "L1",       "L2",      "L3",        "R1",      "R2",      "R3",
    "DpadUp",   "DpadDown", "DpadLeft", "DpadRight", "Start", "Select",  "PS",
    "Triangle", "Cross",    "Square",  "Circle",    "LS_Up",   "LS_Down", "LS_Left",
    "LS_Right", "RS_Up",    "RS_Down", "RS_Left",   "RS_Right", ""};
constexpr ConsoleButtonTable kXbox360 = {
    "< None >", "LB",       "LT",      "L",        "RB",      "RT",      "R",
    "DpadUp",   "DpadDown", "DpadLeft", "DpadRight", "Start", "Back",    "Guide",
    "Y",        "A",        "X",       "B",        "LS_Up",   "LS_Down", "LS_Left",
    "LS_Right", "RS_Up",    "RS_Down", "RS_Left",  "RS_Right", ""};
constexpr ConsoleButtonTable kSwitch = {
    "< None >", "L1",       "L2",      "L3",      "R1",       "R2",     "R3",
    "DpadUp",   "DpadDown", "DpadLeft", "DpadRight", "Plus",  "Minus",  "Home",
    "Capture",  "Y",        "A",       "X",       "B",        "LS_Up",  "LS_Down",
    "LS_Left",  "LS_Right", "RS_Up",   "RS_Down", "RS_Left",  "RS_Right"};
constexpr ConsoleButtonTable kEmpty = {};

// Consoles whose controller has a button at the PS4 touch pad position.
bool hasTouchButton(HostConsole console) {
  return console == HostConsole::PS4 || console == HostConsole::Switch;
}

}  // namespace

const ConsoleButtonTable& consoleButtonTable(HostConsole console) {
  switch (console) {
    case HostConsole::PS4: return kPs4;
    case HostConsole::XboxOne: return kXboxOne;
    case HostConsole::PS3: return kPs3;
    case HostConsole::Xbox360: return kXbox360;
    case HostConsole::Switch: return kSwitch;
  }
  return kEmpty;
}

std::string_view buttonName(HostConsole console, std::uint8_t index) {
  if (index >= kButtonTableSize) return "";
  return consoleButtonTable(console)[index];
}

int buttonCountOf(HostConsole console) {
  if (!isValidConsole(static_cast<std::uint8_t>(console))) return 0;
  return hasTouchButton(console) ? 27 : 26;
}

std::optional<std::uint8_t> buttonOfSlot(HostConsole console, int slot) {
  if (!isValidConsole(static_cast<std::uint8_t>(console))) return std::nullopt;
  // Slot s is the input at PS4 button index s + 1, so slots 0..25 exist.
  if (slot < 0 || slot > 25) return std::nullopt;
  if (hasTouchButton(console) || slot < kTouchSlot) return static_cast<std::uint8_t>(slot + 1);
  if (slot == kTouchSlot) return std::nullopt;
  return static_cast<std::uint8_t>(slot);
}

std::optional<int> slotOfButton(HostConsole console, std::uint8_t index) {
  const int count = buttonCountOf(console);
  if (index == 0 || index >= count) return std::nullopt;
  if (hasTouchButton(console) || index <= kTouchSlot) return index - 1;
  return static_cast<int>(index);
}

}  // namespace korvex::model
