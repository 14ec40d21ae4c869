#include "platform/virtual/virtual_adapter_server.h"

#include <dirent.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <time.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "platform/virtual/virtual_folder.h"
#include "platform/virtual/virtual_transport.h"

namespace korvex::platform {
namespace {

// A busy manager and a korvexctl at the same time is the most we expect.
constexpr std::size_t kMaxClients = 16;
// Room for a report and a little more, to see packets that are too long.
constexpr std::size_t kPacketRoom = 128;

bool bindListening(int fd, const std::string& path, std::string* error) {
  sockaddr_un addr{};
  addr.sun_family = AF_UNIX;
  if (path.size() >= sizeof addr.sun_path) {
    if (error) *error = "socket path too long: " + path;
    return false;
  }
  std::memcpy(addr.sun_path, path.c_str(), path.size() + 1);
  ::unlink(path.c_str());
  if (::bind(fd, reinterpret_cast<const sockaddr*>(&addr), sizeof addr) != 0 || ::listen(fd, 8) != 0) {
    if (error) *error = "cannot listen on " + path + ": " + std::strerror(errno);
    return false;
  }
  return true;
}

// One packet with the kernel's time stamp of its sending (SO_TIMESTAMPNS on
// a local socket is taken when the packet is queued), turned into the
// steady clock. Returns the packet's real length, 0 at the peer's end,
// -errno on failure.
long receiveStamped(int fd, std::uint8_t* buf, std::size_t capacity, std::chrono::steady_clock::time_point& sent) {
  iovec iov{buf, capacity};
  alignas(cmsghdr) char control[CMSG_SPACE(sizeof(timespec))];
  msghdr msg{};
  msg.msg_iov = &iov;
  msg.msg_iovlen = 1;
  msg.msg_control = control;
  msg.msg_controllen = sizeof control;
  ssize_t n;
  do {
    n = ::recvmsg(fd, &msg, MSG_TRUNC | MSG_CMSG_CLOEXEC);
  } while (n < 0 && errno == EINTR);
  sent = std::chrono::steady_clock::now();
  if (n < 0) return -errno;
  for (cmsghdr* c = CMSG_FIRSTHDR(&msg); c; c = CMSG_NXTHDR(&msg, c)) {
    if (c->cmsg_level != SOL_SOCKET || c->cmsg_type != SCM_TIMESTAMPNS) continue;
    timespec stamp{};
    std::memcpy(&stamp, CMSG_DATA(c), sizeof stamp);
    timespec real{};
    ::clock_gettime(CLOCK_REALTIME, &real);
    const auto age = std::chrono::seconds(real.tv_sec - stamp.tv_sec) + std::chrono::nanoseconds(real.tv_nsec - stamp.tv_nsec);
    // A stamp from the future or far past (clock stepped) is not used.
    if (age >= std::chrono::nanoseconds(0) && age < std::chrono::seconds(1)) {
      sent -= std::chrono::duration_cast<std::chrono::steady_clock::duration>(age);
    }
  }
  return static_cast<long>(n);
}

}  // namespace

VirtualAdapterServer::VirtualAdapterServer(std::string folder, std::string fileName)
    : folder_(std::move(folder)), fileName_(std::move(fileName)) {}

VirtualAdapterServer::~VirtualAdapterServer() { withdraw(); }

bool VirtualAdapterServer::published() const { return listenFd_ >= 0; }

std::size_t VirtualAdapterServer::connections() const { return clients_.size(); }

std::string VirtualAdapterServer::socketPath() const { return folder_ + "/" + fileName_; }

bool VirtualAdapterServer::publish(std::string* error) {
  if (listenFd_ >= 0) return true;
  const int fd = ::socket(AF_UNIX, SOCK_SEQPACKET | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
  if (fd < 0) {
    if (error) *error = std::string("socket: ") + std::strerror(errno);
    return false;
  }
  // Hidden names are not adapter names, so watchers ignore the socket
  // until the rename below.
  const std::string hidden = folder_ + "/." + fileName_;
  if (!bindListening(fd, hidden, error)) {
    ::close(fd);
    return false;
  }
  if (::rename(hidden.c_str(), socketPath().c_str()) != 0) {
    if (error) *error = "cannot publish " + socketPath() + ": " + std::strerror(errno);
    ::unlink(hidden.c_str());
    ::close(fd);
    return false;
  }
  listenFd_ = fd;
  return true;
}

void VirtualAdapterServer::withdraw() {
  if (listenFd_ >= 0) {
    ::unlink(socketPath().c_str());
    // A task still holding the lock talks to a connection that ends below.
    ::unlink((folder_ + "/" + virtualLockFileName(fileName_)).c_str());
    ::close(listenFd_);
    listenFd_ = -1;
  }
  for (int fd : clients_) ::close(fd);
  clients_.clear();
}

std::vector<std::string> VirtualAdapterServer::removeDeadSockets(const std::string& folder) {
  std::vector<std::string> files;
  if (DIR* dir = ::opendir(folder.c_str())) {
    while (dirent* entry = ::readdir(dir)) files.emplace_back(entry->d_name);
    ::closedir(dir);
  }
  std::vector<std::string> removed;
  for (const std::string& file : files) {
    if (!isVirtualSocketFileName(file)) continue;
    if (probeVirtualSocket(folder + "/" + file) != SocketProbe::Dead) continue;
    if (::unlink((folder + "/" + file).c_str()) == 0) removed.push_back(file);
  }
  // Lock files of sockets that are gone, the ones removed above included.
  for (const std::string& file : files) {
    constexpr std::string_view kSuffix = ".lock";
    if (file.size() <= 1 + kSuffix.size() || file[0] != '.' || !file.ends_with(kSuffix)) continue;
    const std::string socket = file.substr(1, file.size() - 1 - kSuffix.size());
    if (!isVirtualSocketFileName(socket) || virtualLockFileName(socket) != file) continue;
    struct stat st {};
    if (::lstat((folder + "/" + socket).c_str(), &st) != 0 && errno == ENOENT) ::unlink((folder + "/" + file).c_str());
  }
  std::sort(removed.begin(), removed.end());
  return removed;
}

void VirtualAdapterServer::acceptAll() {
  for (;;) {
    const int fd = ::accept4(listenFd_, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
    if (fd < 0) {
      if (errno == EINTR) continue;
      return;
    }
    if (clients_.size() >= kMaxClients) {
      ::close(fd);
      continue;
    }
    const int on = 1;
    ::setsockopt(fd, SOL_SOCKET, SO_TIMESTAMPNS, &on, sizeof on);
    clients_.push_back(fd);
  }
}

bool VirtualAdapterServer::serveOnce(int timeoutMs, const Handler& handler, Waitable wakeFd) {
  std::vector<pollfd> fds;
  fds.push_back({wakeFd, POLLIN, 0});  // a negative fd is skipped by poll
  fds.push_back({listenFd_, POLLIN, 0});
  for (int fd : clients_) fds.push_back({fd, POLLIN, 0});
  const int n = ::poll(fds.data(), fds.size(), timeoutMs);
  if (n <= 0) return true;
  if (wakeFd >= 0 && (fds[0].revents & POLLIN)) return false;
  if (listenFd_ >= 0 && (fds[1].revents & POLLIN)) acceptAll();

  std::vector<int> closed;
  for (std::size_t i = 2; i < fds.size(); ++i) {
    if (fds[i].revents == 0) continue;
    const int fd = fds[i].fd;
    std::uint8_t packet[kPacketRoom];
    std::chrono::steady_clock::time_point sent;
    const long length = receiveStamped(fd, packet, sizeof packet, sent);
    if (length == -EAGAIN) continue;
    if (length <= 0) {
      closed.push_back(fd);
      continue;
    }
    const std::vector<std::uint8_t> reply =
        handler(packet, std::min<std::size_t>(static_cast<std::size_t>(length), sizeof packet), sent);
    if (!reply.empty() && ::send(fd, reply.data(), reply.size(), MSG_NOSIGNAL) < 0 && errno != EAGAIN) {
      closed.push_back(fd);
    }
  }
  for (int fd : closed) {
    ::close(fd);
    clients_.erase(std::remove(clients_.begin(), clients_.end(), fd), clients_.end());
  }
  return true;
}

}  // namespace korvex::platform
