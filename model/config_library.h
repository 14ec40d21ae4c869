#pragma once
// The configuration library: at most 16 game configurations for all consoles
// together, the global key list and one engine slot per record, held in the
// byte layouts of the configuration block and the engine block. The library
// never shows messages: refusals come back as results, and the texts the
// callers show are the constants below.
//
// Names: functions taking `name` take record text (8-bit, see text_codec.h);
// functions taking `typedName` take UTF-8 text from an edit and convert it.

#include <cstdint>
#include <functional>
#include <string_view>

#include "model/engine_catalogue.h"
#include "model/game_config.h"
#include "model/macro_library.h"

namespace korvex::model {

inline constexpr char kMsgConfigLimit[] = "\nConfigurations can not exceed 16.";
inline constexpr char kMsgMaxGameNumber[] = " max game number 32 !";
inline constexpr char kMsgNoUsefulColor[] = "no useful color.";
inline constexpr char kMsgSameGameName[] = "\nA game with the same name is already in list.";
inline constexpr char kMsgNoStartup[] = "There must be a start up configuration.";
inline constexpr char kMsgInvalidNameTitle[] = "Invalid Name ";
inline constexpr char kMsgBlankName[] = "Game name cannot be blank.";
inline constexpr char kMsgKeyOccupied[] = "This key has been occupied!\r\nAre you sure?";
inline constexpr char kCopyNameFormat[] = "copy(%d)%s";

enum class AddConfigResult : std::uint8_t {
  Added,
  BlankName,    // kMsgInvalidNameTitle / kMsgBlankName
  SameName,     // kMsgSameGameName
  NoFreeColor,  // kMsgNoUsefulColor
  Full,         // kMsgMaxGameNumber
  NoFreeName,   // a copy: copy(1)..copy(15) of the name are all taken; nothing happens
  BadSource,    // a copy: no such record on the current console
};

enum class RenameResult : std::uint8_t {
  Renamed,
  Unchanged,  // empty or equal to the stored name: the edit shows the stored name
  SameName,   // kMsgSameGameName; the edit shows the stored name
};

enum class StartupCheck : std::uint8_t {
  Ready,          // the current console has a start-up record
  MadeStartup,    // its only record has just been made the start-up one
  NoStartup,      // kMsgNoStartup: Save stops
};

class ConfigLibrary {
 public:
  ConfigLibrary(MacroLibrary& macros, const EngineCatalogue& catalogue);

  // The flash images, written whole at Save.
  ConfigBlock& block() { return block_; }
  const ConfigBlock& block() const { return block_; }
  EngineBlock& engineBlock() { return engine_; }
  const EngineBlock& engineBlock() const { return engine_; }
  MacroLibrary& macros() { return macros_; }
  const MacroLibrary& macros() const { return macros_; }

  // Told the index of every record removed, once the records behind it have
  // moved up one place, so that holders of an index can follow.
  void setRemovalObserver(std::function<void(int index)> observer) { removalObserver_ = std::move(observer); }

  // Records held, never beyond the 16 slots.
  int count() const { return block_.count < kMaxConfigs ? block_.count : kMaxConfigs; }
  bool isFull() const { return count() >= kMaxConfigs; }
  GameConfig& config(int index) { return block_.configs[index]; }
  const GameConfig& config(int index) const { return block_.configs[index]; }
  std::uint8_t* engineSlot(int index) { return engine_.slots[index]; }
  const std::uint8_t* engineSlot(int index) const { return engine_.slots[index]; }

  HostConsole currentConsole() const { return static_cast<HostConsole>(block_.currentConsole); }
  void setCurrentConsole(HostConsole console) { block_.currentConsole = static_cast<std::uint8_t>(console); }
  // The console switch: (value + 1) mod 5.
  void stepConsole() { setCurrentConsole(nextConsole(currentConsole())); }

