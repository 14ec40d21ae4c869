#pragma once
// What the end-to-end tests share: child processes with their own
// environment, an Xvfb server of their own on a free display, xdotool
// clicks placed relative to a window found by its title, and waits for the
// screen to go quiet (X DAMAGE on a connection of the session's own).

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "ui/testing/screen_damage.h"

namespace korvex::e2e {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

inline std::optional<std::string> findInPath(const std::string& name) {
  const char* path = std::getenv("PATH");
  std::stringstream dirs(path != nullptr ? path : "");
  for (std::string dir; std::getline(dirs, dir, ':');) {
    const fs::path candidate = fs::path(dir) / name;
    if (::access(candidate.c_str(), X_OK) == 0) return candidate.string();
  }
  return std::nullopt;
}

inline std::string readFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// A simulator's flash file holds the flash from 0x08000000 on. The block of
// type `Block` that stands at `address` in it; a blank one, and a failed
// expectation, when the file is not the whole flash.
template <class Block>
std::unique_ptr<Block> flashFileBlock(const fs::path& file, std::uint32_t address) {
  constexpr std::uint32_t kFlashBase = 0x08000000, kFlashSize = 0x20000;
  const std::string bytes = readFile(file);
  auto block = std::make_unique<Block>();
  EXPECT_EQ(bytes.size(), kFlashSize) << file;
  if (bytes.size() == kFlashSize && address >= kFlashBase && address - kFlashBase + sizeof(Block) <= kFlashSize)
    std::memcpy(static_cast<void*>(block.get()), bytes.data() + (address - kFlashBase), sizeof(Block));
  return block;
}

// Runs a short command and gives its standard output.
inline std::string capture(const std::string& command) {
  std::string out;
  if (FILE* p = ::popen(command.c_str(), "r")) {
    std::array<char, 256> buf{};
    while (std::fgets(buf.data(), buf.size(), p) != nullptr) out += buf.data();
    ::pclose(p);
  }
  return out;
}

inline bool waitUntil(const std::function<bool()>& condition, std::chrono::milliseconds limit,
                      std::chrono::milliseconds step = 50ms) {
  const auto end = Clock::now() + limit;
  while (Clock::now() < end) {
    if (condition()) return true;
    std::this_thread::sleep_for(step);
  }
  return condition();
}

// A child process with its own environment; its output goes to a file. It
// is ended (TERM, then KILL) when the object goes. Descriptors without the
// close-on-exec flag stay open in it.
class Child {
 public:
  Child(std::vector<std::string> argv, std::vector<std::string> env, const fs::path& output) {
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, output.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    posix_spawn_file_actions_adddup2(&actions, 1, 2);
    std::vector<char*> args, envp;
    for (auto& a : argv) args.push_back(a.data());
    args.push_back(nullptr);
    for (auto& e : env) envp.push_back(e.data());
    envp.push_back(nullptr);
    if (posix_spawn(&pid_, args[0], &actions, nullptr, args.data(), envp.data()) != 0) pid_ = -1;
    posix_spawn_file_actions_destroy(&actions);
  }
  ~Child() { stop(); }
  Child(const Child&) = delete;
  Child& operator=(const Child&) = delete;

