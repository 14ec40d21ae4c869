// The key capture dialog under a private Xvfb with real X input from
// xdotool: korvex-keymap-probe opens it again and again and prints each
// captured code. The pointer stays outside the dialog, over another
// program's window (xev, when installed), which must see none of the input
// while the dialog waits. A second run takes the key from korvex-sim in its
// key capture work mode.
#include <gtest/gtest.h>

#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

#include "ui/testing/x_session_test_support.h"

namespace {

using namespace korvex::e2e;

// The lines of the probe's output that start with `prefix`.
std::vector<std::string> linesWith(const fs::path& log, const std::string& prefix) {
  std::vector<std::string> out;
  std::istringstream in(readFile(log));
  for (std::string line; std::getline(in, line);) {
    if (line.rfind(prefix, 0) == 0) out.push_back(line);
  }
  return out;
}

// "result R code C" → {R, C}.
std::pair<int, int> parseResult(const std::string& line) {
  std::istringstream in(line);
  std::string word, codeWord;
  int result = -1, code = -1;
  in >> word >> result >> codeWord >> code;
  return {result, code};
}

class KeysEndToEnd : public ::testing::Test {
 protected:
  void SetUp() override {
    KORVEX_START_SESSION(x, work, "korvex_keys", "1024x768x24");
    env = x.environment(work / "runtime", work);
    // The pointer rests far from the dialog, which opens in the middle.
    x.xdotool("mousemove --sync 60 60");
  }

  // Waits for the n-th line starting with `prefix`.
  bool waitLines(const std::string& prefix, std::size_t n, std::chrono::milliseconds limit = 10s) {
    return waitUntil([&] { return linesWith(probeLog, prefix).size() >= n; }, limit, 20ms);
  }

  // Another program's window under the pointer: xev, printing the events
  // it gets. False when xev is not installed.
  bool startXev() {
    const auto xevPath = findInPath("xev");
    const auto stdbuf = findInPath("stdbuf");
    if (!xevPath || !stdbuf) return false;
    xevLog = work / "xev.log";
    xev = std::make_unique<Child>(std::vector<std::string>{*stdbuf, "-oL", *xevPath, "-geometry", "300x300+0+0"},
                                  env, xevLog);
    waitUntil([&] { return x.windowShown("Event Tester"); }, 5s);
    std::istringstream ids(x.xdotool("search --onlyvisible --name '^Event Tester$'"));
    ids >> xevWindow;
    return !xevWindow.empty();
  }
  void focusXev() { x.xdotool("windowfocus " + xevWindow); }

