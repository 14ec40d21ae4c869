#include "model/record_bounds.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "model/console_buttons.h"

namespace korvex::model {
namespace {

GameConfig soundConfig() {
  GameConfig c;
  std::memset(&c, 0, sizeof c);
  c.setNameText("Sound");
  c.adsButton = 255;
  c.hipSensitivity = 10;
  c.adsSensitivity = 10;
  c.joystickSensitivity = 10;
  c.hipYxRatio = 100;
  c.adsYxRatio = 100;
  c.leftStickStrength = 100;
  c.rightStickStrength = 100;
  c.setReportIntervalMs(8);
  c.flightAxisMap = 0x5510;
  c.buttonCount = 26;
  return c;
}

TEST(RecordBounds, EachOutOfRangeConfigFieldIsNamed) {
  const struct {
    std::function<void(GameConfig&)> craft;
    const char* expected;  // nullptr: still sound
  } cases[] = {
      {[](GameConfig&) {}, nullptr},
      {[](GameConfig& c) { c.buttonCount = 50; }, nullptr},
      {[](GameConfig& c) { c.buttonCount = 51; }, "buttonCount 51 (0..50)"},
      {[](GameConfig& c) { c.buttonCount = 255; }, "buttonCount 255 (0..50)"},
      {[](GameConfig& c) { c.adsButton = 5; }, nullptr},
      {[](GameConfig& c) { c.adsButton = 6; }, "adsButton 6 (one of 0, 1, 2, 3, 4, 5, 255)"},
      {[](GameConfig& c) { c.setTurnAssistBehavior(2); }, "turnAssistBehavior 2 (0..1)"},
      {[](GameConfig& c) { c.setLoadBehavior(3); }, "loadBehavior 3 (0..2)"},
      {[](GameConfig& c) { c.adsDelay = 6000; }, nullptr},
      {[](GameConfig& c) { c.adsDelay = 6001; }, "adsDelay 6001 (0..6000)"},
      {[](GameConfig& c) { c.hipYxRatio = 9; }, "hipYxRatio 9 (10..500)"},
      {[](GameConfig& c) { c.adsYxRatio = 501; }, "adsYxRatio 501 (10..500)"},
      {[](GameConfig& c) { c.adsMinSpeed = 501; }, "adsMinSpeed 501 (0..500)"},
      {[](GameConfig& c) { c.hipMinSpeed = 0xFFFF; }, "hipMinSpeed 65535 (0..500)"},
      {[](GameConfig& c) { c.leftStickStrength = 0; }, "leftStickStrength 0 (1..100)"},
      {[](GameConfig& c) { c.rightStickStrength = 101; }, "rightStickStrength 101 (1..100)"},
      {[](GameConfig& c) { c.setReportIntervalMs(0); }, nullptr},
      {[](GameConfig& c) { c.setReportIntervalMs(3); }, "reportIntervalMs 3 (one of 0, 1, 2, 4, 8)"},
      {[](GameConfig& c) { c.hipCurve[20] = 200; }, nullptr},
      // Curve values above 200 are points drawn above the chart, kept as they are.
      {[](GameConfig& c) { c.hipCurve[20] = 201; }, nullptr},
      {[](GameConfig& c) { c.adsCurve[0] = 255; }, nullptr},
      {[](GameConfig& c) { c.flightAxisMap = 0x5555; }, nullptr},
      {[](GameConfig& c) { c.flightAxisMap = 0x6510; }, "flightAxisMap.throttle 6 (0..5)"},
      {[](GameConfig& c) { c.flightAxisMap = 0x551F; }, "flightAxisMap.roll 15 (0..5)"},
      // Carried and unbounded fields stay as they come.
      {[](GameConfig& c) { std::memset(c.reserved129, 0xEE, sizeof c.reserved129); }, nullptr},
      {[](GameConfig& c) { c.steeringAngle = 900; }, nullptr},
      {[](GameConfig& c) { c.steeringAngle = 0; }, nullptr},
      {[](GameConfig& c) { c.steeringAngle = 9999; }, "steeringAngle 9999 (0..900)"},
      {[](GameConfig& c) { c.hipSensitivity = 0; }, "hipSensitivity 0 (1..1000)"},
      {[](GameConfig& c) { c.adsSensitivity = 1001; }, "adsSensitivity 1001 (1..1000)"},
      {[](GameConfig& c) { c.joystickSensitivity = 0; }, "joystickSensitivity 0 (1..100)"},
      {[](GameConfig& c) { c.vibrationStrength = -1; }, "vibrationStrength -1 (0..100)"},
      {[](GameConfig& c) { c.stickDeadzone = 101; }, "stickDeadzone 101 (0..100)"},
      {[](GameConfig& c) { c.joystickDeadzone = 100; }, nullptr},
      {[](GameConfig& c) { c.steeringDeadzone = 200; }, "steeringDeadzone 200 (0..100)"},
  };
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    GameConfig c = soundConfig();
    cases[i].craft(c);
    const auto problem = configFieldOutOfRange(c);
    if (cases[i].expected == nullptr) {
      EXPECT_FALSE(problem) << "case " << i << ": " << problem.value_or("");
    } else {
      EXPECT_EQ(problem.value_or("sound"), cases[i].expected) << "case " << i;
    }
  }
}

TEST(RecordBounds, MacroStepsAndTheirButtons) {
  MacroRecord m;
  std::memset(&m, 0, sizeof m);
  m.setMacroNameText("M");
  m.stepCount = kMaxMacroSteps;
  for (auto& step : m.steps) step.holdMs = kDefaultHoldMs;
  m.steps[66].stepButtons[4] = kButtonTableSize - 1;
  EXPECT_FALSE(macroFieldOutOfRange(m));
  m.steps[66].stepButtons[4] = kButtonTableSize;
  EXPECT_EQ(macroFieldOutOfRange(m).value_or(""), "steps[66].stepButtons[4] 27 (0..26)");
  m.stepCount = 66;  // the step behind the last one in use is a leftover
  EXPECT_FALSE(macroFieldOutOfRange(m));
  m.stepCount = 68;
  EXPECT_EQ(macroFieldOutOfRange(m).value_or(""), "stepCount 68 (0..67)");
  m.stepCount = 255;
  EXPECT_EQ(macroFieldOutOfRange(m).value_or(""), "stepCount 255 (0..67)");
}

TEST(RecordBounds, MacroNameTriggerModeAndHoldTimes) {
  MacroRecord m;
  std::memset(&m, 0, sizeof m);
  m.stepCount = 2;
  m.steps[0].holdMs = kMinHoldMs;
  m.steps[1].holdMs = kMaxHoldMs;
  EXPECT_EQ(macroFieldOutOfRange(m).value_or(""), "macroName empty");
  m.setMacroNameText("Reload");
  EXPECT_FALSE(macroFieldOutOfRange(m));
  const struct {
    std::function<void(MacroRecord&)> craft;
    const char* expected;
  } cases[] = {
      {[](MacroRecord& r) { r.triggerMode = 2; }, nullptr},
      {[](MacroRecord& r) { r.triggerMode = 9; }, "triggerMode 9 (one of 0, 1, 2)"},
      {[](MacroRecord& r) { r.steps[1].holdMs = 0; }, "steps[1].holdMs 0 (8..10000)"},
      {[](MacroRecord& r) { r.steps[0].holdMs = 65535; }, "steps[0].holdMs 65535 (8..10000)"},
      {[](MacroRecord& r) { r.steps[2].holdMs = 0; }, nullptr},  // behind the steps in use
  };
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    MacroRecord c = m;
    cases[i].craft(c);
    const auto problem = macroFieldOutOfRange(c);
    if (cases[i].expected == nullptr) {
      EXPECT_FALSE(problem) << "case " << i << ": " << problem.value_or("");
    } else {
      EXPECT_EQ(problem.value_or("sound"), cases[i].expected) << "case " << i;
    }
  }
}

