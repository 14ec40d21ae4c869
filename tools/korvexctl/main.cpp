// korvexctl: the manager's adapter functions on the command line. It finds
// adapters the way the manager does and talks to them through the same
// DeviceLink and worker.

#include <cctype>
#include <charconv>
#include <cstdio>
#include <cstring>
#include <iostream>
#include <string>
#include <vector>

#include "device/upgrade.h"
#include "device/usb_messages.h"
#include "device/version.h"
#include "korvex_version.h"
#include "platform/adapter_identity.h"
#include "platform/process.h"
#include "platform/virtual/virtual_folder.h"
#include "tools/korvexctl/boot_images.h"
#include "tools/korvexctl/ctl_session.h"
#include "tools/korvexctl/library_commands.h"
#include "tools/korvexctl/progress_line.h"

namespace {

using namespace korvex;
using device::UsbResult;
using device::code;
using std::chrono::milliseconds;

constexpr const char* kUsage =
    "usage: korvexctl [--adapter SERIAL|NAME] COMMAND\n"
    "  list               the adapters present, real and virtual: name and serial\n"
    "  info               device information and verdict of the adapter\n"
    "  upgrade [--yes] [--replug-wait SECONDS]\n"
    "                     upgrade the adapter's boot loader (formats its data);\n"
    "                     waits at most SECONDS (default 120) for the re-plug\n"
    "  backup FILE        keep the adapter's configurations and macros in FILE (.kxb)\n"
    "  restore FILE       write a backup into the adapter and read it back\n"
    "  --adapter SERIAL|NAME\n"
    "                     the adapter to use, by its serial or its name as list shows\n"
    "                     them; without it the first adapter found\n"
    "  --help             this text\n"
    "  --version          the program's version\n";

// --adapter's serial or device name; empty: the first adapter found.
std::string chosenAdapter;

// Reading the device information takes a few commands of at most a few
// seconds each; anything longer means the worker is stuck.
constexpr milliseconds kTaskWait{20000};

struct Verdict {
  bool usbError = false;
  std::uint32_t verdict = 0;
  std::intptr_t detail = 0;
};

// Waits for the worker's answer to ReadDeviceInfo.
std::optional<Verdict> awaitDeviceResult(ctl::Session& session) {
  std::optional<Verdict> result;
  const auto wait = session.run(
      [&](const ctl::Message& m) {
        if (m.message == code(UsbResult::DeviceResult)) {
          result = Verdict{false, static_cast<std::uint32_t>(m.wParam), m.lParam};
        } else if (m.message == code(UsbResult::UsbError)) {
          result = Verdict{true, 0, 0};
        } else if (m.message == code(UsbResult::AdapterRemoved)) {
          std::fprintf(stderr, "korvexctl: the adapter was removed\n");
          return true;
        }
        return result.has_value();
      },
      kTaskWait);
  if (wait == ctl::Session::Wait::TimedOut) std::fprintf(stderr, "korvexctl: no answer from the adapter\n");
  if (wait == ctl::Session::Wait::Interrupted) std::fprintf(stderr, "korvexctl: interrupted\n");
  return result;
}

// Reads the adapter of device name `name` as the manager does when one
// arrives. It was present before we started, so the set-up check runs at
// once instead of a second later.
std::optional<Verdict> readAdapterNamed(ctl::Session& session, const std::string& name) {
  if (!session.discovery().useAdapter(name)) return std::nullopt;
  session.discovery().onTimer(platform::kArrivalTimerId);
  return awaitDeviceResult(session);
}

// "01-02-...-0C", "0102...0C" and any case name the same serial.
std::string serialKey(const std::string& text) {
  std::string key;
  for (char c : text) {
    if (c != '-' && c != ':' && c != ' ') key += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  }
  return key;
}

// Finds the adapter --adapter chose (else the first) and reads it. A name
// is taken as it is; a serial is looked for by reading each adapter.
std::optional<Verdict> readChosenAdapter(ctl::Session& session) {
  if (chosenAdapter.empty()) {
    session.discovery().enumerateAdapters();
    if (session.link().devicePath().empty()) {
      std::fprintf(stderr, "korvexctl: no Korvex adapter found\n");
      return std::nullopt;
    }
    session.discovery().onTimer(platform::kArrivalTimerId);
    return awaitDeviceResult(session);
  }
  const std::vector<std::string> names = session.watcher().enumerate();
  for (const std::string& name : names) {
    if (platform::namesAdapter(name) && platform::upperCase(name) == platform::upperCase(chosenAdapter)) {
      return readAdapterNamed(session, name);
    }
  }
  for (const std::string& name : names) {
    if (!platform::namesAdapter(name)) continue;
    auto verdict = readAdapterNamed(session, name);
    if (verdict && !verdict->usbError &&
        serialKey(session.link().deviceInfo().serialText()) == serialKey(chosenAdapter)) {
      return verdict;
    }
  }
  std::fprintf(stderr, "korvexctl: no Korvex adapter has the name or serial %s ('korvexctl list' shows them)\n",
               chosenAdapter.c_str());
  return std::nullopt;
}

std::unique_ptr<ctl::Session> openSession() {
  std::vector<std::string> problems;
  auto session = std::make_unique<ctl::Session>(platform::makeSystemWatcher(&problems));
  for (const auto& p : problems) std::fprintf(stderr, "korvexctl: note: %s\n", p.c_str());
  if (const std::int32_t rc = session->start(); rc != 0) {
    std::fprintf(stderr, "korvexctl: cannot start the USB worker (%d)\n", rc);
    return nullptr;
  }
  return session;
}

// Each adapter with the two things --adapter takes: its name and, read
// from the adapter, its serial ("?" when it cannot be read now).
int listAdapters() {
  auto session = openSession();
  if (!session) return 1;
  int found = 0;
  for (const std::string& name : session->watcher().enumerate()) {
    const auto id = platform::adapterIdentifier(name);
    if (!id) continue;
    const bool isVirtual = platform::hasVirtualPrefix(name);
    const auto verdict = readAdapterNamed(*session, name);
    const std::string serial =
        verdict && !verdict->usbError ? session->link().deviceInfo().serialText() : std::string("?");
    std::printf("%s  %s  %s  serial %s\n", std::string(*id).c_str(), isVirtual ? "virtual" : "usb    ", name.c_str(),
                serial.c_str());
    ++found;
  }
  if (found == 0) std::printf("no Korvex adapter found\n");
  return 0;
}

int info() {
  auto session = openSession();
  if (!session) return 1;
  const auto result = readChosenAdapter(*session);
  if (!result) return 1;
  if (result->usbError) {
    std::fprintf(stderr, "korvexctl: %s\n", session->link().lastError().c_str());
    return 1;
  }
  const auto block = session->link().deviceInfo();
  const auto status = session->link().statusBlock();
  const std::string path = session->link().devicePath();
  std::printf("Adapter:      %s\n", path.c_str());
  std::printf("Identifier:   %s\n", std::string(platform::adapterIdentifier(path).value_or("")).c_str());
  std::printf("Serial:       %s\n", block.serialText().c_str());
  std::printf("Hardware:     %s\n", device::versionText(block.hardwareVersion()).c_str());
  std::printf("Boot loader:  %s\n", device::versionText(block.bootVersion()).c_str());
  std::printf("Work mode:    %u\n", status.bytes[0]);
  std::printf("Verdict:      %s\n", device::verdictName(result->verdict));
  return 0;
}

bool confirm(bool yes) {
  std::printf("This Korvex needs a new boot loader. Upgrading formats the adapter's data.\n");
  if (yes) return true;
  if (!platform::standardInputIsTerminal()) {
    std::fprintf(stderr, "korvexctl: run 'korvexctl upgrade --yes' to confirm\n");
    return false;
  }
  std::printf("Are you sure? [y/N] ");
  std::fflush(stdout);
  std::string answer;
  std::getline(std::cin, answer);
  return answer == "y" || answer == "Y" || answer == "yes";
}

// The first phase: both images into the adapter under progress.
bool preparePhase(ctl::Session& session) {
  if (device::prepareUpgradeJob(session.link().job(), ctl::bootLoaderImage(), ctl::bootUpdateImage()) !=
      device::kPrepareReady) {
    std::fprintf(stderr, "korvexctl: the boot images compiled into korvexctl are unusable\n");
    return false;
  }
  ctl::ProgressLine progress("Preparing Korvex for update", 10);
  bool done = false, failed = false;
  session.worker().postTask(device::UsbTask::WriteJob, ctl::kProgressWindow);
  const auto wait = session.run([&](const ctl::Message& m) {
    if (m.window != ctl::kProgressWindow) return false;
    if (m.message == code(UsbResult::TaskProgress)) {
      progress.show(static_cast<unsigned>(m.wParam), "%");
      done = m.wParam >= 100;
    } else if (m.message == code(UsbResult::UsbError)) {
      failed = true;
    }
    return done || failed;
  });
  progress.end();
  if (failed) std::fprintf(stderr, "korvexctl: USB error: %s\n", session.link().lastError().c_str());
  if (wait == ctl::Session::Wait::Interrupted) std::fprintf(stderr, "korvexctl: interrupted\n");
  return done && !failed;
}

// How long the user has to re-plug the adapter after the first phase.
constexpr unsigned kDefaultReplugWaitS = 120;

// Waits for the adapter to go away and come back, then reads it again;
// nothing when it does not come back within `limit`.
std::optional<Verdict> awaitReplug(ctl::Session& session, std::chrono::seconds limit) {
  std::printf("%s\n", device::kTextReplug);
  std::fflush(stdout);
  bool removed = session.link().devicePath().empty();
  std::optional<Verdict> result;
  const auto wait = session.run([&](const ctl::Message& m) {
    if (m.message == code(UsbResult::AdapterRemoved)) {
      removed = true;
      std::printf("Adapter removed; waiting for it to come back...\n");
      std::fflush(stdout);
    } else if (removed && m.message == code(UsbResult::DeviceResult)) {
      result = Verdict{false, static_cast<std::uint32_t>(m.wParam), m.lParam};
    } else if (removed && m.message == code(UsbResult::UsbError)) {
      result = Verdict{true, 0, 0};
    }
    return result.has_value();
  }, limit);
  if (wait == ctl::Session::Wait::Interrupted) std::fprintf(stderr, "korvexctl: interrupted\n");
  if (wait == ctl::Session::Wait::TimedOut) {
    std::fprintf(stderr,
                 "korvexctl: the adapter did not come back within %lld s; plug it back in and run "
                 "'korvexctl upgrade' again to finish the upgrade\n",
                 static_cast<long long>(limit.count()));
  }
  return result;
}

// The second phase: the adapter upgrades itself while the worker follows
// its run state. 0 only for success.
int upgradePhase(ctl::Session& session) {
  ctl::ProgressLine progress("Upgrading", 1);
  std::optional<std::intptr_t> finalState;
  bool failed = false;
  session.worker().postTask(device::UsbTask::RunUpgrade, ctl::kProgressWindow);
  const auto wait = session.run([&](const ctl::Message& m) {
    if (m.window == ctl::kProgressWindow && m.message == code(UsbResult::TaskProgress)) {
      progress.show(static_cast<unsigned>(m.wParam), "/100 polls");
    } else if (m.window == ctl::kProgressWindow && m.message == code(UsbResult::UsbError)) {
      failed = true;
    } else if (m.message == code(UsbResult::DeviceResult) &&
               m.wParam == device::code(device::DeviceResult::UpgradeFinished)) {
      finalState = m.lParam;
    }
    return failed || finalState.has_value();
  });
  progress.end();
  if (wait == ctl::Session::Wait::Interrupted) {
    std::fprintf(stderr, "korvexctl: interrupted\n");
    return 1;
  }
  if (failed) {
    std::fprintf(stderr, "korvexctl: USB error: %s\n", session.link().lastError().c_str());
    return 1;
  }
  const char* text = device::upgradeOutcomeText(*finalState);
  std::printf("%s\n", *text ? text : ("Upgrade ended in run state " + std::to_string(*finalState)).c_str());
  return *finalState == device::run_state::kSucceeded ? 0 : 1;
}

// The text the manager shows for a verdict that ends the upgrade.
int reportVerdict(ctl::Session& session, const Verdict& v) {
  if (v.usbError) {
    std::fprintf(stderr, "korvexctl: USB error: %s\n", session.link().lastError().c_str());
    return 1;
  }
  switch (static_cast<device::DeviceResult>(v.verdict)) {
    case device::DeviceResult::Unsupported:
      if (v.detail == device::unsupported_detail::kUpToDate) {
        // Up to date is not a failure: there is nothing to upgrade.
        std::printf("The adapter's boot loader %s is up to date; it needs no upgrade.\n",
                    device::versionText(session.link().deviceInfo().bootVersion()).c_str());
        return 0;
      }
      std::printf("%s\n", device::kTextUnsupported);
      break;
    case device::DeviceResult::Damaged: std::printf("%s\n", device::kTextDamaged); break;
    case device::DeviceResult::WrongWorkMode: std::printf("%s\n", device::kTextWrongWorkMode); break;
    case device::DeviceResult::NeedsUpgrade:
      std::printf("The adapter still reports boot loader %s; the first phase did not take.\n",
                  device::versionText(session.link().deviceInfo().bootVersion()).c_str());
      break;
    default: std::printf("Unexpected verdict %u\n", v.verdict); break;
  }
  return 1;
}

int upgrade(bool yes, std::chrono::seconds replugWait) {
  auto session = openSession();
  if (!session) return 1;
  auto verdict = readChosenAdapter(*session);
  if (!verdict) return 1;
  if (!verdict->usbError && verdict->verdict == device::code(device::DeviceResult::NeedsUpgrade)) {
    if (!confirm(yes)) return 1;
    if (!preparePhase(*session)) return 1;
    verdict = awaitReplug(*session, replugWait);
    if (!verdict) return 1;
  }
  if (!verdict->usbError && verdict->verdict == device::code(device::DeviceResult::ResumeUpgrade)) {
    return upgradePhase(*session);
  }
  return reportVerdict(*session, *verdict);
}

// backup and restore: a restore's file is checked before the adapter is
// looked for, so a damaged backup never gets near it.
int libraryCommand(const std::string& command, const std::string& path) {
  std::vector<std::uint8_t> backup;
  if (command == "restore" && !ctl::readBackup(path, backup)) return 1;
  auto session = openSession();
  if (!session) return 1;
  const auto verdict = readChosenAdapter(*session);
  if (!verdict) return 1;
  const ctl::Judged judged{verdict->usbError, verdict->verdict};
  return command == "backup" ? ctl::backupLibrary(*session, judged, path)
                             : ctl::restoreLibrary(*session, judged, backup);
}

// A count of seconds, 1..86400.
std::optional<unsigned> seconds(const std::string& text) {
  unsigned value = 0;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (text.empty() || ec != std::errc() || end != text.data() + text.size() || value == 0 || value > 86400) {
    return std::nullopt;
  }
  return value;
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  // --adapter may stand before or after the command.
  for (std::size_t i = 0; i < args.size(); ++i) {
    if (args[i] != "--adapter") continue;
    if (i + 1 >= args.size() || args[i + 1].empty()) {
      std::fprintf(stderr, "korvexctl: --adapter needs a serial or a name\n%s", kUsage);
      return 2;
    }
    chosenAdapter = args[i + 1];
    args.erase(args.begin() + static_cast<std::ptrdiff_t>(i), args.begin() + static_cast<std::ptrdiff_t>(i) + 2);
    break;
  }
  if (args.empty()) {
    std::fputs(kUsage, stderr);
    return 2;
  }
  const std::string& command = args[0];
  if (command == "--help" || command == "-h" || command == "help") {
    std::fputs(kUsage, stdout);
    return 0;
  }
  if (command == "--version" && args.size() == 1) {
    std::printf("korvexctl %s\n", korvex::kVersion);
    return 0;
  }
  if (command == "list" && args.size() == 1) return listAdapters();
  if (command == "info" && args.size() == 1) return info();
  if (command == "upgrade") {
    bool yes = false;
    std::optional<unsigned> wait = kDefaultReplugWaitS;
    for (std::size_t i = 1; i < args.size() && wait; ++i) {
      if (args[i] == "--yes") {
        yes = true;
      } else if (args[i] == "--replug-wait" && i + 1 < args.size()) {
        wait = seconds(args[++i]);
      } else {
        wait.reset();
      }
    }
    if (wait) return upgrade(yes, std::chrono::seconds(*wait));
  }
  if ((command == "backup" || command == "restore") && args.size() == 2) return libraryCommand(command, args[1]);
  std::fprintf(stderr, "korvexctl: unknown command or option: %s\n%s", command.c_str(), kUsage);
  return 2;
}
