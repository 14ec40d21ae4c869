// The real korvex-manager under Xvfb with a korvex-sim virtual adapter,
// driven with X pointer clicks (xdotool) through the whole upgrade road:
// the warning page, "Yes", the preparation, the simulator's own re-plug,
// the adapter's upgrade, and "closebtn". Checked by the simulator's log and
// flash file and by a screenshot of the outcome page.

#include <sys/stat.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>

#include "ui/testing/x_session_test_support.h"

namespace {

using namespace korvex::e2e;

// The bright pixels of a screenshot (an xwd dump of 32-bit pixels) inside a
// rectangle: their leftmost and rightmost columns and their count.
struct Bright {
  int left = 1 << 30;
  int right = -1;
  int count = 0;
};

std::optional<Bright> brightPixels(const std::string& xwd, int x0, int y0, int x1, int y1) {
  auto word = [&](std::size_t i) -> std::uint32_t {
    const auto* p = reinterpret_cast<const unsigned char*>(xwd.data()) + i * 4;
    return (std::uint32_t{p[0]} << 24) | (std::uint32_t{p[1]} << 16) | (std::uint32_t{p[2]} << 8) | p[3];
  };
  if (xwd.size() < 100) return std::nullopt;
  const std::uint32_t header = word(0), width = word(4), height = word(5), bitsPerPixel = word(11),
                      bytesPerLine = word(12), byteOrder = word(7), ncolors = word(19);
  if (bitsPerPixel != 32 && bitsPerPixel != 24) return std::nullopt;
  const std::size_t pixelBytes = bitsPerPixel / 8;
  const std::size_t base = header + std::size_t{ncolors} * 12;
  Bright b;
  for (int y = std::max(0, y0); y < std::min<int>(y1, static_cast<int>(height)); ++y) {
    for (int x = std::max(0, x0); x < std::min<int>(x1, static_cast<int>(width)); ++x) {
      const std::size_t at = base + std::size_t(y) * bytesPerLine + std::size_t(x) * pixelBytes;
      if (at + pixelBytes > xwd.size()) return std::nullopt;
      const auto* p = reinterpret_cast<const unsigned char*>(xwd.data()) + at;
      // Byte order 0 (LSBFirst) keeps blue first.
      const int r = byteOrder == 0 ? p[2] : p[pixelBytes - 3], g = p[1],
                bl = byteOrder == 0 ? p[0] : p[pixelBytes - 1];
      if (r > 200 && g > 200 && bl > 200) {
        b.left = std::min(b.left, x);
        b.right = std::max(b.right, x);
        ++b.count;
      }
    }
  }
  return b;
}

// One X server, a private runtime folder, a simulator and the manager.

// One X server, a private runtime folder, a simulator and the manager.
class ManagerEndToEnd : public ::testing::Test {
 protected:
  void SetUp() override {
    const auto xvfb = findInPath("Xvfb");
    const auto xdotool = findInPath("xdotool");
    xwd_ = findInPath("xwd");
    if (!xvfb || !xdotool || !xwd_) {
      GTEST_SKIP() << "Xvfb, xdotool or xwd is missing (scripts/install-deps installs them); end-to-end run skipped";
    }
    // Short: the adapter's socket path inside it must fit a socket address.
    std::string dir = (fs::path(::testing::TempDir()) / "kvx-e2e-XXXXXX").string();
    ASSERT_NE(::mkdtemp(dir.data()), nullptr);
    work = dir;
    const fs::path runtime = work / "runtime";
    fs::create_directory(runtime);
    fs::permissions(runtime, fs::perms::owner_all, fs::perm_options::replace);
    ASSERT_TRUE(x.start(*xvfb, *xdotool, work, "1024x640x24")) << readFile(work / "xvfb.log");
    display = x.display();
    env = x.environment(runtime, work);
  }

  void TearDown() override {
    manager.reset();
    sim.reset();
    x.stop();
    if (!HasFailure() && !work.empty()) fs::remove_all(work);
  }

  void startSim(std::vector<std::string> args) {
    args.insert(args.begin(), KORVEX_SIM_PATH);
    sim = std::make_unique<Child>(args, env, work / "sim.log");
    ASSERT_TRUE(sim->started());
    ASSERT_TRUE(waitUntil([&] { return simSaid("plugged in"); }, 10s)) << readFile(work / "sim.log");
  }

  // Starts the manager and waits for its window; its place on the screen
  // anchors the clicks.
  void startManager() {
    manager = std::make_unique<Child>(std::vector<std::string>{KORVEX_MANAGER_PATH}, env, work / "manager.log");
    ASSERT_TRUE(manager->started());
    ASSERT_TRUE(x.windowAt("Korvex Manager", win, 15s)) << readFile(work / "manager.log");
  }

  void clickAt(int cx, int cy) { x.click(win, cx, cy); }
  bool simSaid(const std::string& text) { return readFile(work / "sim.log").find(text) != std::string::npos; }

