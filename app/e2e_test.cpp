// The real korvex-manager under Xvfb with a korvex-sim virtual adapter,
// driven with X pointer clicks (xdotool) through the whole upgrade road:
// the warning page, "Yes", the preparation, the simulator's own re-plug,
// the adapter's upgrade, and "closebtn". Checked by the simulator's log and
// flash file and by a screenshot of the outcome page.

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <array>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

extern char** environ;

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

std::optional<std::string> findInPath(const std::string& name) {
  const char* path = std::getenv("PATH");
  std::stringstream dirs(path != nullptr ? path : "");
  std::string dir;
  while (std::getline(dirs, dir, ':')) {
    const fs::path candidate = fs::path(dir) / name;
    if (::access(candidate.c_str(), X_OK) == 0) return candidate.string();
  }
  return std::nullopt;
}

std::string readFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// A child process with its own environment; its output goes to a file.
class Child {
 public:
  Child(std::vector<std::string> argv, const std::vector<std::string>& env, const fs::path& output,
        int keepFd = -1) {
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, output.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    posix_spawn_file_actions_adddup2(&actions, 1, 2);
    (void)keepFd;  // left open across exec (no close-on-exec flag)
    std::vector<char*> args;
    for (auto& a : argv) args.push_back(a.data());
    args.push_back(nullptr);
    std::vector<std::string> envCopy = env;
    std::vector<char*> envp;
    for (auto& e : envCopy) envp.push_back(e.data());
    envp.push_back(nullptr);
    if (posix_spawn(&pid_, args[0], &actions, nullptr, args.data(), envp.data()) != 0) pid_ = -1;
    posix_spawn_file_actions_destroy(&actions);
  }
  ~Child() { stop(); }
  Child(const Child&) = delete;
  Child& operator=(const Child&) = delete;

  bool started() const { return pid_ > 0; }
  bool running() {
    if (pid_ <= 0 || exited_) return false;
    int status = 0;
    if (::waitpid(pid_, &status, WNOHANG) == pid_) {
      exited_ = true;
      status_ = status;
      return false;
    }
    return true;
  }
  // The exit code once it has ended by itself, or nothing.
  std::optional<int> exitCode() {
    running();
    if (!exited_ || !WIFEXITED(status_)) return std::nullopt;
    return WEXITSTATUS(status_);
  }
  void stop() {
    if (pid_ <= 0 || !running()) return;
    ::kill(pid_, SIGTERM);
    const auto limit = Clock::now() + 3s;
    while (running() && Clock::now() < limit) std::this_thread::sleep_for(20ms);
    if (running()) ::kill(pid_, SIGKILL);
    int status = 0;
    if (!exited_) ::waitpid(pid_, &status, 0);
    exited_ = true;
  }

 private:
  pid_t pid_ = -1;
  bool exited_ = false;
  int status_ = 0;
};

// Runs a short command and gives its standard output.
std::string capture(const std::string& command) {
  std::string out;
  if (FILE* p = ::popen(command.c_str(), "r")) {
    std::array<char, 256> buf{};
    while (std::fgets(buf.data(), buf.size(), p) != nullptr) out += buf.data();
    ::pclose(p);
  }
  return out;
}

