#include "tools/korvexctl/ctl_session.h"

#include <algorithm>
#include <utility>

#include "platform/transport_factory.h"

namespace korvex::ctl {

QueueSink::QueueSink() = default;

QueueSink::~QueueSink() = default;

void QueueSink::post(device::WindowId window, std::uint32_t message, std::uintptr_t wParam, std::intptr_t lParam) {
  {
    std::lock_guard lock(mutex_);
    queue_.push_back({window, message, wParam, lParam});
  }
  wake_.raise();
}

std::deque<Message> QueueSink::take() {
  wake_.clear();
  std::lock_guard lock(mutex_);
  return std::exchange(queue_, {});
}

void LoopTimers::setTimer(int id, std::uint32_t ms) {
  timers_[id] = Timer{std::chrono::milliseconds(ms), Clock::now() + std::chrono::milliseconds(ms)};
}

void LoopTimers::killTimer(int id) { timers_.erase(id); }

std::optional<LoopTimers::Clock::time_point> LoopTimers::next() const {
  std::optional<Clock::time_point> earliest;
  for (const auto& [id, timer] : timers_) {
    if (!earliest || timer.deadline < *earliest) earliest = timer.deadline;
  }
  return earliest;
}

std::vector<int> LoopTimers::due(Clock::time_point now) {
  std::vector<int> ids;
  for (auto& [id, timer] : timers_) {
    if (timer.deadline <= now) {
      ids.push_back(id);
      timer.deadline = now + timer.period;
    }
  }
  return ids;
}

Session::Session(std::unique_ptr<platform::DeviceWatcher> watcher)
    : watcher_(std::move(watcher)), link_(std::make_shared<platform::SystemTransportFactory>()) {
  worker_ = std::make_unique<device::UsbWorker>(link_, sink_);
  discovery_ = std::make_unique<platform::AdapterDiscovery>(
      link_, *watcher_, timers_, sink_,
      platform::DiscoveryHooks{[this](device::WindowId owner) { worker_->postTask(device::UsbTask::ReadDeviceInfo, owner); },
                               {}});
}

Session::~Session() {
  // A task still running (korvexctl was interrupted) stops before its next
  // chunk instead of running to its end.
  worker_->cancelTask();
  worker_->stop();
  worker_->join();
}

std::int32_t Session::start() { return worker_->startWorker(kMainWindow); }

Session::Wait Session::run(const std::function<bool(const Message&)>& onMessage,
                           std::optional<std::chrono::milliseconds> timeout) {
  using Clock = LoopTimers::Clock;
  const std::optional<Clock::time_point> end =
      timeout ? std::optional<Clock::time_point>(Clock::now() + *timeout) : std::nullopt;
  for (;;) {
    // Messages behind the one that ends this wait stay for the next one.
    for (Message& m : sink_.take()) backlog_.push_back(m);
    while (!backlog_.empty()) {
      const Message m = backlog_.front();
      backlog_.pop_front();
      if (onMessage(m)) return Wait::Done;
    }
    const auto now = Clock::now();
    for (int id : timers_.due(now)) discovery_->onTimer(id);
    if (end && now >= *end) return Wait::TimedOut;

    std::optional<Clock::time_point> wake = timers_.next();
    if (end && (!wake || *end < *wake)) wake = end;
    int waitMs = -1;
    if (wake) {
      const auto ms = std::chrono::ceil<std::chrono::milliseconds>(*wake - Clock::now()).count();
      waitMs = static_cast<int>(std::max<long long>(0, ms));
    }
    const platform::Waitable items[3] = {stop_.waitable(), watcher_->fd(), sink_.fd()};
    const int ready = platform::waitAny(items, waitMs);
    if (ready == 0) {
      // Taken, so the next wait (for the stopped task's end) waits again.
      stop_.take();
      return Wait::Interrupted;
    }
    if (ready == 1) discovery_->processWatcher();
  }
}

}  // namespace korvex::ctl
