// What a user sees, timed by X DAMAGE under a private Xvfb: each figure of
// the manager side by side with a floor (bench_floor_window: plain Qt
// widgets of the same sizes), the two interleaved pair by pair.
//   - cold start: from exec to the first painted frame, no adapter;
//   - the editor page opened the first time, the key capture dialog and the
//     curve editor: from the click (XTest, on a connection of our own) to
//     the last frame drawn before the screen goes quiet;
//   - resident memory once the editor and both dialogs have been opened.
// Each line gives the medians of both sides and the median, min and max of
// the per-pair ratio.
//
//   bench_first_paint [--cold] [PAIRS [MANAGER...]]
// PAIRS defaults to 11; MANAGER to this build's korvex-manager. Given more
// than one (another build's, to compare before and after), each pair runs
// the floor and every manager, in an order that turns pair by pair.
// --cold times the cold starts alone.
#include <sys/stat.h>
#include <xcb/xcb.h>
#include <xcb/xtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <map>

#include "model/game_config.h"
#include "ui/editor/controller_layout.h"
#include "ui/testing/x_session_test_support.h"

namespace {

using namespace korvex::e2e;
using Ms = std::chrono::duration<double, std::milli>;

constexpr auto kQuiet = 150ms;  // the screen is done answering

// Clicks through XTest on a connection of the bench's own, so the time of
// the click is the time the server gets it, not an xdotool start-up.
class Pointer {
 public:
  explicit Pointer(const std::string& display) {
    c_ = xcb_connect(display.c_str(), nullptr);
    root_ = xcb_setup_roots_iterator(xcb_get_setup(c_)).data->root;
  }
  ~Pointer() { xcb_disconnect(c_); }
  void moveTo(int x, int y) {
    xcb_test_fake_input(c_, XCB_MOTION_NOTIFY, 0, XCB_CURRENT_TIME, root_, static_cast<std::int16_t>(x),
                        static_cast<std::int16_t>(y), 0);
    sync();
  }
  void click() {
    xcb_test_fake_input(c_, XCB_BUTTON_PRESS, 1, XCB_CURRENT_TIME, XCB_NONE, 0, 0, 0);
    xcb_test_fake_input(c_, XCB_BUTTON_RELEASE, 1, XCB_CURRENT_TIME, XCB_NONE, 0, 0, 0);
    xcb_flush(c_);
  }

 private:
  void sync() { std::free(xcb_get_input_focus_reply(c_, xcb_get_input_focus(c_), nullptr)); }
  xcb_connection_t* c_ = nullptr;
  xcb_window_t root_ = 0;
};

// Per figure, per side (0 the floor, 1... the managers), one value a pair.
std::map<std::string, std::map<int, std::vector<double>>> g_figures;
std::vector<std::string> g_order;

void record(const std::string& what, int side, double value) {
  if (!g_figures.count(what)) g_order.push_back(what);
  g_figures[what][side].push_back(value);
}

double median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v.empty() ? 0 : v.size() % 2 ? v[v.size() / 2] : (v[v.size() / 2 - 1] + v[v.size() / 2]) / 2;
}

long residentKb(pid_t pid) {
  std::istringstream in(readFile("/proc/" + std::to_string(pid) + "/status"));
  for (std::string line; std::getline(in, line);)
    if (line.rfind("VmRSS:", 0) == 0) return std::stol(line.substr(6));
  return 0;
}

class Bench {
 public:
  bool start() {
    char dir[] = "/tmp/korvex-first-paint.XXXXXX";
    if (::mkdtemp(dir) == nullptr) return false;
    work_ = dir;
    fs::create_directories(work_ / "runtime");
    fs::permissions(work_ / "runtime", fs::perms::owner_all, fs::perm_options::replace);
    const auto xvfb = findInPath("Xvfb"), xdotool = findInPath("xdotool");
    if (!xvfb || !xdotool) {
      std::fprintf(stderr, "first_paint: Xvfb and xdotool are needed\n");
      return false;
    }
    if (!x_.start(*xvfb, *xdotool, work_, "1280x900x24")) {
      std::fprintf(stderr, "first_paint: %s\n", readFile(work_ / "xvfb.log").c_str());
      return false;
    }
    pointer_ = std::make_unique<Pointer>(x_.display());
    pointer_->moveTo(1270, 890);
    env_ = x_.environment(work_ / "runtime", work_);
    return true;
  }
  ~Bench() {
    pointer_.reset();
    x_.stop();
    fs::remove_all(work_);
  }

