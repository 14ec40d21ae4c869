// What the virtual-adapter folder's watcher does alike on every system: the
// comparison with the folder after events were lost (or, on Windows, after
// every change notification), and the answers about one adapter's name.

#include "platform/virtual/virtual_folder.h"
#include "platform/virtual/virtual_watcher.h"

namespace korvex::platform {

void VirtualWatcher::rescan(std::vector<DeviceChange>& changes) {
  const std::set<std::string> before = present_;
  present_.clear();
  enumerate();
  for (const auto& file : before) {
    if (!present_.count(file)) changes.push_back({virtualDeviceName(file), DeviceEvent::Removal});
  }
  for (const auto& file : present_) {
    if (!before.count(file)) changes.push_back({virtualDeviceName(file), DeviceEvent::Arrival});
  }
}

InstallState VirtualWatcher::installState(const std::string& name) {
  const auto file = virtualFileNameOf(name);
  if (!file) return InstallState::Failed;
  return servedInFolder(*file) ? InstallState::Ready : InstallState::Failed;
}

bool VirtualWatcher::owns(const std::string& name) const { return virtualFileNameOf(name).has_value(); }

}  // namespace korvex::platform