  fs::path work;
  fs::path probeLog;
  XSession x;
  std::vector<std::string> env;
  std::unique_ptr<Child> xev;
  fs::path xevLog;
  std::string xevWindow;
};

TEST_F(KeysEndToEnd, RealKeysButtonsAndWheelStepsGiveTheirCodes) {
  // Another program's window under the pointer, with the keyboard focus.
  const bool withXev = startXev();
  if (!withXev) std::fprintf(stderr, "xev is missing: input kept from other programs is not checked\n");

  // The right Alt key goes by its key code: for "Alt_R" xdotool presses the
  // left Alt first, to give the modifier state it believes Alt_R needs.
  struct Case {
    const char* input;  // xdotool arguments
    int code;
  } cases[] = {
      {"key a", 4},          {"key Shift_L", 166},  {"key 108", 171},      {"key Home", 74},
      {"key KP_Home", 95},   {"key KP_Enter", 88},  {"key Return", 40},    {"key Escape", 41},
      {"click 2", 175},      {"click 8", 176},      {"click 9", 177},      {"click 4", 189},
      {"click 5", 190},      {"click 7", 191},      {"click 6", 192},
  };
  const std::size_t n = std::size(cases);
  probeLog = work / "probe.log";
  Child probe({KORVEX_PROBE_PATH, "--count", std::to_string(n + 1)}, env, probeLog);
  ASSERT_TRUE(probe.started());

  std::size_t xevSeen = 0;
  for (std::size_t i = 0; i < n; ++i) {
    const std::string open = "open " + std::to_string(i + 1) + " ";
    ASSERT_TRUE(waitLines(open, 1)) << readFile(probeLog);
    EXPECT_EQ(linesWith(probeLog, open)[0], open + "grab=desktop") << "the desktop's input is held";
    if (i == 0) {
      xevSeen = readFile(xevLog).size();
      if (auto import = findInPath("import")) {
        capture("DISPLAY=" + x.display() + " " + *import + " -window root " +
                (fs::path(KORVEX_SHOT_DIR) / "e2e_keymap_dlg.png").string());
      }
    }
    if (withXev) focusXev();
    x.xdotool(cases[i].input);
    ASSERT_TRUE(waitLines("result ", i + 1)) << cases[i].input << "\n" << readFile(probeLog);
    const auto [result, code] = parseResult(linesWith(probeLog, "result ")[i]);
    EXPECT_EQ(result, 1) << cases[i].input;
    EXPECT_EQ(code, cases[i].code) << cases[i].input;
  }

  // The last dialog: pointer motion changes nothing, a key then ends it.
  ASSERT_TRUE(waitLines("open " + std::to_string(n + 1) + " ", 1));
  x.xdotool("mousemove_relative --sync 40 30");
  x.xdotool("mousemove_relative --sync -- -25 -10");
  x.xdotool("mousemove --sync 900 700");
  std::this_thread::sleep_for(400ms);
  EXPECT_EQ(linesWith(probeLog, "result ").size(), n) << "motion gave a code";
  x.xdotool("mousemove --sync 60 60");
  x.xdotool("key b");
  ASSERT_TRUE(waitLines("result ", n + 1)) << readFile(probeLog);
  EXPECT_EQ(parseResult(linesWith(probeLog, "result ")[n]).second, 5);
  ASSERT_TRUE(waitUntil([&] { return probe.exitCode().has_value(); }, 5s));
  EXPECT_EQ(probe.exitCode(), 0);

  if (withXev) {
    const std::string during = readFile(xevLog).substr(xevSeen);
    for (const char* event : {"KeyPress", "KeyRelease", "ButtonPress", "ButtonRelease", "MotionNotify"})
      EXPECT_EQ(during.find(event), std::string::npos) << event << " reached another program:\n" << during;
    // Without the dialog the same window does get the input.
    focusXev();
    x.xdotool("key c");
    EXPECT_TRUE(waitUntil([&] { return readFile(xevLog).find("KeyPress", xevSeen) != std::string::npos; }, 3s))
        << "the check above proves nothing";
  }
}

TEST_F(KeysEndToEnd, TheAdaptersKeyEndsTheDialog) {
  const fs::path simLog = work / "sim.log";
  Child sim({KORVEX_SIM_PATH, "--boot", "2.0.1", "--mode", "7", "--keys", "0x2C@30"}, env, simLog);
  ASSERT_TRUE(waitUntil([&] { return readFile(simLog).find("plugged in") != std::string::npos; }, 10s))
      << readFile(simLog);
  probeLog = work / "probe.log";
  Child probe({KORVEX_PROBE_PATH, "--adapter", "--count", "2"}, env, probeLog);
  ASSERT_TRUE(waitLines("adapter work mode 7", 1)) << readFile(probeLog);
  // The adapter's key answers the first dialog without any input on the PC.
  ASSERT_TRUE(waitLines("result ", 1)) << readFile(probeLog);
  EXPECT_EQ(linesWith(probeLog, "result ")[0], "result 1 code 44");
  // The second waits for the PC (the adapter has no more keys); a PC key
  // ends it and stops the adapter's poll.
  ASSERT_TRUE(waitLines("open 2 ", 1)) << readFile(probeLog);
  x.xdotool("key a");
  ASSERT_TRUE(waitLines("result ", 2)) << readFile(probeLog);
  EXPECT_EQ(linesWith(probeLog, "result ")[1], "result 1 code 4");
  ASSERT_TRUE(waitUntil([&] { return probe.exitCode().has_value(); }, 5s)) << "the worker ended";
  EXPECT_EQ(probe.exitCode(), 0);
}

// While another program holds the desktop's grab (here a first dialog),
// the dialog says so and waits; once the grab is free it takes it.
TEST_F(KeysEndToEnd, TheGrabIsTakenOnceAnotherProgramLetsItGo) {
  if (!startXev()) GTEST_SKIP() << "xev is missing";
  const fs::path firstLog = work / "first.log";
  Child first({KORVEX_PROBE_PATH}, env, firstLog);
  ASSERT_TRUE(waitUntil([&] { return readFile(firstLog).find("open 1 grab=desktop") != std::string::npos; }, 10s))
      << readFile(firstLog);
  probeLog = work / "probe.log";
  Child second({KORVEX_PROBE_PATH}, env, probeLog);
  ASSERT_TRUE(waitLines("open 1 ", 1)) << readFile(probeLog);
  EXPECT_EQ(linesWith(probeLog, "open 1 ")[0], "open 1 grab=windows") << "the grab is another program's";
  // The holder gets the key and ends; the grab comes free.
  x.xdotool("key a");
  ASSERT_TRUE(waitUntil([&] { return readFile(firstLog).find("result 1 code 4") != std::string::npos; }, 5s))
      << readFile(firstLog);
  ASSERT_TRUE(waitUntil([&] { return first.exitCode().has_value(); }, 5s));
  EXPECT_TRUE(linesWith(probeLog, "result ").empty());
  std::this_thread::sleep_for(500ms);
  // Now the second holds the desktop: a key meant for xev reaches it.
  const std::size_t xevSeen = readFile(xevLog).size();
  focusXev();
  x.xdotool("key b");
  ASSERT_TRUE(waitLines("result ", 1)) << readFile(probeLog);
  EXPECT_EQ(linesWith(probeLog, "result ")[0], "result 1 code 5");
  EXPECT_EQ(readFile(xevLog).find("KeyPress", xevSeen), std::string::npos);
}

}  // namespace