  // Exec to the first frame drawn; the program stays up.
  std::optional<double> coldStart(std::unique_ptr<Child>& program, const std::string& path) {
    x_.settle();
    const auto t0 = Clock::now();
    program = std::make_unique<Child>(std::vector<std::string>{path}, env_, work_ / "program.log");
    const auto drawn = damage().waitDrawing(10s);
    if (!drawn) return std::nullopt;
    return Ms(*drawn - t0).count();
  }

  // A click at (x, y) of the window at `at` to the last frame drawn for it.
  std::optional<double> clickToQuiet(Origin at, int x, int y) {
    pointer_->moveTo(at.x + x, at.y + y);
    x_.settle();
    const auto t0 = Clock::now();
    pointer_->click();
    Clock::time_point last{};
    if (!damage().waitQuiet(kQuiet, 10s, &last) || last == Clock::time_point{}) return std::nullopt;
    return Ms(last - t0).count();
  }

  void coldStart(const std::string& program, int side) {
    std::unique_ptr<Child> child;
    if (const auto ms = coldStart(child, program)) record("cold start to the first painted frame", side, *ms);
  }

  // The manager with a virtual adapter: a configuration made on the Home
  // page, the editor opened on it, the key capture dialog and the curve
  // editor opened and closed.
  bool managerRun(const std::string& manager, const std::string& sim, int run, int side) {
    const fs::path flash = work_ / "flash.bin", simLog = work_ / "sim.log";
    fs::remove(flash);
    // A home of its own: every run starts from the same empty library.
    const fs::path home = work_ / ("home" + std::to_string(run) + "_" + std::to_string(side));
    fs::create_directories(home);
    std::vector<std::string> env = env_;
    for (std::string& v : env)
      if (v.rfind("HOME=", 0) == 0) v = "HOME=" + home.string();
    Child adapter({sim, "--boot", "2.0.1", "--flash", flash.string()}, env, simLog);
    if (!waitUntil([&] { return readFile(simLog).find("plugged in") != std::string::npos; }, 10s)) return false;
    Child program({manager}, env, work_ / "manager.log");
    Origin main;
    if (!x_.windowAt("Korvex Manager", main)) return false;
    if (!waitUntil([&] { return readFile(simLog).find("read flash 0x0801FFF0") != std::string::npos; }, 30s))
      return false;
    waitUntil([&] { return !x_.windowShown("ProgressDlg"); }, 10s);
    x_.clickAndSettle(main, 22, 15);    // Home
    x_.clickAndSettle(main, 273, 469);  // New
    Origin dlg;
    if (!x_.windowAt("PlaySelectDlg", dlg)) return false;
    x_.clickAndSettle(dlg, 170, 90);
    x_.clickAndSettle(dlg, 520, 520);
    x_.clickAndSettle(main, 380, 140);  // the configuration
    if (auto ms = clickToQuiet(main, 485, 469)) record("editor page, first open", side, *ms);
    // A key button of the PS4 controller, then a key that it does not use yet.
    const auto [kx, ky] = keyButton(2);
    if (auto ms = clickToQuiet(main, kx, ky)) record("key capture dialog open", side, *ms);
    if (!waitUntil([&] { return x_.windowShown("KeyMapDlg"); }, 5s)) return false;
    x_.xdotool("key Shift_L");
    waitUntil([&] { return !x_.windowShown("KeyMapDlg"); }, 5s);
    x_.settle();
    if (auto ms = clickToQuiet(main, 675, 402)) record("curve editor open", side, *ms);
    if (!waitUntil([&] { return x_.windowShown("CurveDlg"); }, 5s)) return false;
    record("resident memory after the editor and both dialogs (MiB)", side, residentKb(program.pid()) / 1024.0);
    x_.xdotool("key Escape");
    waitUntil([&] { return !x_.windowShown("CurveDlg"); }, 5s);
    x_.settle();
    return true;
  }

