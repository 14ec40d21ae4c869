/*
 * Judges and mends the numeric fields of configurations and macros by one table of rules for each
 * kind of record. fieldValue and setFieldValue turn a ConfigField into the matching record field,
 * so the configuration loops can run over the enum alone, while the macro functions walk the steps
 * themselves. The checks stop at the first bad value and describe it; the mending functions go on
 * to the end and return one text per change.
 */
#include "model/record_bounds.h"

#include <array>

#include "base/number_text.h"
#include "model/console_buttons.h"

namespace korvex::model {

namespace {

constexpr long kAdsButtons[] = {0, 1, 2, 3, 4, 5, 255};
constexpr long kReportIntervals[] = {0, 1, 2, 4, 8};
// A larger axis value, such as 9 in the four stored bits, is mended to 5 as the upper end of the
// range.
constexpr long kFlightTargetNone = 5;
// An unknown trigger mode plays once, the plainest of the three.
constexpr long kTriggerModes[] = {0, 1, 2};
// Stops the build when the number of trigger modes changes without a matching value here.
static_assert(std::size(kTriggerModes) == kTriggerModeCount);

// An empty list marks a range; the fallback is then not consulted, since mended() clamps to an
// end.
FieldRule range(std::string_view name, long lo, long hi) { return FieldRule{name, lo, hi, {}, lo}; }
// The bounds stay 0 and unread, because a non-empty list decides alone.
FieldRule oneOf(std::string_view name, std::span<const long> allowed, long fallback) {
  return FieldRule{name, 0, 0, allowed, fallback};
}

// Indexed by ConfigField.
const std::array<FieldRule, kConfigFieldCount>& configRules() {
  // Built at the first call and kept for the whole run, so the references ruleOf returns stay
  // valid. Rows must stand in ConfigField order; a row left out would still compile and shift the
  // later rules by one field.
  static const std::array<FieldRule, kConfigFieldCount> rules = {{
      oneOf("adsButton", kAdsButtons, 255),
      range("turnAssistBehavior", 0, 1),
      range("loadBehavior", 0, 2),
      range("joystickDeadzone", 0, 100),
      range("hipSensitivity", 1, 1000),
      range("adsSensitivity", 1, 1000),
      range("adsDelay", 0, 6000),
      range("hipYxRatio", 10, 500),
      range("stickDeadzone", 0, 100),
      range("vibrationStrength", 0, 100),
      range("joystickSensitivity", 1, 100),
      range("leftStickStrength", 1, 100),
      range("rightStickStrength", 1, 100),
      range("steeringDeadzone", 0, 100),
      // The editor takes 40..900; the wheel presets also set 0.
      range("steeringAngle", 0, 900),
      oneOf("reportIntervalMs", kReportIntervals, 8),
      range("adsYxRatio", 10, 500),
      range("adsMinSpeed", 0, 500),
      range("hipMinSpeed", 0, 500),
      FieldRule{"flightAxisMap.roll", 0, kFlightTargetNone, {}, kFlightTargetNone},
      FieldRule{"flightAxisMap.pitch", 0, kFlightTargetNone, {}, kFlightTargetNone},
      FieldRule{"flightAxisMap.yaw", 0, kFlightTargetNone, {}, kFlightTargetNone},
      FieldRule{"flightAxisMap.throttle", 0, kFlightTargetNone, {}, kFlightTargetNone},
      range("buttonCount", 0, kSlotsPerGroup),
  }};
  return rules;
}

// Rows follow MacroField order. The stepButtons rule serves all five buttons of a step, and both
// step rules serve every step.
const std::array<FieldRule, 4>& macroRules() {
  static const std::array<FieldRule, 4> rules = {{
      range("stepCount", 0, kMaxMacroSteps),
      oneOf("triggerMode", kTriggerModes, 0),
      range("stepButtons", 0, kButtonTableSize - 1),
      range("holdMs", kMinHoldMs, kMaxHoldMs),
  }};
  return rules;
}

// Four bits per axis from the lowest up: roll 0, pitch 4, yaw 8, throttle 12. This needs the four
// fields to be consecutive in ConfigField.
int flightShift(ConfigField f) { return 4 * (static_cast<int>(f) - static_cast<int>(ConfigField::FlightRoll)); }

// Without a place the rule's own name is used, as in "adsButton 9 -> 255".
std::string changeText(const FieldRule& rule, std::string_view where, long from, long to) {
  return std::string(where.empty() ? rule.name : where) + " " + std::to_string(from) + " -> " + std::to_string(to);
}

// For button arrays the caller passes the name with its bracket open and appends the index and the
// closing bracket, giving steps[2].stepButtons[4].
std::string stepFieldName(int step, const char* field) {
  return "steps[" + std::to_string(step) + "]." + field;
}

}  // namespace

bool FieldRule::holds(long value) const {
  if (allowed.empty()) return value >= lo && value <= hi;
  for (long a : allowed)
    if (a == value) return true;
  return false;
}

// A range gives its nearer end: hipSensitivity 0 becomes 1 and 1200 becomes 1000. A list has no
// such end, so reportIntervalMs 3 becomes the fallback 8.
long FieldRule::mended(long value) const {
  if (holds(value)) return value;
  if (!allowed.empty()) return fallback;
  return value < lo ? lo : hi;
}

std::string FieldRule::allowedText() const {
  if (allowed.empty()) return std::to_string(lo) + ".." + std::to_string(hi);
  std::string list;
  for (long a : allowed) list += (list.empty() ? "" : ", ") + std::to_string(a);
  return "one of " + list;
}

// Reads like "joystickDeadzone 120 (0..100)".
std::string FieldRule::outside(long value) const {
  return std::string(name) + " " + std::to_string(value) + " (" + allowedText() + ")";
}

const FieldRule& ruleOf(ConfigField field) { return configRules()[static_cast<std::size_t>(field)]; }
const FieldRule& ruleOf(MacroField field) { return macroRules()[static_cast<std::size_t>(field)]; }

// A number that breaks the rule is returned with its value and marked Outside; text that yields no
// number gives a default entry.
FieldEntry readFieldEntry(std::string_view text, const FieldRule& rule) {
  const std::optional<long> value = numberOfText(text);
  if (!value) return {};
  return {rule.holds(*value) ? FieldEntry::Kind::Held : FieldEntry::Kind::Outside, *value};
}

long fieldValue(const GameConfig& r, ConfigField field) {
  switch (field) {
    case ConfigField::AdsButton: return r.adsButton;
    case ConfigField::TurnAssistBehavior: return r.turnAssistBehavior();
    case ConfigField::LoadBehavior: return r.loadBehavior();
    case ConfigField::JoystickDeadzone: return r.joystickDeadzone;
    case ConfigField::HipSensitivity: return r.hipSensitivity.get();
    case ConfigField::AdsSensitivity: return r.adsSensitivity.get();
    case ConfigField::AdsDelay: return r.adsDelay.get();
    case ConfigField::HipYxRatio: return r.hipYxRatio.get();
    case ConfigField::StickDeadzone: return r.stickDeadzone;
    case ConfigField::VibrationStrength: return r.vibrationStrength;
    case ConfigField::JoystickSensitivity: return r.joystickSensitivity;
    case ConfigField::LeftStickStrength: return r.leftStickStrength;
    case ConfigField::RightStickStrength: return r.rightStickStrength;
    case ConfigField::SteeringDeadzone: return r.steeringDeadzone;
    case ConfigField::SteeringAngle: return r.steeringAngle.get();
    case ConfigField::ReportIntervalMs: return r.reportIntervalMs();
    case ConfigField::AdsYxRatio: return r.adsYxRatio.get();
    case ConfigField::AdsMinSpeed: return r.adsMinSpeed.get();
    case ConfigField::HipMinSpeed: return r.hipMinSpeed.get();
    case ConfigField::FlightRoll:
    case ConfigField::FlightPitch:
    case ConfigField::FlightYaw:
    // In a map of 0x3210, yaw is (0x3210 >> 8) & 0xF = 2.
    case ConfigField::FlightThrottle: return (r.flightAxisMap.get() >> flightShift(field)) & 0xF;
    case ConfigField::ButtonCount: return r.buttonCount;
  }
  return 0;
}

// Narrows without checking: 256 would end up as 0 in a byte field. Pass a value that already meets
// the rule, as mendConfigFields does.
void setFieldValue(GameConfig& r, ConfigField field, long v) {
  const auto u8 = static_cast<std::uint8_t>(v);
  const auto u16 = static_cast<std::uint16_t>(v);
  switch (field) {
    case ConfigField::AdsButton: r.adsButton = u8; return;
    case ConfigField::TurnAssistBehavior: r.setTurnAssistBehavior(u8); return;
    case ConfigField::LoadBehavior: r.setLoadBehavior(u8); return;
    case ConfigField::JoystickDeadzone: r.joystickDeadzone = u8; return;
    case ConfigField::HipSensitivity: r.hipSensitivity = u16; return;
    case ConfigField::AdsSensitivity: r.adsSensitivity = u16; return;
    case ConfigField::AdsDelay: r.adsDelay = u16; return;
    case ConfigField::HipYxRatio: r.hipYxRatio = u16; return;
    case ConfigField::StickDeadzone: r.stickDeadzone = u8; return;
    case ConfigField::VibrationStrength: r.vibrationStrength = static_cast<std::int8_t>(v); return;
    case ConfigField::JoystickSensitivity: r.joystickSensitivity = static_cast<std::int8_t>(v); return;
    case ConfigField::LeftStickStrength: r.leftStickStrength = u8; return;
    case ConfigField::RightStickStrength: r.rightStickStrength = u8; return;
    case ConfigField::SteeringDeadzone: r.steeringDeadzone = u8; return;
    case ConfigField::SteeringAngle: r.steeringAngle = u16; return;
    case ConfigField::ReportIntervalMs: r.setReportIntervalMs(u8); return;
    case ConfigField::AdsYxRatio: r.adsYxRatio = u16; return;
    case ConfigField::AdsMinSpeed: r.adsMinSpeed = u16; return;
    case ConfigField::HipMinSpeed: r.hipMinSpeed = u16; return;
    case ConfigField::FlightRoll:
    case ConfigField::FlightPitch:
    case ConfigField::FlightYaw:
    case ConfigField::FlightThrottle: {
      const int shift = flightShift(field);
      // Clears just this axis so that the others survive. Setting yaw to 5 in 0x3210 gives 0x3010,
      // then 0x3510.
      const unsigned kept = r.flightAxisMap.get() & ~(0xFu << shift);
      r.flightAxisMap = static_cast<std::uint16_t>(kept | ((static_cast<unsigned>(v) & 0xFu) << shift));
      return;
    }
    case ConfigField::ButtonCount: r.buttonCount = u8; return;
  }
}

// Reports the first offending field in ConfigField order; nullopt means that every rule holds.
std::optional<std::string> configFieldOutOfRange(const GameConfig& r) {
  for (int i = 0; i < kConfigFieldCount; ++i) {
    const auto field = static_cast<ConfigField>(i);
    const long value = fieldValue(r, field);
    if (!ruleOf(field).holds(value)) return ruleOf(field).outside(value);
  }
  return std::nullopt;
}

std::optional<std::string> macroFieldOutOfRange(const MacroRecord& r) {
  const FieldRule& count = ruleOf(MacroField::StepCount);
  // Must come before the steps are read: the loop below runs to stepCount, and the array ends
  // after 67 steps.
  if (!count.holds(r.stepCount)) return count.outside(r.stepCount);
  if (r.macroNameText().empty()) return std::string("macroName empty");
  const FieldRule& mode = ruleOf(MacroField::TriggerMode);
  if (!mode.holds(r.triggerMode)) return mode.outside(r.triggerMode);
  const FieldRule& button = ruleOf(MacroField::StepButton);
  const FieldRule& hold = ruleOf(MacroField::HoldMs);
  for (int k = 0; k < r.stepCount; ++k) {
    for (int b = 0; b < kButtonsPerStep; ++b) {
      if (!button.holds(r.steps[k].stepButtons[b])) {
        return stepFieldName(k, "stepButtons[") + std::to_string(b) + "] " + std::to_string(r.steps[k].stepButtons[b]) +
               " (" + button.allowedText() + ")";
      }
    }
    const long ms = r.steps[k].holdMs.get();
    if (!hold.holds(ms)) return stepFieldName(k, "holdMs") + " " + std::to_string(ms) + " (" + hold.allowedText() + ")";
  }
  return std::nullopt;
}

std::vector<std::string> mendConfigFields(GameConfig& r) {
  std::vector<std::string> changes;
  for (int i = 0; i < kConfigFieldCount; ++i) {
    const auto field = static_cast<ConfigField>(i);
    // The button count is left as it is, so a wrong one is still reported by configFieldOutOfRange
    // after mending.
    if (field == ConfigField::ButtonCount) continue;
    const FieldRule& rule = ruleOf(field);
    const long value = fieldValue(r, field);
    if (rule.holds(value)) continue;
    const long to = rule.mended(value);
    setFieldValue(r, field, to);
    changes.push_back(changeText(rule, {}, value, to));
  }
  return changes;
}

// Mends the trigger mode and the steps. A wrong step count or an empty name stays, and
// macroFieldOutOfRange still reports it afterwards.
std::vector<std::string> mendMacroFields(MacroRecord& r) {
  std::vector<std::string> changes;
  const FieldRule& mode = ruleOf(MacroField::TriggerMode);
  if (!mode.holds(r.triggerMode)) {
    const long to = mode.mended(r.triggerMode);
    // The text is built before the assignment, which overwrites the old value it shows.
    changes.push_back(changeText(mode, {}, r.triggerMode, to));
    r.triggerMode = static_cast<std::uint8_t>(to);
  }
  const FieldRule& button = ruleOf(MacroField::StepButton);
  const FieldRule& hold = ruleOf(MacroField::HoldMs);
  // stepCount may be out of range here, so the loop uses the clamped number: a stored 200 visits
  // 67 steps.
  for (int k = 0; k < r.stepsInUse(); ++k) {
    for (int b = 0; b < kButtonsPerStep; ++b) {
      std::uint8_t& v = r.steps[k].stepButtons[b];
      if (button.holds(v)) continue;
      // A button the console lacks is no button, not the highest one.
      changes.push_back(changeText(button, stepFieldName(k, "stepButtons[") + std::to_string(b) + "]", v, 0));
      v = 0;
    }
    const long ms = r.steps[k].holdMs.get();
    if (hold.holds(ms)) continue;
    // A hold time of 3 in the first step becomes 8, noted as "steps[0].holdMs 3 -> 8".
    const long to = hold.mended(ms);
    changes.push_back(changeText(hold, stepFieldName(k, "holdMs"), ms, to));
    r.steps[k].holdMs = static_cast<std::uint16_t>(to);
  }
  return changes;
}

}  // namespace korvex::model
