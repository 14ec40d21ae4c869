#include "platform/device_watcher.h"

#include <sys/epoll.h>
#include <unistd.h>

namespace korvex::platform {

CompositeWatcher::CompositeWatcher(std::vector<std::unique_ptr<DeviceWatcher>> parts)
    : parts_(std::move(parts)) {
  epollFd_ = ::epoll_create1(EPOLL_CLOEXEC);
  if (epollFd_ < 0) return;
  for (auto& part : parts_) {
    if (part->fd() < 0) continue;
    epoll_event ev{};
    ev.events = EPOLLIN;
    ev.data.fd = part->fd();
    ::epoll_ctl(epollFd_, EPOLL_CTL_ADD, part->fd(), &ev);
  }
}

CompositeWatcher::~CompositeWatcher() {
  if (epollFd_ >= 0) ::close(epollFd_);
}

std::vector<std::string> CompositeWatcher::enumerate() {
  std::vector<std::string> names;
  for (auto& part : parts_) {
    auto more = part->enumerate();
    names.insert(names.end(), more.begin(), more.end());
  }
  return names;
}

std::vector<DeviceChange> CompositeWatcher::process() {
  // Level-triggered epoll: draining every part clears the readiness of the
  // set, so the caller's notifier stays quiet until the next event.
  std::vector<DeviceChange> changes;
  for (auto& part : parts_) {
    auto more = part->process();
    changes.insert(changes.end(), more.begin(), more.end());
  }
  return changes;
}

InstallState CompositeWatcher::installState(const std::string& name) {
  for (auto& part : parts_) {
    if (part->owns(name)) return part->installState(name);
  }
  return InstallState::Failed;
}

bool CompositeWatcher::owns(const std::string& name) const {
  for (const auto& part : parts_) {
    if (part->owns(name)) return true;
  }
  return false;
}

}  // namespace korvex::platform
