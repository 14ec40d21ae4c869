#pragma once
// The one table of what each bounded field of a record may hold. Everything
// that lets a value into a record goes by it: the number edits of the pages
// and dialogs (what an edit hands to the record on leaving, at Ok and when
// the page is left), the file imports and `korvex-files`, and the checks of
// libraries read back from the adapter or taken from a backup. So no edit
// can store a value that a later read would refuse.
//
// A field's range is the one its record states; where the record states
// none, it is what the edits offer and the built-in records hold (the
// catalogue's records and wheels all lie within it). Records built by the
// manager always lie within these bounds.

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "model/game_config.h"
#include "model/macro_record.h"

namespace korvex::model {

// One bounded field: a range lo..hi, or (when `allowed` is not empty) one of
// a few values. `fallback` is what a mend puts in place of a value of a set
// that is not in it; a range is mended to its nearer end.
struct FieldRule {
  std::string_view name;
  long lo = 0;
  long hi = 0;
  std::span<const long> allowed{};
  long fallback = 0;

  bool holds(long value) const;
  // The value itself when held, else the value a mend gives it.
  long mended(long value) const;
  // "1..100" or "one of 0, 1, 2, 4, 8".
  std::string allowedText() const;
  // "leftStickStrength 0 (1..100)".
  std::string outside(long value) const;
};

// The bounded fields of a configuration, in record order.
enum class ConfigField : int {
  AdsButton,
  TurnAssistBehavior,
  LoadBehavior,
  JoystickDeadzone,
  HipSensitivity,
  AdsSensitivity,
  AdsDelay,
  HipYxRatio,
  StickDeadzone,
  VibrationStrength,
  JoystickSensitivity,
  LeftStickStrength,
  RightStickStrength,
  SteeringDeadzone,
  SteeringAngle,
  ReportIntervalMs,
  AdsYxRatio,
  AdsMinSpeed,
  HipMinSpeed,
  FlightRoll,
  FlightPitch,
  FlightYaw,
  FlightThrottle,
  ButtonCount,
};
inline constexpr int kConfigFieldCount = static_cast<int>(ConfigField::ButtonCount) + 1;

const FieldRule& ruleOf(ConfigField field);
long fieldValue(const GameConfig& record, ConfigField field);
// Stores `value` in the field's width and bits (the caller has checked it).
void setFieldValue(GameConfig& record, ConfigField field, long value);

// The macro's bounded fields; the step fields count for the steps in use.
enum class MacroField : int { StepCount, TriggerMode, StepButton, HoldMs };
const FieldRule& ruleOf(MacroField field);

// What a number edit's text gives a bounded field, read the one way
// (base/number_text.h): no number, so the stored value comes back; a value
// the rule holds; or one outside it, for the edit's out-of-range path.
struct FieldEntry {
  enum class Kind { NoNumber, Held, Outside };
  Kind kind = Kind::NoNumber;
  long value = 0;  // the number read, when there is one
  bool held() const { return kind == Kind::Held; }
  bool hasNumber() const { return kind != Kind::NoNumber; }
};
FieldEntry readFieldEntry(std::string_view text, const FieldRule& rule);
inline constexpr int kTriggerModeCount = 3;
inline constexpr std::uint16_t kMaxHoldMs = 10000;

// The first field outside its bounds, described as "buttonCount 51 (0..50)";
// nothing when every bounded field is within its bounds. The console is not
// looked at: an import compares it with the current one anyway.
std::optional<std::string> configFieldOutOfRange(const GameConfig& record);
// The same for a macro: stepCount, the trigger mode, and the buttons and
// hold times of the steps in use (the steps behind them are leftovers). An
// empty name is named too ("macroName empty"): nothing could find or show
// the macro. The name's missing NUL is not a bound but a cut, made by the
// import.
std::optional<std::string> macroFieldOutOfRange(const MacroRecord& record);

// Brings every bounded field except the counts (which decide what the rest
// of the record means) into its bounds and lists each change as
// "hipSensitivity 0 -> 1". Nothing changes a record within its bounds.
std::vector<std::string> mendConfigFields(GameConfig& record);
std::vector<std::string> mendMacroFields(MacroRecord& record);

}  // namespace korvex::model
