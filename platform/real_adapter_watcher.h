#pragma once
// The watcher of real adapters on this system: udev on Linux
// (linux/udev_watcher.cpp), the HID interface list on Windows
// (windows/hid_watcher.cpp).

#include <memory>
#include <string>

#include "platform/device_watcher.h"

namespace korvex::platform {

// Started when it can be. When it cannot follow changes, `error` says why;
// the watcher still enumerates what is present.
std::unique_ptr<DeviceWatcher> startRealAdapterWatcher(std::string* error);

}  // namespace korvex::platform