  bool started() const { return pid_ > 0; }
  pid_t pid() const { return pid_; }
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

struct Origin {
  int x = 0;
  int y = 0;
};

// A window to look for: its title (an extended regular expression matched
// whole, as xdotool does, without regard to case) and, when width is not 0,
// its size. Every window is titled by its caption ("New Game", "Key
// mapping", "Global Settings"). The message box, the prompt and the
// progress dialog take the title of what they say, so they are known by
// their sizes.
struct WindowQuery {
  WindowQuery(std::string t) : title(std::move(t)) {}  // NOLINT: a title is a query
  WindowQuery(const char* t) : title(t) {}             // NOLINT
  WindowQuery(std::string t, int w, int h) : title(std::move(t)), width(w), height(h) {}
  std::string title;
  int width = 0;
  int height = 0;
};
inline const WindowQuery kMessageBox{".+", 500, 250};
inline const WindowQuery kPrompt{"Notification", 450, 280};
inline const WindowQuery kProgress{".+", 449, 150};

// An Xvfb server on a display it picks itself, and xdotool talking to it.
class XSession {
 public:
  // False when the server did not come up; its log is work/xvfb.log.
  bool start(const std::string& xvfb, const std::string& xdotool, const fs::path& work, const std::string& screen) {
    int fds[2];
    if (::pipe(fds) != 0) return false;
    server_ = std::make_unique<Child>(
        std::vector<std::string>{xvfb, "-displayfd", std::to_string(fds[1]), "-screen", "0", screen, "-nolisten",
                                 "tcp"},
        std::vector<std::string>{"PATH=/usr/bin:/bin"}, work / "xvfb.log");
    ::close(fds[1]);
    std::string number;
    pollfd p{fds[0], POLLIN, 0};
    if (server_->started() && ::poll(&p, 1, 10000) == 1) {
      std::array<char, 32> buf{};
      const ssize_t n = ::read(fds[0], buf.data(), buf.size() - 1);
      if (n > 0) number = std::string(buf.data(), static_cast<std::size_t>(n));
    }
    ::close(fds[0]);
    while (!number.empty() && (number.back() == '\n' || number.back() == ' ')) number.pop_back();
    if (number.empty()) return false;
    display_ = ":" + number;
    x_ = "DISPLAY=" + display_ + " " + xdotool;
    std::string error;
    if (!damage_.watch(display_, error)) {
      std::ofstream(work / "xvfb.log", std::ios::app) << "\nend-to-end session: " << error << "\n";
      return false;
    }
    return true;
  }

  // The session's own connection goes before the server does.
  void stop() {
    damage_.close();
    server_.reset();
  }
  const std::string& display() const { return display_; }
  // The session's own view of the drawing (benchmarks time frames by it).
  ScreenDamage& screenDamage() const { return damage_; }

  // The environment of the programs shown on this display.
  // Sanitizer settings pass through, so a sanitizer build's children keep
  // the suppressions its tests run with.
  std::vector<std::string> environment(const fs::path& runtime, const fs::path& home) const {
    std::vector<std::string> env{"PATH=/usr/bin:/bin", "DISPLAY=" + display_,     "XDG_RUNTIME_DIR=" + runtime.string(),
                                 "QT_QPA_PLATFORM=xcb", "HOME=" + home.string(), "LANG=C.UTF-8"};
    for (const char* name : {"ASAN_OPTIONS", "LSAN_OPTIONS", "UBSAN_OPTIONS", "TSAN_OPTIONS"})
      if (const char* value = std::getenv(name)) env.push_back(std::string(name) + "=" + value);
    return env;
  }

  // Runs xdotool with these arguments and gives its output.
  std::string xdotool(const std::string& args) const { return capture(x_ + " " + args); }

  // The visible windows the query matches, in xdotool's order.
  std::vector<std::string> windows(const WindowQuery& q) const {
    std::vector<std::string> found;
    std::istringstream ids(xdotool("search --onlyvisible --name '^" + q.title + "$' 2>/dev/null"));
    for (std::string id; ids >> id;) {
      if (q.width == 0 || geometry(id).second == std::make_pair(q.width, q.height)) found.push_back(id);
    }
    return found;
  }

  bool windowShown(const WindowQuery& q) const { return !windows(q).empty(); }

  // The origin of the first visible window the query matches, once it
  // shows.
  bool windowAt(const WindowQuery& q, Origin& at, std::chrono::milliseconds limit = 10s) const {
    return waitUntil(
        [&] {
          const std::vector<std::string> ids = windows(q);
          if (ids.empty()) return false;
          at = geometry(ids.front()).first;
          return true;
        },
        limit, 100ms);
  }

  // A window's origin, and its width and height.
  std::pair<Origin, std::pair<int, int>> geometry(const std::string& id) const {
    Origin at;
    int width = 0, height = 0;
    std::istringstream shell(xdotool("getwindowgeometry --shell " + id));
    for (std::string line; std::getline(shell, line);) {
      if (line.rfind("X=", 0) == 0) at.x = std::stoi(line.substr(2));
      if (line.rfind("Y=", 0) == 0) at.y = std::stoi(line.substr(2));
      if (line.rfind("WIDTH=", 0) == 0) width = std::stoi(line.substr(6));
      if (line.rfind("HEIGHT=", 0) == 0) height = std::stoi(line.substr(7));
    }
    return {at, {width, height}};
  }

