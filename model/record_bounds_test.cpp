#include "model/record_bounds.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>

#include "model/console_buttons.h"

namespace korvex::model {
namespace {

GameConfig soundConfig() {
  GameConfig c;
  std::memset(&c, 0, sizeof c);
  c.setNameText("Sound");
  c.adsButton = 255;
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
      {[](GameConfig& c) { c.steeringAngle = 0xFFFF; }, nullptr},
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
  m.stepCount = kMaxMacroSteps;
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

}  // namespace
}  // namespace korvex::model