TEST(RecordBounds, MendBringsFieldsIntoRangeAndListsEachChange) {
  GameConfig c = soundConfig();
  const GameConfig untouched = c;
  EXPECT_TRUE(mendConfigFields(c).empty());
  EXPECT_EQ(std::memcmp(&c, &untouched, sizeof c), 0);

  c.leftStickStrength = 0;
  c.hipSensitivity = 5000;
  c.adsButton = 9;
  c.flightAxisMap = 0x551F;
  const std::vector<std::string> changes = mendConfigFields(c);
  EXPECT_EQ(changes, (std::vector<std::string>{"adsButton 9 -> 255", "hipSensitivity 5000 -> 1000",
                                               "leftStickStrength 0 -> 1", "flightAxisMap.roll 15 -> 5"}));
  EXPECT_FALSE(configFieldOutOfRange(c));
  EXPECT_EQ(c.flightAxisMap.get(), 0x5515);

  MacroRecord m;
  std::memset(&m, 0, sizeof m);
  m.setMacroNameText("M");
  m.stepCount = 1;
  m.triggerMode = 7;
  m.steps[0].holdMs = 3;
  m.steps[0].stepButtons[2] = 200;
  EXPECT_EQ(mendMacroFields(m), (std::vector<std::string>{"triggerMode 7 -> 0", "steps[0].stepButtons[2] 200 -> 0",
                                                          "steps[0].holdMs 3 -> 8"}));
  EXPECT_FALSE(macroFieldOutOfRange(m));
}

