// The manager as a screen reader sees it: under Xvfb with a virtual
// adapter, inside a D-Bus session of its own with the accessibility bus,
// accessibility_walk.py reads and drives it through AT-SPI (pyatspi, the
// library Orca reads with) alone: the Home page's buttons and list by role
// and name, a configuration made with the "press" action alone, the
// editor's key buttons named by input and key, a dialog's title.
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "ui/testing/x_session_test_support.h"

namespace {

using namespace korvex::e2e;

TEST(AccessibilityEndToEnd, AScreenReaderReadsAndDrivesThePages) {
  const auto dbusSession = findInPath("dbus-run-session");
  if (!dbusSession) GTEST_SKIP() << "dbus-run-session is missing: no D-Bus session, the screen reader run is skipped";
  XSession x;
  fs::path work;
  KORVEX_START_SESSION(x, work, "korvex_a11y_e2e");
  std::vector<std::string> env = x.environment(work / "runtime", work);
  env.push_back("KORVEX_WORK=" + work.string());
  if (const char* describe = std::getenv("KORVEX_A11Y_DESCRIBE")) env.push_back(std::string("KORVEX_A11Y_DESCRIBE=") + describe);

  const fs::path simLog = work / "sim.log";
  Child sim({KORVEX_SIM_PATH, "--boot", "2.0.1", "--flash", (work / "flash.bin").string()}, env, simLog);
  ASSERT_TRUE(waitUntil([&] { return readFile(simLog).find("plugged in") != std::string::npos; }, 10s))
      << readFile(simLog);

  // The walk starts the manager itself, inside the session.
  const fs::path walkLog = work / "walk.log";
  Child walk({*dbusSession, "--", "/usr/bin/python3", KORVEX_A11Y_WALK, KORVEX_MANAGER_PATH}, env, walkLog);
  ASSERT_TRUE(walk.started());
  ASSERT_TRUE(waitUntil([&] { return !walk.running(); }, 240s, 200ms)) << readFile(walkLog);
  EXPECT_EQ(walk.exitCode(), std::optional<int>(0))
      << readFile(walkLog) << "\nmanager:\n" << readFile(work / "manager.log") << "\nadapter:\n" << readFile(simLog);
  if (!::testing::Test::HasFailure()) fs::remove_all(work);
}

}  // namespace
