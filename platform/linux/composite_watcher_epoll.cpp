// CompositeWatcher's one descriptor: an epoll set of the parts' descriptors,
// readable while any of them is.

#include <sys/epoll.h>
#include <unistd.h>

#include "platform/device_watcher.h"

namespace korvex::platform {

struct CompositeWatcher::Joined {
  int epollFd = -1;
};

CompositeWatcher::CompositeWatcher(std::vector<std::unique_ptr<DeviceWatcher>> parts)
    : parts_(std::move(parts)), joined_(std::make_unique<Joined>()) {
  joined_->epollFd = ::epoll_create1(EPOLL_CLOEXEC);
  if (joined_->epollFd < 0) return;
  for (auto& part : parts_) {
    if (part->fd() < 0) continue;
    epoll_event ev{};
    ev.events = EPOLLIN;
    ev.data.fd = part->fd();
    ::epoll_ctl(joined_->epollFd, EPOLL_CTL_ADD, part->fd(), &ev);
  }
}

CompositeWatcher::~CompositeWatcher() {
  if (joined_->epollFd >= 0) ::close(joined_->epollFd);
}

Waitable CompositeWatcher::fd() const { return joined_->epollFd; }

std::vector<DeviceChange> CompositeWatcher::process() {
  // Level-triggered epoll: draining every part clears the readiness of the
  // set, so the caller's notifier stays quiet until the next event.
  return processParts();
}

}  // namespace korvex::platform
