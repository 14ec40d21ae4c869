// Follows the virtual-adapter folder on Windows with a change notification
// on its file names. The notification says only that something changed, so
// each one is answered by comparing the folder with what was there.

#include <windows.h>

#include <algorithm>

#include "platform/virtual/virtual_folder.h"
#include "platform/virtual/virtual_watcher.h"
#include "platform/windows/virtual_pipe.h"
#include "platform/windows/wide.h"

namespace korvex::platform {

namespace {

// Only a marker whose pipe is served is an adapter: one left behind by a
// killed simulator would be listed and then fail every open.
bool isLiveAdapter(const std::string& path) { return probeVirtualMarker(path) == MarkerProbe::Live; }

}  // namespace

VirtualWatcher::VirtualWatcher(std::string folder) : folder_(std::move(folder)) {}

VirtualWatcher::~VirtualWatcher() {
  if (change_) FindCloseChangeNotification(change_);
}

Waitable VirtualWatcher::fd() const { return change_; }

bool VirtualWatcher::start(std::string* error) {
  if (change_) return true;
  HANDLE h = FindFirstChangeNotificationW(widen(folder_).c_str(), FALSE, FILE_NOTIFY_CHANGE_FILE_NAME);
  if (h == INVALID_HANDLE_VALUE) {
    if (error) *error = "cannot follow " + folder_ + ": " + systemErrorText(GetLastError());
    return false;
  }
  change_ = h;
  return true;
}

std::vector<std::string> VirtualWatcher::enumerate() {
  std::vector<std::string> files;
  WIN32_FIND_DATAW found;
  HANDLE find = FindFirstFileW(widen(folder_ + "\\*").c_str(), &found);
  if (find != INVALID_HANDLE_VALUE) {
    do {
      const std::string file = narrow(found.cFileName);
      if (isVirtualSocketFileName(file) && isLiveAdapter(folder_ + "\\" + file)) files.push_back(file);
    } while (FindNextFileW(find, &found));
    FindClose(find);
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
  if (!change_) return changes;
  // Re-armed before the folder is read, so a change during the read
  // signals again instead of being lost.
  FindNextChangeNotification(change_);
  rescan(changes);
  return changes;
}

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
  return isLiveAdapter(folder_ + "\\" + *file) ? InstallState::Ready : InstallState::Failed;
}

bool VirtualWatcher::owns(const std::string& name) const { return virtualFileNameOf(name).has_value(); }

}  // namespace korvex::platform
