// korvex-sim: one emulated Korvex adapter served as a virtual adapter. Its
// socket appears in the virtual-adapter folder when it starts and goes away
// when it ends, which the manager sees as plugging the adapter in and out.

#include <cerrno>
#include <chrono>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "device/device_link.h"
#include "device/version.h"
#include "korvex_version.h"
#include "platform/adapter_identity.h"
#include "platform/process.h"
#include "platform/virtual/virtual_adapter_server.h"
#include "platform/virtual/virtual_folder.h"
#include "platform/waitable.h"
#include "sim/adapter_emulator.h"
#include "tools/korvex_sim/sim_options.h"

namespace {

using namespace korvex;
using Clock = std::chrono::steady_clock;

// Each event is one line, flushed at once, so a test or a user following
// the output sees it as it happens.
#ifdef __MINGW_PRINTF_FORMAT
#define KORVEX_SIM_PRINTF __MINGW_PRINTF_FORMAT  // mingw's C99 printf, not the system's
#else
#define KORVEX_SIM_PRINTF printf
#endif
void say(const char* format, ...) __attribute__((format(KORVEX_SIM_PRINTF, 1, 2)));
void say(const char* format, ...) {
  std::printf("korvex-sim: ");
  va_list args;
  va_start(args, format);
  std::vprintf(format, args);
  va_end(args);
  std::printf("\n");
  std::fflush(stdout);
}

// Sleeps to shortly before the deadline and spins the rest: a wake-up from
// sleep is often tens of microseconds late, which over two thousand
// transfers would make the link look several percent slower than it is.
void sleepUntil(Clock::time_point deadline) {
  constexpr auto kSpin = std::chrono::microseconds(150);
  if (Clock::now() + kSpin < deadline) std::this_thread::sleep_until(deadline - kSpin);
  while (Clock::now() < deadline) {
  }
}

std::string hexAddress(std::uint32_t a) {
  char text[16];
  std::snprintf(text, sizeof text, "0x%08X", a);
  return text;
}

// Tells what the host asked for, one line per step a reader cares about
// (not per flash chunk).
class EventLog {
 public:
  void request(const device::Report& r, const sim::Response& response) {
    namespace cmd = device::command;
    using namespace device::report_layout;
    const std::uint32_t command = device::loadLe32(&r[kCommandOffset]);
    const std::uint32_t address = device::loadLe32(&r[kAddressOffset]);
    const std::uint32_t length = device::loadLe32(&r[kLengthOffset]);
    if (!response.report) say("no reply to command 0x%02X (fault or unplugged)", command & 0xFF);
    if (command != cmd::kWriteFlash && writing_) {
      say("wrote %u bytes in %u chunks", written_, chunks_);
      writing_ = false;
    }
    switch (command) {
      case cmd::kEraseFlash: {
        std::string sectors;
        for (std::uint32_t i = 0; i < length && i < kDataSize; ++i)
          sectors += (i ? "," : "") + std::to_string(r[kDataOffset + i]);
        say("erase sectors %s", sectors.c_str());
        break;
      }
      case cmd::kWriteFlash:
        if (!writing_ || address != nextAddress_) {
          if (!writing_) written_ = chunks_ = 0;
          say("writing at %s", hexAddress(address).c_str());
        }
        writing_ = true;
        written_ += length;
        ++chunks_;
        nextAddress_ = address + length;
        break;
      case cmd::kReadFlash: say("read flash %s, %u bytes", hexAddress(address).c_str(), length); break;
      case cmd::kGetSysRunStatus: say("status read"); break;
      case cmd::kSetRunState: say("run state set to %u", r[kDataOffset]); break;
      case cmd::kGetRunState:
        if (response.report) {
          const std::uint8_t state = (*response.report)[kDataOffset];
          if (state != lastState_) say("run state %u", state);
          lastState_ = state;
        }
        break;
      case cmd::kGetKeyCode:
        if (response.report && (*response.report)[kDataOffset] != 0)
          say("key code 0x%02X", (*response.report)[kDataOffset]);
        break;
      default: say("unknown command 0x%08X", command); break;
    }
  }
  void flush() {
    if (writing_) say("wrote %u bytes in %u chunks", written_, chunks_);
    writing_ = false;
  }

