#include "platform/virtual/virtual_watcher.h"

#include <dirent.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "platform/virtual/virtual_folder.h"
#include "platform/virtual/virtual_transport.h"

namespace korvex::platform {

VirtualWatcher::VirtualWatcher(std::string folder) : folder_(std::move(folder)) {}

VirtualWatcher::~VirtualWatcher() {
  if (inotifyFd_ >= 0) ::close(inotifyFd_);
}

Waitable VirtualWatcher::fd() const { return inotifyFd_; }

bool VirtualWatcher::start(std::string* error) {
  if (inotifyFd_ >= 0) return true;
  const int fd = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
  if (fd < 0) {
    if (error) *error = std::string("inotify: ") + std::strerror(errno);
    return false;
  }
  // A simulator binds under a hidden name and renames the socket into
  // place once it listens, so IN_MOVED_TO is the usual arrival.
  const std::uint32_t mask = IN_CREATE | IN_MOVED_TO | IN_DELETE | IN_MOVED_FROM | IN_ONLYDIR;
  if (::inotify_add_watch(fd, folder_.c_str(), mask) < 0) {
    if (error) *error = "cannot follow " + folder_ + ": " + std::strerror(errno);
    ::close(fd);
    return false;
  }
  inotifyFd_ = fd;
  return true;
}

// Only a socket someone serves is an adapter: one left behind by a killed
// simulator, or a socket of another kind under an adapter's name, would be
// listed and then fail every open, hiding a live adapter beside it.
bool VirtualWatcher::servedInFolder(const std::string& file) const {
  return probeVirtualSocket(folder_ + "/" + file) == SocketProbe::Live;
}

std::vector<std::string> VirtualWatcher::enumerate() {
  std::vector<std::string> files;
  if (DIR* dir = ::opendir(folder_.c_str())) {
    while (dirent* entry = ::readdir(dir)) {
      const std::string file = entry->d_name;
      if (isVirtualSocketFileName(file) && servedInFolder(file)) files.push_back(file);
    }
    ::closedir(dir);
  }
  std::sort(files.begin(), files.end());
  std::vector<std::string> names;
  for (const auto& file : files) {
    present_.insert(file);
    names.push_back(virtualDeviceName(file));
  }
  return names;
}

std::vector<DeviceChange> VirtualWatcher::process() {
  std::vector<DeviceChange> changes;
  if (inotifyFd_ < 0) return changes;
  alignas(inotify_event) char buf[4096];
  for (;;) {
    const ssize_t n = ::read(inotifyFd_, buf, sizeof buf);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    for (ssize_t off = 0; off + static_cast<ssize_t>(sizeof(inotify_event)) <= n;) {
      const auto* ev = reinterpret_cast<const inotify_event*>(buf + off);
      off += static_cast<ssize_t>(sizeof(inotify_event) + ev->len);
      if (ev->mask & IN_Q_OVERFLOW) {
        rescan(changes);
        continue;
      }
      if (off > n || ev->len == 0) continue;
      const std::string file(ev->name, ::strnlen(ev->name, ev->len));
      if (!isVirtualSocketFileName(file)) continue;
      if (ev->mask & (IN_CREATE | IN_MOVED_TO)) {
        if (!servedInFolder(file) || present_.count(file)) continue;
        present_.insert(file);
        changes.push_back({virtualDeviceName(file), DeviceEvent::Arrival});
      } else if (ev->mask & (IN_DELETE | IN_MOVED_FROM)) {
        if (present_.erase(file) == 0) continue;
        changes.push_back({virtualDeviceName(file), DeviceEvent::Removal});
      }
    }
  }
  return changes;
}

}  // namespace korvex::platform
