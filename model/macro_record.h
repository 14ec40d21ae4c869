#pragma once
// The macro record, its steps and the macro block: the macro library as
// written to adapter flash, and (one record) the payload of a .kxm file.

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "model/game_config.h"
#include "model/le_field.h"

namespace korvex::model {

inline constexpr int kMaxMacros = 30;
inline constexpr int kMaxMacroSteps = 67;
inline constexpr int kButtonsPerStep = 5;
inline constexpr std::size_t kMacroNameBytes = 30;
inline constexpr std::uint16_t kMinHoldMs = 8;
inline constexpr std::uint16_t kDefaultHoldMs = 100;  // first step of an empty macro

struct MacroStep {
  std::uint8_t stepButtons[kButtonsPerStep];  // button indexes pressed together, 0 none
  LeU16 holdMs;
};
inline constexpr std::size_t kMacroStepSize = 7;
static_assert(sizeof(MacroStep) == kMacroStepSize);
static_assert(offsetof(MacroStep, stepButtons) == 0);
static_assert(offsetof(MacroStep, holdMs) == 5);

struct MacroRecord {
  std::uint8_t macroConsole;      // HostConsole of the owner configuration
  std::uint8_t stepCount;         // 0..67
  char macroName[kMacroNameBytes];
  char ownerName[kNameBytes];     // name of the owner GameConfig
  std::uint8_t triggerMode;
  std::uint8_t macroHotKey;
  MacroStep steps[kMaxMacroSteps];

  // Texts up to the first NUL, never beyond their fields.
  std::string_view macroNameText() const;
  std::string_view ownerNameText() const;
  // Zero the field and copy the text in, cut without splitting a character
  // so that a NUL always remains.
  void setMacroNameText(std::string_view text);
  void setOwnerNameText(std::string_view text);
  // Steps in use, never beyond the 67 the record has room for.
  int stepsInUse() const { return stepCount < kMaxMacroSteps ? stepCount : kMaxMacroSteps; }
};
inline constexpr std::size_t kMacroRecordSize = 543;
static_assert(sizeof(MacroRecord) == kMacroRecordSize);
static_assert(alignof(MacroRecord) == 1);
static_assert(offsetof(MacroRecord, macroConsole) == 0);
static_assert(offsetof(MacroRecord, stepCount) == 1);
static_assert(offsetof(MacroRecord, macroName) == 2);
static_assert(offsetof(MacroRecord, ownerName) == 32);
static_assert(offsetof(MacroRecord, triggerMode) == 72);
static_assert(offsetof(MacroRecord, macroHotKey) == 73);
static_assert(offsetof(MacroRecord, steps) == 74);

struct MacroBlock {
  std::uint8_t reserved0;        // never read or written
  std::uint8_t macroVersion[3];  // major, minor, patch
  std::uint8_t count;            // 0..30
  MacroRecord macros[kMaxMacros];
  std::uint8_t unused[89];
};
using korvex::kMacroBlockSize;
static_assert(sizeof(MacroBlock) == kMacroBlockSize);
static_assert(offsetof(MacroBlock, macroVersion) == 1);
static_assert(offsetof(MacroBlock, count) == 4);
static_assert(offsetof(MacroBlock, macros) == 5);
static_assert(offsetof(MacroBlock, unused) == 16295);

using korvex::kMacroBlockAddress;

}  // namespace korvex::model