  void click(Origin at, int cx, int cy) const {
    xdotool("mousemove --sync " + std::to_string(at.x + cx) + " " + std::to_string(at.y + cy) + " click 1");
  }

  // Waits until nothing has been drawn on the screen for a while, so the
  // program has answered the input given before. False when the drawing
  // went on for all of `limit`.
  bool settle(std::chrono::milliseconds limit = 3s) const { return damage_.waitQuiet(kQuietSpell, limit); }

  // A file dialog titled `title`: the whole path typed into its name field
  // and confirmed; true once the dialog has gone.
  // The message that may follow has the same title; the dialog is known by
  // its window.
  bool answerFileDialog(const std::string& title, const fs::path& path) const {
    Origin dlg;
    if (!windowAt(title, dlg)) return false;
    const std::vector<std::string> ids = windows(title);
    if (ids.empty()) return false;
    const std::string id = ids.front();
    settle();
    xdotool("key ctrl+a");
    xdotool("type --delay 5 '" + path.string() + "'");
    xdotool("key Return");
    const bool closed = waitUntil(
        [&] {
          const std::vector<std::string> shown = windows(WindowQuery(".*"));
          return std::find(shown.begin(), shown.end(), id) == shown.end();
        },
        5s);
    settle();
    return closed;
  }

  // A click, then the screen settled.
  void clickAndSettle(Origin at, int cx, int cy) const {
    click(at, cx, cy);
    settle();
  }

 private:
  // Long enough for a program under a loaded machine to start answering an
  // input; a repaint already under way keeps the screen from being quiet.
  static constexpr std::chrono::milliseconds kQuietSpell{100};