  // Record operations.
  bool addConfig(const GameConfig& record);
  bool addConfigCopy(const GameConfig& record, int sourceIndex);
  void removeConfig(HostConsole console, std::string_view name);
  // The record in slot `index` (nothing when there is none).
  void removeConfigAt(int index);
  int indexOfConfig(std::string_view name, HostConsole console) const;
  GameConfig* findConfig(std::string_view name, HostConsole console);
  const GameConfig* findConfig(std::string_view name, HostConsole console) const;
  int countOnConsole(HostConsole console) const;
  int startupIndex(HostConsole console) const;
  bool setStartup(std::string_view name);
  // Record `index` becomes the one start-up record of its console; true when
  // that changed any record.
  bool setStartupAt(int index);

  // Choices for new records.
  std::uint8_t pickSwitchKey(const GameConfig& record) const;
  std::uint32_t pickFreeColor(HostConsole console) const;
  std::uint32_t nextFreeColor(std::uint32_t current) const;

  // Key queries.
  std::uint8_t findConflictingKey(const GameConfig& record) const;
  bool isReservedGlobalKey(std::uint8_t key) const;
  bool isSwitchKeyOnConsole(std::uint8_t key, HostConsole console) const;
  bool isSwitchKeyAnywhere(std::uint8_t key) const;
  bool isKeyUsedInConfig(const GameConfig& record, std::uint8_t key) const;
  bool isKeyUsedOnConsole(HostConsole console, std::uint8_t key) const;
  bool isKeyUsedAnywhere(std::uint8_t key) const;
  bool isGlobalKeyTaken(int entry, std::uint8_t key) const;
  const GameConfig* findEngineRecord(const GameConfig& record) const;

  // The editors' tests before a key is stored; true means "ask
  // kMsgKeyOccupied". A key equal to `stored` is always accepted.
  bool slotKeyConflicts(const GameConfig& record, std::uint8_t key, std::uint8_t stored) const;
  bool switchKeyConflicts(const GameConfig& record, std::uint8_t key, std::uint8_t stored) const;
  // Stick swap, stick, turning assistant and touch pad keys, and macro hot
  // keys (tested against the macro's configuration).
  bool otherKeyConflicts(const GameConfig& record, std::uint8_t key, std::uint8_t stored) const;

  // The user's actions, each with the order of checks the pages rely on.
  // A new configuration from catalogue record `engineRecord` on the current
  // console, named by the user.
  AddConfigResult newConfig(const GameConfig& engineRecord, std::string_view typedName, int* index = nullptr);
  // The last step of a .kxc import, after the file's own checks: a new
  // switch key and colour, no start-up mark, then addConfig. A name that
  // fills all 40 bytes without NUL is cut to 39 so it stays a text.
  AddConfigResult addImportedConfig(GameConfig record, int* index = nullptr);
  // A copy of record `sourceIndex` (of the current console).
  AddConfigResult copyConfig(int sourceIndex, int* index = nullptr);
  // Removes the record of the current console and its macros; returns how
  // many macros went (the macro block is changed only when that is > 0).
  int deleteConfig(std::string_view name);
  // The same for the record in slot `index`, of whichever console. Its
  // macros go only when no other record of its console has its name (a
  // library read from outside may hold two).
  int deleteConfigAt(int index);
  // Renames record `index`, and the owner of its macros with it.
  RenameResult renameConfig(int index, std::string_view typedName);
  // The start-up rule applied before Save writes the blocks.
  StartupCheck ensureStartupForSave();

 private:
  // The steps every new record ends with: a free switch key and colour of
  // its console, no start-up mark, then addConfig (copyOf < 0) or
  // addConfigCopy from slot copyOf.
  AddConfigResult placeNewRecord(GameConfig record, int copyOf, int* index);
  bool nameTakenOnConsole(std::string_view name, HostConsole console, int except = -1) const;
  bool colorUsedOnConsole(std::uint32_t color, HostConsole console) const;
  static bool keyInKeyMap(const GameConfig& record, std::uint8_t key);

  MacroLibrary& macros_;
  const EngineCatalogue& catalogue_;
  ConfigBlock block_;
  EngineBlock engine_;
  std::function<void(int index)> removalObserver_;
};

}  // namespace korvex::model