  // Clicks a button of a page until the simulator shows that it acted (the
  // spot is empty on the pages before it).
  bool clickUntil(int cx, int cy, const std::function<bool()>& acted) {
    return waitUntil(
        [&] {
          clickAt(cx, cy);
          return waitUntil(acted, 700ms);
        },
        15s, 0ms);
  }

  fs::path work;
  std::string display;
  std::vector<std::string> env;
  XSession x;
  Origin win;
  std::optional<std::string> xwd_;
  std::unique_ptr<Child> sim;
  std::unique_ptr<Child> manager;
};

// The places of the frame's buttons in the 800 x 500 layout.
constexpr int kYesX = 246, kYesY = 442, kNoX = 554, kNoY = 442, kCloseX = 777, kCloseY = 14;

TEST_F(ManagerEndToEnd, UpgradeRoadWithRealInput) {
  const fs::path flash = work / "flash.bin";
  startSim({"--hardware", "1.7.6", "--boot", "1.9.9", "--mode", "3", "--replug", "--upgrade-polls", "3", "--flash",
            flash.string()});
  if (HasFatalFailure()) return;
  startManager();
  if (HasFatalFailure()) return;

  // The device information is read; "Yes" is clicked until the erase shows
  // that the warning page took it.
  ASSERT_TRUE(waitUntil([&] { return simSaid("status read"); }, 10s)) << readFile(work / "sim.log");
  ASSERT_TRUE(clickUntil(kYesX, kYesY, [&] { return simSaid("erase sectors"); })) << readFile(work / "sim.log");

  // The preparation ends, the simulator re-plugs itself, the second phase
  // runs the adapter's own upgrade to its end.
  ASSERT_TRUE(waitUntil([&] { return simSaid("plugged back in"); }, 15s)) << readFile(work / "sim.log");
  ASSERT_TRUE(waitUntil([&] { return simSaid("own upgrade finished"); }, 20s)) << readFile(work / "sim.log");
  EXPECT_TRUE(simSaid("run state set to 1"));
  EXPECT_TRUE(simSaid("run state set to 6"));
  EXPECT_TRUE(simSaid("own upgrade finished: boot loader 2.0.0"));

  // Page 0 with "Upgrade successfully!": a short white line centred in the
  // result text's box (the re-plug sentence before it is twice as wide).
  const fs::path shot = work / "upgrade_finished.xwd";
  std::optional<Bright> text;
  const bool shown = waitUntil(
      [&] {
        capture("DISPLAY=" + display + " " + *xwd_ + " -root -silent > " + shot.string());
        text = brightPixels(readFile(shot), win.x + 200, win.y + 140, win.x + 600, win.y + 200);
        return text && text->count > 50 && text->right - text->left < 260 && text->right - text->left > 100;
      },
      10s, 200ms);
  if (auto import = findInPath("import")) {
    capture("DISPLAY=" + display + " " + *import + " -window root " +
            (fs::path(KORVEX_SHOT_DIR) / "e2e_upgrade_finished.png").string());
  }
  ASSERT_TRUE(shown) << "outcome text not seen; bright pixels " << (text ? text->count : -1) << " from "
                     << (text ? text->left - win.x : -1) << " to " << (text ? text->right - win.x : -1);
  const int middle = (text->left + text->right) / 2 - win.x;
  EXPECT_NEAR(middle, 400, 20) << "bright pixels from " << text->left - win.x << " to " << text->right - win.x;

  // The flash file holds the new boot loader image written by the first phase.
  ASSERT_TRUE(waitUntil([&] { return fs::exists(flash) && fs::file_size(flash) == 0x20000; }, 5s));
  const std::string image = readFile(fs::path(KORVEX_BOOT_DIR) / "Korvex_Boot.bin");
  ASSERT_FALSE(image.empty());
  EXPECT_EQ(readFile(flash).substr(0x10000, image.size()), image);

  // "closebtn" ends the manager with exit code 0.
  clickAt(kCloseX, kCloseY);
  ASSERT_TRUE(waitUntil([&] { return !manager->running(); }, 10s));
  EXPECT_EQ(manager->exitCode(), std::optional<int>(0));
}

TEST_F(ManagerEndToEnd, DecliningTheUpgradeEndsTheProgramAndWritesNothing) {
  startSim({"--hardware", "1.7.6", "--boot", "1.9.9", "--mode", "3"});
  startManager();
  if (HasFatalFailure()) return;
  ASSERT_TRUE(waitUntil([&] { return simSaid("status read"); }, 10s)) << readFile(work / "sim.log");
  ASSERT_TRUE(clickUntil(kNoX, kNoY, [&] { return !manager->running(); })) << readFile(work / "manager.log");
  EXPECT_EQ(manager->exitCode(), std::optional<int>(0));
  EXPECT_FALSE(simSaid("erase sectors"));
  EXPECT_FALSE(simSaid("writing at"));
}

}  // namespace
