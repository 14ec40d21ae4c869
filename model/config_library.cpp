#include "model/config_library.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "model/text_codec.h"

namespace korvex::model {

ConfigLibrary::ConfigLibrary(MacroLibrary& macros, const EngineCatalogue& catalogue)
    : macros_(macros), catalogue_(catalogue) {
  std::memset(&block_, 0, sizeof block_);
  std::memset(&engine_, 0, sizeof engine_);
}

// ---- record operations ------------------------------------------------------

bool ConfigLibrary::addConfig(const GameConfig& record) {
  if (isFull()) return false;
  const int n = count();
  // A record whose table the catalogue lacks keeps the slot's old bytes.
  if (const std::uint8_t* table = catalogue_.findEngineTable(record.engineTableId)) {
    std::memcpy(engine_.slots[n], table, kEngineSlotSize);
  }
  block_.configs[n] = record;
  block_.count = static_cast<std::uint8_t>(n + 1);
  return true;
}

bool ConfigLibrary::addConfigCopy(const GameConfig& record, int sourceIndex) {
  if (isFull()) return false;
  const int n = count();
  if (sourceIndex < 0 || sourceIndex >= n) return false;
  std::memcpy(engine_.slots[n], engine_.slots[sourceIndex], kEngineSlotSize);
  block_.configs[n] = record;
  block_.count = static_cast<std::uint8_t>(n + 1);
  return true;
}

void ConfigLibrary::removeConfig(HostConsole console, std::string_view name) {
  removeConfigAt(indexOfConfig(name, console));
}

void ConfigLibrary::removeConfigAt(int i) {
  if (i < 0 || i >= count()) return;
  const int n = count();
  const auto behind = static_cast<std::size_t>(n - i - 1);
  // The last slot keeps its bytes: Save writes the whole image as it stands.
  std::memmove(&block_.configs[i], &block_.configs[i + 1], sizeof(GameConfig) * behind);
  std::memmove(engine_.slots[i], engine_.slots[i + 1], kEngineSlotSize * behind);
  block_.count = static_cast<std::uint8_t>(n - 1);
  if (removalObserver_) removalObserver_(i);
}

int ConfigLibrary::indexOfConfig(std::string_view name, HostConsole console) const {
  for (int i = 0; i < count(); ++i) {
    const GameConfig& c = block_.configs[i];
    if (c.console() == console && c.nameText() == name) return i;
  }
  return -1;
}

GameConfig* ConfigLibrary::findConfig(std::string_view name, HostConsole console) {
  const int i = indexOfConfig(name, console);
  return i < 0 ? nullptr : &block_.configs[i];
}

const GameConfig* ConfigLibrary::findConfig(std::string_view name, HostConsole console) const {
  const int i = indexOfConfig(name, console);
  return i < 0 ? nullptr : &block_.configs[i];
}

int ConfigLibrary::countOnConsole(HostConsole console) const {
  int n = 0;
  for (int i = 0; i < count(); ++i) n += block_.configs[i].console() == console ? 1 : 0;
  return n;
}

int ConfigLibrary::startupIndex(HostConsole console) const {
  for (int i = 0; i < count(); ++i) {
    if (block_.configs[i].console() == console && block_.configs[i].startup()) return i;
  }
  return -1;
}

bool ConfigLibrary::setStartupAt(int index) {
  if (index < 0 || index >= count()) return false;
  const HostConsole console = block_.configs[index].console();
  bool changed = false;
  for (int i = 0; i < count(); ++i) {
    GameConfig& c = block_.configs[i];
    if (c.console() != console || c.startup() == (i == index)) continue;
    c.setStartup(i == index);
    changed = true;
  }
  return changed;
}

bool ConfigLibrary::setStartup(std::string_view name) {
  const std::string wanted(name);
  const HostConsole console = currentConsole();
  bool newlySet = false;
  bool seen = false;
  for (int i = 0; i < count(); ++i) {
    GameConfig& c = block_.configs[i];
    if (c.console() != console) continue;
    if (c.nameText() == wanted) {
      if (!seen) newlySet = !c.startup();
      seen = true;
      c.setStartup(true);
    } else {
      c.setStartup(false);
    }
  }
  return newlySet;
}

// ---- choices for new records ------------------------------------------------

bool ConfigLibrary::keyInKeyMap(const GameConfig& record, std::uint8_t key) {
  const int slots = record.slotsInUse();
  for (int g = 0; g < kKeyGroups; ++g) {
    for (int s = 0; s < slots; ++s) {
      if (record.keyMap[g][s] == key) return true;
    }
  }
  return false;
}

std::uint8_t ConfigLibrary::pickSwitchKey(const GameConfig& record) const {
  const HostConsole console = record.console();
  for (std::uint8_t key : kSwitchKeyCandidates) {
    if (isSwitchKeyOnConsole(key, console)) continue;
    if (isReservedGlobalKey(key)) continue;
    if (keyInKeyMap(record, key)) continue;
    return key;
  }
  return 0;
}

bool ConfigLibrary::colorUsedOnConsole(std::uint32_t color, HostConsole console) const {
  for (int i = 0; i < count(); ++i) {
    const GameConfig& c = block_.configs[i];
    if (c.console() == console && c.color.get() == color) return true;
  }
  return false;
}

std::uint32_t ConfigLibrary::pickFreeColor(HostConsole console) const {
  for (std::uint32_t color : kColorPalette) {
    if (!colorUsedOnConsole(color, console)) return color;
  }
  return 0;
}

std::uint32_t ConfigLibrary::nextFreeColor(std::uint32_t current) const {
  std::vector<std::uint32_t> usable;
  for (std::uint32_t color : kColorPalette) {
    if (color == current || !colorUsedOnConsole(color, currentConsole())) usable.push_back(color);
  }
  if (usable.size() < 2) return current;
  const auto it = std::find(usable.begin(), usable.end(), current);
  if (it == usable.end() || it + 1 == usable.end()) return usable.front();
  return *(it + 1);
}

// ---- key queries --------------------------------------------------------------

std::uint8_t ConfigLibrary::findConflictingKey(const GameConfig& record) const {
  const HostConsole console = record.console();
  const auto conflicts = [&](std::uint8_t key) {
    return key != 0 && (isSwitchKeyOnConsole(key, console) || isReservedGlobalKey(key));
  };
  const int slots = record.slotsInUse();
  for (int g = 0; g < kKeyGroups; ++g) {
    for (int s = 0; s < slots; ++s) {
      if (conflicts(record.keyMap[g][s])) return record.keyMap[g][s];
    }
  }
  for (std::uint8_t key : {record.stickSwapKey, record.leftStickKey, record.rightStickKey,
                           record.turnAssistKey, record.touchPadKey}) {
    if (conflicts(key)) return key;
  }
  return 0;
}

bool ConfigLibrary::isReservedGlobalKey(std::uint8_t key) const {
  // Only entries 0..2 (previous, next, config mode) reserve a key, and only
  // those within the global key count. 0 is no key and reserves nothing.
  if (key == 0) return false;
  const int n = std::min<int>(block_.globalKeyCount, 3);
  for (int i = 0; i < n; ++i) {
    if (block_.globalKeys[i] == key) return true;
  }
  return false;
}

bool ConfigLibrary::isSwitchKeyOnConsole(std::uint8_t key, HostConsole console) const {
  for (int i = 0; i < count(); ++i) {
    const GameConfig& c = block_.configs[i];
    if (c.console() == console && c.switchKey == key) return true;
  }
  return false;
}

bool ConfigLibrary::isSwitchKeyAnywhere(std::uint8_t key) const {
  for (HostConsole c : kAllConsoles) {
    if (isSwitchKeyOnConsole(key, c)) return true;
  }
  return false;
}

bool ConfigLibrary::isKeyUsedInConfig(const GameConfig& record, std::uint8_t key) const {
  if (keyInKeyMap(record, key)) return true;
  if (key == record.stickSwapKey || key == record.leftStickKey || key == record.rightStickKey ||
      key == record.turnAssistKey || key == record.touchPadKey) {
    return true;
  }
  return macros_.isHotKeyOfOwner(record.console(), record.nameText(), key);
}

bool ConfigLibrary::isKeyUsedOnConsole(HostConsole console, std::uint8_t key) const {
  for (int i = 0; i < count(); ++i) {
    const GameConfig& c = block_.configs[i];
    if (c.console() == console && isKeyUsedInConfig(c, key)) return true;
  }
  return false;
}

bool ConfigLibrary::isKeyUsedAnywhere(std::uint8_t key) const {
  for (HostConsole c : kAllConsoles) {
    if (isKeyUsedOnConsole(c, key)) return true;
  }
  return false;
}

bool ConfigLibrary::isGlobalKeyTaken(int entry, std::uint8_t key) const {
  if (entry < 0 || entry >= kGlobalKeyListSize) return false;
  const auto inEntries = [&](int first, int last) {
    last = std::min(last, kGlobalKeyListSize - 1);
    for (int i = first; i <= last; ++i) {
      if (block_.globalKeys[i] == key) return true;
    }
    return false;
  };
  if (entry <= 1) {
    if (inEntries(0, 2)) return true;
  } else if (entry == 2) {
    if (inEntries(0, block_.globalKeyCount - 1)) return true;
  } else {
    return inEntries(2, 6);
  }
  // Stepping through configurations and config mode act on the adapter as a
  // whole, so their keys must not drive anything of any configuration.
  return isSwitchKeyAnywhere(key) || isKeyUsedAnywhere(key);
}

const GameConfig* ConfigLibrary::findEngineRecord(const GameConfig& record) const {
  return catalogue_.findEngineRecord(record.console(), record.gameId);
}

// ---- the editors' key tests -------------------------------------------------

// Clearing a key (0) is never a conflict: "none" occupies nothing.
bool ConfigLibrary::otherKeyConflicts(const GameConfig& record, std::uint8_t key, std::uint8_t stored) const {
  if (key == stored || key == 0) return false;
  return isReservedGlobalKey(key) || isSwitchKeyOnConsole(key, record.console()) ||
         isKeyUsedInConfig(record, key);
}

// A key-map slot takes the same three tests as the configuration's other keys.
bool ConfigLibrary::slotKeyConflicts(const GameConfig& record, std::uint8_t key, std::uint8_t stored) const {
  return otherKeyConflicts(record, key, stored);
}

bool ConfigLibrary::switchKeyConflicts(const GameConfig& record, std::uint8_t key, std::uint8_t stored) const {
  if (key == stored || key == 0) return false;
  return isReservedGlobalKey(key) || isSwitchKeyOnConsole(key, record.console()) ||
         isKeyUsedOnConsole(record.console(), key);
}

// ---- the user's actions -----------------------------------------------------

bool ConfigLibrary::nameTakenOnConsole(std::string_view name, HostConsole console, int except) const {
  for (int i = 0; i < count(); ++i) {
    if (i == except) continue;
    const GameConfig& c = block_.configs[i];
    if (c.console() == console && c.nameText() == name) return true;
  }
  return false;
}

AddConfigResult ConfigLibrary::newConfig(const GameConfig& engineRecord, std::string_view typedName, int* index) {
  const HostConsole console = currentConsole();
  const std::string converted = toRecordText(typedName);
  // The name is checked in the form it will be stored in, so a long name cut
  // to 39 bytes cannot repeat a name already on the console.
  const std::string name(cutRecordText(converted, kMaxNameTextBytes));
  if (name.empty()) return AddConfigResult::BlankName;
  if (indexOfConfig(name, console) >= 0) return AddConfigResult::SameName;

  GameConfig record = engineRecord;
  record.setNameText(name);
  return placeNewRecord(record, -1, index);
}

AddConfigResult ConfigLibrary::addImportedConfig(GameConfig record, int* index) {
  record.terminateName();
  return placeNewRecord(record, -1, index);
}

AddConfigResult ConfigLibrary::placeNewRecord(GameConfig record, int copyOf, int* index) {
  record.switchKey = pickSwitchKey(record);
  const std::uint32_t color = pickFreeColor(record.console());
  if (color == 0) return AddConfigResult::NoFreeColor;
  record.color = color;
  record.setStartup(false);
  const bool added = copyOf < 0 ? addConfig(record) : addConfigCopy(record, copyOf);
  if (!added) return AddConfigResult::Full;
  if (index != nullptr) *index = count() - 1;
  return AddConfigResult::Added;
}

AddConfigResult ConfigLibrary::copyConfig(int sourceIndex, int* index) {
  const HostConsole console = currentConsole();
  if (sourceIndex < 0 || sourceIndex >= count() || block_.configs[sourceIndex].console() != console) {
    return AddConfigResult::BadSource;
  }
  GameConfig copy = block_.configs[sourceIndex];

  const std::string sourceName(copy.nameText());
  std::string name;
  bool found = false;
  for (int n = 1; n <= 15 && !found; ++n) {
    char formatted[kNameBytes + 16];
    std::snprintf(formatted, sizeof formatted, kCopyNameFormat, n, sourceName.c_str());
    // Compared as it will be stored, cut to 39 bytes, so two copies of a
    // long name never end up with the same name.
    name = std::string(cutRecordText(formatted, kMaxNameTextBytes));
    found = !nameTakenOnConsole(name, console);
  }
  if (!found) return AddConfigResult::NoFreeName;
  copy.setNameText(name);
  return placeNewRecord(copy, sourceIndex, index);
}

int ConfigLibrary::deleteConfig(std::string_view name) {
  return deleteConfigAt(indexOfConfig(name, currentConsole()));
}

int ConfigLibrary::deleteConfigAt(int index) {
  if (index < 0 || index >= count()) return 0;
  const std::string owner(block_.configs[index].nameText());
  const HostConsole console = block_.configs[index].console();
  removeConfigAt(index);
  // A library read from outside may hold two records of one name; the
  // macros stay with the one that remains.
  if (indexOfConfig(owner, console) >= 0) return 0;
  return macros_.removeMacrosOfConfig(owner, console);
}

RenameResult ConfigLibrary::renameConfig(int index, std::string_view typedName) {
  if (index < 0 || index >= count() || typedName.empty()) return RenameResult::Unchanged;
  GameConfig& record = block_.configs[index];
  const HostConsole console = record.console();
  const std::string oldName(record.nameText());
  const std::string typed = toRecordText(typedName);
  if (typed.empty() || typed == oldName) return RenameResult::Unchanged;
  const std::string name(cutRecordText(typed, kRenamedNameTextBytes));
  // Refused when the typed text or the text as stored would repeat a name.
  if (nameTakenOnConsole(typed, console, index) || nameTakenOnConsole(name, console, index)) {
    return RenameResult::SameName;
  }
  if (name == oldName) return RenameResult::Unchanged;
  // The macros follow the name as stored, so a cut name keeps its macros.
  macros_.renameMacroOwner(console, oldName, name);
  record.setNameText(name, kRenamedNameTextBytes);
  return RenameResult::Renamed;
}

StartupCheck ConfigLibrary::ensureStartupForSave() {
  const HostConsole console = currentConsole();
  if (startupIndex(console) >= 0) return StartupCheck::Ready;
  // An emptied console has nothing to start, as a fresh adapter has not.
  if (countOnConsole(console) == 0) return StartupCheck::Ready;
  if (countOnConsole(console) != 1) return StartupCheck::NoStartup;
  for (int i = 0; i < count(); ++i) {
    if (block_.configs[i].console() == console) {
      setStartupAt(i);
      break;
    }
  }
  return StartupCheck::MadeStartup;
}

}  // namespace korvex::model
