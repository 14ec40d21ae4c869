#include "platform/fd_wait.h"

#include <poll.h>

#include <cerrno>
#include <chrono>

#include "device/hid_transport.h"

namespace korvex::platform {

std::int32_t waitReady(int fd, short events, int timeoutMs) {
  using Clock = std::chrono::steady_clock;
  if (timeoutMs < 0) timeoutMs = 0;
  const auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
  int left = timeoutMs;
  for (;;) {
    pollfd p{fd, events, 0};
    const int n = ::poll(&p, 1, left);
    if (n > 0) return 0;
    if (n == 0) return device::transport_code::kTimeout;
    if (errno != EINTR) return errno;
    const auto remaining = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
    left = remaining > 0 ? static_cast<int>(remaining) : 0;
  }
}

std::int32_t sendReport(int fd, const device::Report& report, int timeoutMs, SendFn send) {
  namespace code = device::transport_code;
  for (;;) {
    const std::int32_t w = waitReady(fd, POLLOUT, timeoutMs);
    if (w != 0) return w;
    const ssize_t n = send(fd, report.data(), report.size());
    if (n < 0) {
      if (errno == EINTR) continue;
      if (errno == EAGAIN) return code::kTimeout;
      if (errno == EPIPE || errno == ECONNRESET) return ENODEV;
      return errno;
    }
    return n == static_cast<ssize_t>(device::kReportSize) ? code::kSuccess : code::kShortTransfer;
  }
}

}  // namespace korvex::platform