  bool floorRun(const std::string& floor) {
    Child program({floor}, env_, work_ / "floor.log");
    Origin main;
    if (!x_.windowAt("Floor Window", main)) return false;
    if (auto ms = clickToQuiet(main, 100, 250)) record("key capture dialog open", 0, *ms);
    if (!waitUntil([&] { return x_.windowShown("Floor Dialog"); }, 5s)) return false;
    x_.xdotool("key Escape");
    waitUntil([&] { return !x_.windowShown("Floor Dialog"); }, 5s);
    x_.settle();
    if (auto ms = clickToQuiet(main, 300, 250)) record("curve editor open", 0, *ms);
    if (!waitUntil([&] { return x_.windowShown("Floor Dialog"); }, 5s)) return false;
    x_.xdotool("key Escape");
    waitUntil([&] { return !x_.windowShown("Floor Dialog"); }, 5s);
    x_.settle();
    // The page last: it covers the places that open the dialogs.
    if (auto ms = clickToQuiet(main, 700, 250)) record("editor page, first open", 0, *ms);
    record("resident memory after the editor and both dialogs (MiB)", 0, residentKb(program.pid()) / 1024.0);
    return true;
  }

 private:
  ScreenDamage& damage() { return x_.screenDamage(); }

  static std::pair<int, int> keyButton(int slot) {
    namespace layout = korvex::ui::editor_layout;
    for (const layout::KeyPlace& place : layout::keyPlaces(korvex::model::HostConsole::PS4)) {
      if (place.slot != slot) continue;
      const layout::Box b = layout::buttonBox(place);
      return {10 + (b.left + b.right) / 2, 48 + (b.top + b.bottom) / 2};
    }
    return {0, 0};
  }

  fs::path work_;
  XSession x_;
  std::unique_ptr<Pointer> pointer_;
  std::vector<std::string> env_;
};

}  // namespace

int main(int argc, char** argv) {
  int first = 1;
  const bool coldOnly = argc > 1 && std::string(argv[1]) == "--cold";
  if (coldOnly) ++first;
  const int pairs = argc > first ? std::max(1, std::atoi(argv[first])) : 11;
  std::vector<std::string> managers;
  for (int i = first + 1; i < argc; ++i) managers.push_back(argv[i]);
  if (managers.empty()) managers.push_back(KORVEX_MANAGER_PATH);
  Bench bench;
  if (!bench.start()) return 1;
  // Side 0 is the floor, side m + 1 manager m; the order turns by one each
  // pair, so no side always runs first (or right after another).
  const int sides = static_cast<int>(managers.size()) + 1;
  for (int i = 0; i < pairs; ++i) {
    for (int k = 0; k < sides; ++k) {
      const int side = (i + k) % sides;
      bench.coldStart(side == 0 ? KORVEX_FLOOR_PATH : managers[side - 1], side);
    }
  }
  for (int i = 0; i < pairs && !coldOnly; ++i) {
    for (int k = 0; k < sides; ++k) {
      const int side = (i + k) % sides;
      const bool done = side == 0 ? bench.floorRun(KORVEX_FLOOR_PATH)
                                  : bench.managerRun(managers[side - 1], KORVEX_SIM_PATH, i, side);
      if (!done) std::fprintf(stderr, "run %d of %s failed\n", i, side == 0 ? "the floor" : managers[side - 1].c_str());
    }
  }
  for (std::size_t m = 0; m < managers.size(); ++m) {
    if (managers.size() > 1) std::printf("%s\n", managers[m].c_str());
    for (const std::string& what : g_order) {
      const std::vector<double>& floor = g_figures[what][0];
      const std::vector<double>& manager = g_figures[what][static_cast<int>(m + 1)];
      std::vector<double> ratios;
      for (std::size_t i = 0; i < std::min(manager.size(), floor.size()); ++i)
        if (floor[i] > 0) ratios.push_back(manager[i] / floor[i]);
      if (ratios.empty()) continue;
      const char* unit = what.find("MiB") != std::string::npos ? "" : " ms";
      std::printf("  %s: manager %.1f%s, floor %.1f%s; ratio median %.2fx (min %.2fx, max %.2fx) over %zu pairs\n",
                  what.c_str(), median(manager), unit, median(floor), unit, median(ratios),
                  *std::min_element(ratios.begin(), ratios.end()), *std::max_element(ratios.begin(), ratios.end()),
                  ratios.size());
    }
  }
  return 0;
}
