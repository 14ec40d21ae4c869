#include <poll.h>
#include <signal.h>
#include <sys/eventfd.h>
#include <sys/signalfd.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdint>
#include <vector>

#include "platform/waitable.h"

namespace korvex::platform {

int waitAny(std::span<const Waitable> items, int timeoutMs) {
  using Clock = std::chrono::steady_clock;
  const auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs < 0 ? 0 : timeoutMs);
  std::vector<pollfd> fds;
  for (Waitable fd : items) fds.push_back({fd, POLLIN, 0});  // poll skips negative descriptors
  int left = timeoutMs;
  for (;;) {
    const int n = ::poll(fds.data(), fds.size(), left);
    if (n > 0) {
      for (std::size_t i = 0; i < fds.size(); ++i) {
        if (fds[i].revents != 0) return static_cast<int>(i);
      }
    }
    if (n == 0) return -1;
    if (n < 0 && errno != EINTR) return -1;
    if (timeoutMs >= 0) {
      const auto remaining = std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now()).count();
      left = remaining > 0 ? static_cast<int>(remaining) : 0;
    }
  }
}

WakeEvent::WakeEvent() { waitable_ = ::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK); }

WakeEvent::~WakeEvent() {
  if (waitable_ >= 0) ::close(waitable_);
}

void WakeEvent::raise() {
  const std::uint64_t one = 1;
  [[maybe_unused]] const ssize_t n = ::write(waitable_, &one, sizeof one);
}

void WakeEvent::clear() {
  std::uint64_t count = 0;
  [[maybe_unused]] const ssize_t n = ::read(waitable_, &count, sizeof count);
}

StopRequest::StopRequest(bool hangUp) {
  sigset_t signals;
  sigemptyset(&signals);
  sigaddset(&signals, SIGINT);
  sigaddset(&signals, SIGTERM);
  if (hangUp) sigaddset(&signals, SIGHUP);
  // Blocked before any thread starts, so every thread inherits the mask
  // and the signal waits on the descriptor.
  ::sigprocmask(SIG_BLOCK, &signals, nullptr);
  waitable_ = ::signalfd(-1, &signals, SFD_CLOEXEC | SFD_NONBLOCK);
}

StopRequest::~StopRequest() {
  if (waitable_ >= 0) ::close(waitable_);
}

bool StopRequest::requested() const {
  pollfd p{waitable_, POLLIN, 0};
  return waitable_ >= 0 && ::poll(&p, 1, 0) == 1;
}

void StopRequest::take() {
  signalfd_siginfo info{};
  [[maybe_unused]] const ssize_t got = ::read(waitable_, &info, sizeof info);
}

}  // namespace korvex::platform
