#pragma once
// Follows the virtual-adapter folder with inotify (a change notification
// on Windows): a socket (marker) that appears is an arrival, one that goes
// away a removal, exactly like plugging a real adapter in and out.

#include <set>
#include <string>

#include "platform/device_watcher.h"

namespace korvex::platform {

class VirtualWatcher final : public DeviceWatcher {
 public:
  // `folder` must have passed checkVirtualFolder; start() reports failure.
  explicit VirtualWatcher(std::string folder);
  ~VirtualWatcher() override;
  VirtualWatcher(const VirtualWatcher&) = delete;
  VirtualWatcher& operator=(const VirtualWatcher&) = delete;

  // Starts following the folder: false with `error` set on failure.
  bool start(std::string* error);

  std::vector<std::string> enumerate() override;
  Waitable fd() const override;
  std::vector<DeviceChange> process() override;
  InstallState installState(const std::string& name) override;
  bool owns(const std::string& name) const override;

  const std::string& folder() const { return folder_; }

 private:
  void rescan(std::vector<DeviceChange>& changes);
  // Whether the folder's `file` is served: only then is it an adapter
  // (virtual_watcher.cpp, virtual_watcher_windows.cpp).
  bool servedInFolder(const std::string& file) const;
  std::string folder_;
#ifdef _WIN32
  void* change_ = nullptr;  // the folder's change notification handle
#else
  int inotifyFd_ = -1;
#endif
  // Sockets seen, so that a removal is reported only for a socket whose
  // arrival was (or whose presence was enumerated).
  std::set<std::string> present_;
};

}  // namespace korvex::platform
