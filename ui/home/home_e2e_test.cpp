// The real manager under Xvfb with a virtual adapter (korvex-sim keeping its
// flash in a file), driven with X pointer clicks: two configurations are
// made on the Home page through the game dialog, one is made the start-up
// configuration, Save writes them, and the flash file then holds the
// configuration block at 0x0800C000.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <chrono>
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
#include <vector>

#include "model/game_config.h"

namespace {

namespace fs = std::filesystem;
namespace model = korvex::model;
using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

std::optional<std::string> findInPath(const std::string& name) {
  std::stringstream dirs(std::getenv("PATH") != nullptr ? std::getenv("PATH") : "");
  for (std::string dir; std::getline(dirs, dir, ':');) {
    const fs::path candidate = fs::path(dir) / name;
    if (::access(candidate.c_str(), X_OK) == 0) return candidate.string();
  }
  return std::nullopt;
}

std::string readFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// A child process with its own environment and its output in a file; ended
// (TERM, then KILL) when the object goes.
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
  void stop() {
    if (pid_ <= 0) return;
    ::kill(pid_, SIGTERM);
    const auto limit = Clock::now() + 3s;
    int status = 0;
    while (::waitpid(pid_, &status, WNOHANG) == 0) {
      if (Clock::now() > limit) {
        ::kill(pid_, SIGKILL);
        ::waitpid(pid_, &status, 0);
        break;
      }
      std::this_thread::sleep_for(20ms);
    }
    pid_ = -1;
  }

 private:
  pid_t pid_ = -1;
};

std::string capture(const std::string& command) {
  std::string out;
  if (FILE* p = ::popen(command.c_str(), "r")) {
    std::array<char, 256> buf{};
    while (std::fgets(buf.data(), buf.size(), p) != nullptr) out += buf.data();
    ::pclose(p);
  }
  return out;
}

bool waitUntil(const std::function<bool()>& condition, std::chrono::milliseconds limit) {
  const auto end = Clock::now() + limit;
  while (Clock::now() < end) {
    if (condition()) return true;
    std::this_thread::sleep_for(100ms);
  }
  return condition();
}

struct Origin {
  int x = 0;
  int y = 0;
};

