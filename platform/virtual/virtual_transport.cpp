#include "platform/virtual/virtual_transport.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <chrono>
#include <cstring>

#include "platform/adapter_lock.h"
#include "platform/fd_wait.h"
#include "platform/virtual/virtual_folder.h"

namespace korvex::platform {

namespace code = device::transport_code;

namespace {
// How often a connect to a full backlog is tried again.
constexpr long long kConnectRetryMs = 10;
}  // namespace

int connectSeqPacket(const std::string& socketPath, int timeoutMs) {
  using Clock = std::chrono::steady_clock;
  sockaddr_un addr{};
  addr.sun_family = AF_UNIX;
  if (socketPath.size() >= sizeof addr.sun_path) return -ENAMETOOLONG;
  std::memcpy(addr.sun_path, socketPath.c_str(), socketPath.size() + 1);
  const int fd = ::socket(AF_UNIX, SOCK_SEQPACKET | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
  if (fd < 0) return -errno;
  // Never a blocking connect: a simulator that stopped serving (suspended,
  // hung) keeps its socket but fills its backlog, and a blocking connect
  // would then wait for ever. A full backlog is tried again until the
  // deadline, like any other transfer that gets no answer.
  const auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs < 0 ? 0 : timeoutMs);
  for (;;) {
    if (::connect(fd, reinterpret_cast<const sockaddr*>(&addr), sizeof addr) == 0) return fd;
    const int e = errno;
    if (e == EINTR) continue;
    const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now()).count();
    if (e == EINPROGRESS) {
      const std::int32_t w = waitReady(fd, POLLOUT, static_cast<int>(left > 0 ? left : 0));
      int soError = 0;
      socklen_t size = sizeof soError;
      if (w == 0 && ::getsockopt(fd, SOL_SOCKET, SO_ERROR, &soError, &size) == 0 && soError == 0) return fd;
      ::close(fd);
      return w != 0 ? -w : -(soError != 0 ? soError : ECONNREFUSED);
    }
    if (e != EAGAIN || left <= 0) {
      ::close(fd);
      return e == EAGAIN ? -device::transport_code::kTimeout : -e;
    }
    ::poll(nullptr, 0, static_cast<int>(std::min<long long>(left, kConnectRetryMs)));
  }
}

long receivePacket(int fd, void* buf, std::size_t capacity) {
  for (;;) {
    // MSG_TRUNC makes recv give the packet's full length, so a packet
    // longer than a report is seen as such and not taken as a good one.
    const ssize_t n = ::recv(fd, buf, capacity, MSG_TRUNC);
    if (n >= 0) return static_cast<long>(n);
    if (errno == EINTR) continue;
    return -errno;
  }
}

std::int32_t VirtualTransport::open(const std::string& path) {
  close();
  const auto file = virtualFileNameOf(path);
  if (!file) return ENOENT;
  std::string folder;
  if (folder_) {
    folder = *folder_;
  } else {
    auto found = virtualAdapterFolder(false, nullptr);
    if (!found) return ENOENT;
    folder = *found;
  }
  // Connected first, so a socket left by a killed simulator gets no lock
  // file beside it.
  const int fd = connectSeqPacket(folder + "/" + *file);
  if (fd < 0) return -fd;
  const int lock = openLockFile(folder + "/" + virtualLockFileName(*file));
  if (lock < 0) {
    ::close(fd);
    return -lock;
  }
  fd_ = fd;
  lockFd_ = lock;
  drain();
  return code::kSuccess;
}

void VirtualTransport::adopt(int fd) {
  close();
  fd_ = fd;
  const int flags = ::fcntl(fd_, F_GETFL);
  if (flags >= 0) ::fcntl(fd_, F_SETFL, flags | O_NONBLOCK);
  drain();
}

void VirtualTransport::drain() {
  // As on a hidraw node: whatever waits before the first request is no
  // answer to it.
  std::array<std::uint8_t, device::kReportSize> junk{};
  for (int i = 0; i < 1024; ++i) {
    if (receivePacket(fd_, junk.data(), junk.size()) <= 0) break;
  }
}

bool VirtualTransport::isOpen() const { return fd_ >= 0; }

void VirtualTransport::close() {
  if (fd_ >= 0) {
    ::close(fd_);
    fd_ = -1;
  }
  if (lockFd_ >= 0) {
    ::close(lockFd_);
    lockFd_ = -1;
  }
}

SocketProbe probeVirtualSocket(const std::string& socketPath) {
  struct stat st {};
  if (::lstat(socketPath.c_str(), &st) != 0 || !S_ISSOCK(st.st_mode)) return SocketProbe::Foreign;
  sockaddr_un addr{};
  addr.sun_family = AF_UNIX;
  if (socketPath.size() >= sizeof addr.sun_path) return SocketProbe::Foreign;
  std::memcpy(addr.sun_path, socketPath.c_str(), socketPath.size() + 1);
  const int fd = ::socket(AF_UNIX, SOCK_SEQPACKET | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
  if (fd < 0) return SocketProbe::Live;  // cannot tell; keep it
  int rc;
  do {
    rc = ::connect(fd, reinterpret_cast<const sockaddr*>(&addr), sizeof addr);
  } while (rc != 0 && errno == EINTR);
  const int e = rc == 0 ? 0 : errno;
  ::close(fd);
  // A full backlog (EAGAIN) is a busy adapter, not a dead one.
  if (e == 0 || e == EAGAIN) return SocketProbe::Live;
  if (e == ECONNREFUSED) return SocketProbe::Dead;
  return SocketProbe::Foreign;
}

std::int32_t VirtualTransport::read(device::Report& report, int timeoutMs) {
  if (fd_ < 0) return EBADF;
  for (;;) {
    const std::int32_t w = waitReady(fd_, POLLIN, timeoutMs);
    if (w != 0) return w;
    std::array<std::uint8_t, device::kReportSize> buf{};
    const long n = receivePacket(fd_, buf.data(), buf.size());
    if (n == -EAGAIN) return code::kTimeout;
    if (n == -ECONNRESET) return ENODEV;
    if (n < 0) return static_cast<std::int32_t>(-n);
    if (n == 0) return ENODEV;  // the simulator ended: the adapter is gone
    report = buf;
    if (report[0] != 0) return code::kBadReportId;
    return n == static_cast<long>(device::kReportSize) ? code::kSuccess : code::kShortTransfer;
  }
}

std::int32_t VirtualTransport::write(const device::Report& report, int timeoutMs) {
  if (fd_ < 0) return EBADF;
  // MSG_NOSIGNAL: a simulator that has ended must not kill us with SIGPIPE.
  return sendReport(fd_, report, timeoutMs,
                    [](int fd, const void* data, std::size_t size) { return ::send(fd, data, size, MSG_NOSIGNAL); });
}

}  // namespace korvex::platform
