/*
 * Finds everything a key code triggers in one configuration and puts it into words. whatKeyDrives
 * collects the uses from the key map, the switch keys, the setting keys, the global keys and the
 * macros into a KeyDrives. describeKeyDrives turns that result into a sentence, and
 * findKeyConflicts repeats the search for each possible code and keeps those with clashing uses.
 * Nothing is cached, so a result describes the record as it was when asked.
 */
#include "ui/editor/key_drives.h"

#include <algorithm>
#include <array>
#include <string_view>
#include <utility>

#include "model/config_library.h"
#include "model/console_buttons.h"
#include "model/key_codes.h"
#include "model/macro_library.h"
#include "model/text_codec.h"
#include "ui/editor/controller_layout.h"

namespace korvex::ui {

namespace {

// The entries the global settings offer (previous, next, config mode and
// the four sensitivity steps).
constexpr int kGlobalKeyEntries = 7;
// Indexed by the entry's position in the block's globalKeys, so the order here must match it.
constexpr std::array<std::string_view, kGlobalKeyEntries> kGlobalKeyFunctions = {
    "Previous Config", "Next Config", "Config Mode", "Hip Sensitivity +",
    "Hip Sensitivity -", "ADS Sensitivity +", "ADS Sensitivity -"};

// Indexed by the value of SettingKey; a new setting key needs its name at the same position.
constexpr std::array<std::string_view, kSettingKeyCount> kSettingKeyNames = {
    "Swap L/R sticks", "left stick hot key", "right stick hot key", "Turning Assistant", "Touchpad Simulation"};

bool isKey(std::uint8_t code) { return code != model::key::kNone && code != model::key::kUnmapped; }

// In the second set these codes mark flight directions instead of naming a key. In the first set
// the same codes count as keys.
bool isFlightDirectionMark(int set, std::uint8_t code) {
  return set == 1 && code >= model::key::kFlightRollLeft && code <= model::key::kFlightThrottleDown;
}

std::string joinWith(const std::vector<std::string>& parts, std::string_view glue) {
  std::string out;
  for (std::size_t i = 0; i < parts.size(); ++i) {
    if (i > 0) out += glue;
    out += parts[i];
  }
  return out;
}

std::string inputNames(const std::vector<int>& slots, model::HostConsole console) {
  std::vector<std::string> names;
  // On PS4 slots 0 and 17 give "L1 and Circle".
  for (int slot : slots) names.push_back(editor_layout::slotSpokenName(console, slot));
  return joinWith(names, " and ");
}

}  // namespace

std::string_view settingKeyName(SettingKey key) {
  const auto i = static_cast<std::size_t>(key);
  return i < kSettingKeyNames.size() ? kSettingKeyNames[i] : "";
}

bool KeyDrives::drivesNothing() const {
  return slots[0].empty() && slots[1].empty() && !switchKey && otherSwitches.empty() && settingKeys.empty() &&
         globalKeys.empty() && macros.empty();
}

bool KeyDrives::conflicts() const {
  const std::size_t others =
      (switchKey ? 1 : 0) + otherSwitches.size() + settingKeys.size() + globalKeys.size() + macros.size();
  // The two sets count by the larger one, not by their sum: a key on one input in each set is no
  // conflict. Two inputs in the same set are, and so is one input plus the switch key.
  return std::max(slots[0].size(), slots[1].size()) + others >= 2;
}

std::string_view globalKeyFunction(int entry) {
  return entry >= 0 && entry < kGlobalKeyEntries ? kGlobalKeyFunctions[static_cast<std::size_t>(entry)] : "";
}

KeyDrives whatKeyDrives(const model::ConfigLibrary& library, const model::GameConfig& record, std::uint8_t code) {
  KeyDrives d;
  d.code = code;
  // Without this, a code that means no key would match every field left unassigned.
  if (!isKey(code)) return d;
  const model::HostConsole console = record.console();
  for (int set = 0; set < kShownKeySets; ++set) {
    if (isFlightDirectionMark(set, code)) continue;
    for (int slot = 0; slot < record.slotsInUse(); ++slot) {
      // A match in a slot without an input on this console is ignored, such as slot 13 on XBOX
      // ONE.
      if (record.keyMap[set][slot] == code && model::buttonOfSlot(console, slot)) d.slots[set].push_back(slot);
    }
  }
  d.switchKey = record.switchKey == code;
  for (int i = 0; i < library.count(); ++i) {
    const model::GameConfig& other = library.config(i);
    // The record itself is recognised by address, so callers must pass the library's own object;
    // for a copy, the original would be listed as another configuration.
    if (&other == &record || other.console() != console || other.switchKey != code) continue;
    d.otherSwitches.push_back(model::fromRecordText(other.nameText()));
  }
  const std::array<std::pair<SettingKey, std::uint8_t>, kSettingKeyCount> settings = {{
      {SettingKey::StickSwap, record.stickSwapKey},
      {SettingKey::LeftStick, record.leftStickKey},
      {SettingKey::RightStick, record.rightStickKey},
      {SettingKey::TurnAssist, record.turnAssistKey},
      {SettingKey::TouchPad, record.touchPadKey},
  }};
  for (const auto& [which, key] : settings) {
    if (key == code) d.settingKeys.push_back(which);
  }
  const model::ConfigBlock& block = library.block();
  // Caps the stored count at the entries that have a name; entries past the count are not
  // compared.
  const int globals = std::min<int>(block.globalKeyCount, kGlobalKeyEntries);
  for (int entry = 0; entry < globals; ++entry) {
    if (block.globalKeys[entry] == code) d.globalKeys.push_back(entry);
  }
  const model::MacroLibrary& macros = library.macros();
  for (int i = 0; i < macros.count(); ++i) {
    const model::MacroRecord& m = macros.macro(i);
    // A macro belongs to a configuration by console and name, not by position, so all three must
    // match along with the hot key.
    if (m.macroConsole == record.consoleValue() && m.ownerNameText() == record.nameText() && m.macroHotKey == code) {
      d.macros.push_back(model::fromRecordText(m.macroNameText()));
    }
  }
  return d;
}

std::string describeKeyDrives(const KeyDrives& d, model::HostConsole console, int shownSet) {
  // Any value but 1 means the primary set, which keeps the index and 1 - shown within 0 and 1.
  const int shown = shownSet == 1 ? 1 : 0;
  const std::string key(model::keyName(d.code));
  if (!isKey(d.code)) return "This key has no key code on the Korvex: it drives nothing.";
  if (d.drivesNothing()) return key + " drives nothing in this configuration.";
  std::vector<std::string> parts;
  std::string inputs = inputNames(d.slots[shown], console);
  // The shown set comes first without a label, and the other follows with one: "L1, secondary set:
  // Circle". If only the other set uses the key, the label starts the text.
  if (!d.slots[1 - shown].empty()) {
    if (!inputs.empty()) inputs += ", ";
    inputs += shown == 0 ? "secondary set: " : "primary set: ";
    inputs += inputNames(d.slots[1 - shown], console);
  }
  if (!inputs.empty()) parts.push_back(inputs);
  if (d.switchKey) parts.push_back("switch key of this configuration");
  for (const std::string& name : d.otherSwitches) parts.push_back("switch key of " + name);
  for (SettingKey k : d.settingKeys) parts.push_back(std::string(settingKeyName(k)));
  for (int entry : d.globalKeys) parts.push_back("global key " + std::string(globalKeyFunction(entry)));
  for (const std::string& name : d.macros) parts.push_back("hot key of macro " + name);
  // Inputs form a single part, so commas separate the sets and semicolons the kinds of use, as in
  // "L1; switch key of this configuration" after the key's name.
  return key + ": " + joinWith(parts, "; ");
}

std::vector<KeyDrives> findKeyConflicts(const model::ConfigLibrary& library, const model::GameConfig& record) {
  std::vector<KeyDrives> out;
  // The counter is an int because an 8-bit one would wrap from 255 to 0 and never end the loop.
  // Codes that are no key come back empty and so never conflict.
  for (int code = 1; code < 256; ++code) {
    KeyDrives d = whatKeyDrives(library, record, static_cast<std::uint8_t>(code));
    if (d.conflicts()) out.push_back(std::move(d));
  }
  return out;
}

}  // namespace korvex::ui
