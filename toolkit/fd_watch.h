#pragma once
// Calls back on the UI thread whenever a file descriptor becomes readable
// (device watchers: udev monitor, inotify).

#include <functional>
#include <memory>

namespace tk {

class FdWatch {
 public:
  FdWatch(int fd, std::function<void()> onReadable);
  ~FdWatch();
  FdWatch(const FdWatch&) = delete;
  FdWatch& operator=(const FdWatch&) = delete;
  void setEnabled(bool enabled);

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace tk
