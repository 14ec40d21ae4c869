// korvex-keymap-probe: a test-only host of the key capture dialog. It opens
// the dialog --count times in a row (no owner window) and prints, one line
// each, flushed:
//   adapter work mode N       (with --adapter, once the adapter was read)
//   open I grab=desktop|windows   the dialog waits; whether the desktop's
//                             input is held or only the program's own
//   result R code C           the dialog's result and the captured code
// With --adapter it waits for the first adapter (real or korvex-sim), reads
// its blocks through the USB worker, and the dialogs ask the worker for the
// adapter's own keys.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "device/device_link.h"
#include "device/usb_messages.h"
#include "device/usb_worker.h"
#include "platform/device_watcher.h"
#include "platform/transport_factory.h"
#include "skin/skin_data.h"
#include "toolkit/application.h"
#include "toolkit/skin_archive.h"
#include "toolkit/window.h"
#include "ui/keys/keymap_dlg.h"

namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;
namespace device = korvex::device;

// No window has this id: the worker's DeviceResult comes back here.
constexpr device::WindowId kProbeOwner = ~device::WindowId{0};

class ProbeSink : public device::MessageSink {
 public:
  void post(device::WindowId window, std::uint32_t message, std::uintptr_t wParam, std::intptr_t lParam) override {
    if (window != kProbeOwner) {
      tk::postMessage(window, message, wParam, lParam);
      return;
    }
    std::lock_guard lock(mutex_);
    if (message == device::code(device::UsbResult::DeviceResult) || message == device::code(device::UsbResult::UsbError))
      answered_ = true;
  }
  bool answered() const {
    std::lock_guard lock(mutex_);
    return answered_;
  }

 private:
  mutable std::mutex mutex_;
  bool answered_ = false;
};

bool waitFor(const auto& condition, std::chrono::milliseconds limit) {
  const auto end = Clock::now() + limit;
  while (!condition()) {
    if (Clock::now() > end) return false;
    tk::Application::processEvents();
    std::this_thread::sleep_for(10ms);
  }
  return true;
}

int usage() {
  std::fprintf(stderr, "usage: korvex-keymap-probe [--adapter] [--count N]\n");
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  bool adapter = false;
  int count = 1;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--adapter") == 0) {
      adapter = true;
    } else if (std::strcmp(argv[i], "--count") == 0 && i + 1 < argc) {
      count = std::atoi(argv[++i]);
      if (count < 1) return usage();
    } else {
      return usage();
    }
  }

  tk::Application application(argc, argv);
  const auto archive = korvex::skin::archive();
  if (!tk::registerSkinArchive(archive.data(), archive.size())) {
    std::fprintf(stderr, "korvex-keymap-probe: the skin archive cannot be read\n");
    return 1;
  }

  device::DeviceLink link(std::make_shared<korvex::platform::SystemTransportFactory>());
  ProbeSink sink;
  std::unique_ptr<device::UsbWorker> worker;
  if (adapter) {
    auto watcher = korvex::platform::makeSystemWatcher();
    std::optional<std::string> name;
    waitFor(
        [&] {
          for (const std::string& n : watcher->enumerate()) {
            if (watcher->installState(n) == korvex::platform::InstallState::Ready) name = n;
          }
          return name.has_value();
        },
        10s);
    if (!name) {
      std::fprintf(stderr, "korvex-keymap-probe: no adapter\n");
      return 1;
    }
    link.setDevicePath(*name);
    worker = std::make_unique<device::UsbWorker>(link, sink);
    worker->startWorker(kProbeOwner);
    worker->postTask(device::UsbTask::ReadDeviceInfo, kProbeOwner);
    if (!waitFor([&] { return sink.answered(); }, 10s)) {
      std::fprintf(stderr, "korvex-keymap-probe: the adapter did not answer\n");
      return 1;
    }
    std::printf("adapter work mode %d\n", link.statusBlock().workMode());
    std::fflush(stdout);
  }

  for (int i = 1; i <= count; ++i) {
    std::uint8_t code = 0;
    korvex::ui::CKeyMapDlg dlg(code, worker.get());
    if (!dlg.create(nullptr, korvex::ui::kKeyMapClassName)) {
      std::fprintf(stderr, "korvex-keymap-probe: the dialog could not be built\n");
      return 1;
    }
    // The desktop's grab follows once the window is shown.
    waitFor([&] { return dlg.holdsDesktopInput() || dlg.isClosed(); }, 3s);
    std::printf("open %d grab=%s\n", i, dlg.holdsDesktopInput() ? "desktop" : "windows");
    std::fflush(stdout);
    const int result = dlg.showModal();
    std::printf("result %d code %d\n", result, code);
    std::fflush(stdout);
  }
  if (worker) {
    worker->stop();
    worker->join();
  }
  return 0;
}
