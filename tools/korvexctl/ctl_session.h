#pragma once
// What korvexctl runs on: the same DeviceLink, worker and discovery logic
// as the manager, driven by a small event loop of its own instead of a
// window. Worker results land in a local queue; the discovery's timers are
// deadlines of the loop.

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>

#include "device/device_link.h"
#include "device/message_sink.h"
#include "device/usb_worker.h"
#include "platform/adapter_discovery.h"
#include "platform/device_watcher.h"
#include "platform/waitable.h"

namespace korvex::ctl {

// Stand-ins for the manager's windows.
inline constexpr device::WindowId kMainWindow = 1;
inline constexpr device::WindowId kProgressWindow = 2;

struct Message {
  device::WindowId window;
  std::uint32_t message;
  std::uintptr_t wParam;
  std::intptr_t lParam;
};

// A MessageSink whose messages wait in a queue; its waitable is ready
// while the queue holds something.
class QueueSink final : public device::MessageSink {
 public:
  QueueSink();
  ~QueueSink() override;
  QueueSink(const QueueSink&) = delete;
  QueueSink& operator=(const QueueSink&) = delete;
  void post(device::WindowId window, std::uint32_t message, std::uintptr_t wParam, std::intptr_t lParam) override;
  std::deque<Message> take();
  platform::Waitable fd() const { return wake_.waitable(); }

 private:
  std::mutex mutex_;
  std::deque<Message> queue_;
  platform::WakeEvent wake_;
};

// Repeating timers as deadlines of the loop.
class LoopTimers final : public platform::TimerService {
 public:
  using Clock = std::chrono::steady_clock;
  void setTimer(int id, std::uint32_t ms) override;
  void killTimer(int id) override;
  // The earliest deadline, if any timer runs.
  std::optional<Clock::time_point> next() const;
  // Ids of the timers due at `now`; each is rescheduled one period on.
  std::vector<int> due(Clock::time_point now);

 private:
  struct Timer {
    std::chrono::milliseconds period;
    Clock::time_point deadline;
  };
  std::map<int, Timer> timers_;
};

class Session {
 public:
  // Made before any thread of the program starts (the stop request's
  // signals are held back in every thread).
  explicit Session(std::unique_ptr<platform::DeviceWatcher> watcher);
  ~Session();

  // Starts the worker; 0 or the worker's error code.
  std::int32_t start();

  device::DeviceLink& link() { return link_; }
  device::UsbWorker& worker() { return *worker_; }
  platform::AdapterDiscovery& discovery() { return *discovery_; }
  platform::DeviceWatcher& watcher() { return *watcher_; }

  enum class Wait { Done, TimedOut, Interrupted };
  // Runs the loop, giving every message to `onMessage` until it returns
  // true, `timeout` passes or the user interrupts (Ctrl-C). Messages that
  // arrived after the one that ended a run go to the next run. The signal
  // that interrupted a run is taken, so a later run waits for the next one.
  Wait run(const std::function<bool(const Message&)>& onMessage,
           std::optional<std::chrono::milliseconds> timeout = std::nullopt);

 private:
  platform::StopRequest stop_;
  std::unique_ptr<platform::DeviceWatcher> watcher_;
  QueueSink sink_;
  std::deque<Message> backlog_;  // taken from the sink, not yet given out
  LoopTimers timers_;
  device::DeviceLink link_;
  std::unique_ptr<device::UsbWorker> worker_;
  std::unique_ptr<platform::AdapterDiscovery> discovery_;
};

}  // namespace korvex::ctl
