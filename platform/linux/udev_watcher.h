#pragma once
// Follows hidraw devices through libudev: enumeration of the present nodes
// and a monitor on udev's own events (sent once udev has run its rules).
//
// A device is named "<devnode>?VID_xxxx&PID_yyyy" with the ids of its HID
// parent, so that identification works on the name alone. The name given at
// arrival is kept per node, because a removal event no longer carries the
// parent's ids.

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "platform/device_watcher.h"

struct udev;
struct udev_monitor;
struct udev_device;

namespace korvex::platform {

// Vendor and product of a HID_ID property ("0003:00000E3A:0000B370").
std::optional<std::pair<std::uint16_t, std::uint16_t>> parseHidId(std::string_view hidId);
// "/dev/hidraw3?VID_0E3A&PID_B370", or the node alone without ids.
std::string hidrawDeviceName(const std::string& devnode, std::optional<std::pair<std::uint16_t, std::uint16_t>> ids);

// The name of each hidraw node as it was when the node arrived. A removal
// event no longer carries the HID parent, so its name comes from here.
class HidrawNames {
 public:
  // Remembers and returns the name of an arriving (or enumerated) node.
  std::string added(const std::string& devnode, std::optional<std::pair<std::uint16_t, std::uint16_t>> ids);
  // The name the node had, forgotten now; the bare node when unknown.
  std::string removed(const std::string& devnode);

 private:
  std::map<std::string, std::string> names_;
};

class UdevWatcher final : public DeviceWatcher {
 public:
  UdevWatcher();
  ~UdevWatcher() override;
  UdevWatcher(const UdevWatcher&) = delete;
  UdevWatcher& operator=(const UdevWatcher&) = delete;

  // Connects to udev and starts the monitor: false with `error` set when
  // udev is not usable. Enumeration works without the monitor.
  bool start(std::string* error);

  std::vector<std::string> enumerate() override;
  int fd() const override;
  std::vector<DeviceChange> process() override;
  InstallState installState(const std::string& name) override;
  bool owns(const std::string& name) const override;

 private:
  // The node and HID ids of a hidraw device; false when it has no node.
  static bool identify(udev_device* dev, std::string& devnode,
                       std::optional<std::pair<std::uint16_t, std::uint16_t>>& ids);
  udev* udev_ = nullptr;
  udev_monitor* monitor_ = nullptr;
  HidrawNames names_;
};

}  // namespace korvex::platform
