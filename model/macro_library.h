#pragma once
// The macro library: at most 30 macros for all configurations and consoles,
// held in the byte layout of the macro block. Each macro belongs to the
// configuration whose console and name it carries. Refusals are reported by
// results; the callers show the messages below.

#include <cstdint>
#include <string_view>

#include "model/game_config.h"
#include "model/macro_record.h"

namespace korvex::model {

// Messages of the callers (printf formats where they take a number).
inline constexpr char kMsgMacroLimit[] = "\nMacros  can not exceed %d.";  // with kMaxMacros
inline constexpr char kMsgMacroSameName[] = "\nA macro with the same name is already in list.";
inline constexpr char kMsgHoldTime[] = "\nHold Time >= 8ms";
inline constexpr char kNewMacroName[] = "New Macro";
inline constexpr char kNewMacroNameFormat[] = "New Macro(%d)";

enum class NewMacroResult : std::uint8_t {
  Added,       // the new macro is at the returned index
  NoFreeName,  // "New Macro" and "New Macro(1)".."New Macro(30)" are all taken: nothing added
  Full,        // 30 macros held: kMsgMacroLimit
  BadSource,   // a copy: no macro at that index
};

enum class MacroRenameResult : std::uint8_t {
  Renamed,
  Unchanged,  // empty or equal to the stored name: the edit shows the stored name
  SameName,   // kMsgMacroSameName; the edit shows the stored name
};

class MacroLibrary {
 public:
  MacroLibrary();

  // The flash image, written whole at Save.
  MacroBlock& block() { return block_; }
  const MacroBlock& block() const { return block_; }

  // Macros held, never beyond the 30 slots.
  int count() const { return block_.count < kMaxMacros ? block_.count : kMaxMacros; }
  MacroRecord& macro(int index) { return block_.macros[index]; }
  const MacroRecord& macro(int index) const { return block_.macros[index]; }

  // Stores the record in slot [count]; false when 30 are held.
  bool addMacro(const MacroRecord& record);
  MacroRecord* findMacro(std::string_view macroName, std::string_view ownerName, HostConsole console);
  const MacroRecord* findMacro(std::string_view macroName, std::string_view ownerName,
                               HostConsole console) const;
  int indexOfMacro(std::string_view ownerName, std::string_view macroName, HostConsole console) const;
  // Removes that macro; later macros move down one slot. Nothing when not found.
  void removeMacro(HostConsole console, std::string_view ownerName, std::string_view macroName);
  // The macro in slot `index`; nothing when there is none.
  void removeMacroAt(int index);
  // Drops every macro of that console and owner, keeps the others in order
  // and zero-fills every slot behind the kept ones. Returns how many went.
  int removeMacrosOfConfig(std::string_view ownerName, HostConsole console);
  // Every macro of that console owned by `oldOwner` gets `newOwner`.
  void renameMacroOwner(HostConsole console, std::string_view oldOwner, std::string_view newOwner);

  // True when a macro of that console and owner starts on `key` (0 never does).
  bool isHotKeyOfOwner(HostConsole console, std::string_view ownerName, std::uint8_t key) const;

  // A new empty macro for `owner`, named "New Macro" or the first free
  // "New Macro(n)"; `index` receives its slot when added.
  NewMacroResult newMacro(const GameConfig& owner, int* index = nullptr);
  // A copy of macro `sourceIndex` for the same owner, without hot key, named
  // "<name>(n)" with the first free n of 1..30.
  NewMacroResult copyMacro(int sourceIndex, int* index = nullptr);
  // Renames macro `index` to the UTF-8 text of the name edit, refused when
  // its owner already has a macro of that name.
  MacroRenameResult renameMacro(int index, std::string_view typedName);

 private:
  MacroBlock block_;
};

}  // namespace korvex::model