  std::unique_ptr<Child> server_;
  // Declared after the server: closed before it goes.
  mutable ScreenDamage damage_;
  std::string display_;
  std::string x_;
};

// A virtual adapter (`simArgs`, its program first; its log work/sim.log)
// and the manager (its log work/manager.log) on this session's display:
// done once the manager's window shows (`main`), the adapter's arrival has
// been read through to the simulator's log line `lastRead` and the progress
// dialog is gone.
inline void startAdapterAndManager(XSession& x, const fs::path& work, const std::vector<std::string>& env,
                                   const std::vector<std::string>& simArgs, const std::string& managerPath,
                                   const std::string& lastRead, std::unique_ptr<Child>& sim,
                                   std::unique_ptr<Child>& manager, Origin& main) {
  const fs::path simLog = work / "sim.log";
  sim = std::make_unique<Child>(simArgs, env, simLog);
  ASSERT_TRUE(waitUntil([&] { return readFile(simLog).find("plugged in") != std::string::npos; }, 10s))
      << readFile(simLog);
  manager = std::make_unique<Child>(std::vector<std::string>{managerPath}, env, work / "manager.log");
  ASSERT_TRUE(manager->started());
  ASSERT_TRUE(x.windowAt("Korvex Manager", main)) << readFile(work / "manager.log");
  ASSERT_TRUE(waitUntil([&] { return readFile(simLog).find("status read") != std::string::npos; }, 10s));
  ASSERT_TRUE(waitUntil([&] { return readFile(simLog).find(lastRead) != std::string::npos; }, 30s))
      << readFile(simLog);
  ASSERT_TRUE(waitUntil([&] { return !x.windowShown(kProgress); }, 10s));
  x.settle();
}

// What every end-to-end test starts from: a fresh scratch folder named
// after `name` (short: a virtual adapter's socket path lies below it), its
// private runtime folder, and an Xvfb server of `screen` with xdotool.
struct SessionStart {
  enum class Result { Started, ToolsMissing, ServerFailed } result = Result::ServerFailed;
  std::string log;  // the server's log when it did not come up
};
inline SessionStart startSession(XSession& x, fs::path& work, const std::string& name,
                                 const std::string& screen = "1280x900x24") {
  SessionStart start;
  const auto xvfb = findInPath("Xvfb");
  const auto xdotool = findInPath("xdotool");
  if (!xvfb || !xdotool) {
    start.result = SessionStart::Result::ToolsMissing;
    return start;
  }
  static int run = 0;
  work = fs::path(::testing::TempDir()) / (name + "_" + std::to_string(::getpid()) + "_" + std::to_string(run++));
  fs::remove_all(work);
  fs::create_directories(work / "runtime");
  fs::permissions(work / "runtime", fs::perms::owner_all, fs::perm_options::replace);
  if (!x.start(*xvfb, *xdotool, work, screen)) {
    start.log = readFile(work / "xvfb.log");
    return start;
  }
  start.result = SessionStart::Result::Started;
  return start;
}

// A picture of the whole screen as xwd dumps it (24 or 32 bits a pixel),
// read for the colour of single pixels.
class ScreenPicture {
 public:
  struct Rgb {
    int r = 0, g = 0, b = 0;
  };
  // Takes the picture of `display`; false without xwd or a readable dump.
  bool take(const std::string& display, const fs::path& file) {
    const auto xwd = findInPath("xwd");
    if (!xwd) return false;
    capture("DISPLAY=" + display + " " + *xwd + " -root -silent -out '" + file.string() + "'");
    bytes_ = readFile(file);
    if (bytes_.size() < 100) return false;
    width_ = static_cast<int>(word(4));
    height_ = static_cast<int>(word(5));
    bitsPerPixel_ = word(11);
    bytesPerLine_ = word(12);
    byteOrder_ = word(7);
    base_ = word(0) + std::size_t{word(19)} * 12;
    return bitsPerPixel_ == 24 || bitsPerPixel_ == 32;
  }
  // Pixels of the rectangle (screen coordinates, right and bottom
  // excluded) for which `match` holds.
  int count(int x0, int y0, int x1, int y1, const std::function<bool(Rgb)>& match) const {
    int n = 0;
    const std::size_t pixelBytes = bitsPerPixel_ / 8;
    for (int y = std::max(0, y0); y < std::min(y1, height_); ++y) {
      for (int x = std::max(0, x0); x < std::min(x1, width_); ++x) {
        const std::size_t at = base_ + std::size_t(y) * bytesPerLine_ + std::size_t(x) * pixelBytes;
        if (at + pixelBytes > bytes_.size()) return n;
        const auto* p = reinterpret_cast<const unsigned char*>(bytes_.data()) + at;
        // Byte order 0 (LSBFirst) keeps blue first.
        const Rgb c{byteOrder_ == 0 ? p[2] : p[pixelBytes - 3], p[1], byteOrder_ == 0 ? p[0] : p[pixelBytes - 1]};
        if (match(c)) ++n;
      }
    }
    return n;
  }

 private:
  std::uint32_t word(std::size_t i) const {
    const auto* p = reinterpret_cast<const unsigned char*>(bytes_.data()) + i * 4;
    return (std::uint32_t{p[0]} << 24) | (std::uint32_t{p[1]} << 16) | (std::uint32_t{p[2]} << 8) | p[3];
  }
  std::string bytes_;
  int width_ = 0, height_ = 0;
  std::uint32_t bitsPerPixel_ = 0, bytesPerLine_ = 0, byteOrder_ = 0;
  std::size_t base_ = 0;
};

// In a test body (or SetUp): skips without the tools, fails without a server.
#define KORVEX_START_SESSION(x, work, ...)                                                              \
  do {                                                                                                  \
    const ::korvex::e2e::SessionStart started = ::korvex::e2e::startSession(x, work, __VA_ARGS__);     \
    if (started.result == ::korvex::e2e::SessionStart::Result::ToolsMissing)                            \
      GTEST_SKIP() << "Xvfb or xdotool is missing; end-to-end run skipped";                            \
    ASSERT_EQ(started.result, ::korvex::e2e::SessionStart::Result::Started) << started.log;             \
  } while (false)

}  // namespace korvex::e2e