 private:
  bool writing_ = false;
  std::uint32_t nextAddress_ = 0;
  std::uint32_t written_ = 0;
  std::uint32_t chunks_ = 0;
  int lastState_ = -1;
};

int run(const sim::SimOptions& options) {
  sim::AdapterEmulator emulator(options.emulator);
  std::string error;
  if (options.flashFile) {
    std::error_code ec;
    const std::u8string file8(options.flashFile->begin(), options.flashFile->end());
    if (std::filesystem::exists(std::filesystem::path(file8), ec)) {
      if (!emulator.loadFlash(*options.flashFile, error)) {
        std::fprintf(stderr, "korvex-sim: %s\n", error.c_str());
        return 2;
      }
      say("flash loaded from %s", options.flashFile->c_str());
    } else if (!emulator.saveFlash(*options.flashFile, error)) {
      std::fprintf(stderr, "korvex-sim: %s\n", error.c_str());
      return 2;
    }
  }

  const auto folder = platform::virtualAdapterFolder(true, &error);
  if (!folder) {
    std::fprintf(stderr, "korvex-sim: %s\n", error.c_str());
    return 1;
  }

  // Ending by a signal (Ctrl-C or closing the console on Windows) goes
  // through the loop, so the socket is removed.
  const platform::StopRequest stop(true);
  platform::prepareServingProcess();

  // Sockets of simulators that were killed would be listed as adapters.
  for (const std::string& dead : platform::VirtualAdapterServer::removeDeadSockets(*folder)) {
    say("removed %s, left by a simulator that no longer runs", dead.c_str());
  }

  const std::string file = platform::virtualSocketFileName(options.productId, platform::currentProcessId());
  platform::VirtualAdapterServer server(*folder, file);
  if (!server.publish(&error)) {
    std::fprintf(stderr, "korvex-sim: %s\n", error.c_str());
    return 1;
  }
  const auto info = emulator.deviceInfo();
  say("adapter %s plugged in at %s", platform::virtualDeviceName(file).c_str(), server.socketPath().c_str());
  say("hardware %s, boot loader %s, work mode %u, serial %s", device::versionText(info.hardwareVersion()).c_str(),
      device::versionText(info.bootVersion()).c_str(), emulator.workMode(), info.serialText().c_str());

  EventLog log;
  std::uint64_t savedGeneration = emulator.flashGeneration();
  Clock::time_point lastActivity = Clock::now();
  enum class Plug { In, ToRemove, Out, Gone } plug = Plug::In;
  Clock::time_point plugDeadline{};
  bool upgradeReported = false;

  const auto handler = [&](const std::uint8_t* data, std::size_t length,
                           Clock::time_point sent) -> std::vector<std::uint8_t> {
    lastActivity = Clock::now();
    if (length != device::kReportSize) {
      say("ignored a packet of %zu bytes", length);
      return {};
    }
    device::Report request;
    std::memcpy(request.data(), data, request.size());
    const sim::Response response = emulator.respond(request);
    log.request(request, response);
    // The request's transfer and the reply's, then any fault delay, counted
    // from when the host sent the request.
    sleepUntil(sent + std::chrono::milliseconds(2ull * options.latencyMs + response.delayMs));
    if (!response.report) return {};
    const std::size_t n = std::min(response.length, device::kReportSize);
    return {response.report->begin(), response.report->begin() + static_cast<std::ptrdiff_t>(n)};
  };

  bool mustSave = false;  // the flash changed in a way its generation does not count
  const auto saveFlash = [&] {
    if (!options.flashFile || (emulator.flashGeneration() == savedGeneration && !mustSave)) return;
    mustSave = false;
    if (emulator.saveFlash(*options.flashFile, error)) {
      savedGeneration = emulator.flashGeneration();
      say("flash saved to %s", options.flashFile->c_str());
    } else {
      say("%s", error.c_str());
    }
  };

  for (;;) {
    // Wake for the next plug step, or to save the flash once the host has
    // been quiet for a moment; otherwise sleep until something happens.
    int timeout = -1;
    const auto now = Clock::now();
    const auto msUntil = [&](Clock::time_point t) {
      const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(t - now).count();
      return static_cast<int>(ms < 0 ? 0 : ms + 1);
    };
    if (plug == Plug::ToRemove || plug == Plug::Out) timeout = msUntil(plugDeadline);
    if (options.flashFile && emulator.flashGeneration() != savedGeneration) {
      const int quiet = msUntil(lastActivity + std::chrono::milliseconds(200));
      timeout = timeout < 0 ? quiet : std::min(timeout, quiet);
    }
    if (!server.serveOnce(timeout, handler, stop.waitable())) break;

    if (Clock::now() - lastActivity >= std::chrono::milliseconds(200)) {
      log.flush();
      saveFlash();
    }
    if (emulator.upgradeCompleted() && !upgradeReported) {
      say("own upgrade finished: boot loader %s", device::versionText(emulator.deviceInfo().bootVersion()).c_str());
      upgradeReported = true;
    }

    if (plug == Plug::In && server.published()) {
      if (emulator.removed()) {
        log.flush();
        server.withdraw();
        say("unplugged (fault)");
        plug = options.replug ? Plug::Out : Plug::Gone;
        plugDeadline = Clock::now() + std::chrono::milliseconds(1000);
      } else if (options.replug && emulator.awaitingReplug()) {
        // Let the host finish its task before the adapter goes away.
        plug = Plug::ToRemove;
        plugDeadline = Clock::now() + std::chrono::milliseconds(300);
      }
    } else if (plug == Plug::ToRemove && Clock::now() >= plugDeadline) {
      log.flush();
      server.withdraw();
      emulator.remove();
      say("unplugged to finish the upgrade");
      plug = Plug::Out;
      plugDeadline = Clock::now() + std::chrono::milliseconds(1000);
    } else if (plug == Plug::Out && Clock::now() >= plugDeadline) {
      emulator.replug();
      // Re-plugging rewrites the device information with the new boot
      // loader's version.
      mustSave = true;
      saveFlash();
      upgradeReported = false;
      if (!server.publish(&error)) {
        std::fprintf(stderr, "korvex-sim: %s\n", error.c_str());
        return 1;
      }
      plug = Plug::In;
      say("plugged back in: boot loader %s", device::versionText(emulator.deviceInfo().bootVersion()).c_str());
    }
  }

  log.flush();
  server.withdraw();
  saveFlash();
  say("ended: adapter unplugged");
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  std::string error;
  const auto options = sim::parseSimOptions(args, error);
  if (!options) {
    std::fprintf(stderr, "korvex-sim: %s\n%s", error.c_str(), sim::kSimUsage);
    return 2;
  }
  if (options->help) {
    std::fputs(sim::kSimUsage, stdout);
    return 0;
  }
  if (options->version) {
    std::printf("korvex-sim %s\n", korvex::kVersion);
    return 0;
  }
  return run(*options);
}