TEST(HomeEndToEnd, ConfigurationsMadeOnTheHomePageReachTheAdaptersFlash) {
  const auto xvfb = findInPath("Xvfb");
  const auto xdotool = findInPath("xdotool");
  if (!xvfb || !xdotool) GTEST_SKIP() << "Xvfb or xdotool is missing; end-to-end run skipped";

  const fs::path work = fs::path(::testing::TempDir()) / ("korvex_home_e2e_" + std::to_string(::getpid()));
  fs::remove_all(work);
  fs::create_directories(work / "runtime");
  fs::permissions(work / "runtime", fs::perms::owner_all, fs::perm_options::replace);

  int fds[2];
  ASSERT_EQ(::pipe(fds), 0);
  Child server({*xvfb, "-displayfd", std::to_string(fds[1]), "-screen", "0", "1280x900x24", "-nolisten", "tcp"},
               {"PATH=/usr/bin:/bin"}, work / "xvfb.log");
  ::close(fds[1]);
  ASSERT_TRUE(server.started());
  std::string display;
  pollfd p{fds[0], POLLIN, 0};
  if (::poll(&p, 1, 10000) == 1) {
    std::array<char, 32> buf{};
    const ssize_t n = ::read(fds[0], buf.data(), buf.size() - 1);
    if (n > 0) display = std::string(buf.data(), static_cast<std::size_t>(n));
  }
  ::close(fds[0]);
  while (!display.empty() && (display.back() == '\n' || display.back() == ' ')) display.pop_back();
  ASSERT_FALSE(display.empty()) << readFile(work / "xvfb.log");
  display = ":" + display;

  const std::vector<std::string> env = {"PATH=/usr/bin:/bin", "DISPLAY=" + display,
                                        "XDG_RUNTIME_DIR=" + (work / "runtime").string(), "QT_QPA_PLATFORM=xcb",
                                        "HOME=" + work.string(), "LANG=C.UTF-8"};
  const std::string x = "DISPLAY=" + display + " " + *xdotool;
  const fs::path flash = work / "flash.bin";
  const fs::path simLog = work / "sim.log";
  Child sim({KORVEX_SIM_PATH, "--flash", flash.string()}, env, simLog);
  ASSERT_TRUE(waitUntil([&] { return readFile(simLog).find("plugged in") != std::string::npos; }, 10s));
  Child manager({KORVEX_MANAGER_PATH}, env, work / "manager.log");
  ASSERT_TRUE(manager.started());

  // The origin of the first visible window of that title, once it shows.
  auto windowAt = [&](const std::string& title, Origin& at) {
    return waitUntil(
        [&] {
          std::istringstream ids(capture(x + " search --onlyvisible --name '^" + title + "$' 2>/dev/null"));
          std::string id;
          if (!(ids >> id)) return false;
          std::istringstream geometry(capture(x + " getwindowgeometry --shell " + id));
          for (std::string line; std::getline(geometry, line);) {
            if (line.rfind("X=", 0) == 0) at.x = std::stoi(line.substr(2));
            if (line.rfind("Y=", 0) == 0) at.y = std::stoi(line.substr(2));
          }
          return true;
        },
        10s);
  };
  auto click = [&](Origin at, int cx, int cy) {
    capture(x + " mousemove --sync " + std::to_string(at.x + cx) + " " + std::to_string(at.y + cy) + " click 1");
    std::this_thread::sleep_for(400ms);
  };

  Origin main;
  ASSERT_TRUE(windowAt("Korvex Manager", main)) << readFile(work / "manager.log");
  ASSERT_TRUE(waitUntil([&] { return readFile(simLog).find("status read") != std::string::npos; }, 10s));
  click(main, 22, 15);  // "btnHome" in the title row

  // Two games of the PS4 list: the first of each of the list's two columns.
  for (int column = 0; column < 2; ++column) {
    SCOPED_TRACE(column);
    click(main, 273, 469);  // "btnNew"
    Origin dlg;
    ASSERT_TRUE(windowAt("PlaySelectDlg", dlg));
    click(dlg, 170 + column * 267, 90);  // the game's item
    click(dlg, 520, 520);                // "btnOk"
    Origin prompt;
    // A game with a settings hint shows it; its "Ok" closes it.
    if (waitUntil([&] { return !capture(x + " search --onlyvisible --name '^MyPromptBox$'").empty(); }, 1500ms)) {
      ASSERT_TRUE(windowAt("MyPromptBox", prompt));
      click(prompt, 225, 245);
    }
  }
  click(main, 380, 140);  // the first configuration
  click(main, 560, 469);  // "btnStartUp"
  click(main, 730, 62);   // "btnSave"
  Origin box;
  ASSERT_TRUE(windowAt("MessageBoxDlg", box)) << readFile(simLog);
  click(box, 250, 215);  // "Ok" of "Save successfully!"
  ASSERT_TRUE(waitUntil([&] { return readFile(simLog).find("wrote ") != std::string::npos; }, 5s)) << readFile(simLog);

  // The simulator writes its flash file when it ends.
  manager.stop();
  sim.stop();
  const std::string bytes = readFile(flash);
  ASSERT_EQ(bytes.size(), 0x20000u);
  const std::size_t block = model::kConfigBlockAddress - 0x08000000;
  auto savedBlock = std::make_unique<model::ConfigBlock>();
  model::ConfigBlock& saved = *savedBlock;
  std::memcpy(&saved, bytes.data() + block, sizeof saved);
  EXPECT_EQ(saved.currentConsole, 0);
  ASSERT_EQ(saved.count, 2);
  EXPECT_TRUE(saved.configs[0].startup());
  EXPECT_FALSE(saved.configs[1].startup());
  EXPECT_NE(saved.configs[0].nameText(), saved.configs[1].nameText());
  for (const model::GameConfig& c : {saved.configs[0], saved.configs[1]}) {
    EXPECT_EQ(c.console(), model::HostConsole::PS4);
    EXPECT_NE(c.switchKey, 0);
    EXPECT_NE(c.color.get(), 0u);
  }
  if (!::testing::Test::HasFailure()) fs::remove_all(work);
}

}  // namespace