bool waitUntil(const std::function<bool()>& condition, std::chrono::milliseconds limit,
               std::chrono::milliseconds step = 50ms) {
  const auto end = Clock::now() + limit;
  while (Clock::now() < end) {
    if (condition()) return true;
    std::this_thread::sleep_for(step);
  }
  return condition();
}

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
class ManagerEndToEnd : public ::testing::Test {
 protected:
  void SetUp() override {
    xvfb_ = findInPath("Xvfb");
    xdotool_ = findInPath("xdotool");
    xwd_ = findInPath("xwd");
    if (!xvfb_ || !xdotool_ || !xwd_) {
      GTEST_SKIP() << "Xvfb, xdotool or xwd is missing (scripts/install-deps installs them); end-to-end run skipped";
    }
    // Short: the adapter's socket path inside it must fit a socket address.
    std::string dir = (fs::path(::testing::TempDir()) / "kvx-e2e-XXXXXX").string();
    ASSERT_NE(::mkdtemp(dir.data()), nullptr);
    work = dir;
    const fs::path runtime = work / "runtime";
    fs::create_directory(runtime);
    fs::permissions(runtime, fs::perms::owner_all, fs::perm_options::replace);

    // Xvfb picks a free display and writes its number to the pipe.
    int fds[2];
    ASSERT_EQ(::pipe(fds), 0);
    server_ = std::make_unique<Child>(
        std::vector<std::string>{*xvfb_, "-displayfd", std::to_string(fds[1]), "-screen", "0", "1024x640x24",
                                 "-nolisten", "tcp"},
        std::vector<std::string>{"PATH=/usr/bin:/bin"}, work / "xvfb.log", fds[1]);
    ::close(fds[1]);
    ASSERT_TRUE(server_->started());
    {
      pollfd p{fds[0], POLLIN, 0};
      std::array<char, 32> buf{};
      if (::poll(&p, 1, 10000) == 1) {
        const ssize_t n = ::read(fds[0], buf.data(), buf.size() - 1);
        if (n > 0) display = std::string(buf.data(), static_cast<std::size_t>(n));
      }
      ::close(fds[0]);
    }
    while (!display.empty() && (display.back() == '\n' || display.back() == ' ')) display.pop_back();
    ASSERT_FALSE(display.empty()) << readFile(work / "xvfb.log");
    display = ":" + display;
    env = {"PATH=/usr/bin:/bin",         "DISPLAY=" + display, "XDG_RUNTIME_DIR=" + runtime.string(),
           "QT_QPA_PLATFORM=xcb",        "HOME=" + work.string(), "LANG=C.UTF-8"};
    x = "DISPLAY=" + display + " " + *xdotool_;
  }

  void TearDown() override {
    manager.reset();
    sim.reset();
    server_.reset();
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
    std::string wid;
    ASSERT_TRUE(waitUntil(
        [&] {
          std::istringstream ids(capture(x + " search --onlyvisible --name '^Korvex Manager$' 2>/dev/null"));
          return static_cast<bool>(ids >> wid);
        },
        15s))
        << readFile(work / "manager.log");
    std::istringstream geometry(capture(x + " getwindowgeometry --shell " + wid));
    std::string line;
    while (std::getline(geometry, line)) {
      if (line.rfind("X=", 0) == 0) winX = std::stoi(line.substr(2));
      if (line.rfind("Y=", 0) == 0) winY = std::stoi(line.substr(2));
    }
  }

  void clickAt(int cx, int cy) {
    capture(x + " mousemove --sync " + std::to_string(winX + cx) + " " + std::to_string(winY + cy) + " click 1");
  }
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
  std::string x;
  int winX = 0;
  int winY = 0;
  std::optional<std::string> xvfb_, xdotool_, xwd_;
  std::unique_ptr<Child> server_;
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
        text = brightPixels(readFile(shot), winX + 200, winY + 140, winX + 600, winY + 200);
        return text && text->count > 50 && text->right - text->left < 260 && text->right - text->left > 100;
      },
      10s, 200ms);
  if (auto import = findInPath("import")) {
    capture("DISPLAY=" + display + " " + *import + " -window root " +
            (fs::path(KORVEX_SHOT_DIR) / "e2e_upgrade_finished.png").string());
  }
  ASSERT_TRUE(shown) << "outcome text not seen; bright pixels " << (text ? text->count : -1) << " from "
                     << (text ? text->left - winX : -1) << " to " << (text ? text->right - winX : -1);
  const int middle = (text->left + text->right) / 2 - winX;
  EXPECT_NEAR(middle, 400, 20) << "bright pixels from " << text->left - winX << " to " << text->right - winX;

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
