#include "model/record_bounds.h"

#include <initializer_list>

#include "model/console_buttons.h"

namespace korvex::model {

namespace {

inline constexpr int kAxisTargets = 6;  // flight-stick axis targets 0..5

std::string outside(const std::string& field, unsigned value, const std::string& allowed) {
  return field + " " + std::to_string(value) + " (" + allowed + ")";
}

std::optional<std::string> range(const char* field, unsigned value, unsigned lo, unsigned hi) {
  if (value >= lo && value <= hi) return std::nullopt;
  return outside(field, value, std::to_string(lo) + ".." + std::to_string(hi));
}

std::optional<std::string> oneOf(const char* field, unsigned value, std::initializer_list<unsigned> allowed) {
  std::string list;
  for (unsigned a : allowed) {
    if (a == value) return std::nullopt;
    list += (list.empty() ? "" : ", ") + std::to_string(a);
  }
  return outside(field, value, "one of " + list);
}

}  // namespace

std::optional<std::string> configFieldOutOfRange(const GameConfig& r) {
  const std::optional<std::string> checks[] = {
      range("buttonCount", r.buttonCount, 0, kSlotsPerGroup),
      oneOf("adsButton", r.adsButton, {0, 1, 2, 3, 4, 5, 255}),
      range("turnAssistBehavior", r.turnAssistBehavior(), 0, 1),
      range("loadBehavior", r.loadBehavior(), 0, 2),
      range("adsDelay", r.adsDelay.get(), 0, 6000),
      range("hipYxRatio", r.hipYxRatio.get(), 10, 500),
      range("adsYxRatio", r.adsYxRatio.get(), 10, 500),
      range("adsMinSpeed", r.adsMinSpeed.get(), 0, 500),
      range("hipMinSpeed", r.hipMinSpeed.get(), 0, 500),
      range("leftStickStrength", r.leftStickStrength, 1, 100),
      range("rightStickStrength", r.rightStickStrength, 1, 100),
      oneOf("reportIntervalMs", r.reportIntervalMs(), {0, 1, 2, 4, 8}),
  };
  for (const auto& c : checks)
    if (c) return c;
  for (int axis = 0; axis < 4; ++axis) {
    static constexpr const char* kAxes[] = {"roll", "pitch", "yaw", "throttle"};
    const unsigned target = (r.flightAxisMap.get() >> (4 * axis)) & 0xFu;
    if (target >= kAxisTargets) return range((std::string("flightAxisMap.") + kAxes[axis]).c_str(), target, 0, kAxisTargets - 1);
  }
  return std::nullopt;
}

std::optional<std::string> macroFieldOutOfRange(const MacroRecord& r) {
  if (auto c = range("stepCount", r.stepCount, 0, kMaxMacroSteps)) return c;
  for (int k = 0; k < r.stepCount; ++k) {
    for (int b = 0; b < kButtonsPerStep; ++b) {
      const std::string field = "steps[" + std::to_string(k) + "].stepButtons[" + std::to_string(b) + "]";
      if (auto c = range(field.c_str(), r.steps[k].stepButtons[b], 0, kButtonTableSize - 1)) return c;
    }
  }
  return std::nullopt;
}

}  // namespace korvex::model