// Every number edit's field: a value held is stored as it is, in the field's
// width, and read back the same.
TEST(RecordBounds, EveryConfigFieldStoresWhatItsRuleHolds) {
  for (int i = 0; i < kConfigFieldCount; ++i) {
    const auto field = static_cast<ConfigField>(i);
    const FieldRule& rule = ruleOf(field);
    for (long v : {rule.lo, rule.hi}) {
      if (!rule.allowed.empty()) v = rule.allowed.back();
      GameConfig c = soundConfig();
      setFieldValue(c, field, v);
      EXPECT_EQ(fieldValue(c, field), v) << rule.name;
      EXPECT_FALSE(configFieldOutOfRange(c)) << rule.name;
    }
  }
}

}  // namespace
}  // namespace korvex::model

namespace korvex::model {
namespace {

// A number edit's text read the one way every page, dialog and the typing
// filter read it: digits with blanks around them and nothing else.
TEST(RecordBounds, ANumberEditsTextIsReadAsDigitsOnly) {
  using Kind = FieldEntry::Kind;
  const FieldRule& hip = ruleOf(ConfigField::HipSensitivity);  // 1..1000
  const struct {
    const char* text;
    Kind kind;
    long value;
  } cases[] = {
      {"", Kind::NoNumber, 0},
      {"  \t", Kind::NoNumber, 0},
      {"-5", Kind::NoNumber, 0},   // no sign: not a number, rather than a value of another sign
      {"+5", Kind::NoNumber, 0},
      {"12abc", Kind::NoNumber, 0},
      {"1 2", Kind::NoNumber, 0},
      {"abc", Kind::NoNumber, 0},  // not 0, which some fields would hold
      {"\xd9\xa3", Kind::NoNumber, 0},  // another script's digit
      {"500", Kind::Held, 500},
      {" 42\t", Kind::Held, 42},
      {"0007", Kind::Held, 7},
      {"0", Kind::Outside, 0},
      {"1001", Kind::Outside, 1001},
      // Past a long: held at its largest, never wrapped into the range.
      {"99999999999999999999999999", Kind::Outside, std::numeric_limits<long>::max()},
      {"18446744073709552116", Kind::Outside, std::numeric_limits<long>::max()},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string("\"") + c.text + "\"");
    const FieldEntry entry = readFieldEntry(c.text, hip);
    EXPECT_EQ(entry.kind, c.kind);
    if (entry.hasNumber()) {
      EXPECT_EQ(entry.value, c.value);
    }
  }
}

}  // namespace
}  // namespace korvex::model
