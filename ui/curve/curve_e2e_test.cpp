// The curve editor under Xvfb with real X input: a small host program opens
// the dialog on a record and writes the record out when the dialog closes.
// One hip point is dragged up with the pointer (press, moves, release), one
// ADS point is dragged far below the window, Ok is pressed, and the curve
// bytes of the written record are checked. A screenshot of the bent curve
// is kept beside the test (curve_dlg_bent.xwd) when xwd is there.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "ui/testing/x_session_test_support.h"
#include "model/game_config.h"

namespace {

namespace model = korvex::model;
using namespace korvex::e2e;

// Places in the 695 x 537 dialog: the plot of the hip chart starts at
// (91, 109), that of the ADS chart at (429, 109); "btnOk" is centred at
// (624, 486).
constexpr int kHipPlotX = 91, kAdsPlotX = 429, kPlotY = 109;
constexpr int kOkX = 624, kOkY = 486;

void writeRecord(const fs::path& path, const model::GameConfig& config) {
  std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(&config), sizeof config);
}

TEST(CurveEndToEnd, DraggedPointsReachTheRecordThroughOk) {
  XSession x;
  fs::path work;
  KORVEX_START_SESSION(x, work, "korvex_curve_e2e", "1024x768x24");

  auto config = std::make_unique<model::GameConfig>();
  std::memset(config.get(), 0, sizeof *config);
  config->setNameText("Night Ops: Sands");
  for (int i = 0; i < 21; ++i) {
    config->hipCurve[i] = static_cast<std::uint8_t>(10 * i);
    config->adsCurve[i] = static_cast<std::uint8_t>(10 * i);
  }
  const fs::path in = work / "in.bin", out = work / "out.bin";
  writeRecord(in, *config);
  Child host({KORVEX_CURVE_HOST_PATH, in.string(), out.string()}, x.environment(work / "runtime", work),
             work / "host.log");
  ASSERT_TRUE(host.started());
  Origin dlg;
  ASSERT_TRUE(x.windowAt("Curve Edit", dlg)) << readFile(work / "host.log");
  x.settle();

  // A press, moves in steps, a release.
  auto drag = [&](int fromX, int fromY, int toX, int toY) {
    auto at = [&](int cx, int cy) { return std::to_string(dlg.x + cx) + " " + std::to_string(dlg.y + cy); };
    x.xdotool("mousemove --sync " + at(fromX, fromY));
    x.settle();
    x.xdotool("mousedown 1");
    for (int step = 1; step <= 5; ++step) {
      x.xdotool("mousemove --sync " + at(fromX + (toX - fromX) * step / 5, fromY + (toY - fromY) * step / 5));
      std::this_thread::sleep_for(40ms);
    }
    x.xdotool("mouseup 1");
    x.settle();
  };
  // Hip point 10 (value 100) up by 45 pixels, and sideways, which counts
  // for nothing: value 145; points 4 and 16 bend the curve further.
  drag(kHipPlotX + 100, kPlotY + 100, kHipPlotX + 130, kPlotY + 55);
  drag(kHipPlotX + 40, kPlotY + 160, kHipPlotX + 40, kPlotY + 130);
  drag(kHipPlotX + 160, kPlotY + 40, kHipPlotX + 160, kPlotY + 20);
  // ADS point 15 (value 150) far below the window: the drag goes on
  // outside it and stops at value 0.
  drag(kAdsPlotX + 150, kPlotY + 50, kAdsPlotX + 150, kPlotY + 600);
  // The pointer rests beside the curves while the picture is taken.
  x.xdotool("mousemove --sync " + std::to_string(dlg.x + 340) + " " + std::to_string(dlg.y + 20));
  x.settle();
  if (const auto xwd = findInPath("xwd")) {
    fs::create_directories(KORVEX_UI_CURVE_SHOT_DIR);
    capture("DISPLAY=" + x.display() + " " + *xwd + " -root -silent -out '" KORVEX_UI_CURVE_SHOT_DIR
            "/curve_dlg_bent.xwd'");
  }

  x.click(dlg, kOkX, kOkY);
  ASSERT_TRUE(waitUntil([&] { return host.exitCode().has_value(); }, 10s)) << readFile(work / "host.log");
  EXPECT_EQ(host.exitCode(), 0) << readFile(work / "host.log");
  EXPECT_NE(readFile(work / "host.log").find("result 1"), std::string::npos);

  const std::string bytes = readFile(out);
  ASSERT_EQ(bytes.size(), sizeof(model::GameConfig));
  auto written = std::make_unique<model::GameConfig>();
  std::memcpy(written.get(), bytes.data(), sizeof *written);
  model::GameConfig& expected = *config;
  expected.hipCurve[4] = 70;
  expected.hipCurve[10] = 145;
  expected.hipCurve[16] = 180;
  expected.adsCurve[15] = 0;
  for (int i = 0; i < 21; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(written->hipCurve[i], expected.hipCurve[i]);
    EXPECT_EQ(written->adsCurve[i], expected.adsCurve[i]);
  }
  EXPECT_EQ(std::memcmp(written.get(), &expected, sizeof expected), 0) << "nothing else of the record changes";
  x.stop();
  if (!::testing::Test::HasFailure()) fs::remove_all(work);
}

}  // namespace
