#include "platform/virtual/virtual_adapter_server.h"

#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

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

}  // namespace

VirtualAdapterServer::VirtualAdapterServer(std::string folder, std::string fileName)
    : folder_(std::move(folder)), fileName_(std::move(fileName)) {}

VirtualAdapterServer::~VirtualAdapterServer() { withdraw(); }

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
    ::close(listenFd_);
    listenFd_ = -1;
  }
  for (int fd : clients_) ::close(fd);
  clients_.clear();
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
    clients_.push_back(fd);
  }
}

bool VirtualAdapterServer::serveOnce(int timeoutMs, const Handler& handler, int wakeFd) {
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
    const long length = receivePacket(fd, packet, sizeof packet);
    if (length == -EAGAIN) continue;
    if (length <= 0) {
      closed.push_back(fd);
      continue;
    }
    const std::vector<std::uint8_t> reply =
        handler(packet, std::min<std::size_t>(static_cast<std::size_t>(length), sizeof packet));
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
