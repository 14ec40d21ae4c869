#include "model/console_buttons.h"

#include "model/console_facts.h"

namespace korvex::model {
namespace {

// Consoles whose controller has a button at the PS4 touch pad position.
bool hasTouchButton(HostConsole console) { return factsOf(console).touchButton; }

}  // namespace

const ConsoleButtonTable& consoleButtonTable(HostConsole console) { return factsOf(console).buttons; }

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
