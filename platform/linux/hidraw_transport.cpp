#include "platform/linux/hidraw_transport.h"

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstring>

#include "platform/adapter_identity.h"
#include "platform/adapter_lock.h"
#include "platform/fd_wait.h"

namespace korvex::platform {

namespace code = device::transport_code;

std::optional<std::string> hidrawNodeOf(std::string_view deviceName) {
  constexpr std::string_view kPrefix = "/DEV/HIDRAW";
  const std::string upper = upperCase(deviceName);
  if (upper.compare(0, kPrefix.size(), kPrefix) != 0) return std::nullopt;
  std::size_t end = kPrefix.size();
  while (end < upper.size() && upper[end] >= '0' && upper[end] <= '9') ++end;
  const std::size_t digits = end - kPrefix.size();
  if (digits == 0 || digits > 5) return std::nullopt;
  if (end != upper.size() && upper[end] != '?') return std::nullopt;
  return "/dev/hidraw" + upper.substr(kPrefix.size(), digits);
}

std::int32_t HidrawTransport::open(const std::string& path) {
  close();
  const auto node = hidrawNodeOf(path);
  if (!node) return ENOENT;
  return openNode(*node);
}

std::int32_t HidrawTransport::openNode(const std::string& node) {
  close();
  // Non-blocking so that a read after poll never hangs and the drain below
  // stops when the queue is empty; time-outs come from poll.
  const int fd = ::open(node.c_str(), O_RDWR | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) return errno;
  // Before anything is read: the drain must not eat another task's replies.
  if (const std::int32_t rc = lockExclusive(fd); rc != 0) {
    ::close(fd);
    return rc;
  }
  fd_ = fd;
  drain();
  return code::kSuccess;
}

void HidrawTransport::adopt(int fd) {
  close();
  fd_ = fd;
  const int flags = ::fcntl(fd_, F_GETFL);
  if (flags >= 0) ::fcntl(fd_, F_SETFL, flags | O_NONBLOCK);
  drain();
}

void HidrawTransport::drain() {
  // Replies that arrived after an earlier request timed out would otherwise
  // be taken as the answer to the next request.
  std::array<std::uint8_t, 256> junk{};
  for (int i = 0; i < 1024; ++i) {
    const ssize_t n = ::read(fd_, junk.data(), junk.size());
    if (n <= 0) break;
  }
}

void HidrawTransport::close() {
  if (fd_ >= 0) {
    ::close(fd_);
    fd_ = -1;
  }
}

std::int32_t HidrawTransport::read(device::Report& report, int timeoutMs) {
  if (fd_ < 0) return EBADF;
  for (;;) {
    const std::int32_t w = waitReady(fd_, POLLIN, timeoutMs);
    if (w != 0) return w;
    // One byte of room at the front for the report id, and room behind to
    // see a report longer than ours.
    std::array<std::uint8_t, 1 + 256> buf{};
    const ssize_t n = ::read(fd_, buf.data() + 1, buf.size() - 1);
    if (n < 0) {
      if (errno == EINTR) continue;
      // Woken but nothing there: the time-out has in effect been used.
      if (errno == EAGAIN) return code::kTimeout;
      return errno;
    }
    if (n == 0) return ENODEV;  // the node (or its stand-in) went away
    if (n == static_cast<ssize_t>(device::kReportSize - 1)) {
      buf[0] = 0;
      std::memcpy(report.data(), buf.data(), device::kReportSize);
      return code::kSuccess;
    }
    if (n == static_cast<ssize_t>(device::kReportSize)) {
      // A numbered report: hidraw gives its id in front.
      std::memcpy(report.data(), buf.data() + 1, device::kReportSize);
      return report[0] == 0 ? code::kSuccess : code::kBadReportId;
    }
    std::memcpy(report.data(), buf.data() + 1, std::min<std::size_t>(static_cast<std::size_t>(n), device::kReportSize));
    return code::kShortTransfer;
  }
}

std::int32_t HidrawTransport::write(const device::Report& report, int timeoutMs) {
  if (fd_ < 0) return EBADF;
  return sendReport(fd_, report, timeoutMs, ::write);
}

}  // namespace korvex::platform
