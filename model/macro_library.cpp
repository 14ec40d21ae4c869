/*
 * Keeps the macros packed in slots 0 to count - 1 of a flash-ready block and finds them by
 * console, owner name and macro name. Additions go behind the last macro and removals close the
 * gap, so an index or pointer taken before a removal may afterwards mean another macro. newMacro
 * and copyMacro build their record outside the block, look for a free name with indexOfMacro and
 * leave the storing to addMacro, so a refusal changes nothing.
 */
#include "model/macro_library.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "model/text_codec.h"

namespace korvex::model {
namespace {

// A macro's owner is known only by console and name text, so both must agree; the name compare is
// case-sensitive and ignores bytes behind the NUL.
bool matches(const MacroRecord& m, HostConsole console, std::string_view owner) {
  return m.macroConsole == static_cast<std::uint8_t>(console) && m.ownerNameText() == owner;
}

}  // namespace

MacroLibrary::MacroLibrary() { std::memset(&block_, 0, sizeof block_); }

bool MacroLibrary::addMacro(const MacroRecord& record) {
  const int n = count();
  if (n >= kMaxMacros) return false;
  block_.macros[n] = record;
  block_.count = static_cast<std::uint8_t>(n + 1);
  return true;
}

// The lowest matching slot wins. Owner comes before macro name here but after it in findMacro, and
// the compiler can't notice a swap of the two views.
int MacroLibrary::indexOfMacro(std::string_view ownerName, std::string_view macroName,
                               HostConsole console) const {
  for (int i = 0; i < count(); ++i) {
    const MacroRecord& m = block_.macros[i];
    if (matches(m, console, ownerName) && m.macroNameText() == macroName) return i;
  }
  return -1;
}

MacroRecord* MacroLibrary::findMacro(std::string_view macroName, std::string_view ownerName,
                                     HostConsole console) {
  const int i = indexOfMacro(ownerName, macroName, console);
  return i < 0 ? nullptr : &block_.macros[i];
}

const MacroRecord* MacroLibrary::findMacro(std::string_view macroName, std::string_view ownerName,
                                           HostConsole console) const {
  const int i = indexOfMacro(ownerName, macroName, console);
  return i < 0 ? nullptr : &block_.macros[i];
}

void MacroLibrary::removeMacro(HostConsole console, std::string_view ownerName, std::string_view macroName) {
  removeMacroAt(indexOfMacro(ownerName, macroName, console));
}

void MacroLibrary::removeMacroAt(int i) {
  if (i < 0 || i >= count()) return;
  const int n = count();
  // Source and target overlap, hence memmove. With 5 macros and i = 1, the 3 records of slots 2 to
  // 4 move to 1 to 3; for the last macro the length is 0.
  std::memmove(&block_.macros[i], &block_.macros[i + 1], sizeof(MacroRecord) * static_cast<std::size_t>(n - i - 1));
  block_.count = static_cast<std::uint8_t>(n - 1);
}

int MacroLibrary::removeMacrosOfConfig(std::string_view ownerName, HostConsole console) {
  // The owner name may point into a slot that is about to move.
  const std::string owner(ownerName);
  const int n = count();
  int kept = 0;
  // Kept macros slide down to slot kept, which never runs ahead of i, so no record is overwritten
  // before it is read.
  for (int i = 0; i < n; ++i) {
    if (matches(block_.macros[i], console, owner)) continue;
    if (kept != i) block_.macros[kept] = block_.macros[i];
    ++kept;
  }
  std::memset(&block_.macros[kept], 0, sizeof(MacroRecord) * static_cast<std::size_t>(kMaxMacros - kept));
  block_.count = static_cast<std::uint8_t>(kept);
  return n - kept;
}

void MacroLibrary::renameMacroOwner(HostConsole console, std::string_view oldOwner, std::string_view newOwner) {
  // Both names are copied because a view into a macro's own owner field would change with the
  // first rewrite, and later macros would no longer match.
  const std::string from(oldOwner);
  const std::string to(newOwner);
  for (int i = 0; i < count(); ++i) {
    if (matches(block_.macros[i], console, from)) block_.macros[i].setOwnerNameText(to);
  }
}

bool MacroLibrary::isHotKeyOfOwner(HostConsole console, std::string_view ownerName, std::uint8_t key) const {
  // 0 is what macros without a hot key store, so it would otherwise match them.
  if (key == 0) return false;
  for (int i = 0; i < count(); ++i) {
    const MacroRecord& m = block_.macros[i];
    if (m.macroHotKey == key && matches(m, console, ownerName)) return true;
  }
  return false;
}

NewMacroResult MacroLibrary::newMacro(const GameConfig& owner, int* index) {
  MacroRecord record;
  std::memset(&record, 0, sizeof record);
  record.macroConsole = owner.consoleValue();
  // The owner's 40 name bytes as they stand, so the macro matches its
  // configuration byte for byte.
  std::memcpy(record.ownerName, owner.name, kNameBytes);
  const HostConsole console = owner.console();
  const std::string_view ownerName = record.ownerNameText();

  std::string name = kNewMacroName;
  if (indexOfMacro(ownerName, name, console) >= 0) {
    bool found = false;
    for (int n = 1; n <= kMaxMacros && !found; ++n) {
      // The format takes 14 bytes with its NUL; 8 more leave ample room, as the longest name, New
      // Macro(30), also needs 14.
      char numbered[sizeof kNewMacroNameFormat + 8];
      std::snprintf(numbered, sizeof numbered, kNewMacroNameFormat, n);
      name = numbered;
      found = indexOfMacro(ownerName, name, console) < 0;
    }
    if (!found) return NewMacroResult::NoFreeName;
  }
  record.setMacroNameText(name);
  if (!addMacro(record)) return NewMacroResult::Full;
  if (index != nullptr) *index = count() - 1;
  return NewMacroResult::Added;
}

NewMacroResult MacroLibrary::copyMacro(int sourceIndex, int* index) {
  if (sourceIndex < 0 || sourceIndex >= count()) return NewMacroResult::BadSource;
  MacroRecord copy = block_.macros[sourceIndex];
  // Otherwise two macros of one owner would carry the same hot key.
  copy.macroHotKey = 0;
  const HostConsole console = static_cast<HostConsole>(copy.macroConsole);
  const std::string owner(copy.ownerNameText());
  const std::string source(copy.macroNameText());
  bool found = false;
  for (int n = 1; n <= kMaxMacros && !found; ++n) {
    // The 30-byte field keeps at most 29 text bytes: a long source name is
    // cut (on a character boundary) so that the number still fits behind it.
    const std::string suffix = "(" + std::to_string(n) + ")";
    // The suffix (1) leaves 29 - 3 = 26 bytes for the source name, (10) leaves 25.
    const std::string name = std::string(cutRecordText(source, kMacroNameBytes - 1 - suffix.size())) + suffix;
    if (indexOfMacro(owner, name, console) >= 0) continue;
    copy.setMacroNameText(name);
    found = true;
  }
  if (!found) return NewMacroResult::NoFreeName;
  if (!addMacro(copy)) return NewMacroResult::Full;
  if (index != nullptr) *index = count() - 1;
  return NewMacroResult::Added;
}

MacroRenameResult MacroLibrary::renameMacro(int index, std::string_view typedName) {
  if (index < 0 || index >= count()) return MacroRenameResult::Unchanged;
  MacroRecord& m = block_.macros[index];
  const std::string typed = toRecordText(typedName);
  const std::string name(cutRecordText(typed, kMacroNameBytes - 1));
  if (name.empty() || name == m.macroNameText()) return MacroRenameResult::Unchanged;
  const HostConsole console = static_cast<HostConsole>(m.macroConsole);
  const std::string owner(m.ownerNameText());
  for (int i = 0; i < count(); ++i) {
    if (i == index) continue;
    const MacroRecord& other = block_.macros[i];
    // The uncut text is compared too: a field filled to all 30 bytes without a NUL can equal it
    // but never the 29-byte cut.
    if (matches(other, console, owner) && (other.macroNameText() == name || other.macroNameText() == typed)) {
      return MacroRenameResult::SameName;
    }
  }
  m.setMacroNameText(name);
  return MacroRenameResult::Renamed;
}

}  // namespace korvex::model
