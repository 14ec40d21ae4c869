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

VirtualWatcher::VirtualWatcher(std::string folder) : folder_(std::move(folder)) {}

VirtualWatcher::~VirtualWatcher() {
  if (change_) FindCloseChangeNotification(change_);
}

Waitable VirtualWatcher::fd() const { return change_; }

// Only a marker whose pipe is served is an adapter: one left behind by a
// killed simulator would be listed and then fail every open.
bool VirtualWatcher::servedInFolder(const std::string& file) const {
  return probeVirtualMarker(folder_ + "\\" + file) == MarkerProbe::Live;
}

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
      if (isVirtualSocketFileName(file) && servedInFolder(file)) files.push_back(file);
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

}  // namespace korvex::platform
