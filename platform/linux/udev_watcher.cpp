#include "platform/linux/udev_watcher.h"

#include <libudev.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstring>

#include "platform/adapter_identity.h"
#include "platform/linux/hidraw_transport.h"
#include "platform/real_adapter_watcher.h"

namespace korvex::platform {

std::optional<std::pair<std::uint16_t, std::uint16_t>> parseHidId(std::string_view hidId) {
  // bus:vendor:product, each hexadecimal.
  std::uint32_t fields[3] = {};
  const char* p = hidId.data();
  const char* end = hidId.data() + hidId.size();
  for (int i = 0; i < 3; ++i) {
    auto [next, ec] = std::from_chars(p, end, fields[i], 16);
    if (ec != std::errc{} || next == p) return std::nullopt;
    p = next;
    if (i < 2) {
      if (p == end || *p != ':') return std::nullopt;
      ++p;
    }
  }
  if (p != end || fields[1] > 0xFFFF || fields[2] > 0xFFFF) return std::nullopt;
  return std::make_pair(static_cast<std::uint16_t>(fields[1]), static_cast<std::uint16_t>(fields[2]));
}

std::string hidrawDeviceName(const std::string& devnode, std::optional<std::pair<std::uint16_t, std::uint16_t>> ids) {
  if (!ids) return devnode;
  return devnode + "?" + usbIdentifier(ids->first, ids->second);
}

UdevWatcher::UdevWatcher() = default;

UdevWatcher::~UdevWatcher() {
  if (monitor_) udev_monitor_unref(monitor_);
  if (udev_) udev_unref(udev_);
}

bool UdevWatcher::start(std::string* error) {
  if (!udev_) udev_ = udev_new();
  if (!udev_) {
    if (error) *error = "udev is not available";
    return false;
  }
  if (monitor_) return true;
  monitor_ = udev_monitor_new_from_netlink(udev_, "udev");
  if (!monitor_ || udev_monitor_filter_add_match_subsystem_devtype(monitor_, "hidraw", nullptr) < 0 ||
      udev_monitor_enable_receiving(monitor_) < 0) {
    if (error) *error = "cannot follow udev events (is udevd running?)";
    if (monitor_) udev_monitor_unref(monitor_);
    monitor_ = nullptr;
    return false;
  }
  return true;
}

int UdevWatcher::fd() const { return monitor_ ? udev_monitor_get_fd(monitor_) : -1; }

std::string HidrawNames::added(const std::string& devnode,
                               std::optional<std::pair<std::uint16_t, std::uint16_t>> ids) {
  std::string name = hidrawDeviceName(devnode, ids);
  names_[devnode] = name;
  return name;
}

std::string HidrawNames::removed(const std::string& devnode) {
  auto it = names_.find(devnode);
  if (it == names_.end()) return devnode;
  std::string name = std::move(it->second);
  names_.erase(it);
  return name;
}

bool UdevWatcher::identify(udev_device* dev, std::string& devnode,
                           std::optional<std::pair<std::uint16_t, std::uint16_t>>& ids) {
  const char* node = udev_device_get_devnode(dev);
  if (!node || !hidrawNodeOf(node)) return false;
  devnode = node;
  ids.reset();
  if (udev_device* hid = udev_device_get_parent_with_subsystem_devtype(dev, "hid", nullptr)) {
    if (const char* hidId = udev_device_get_property_value(hid, "HID_ID")) ids = parseHidId(hidId);
  }
  return true;
}

std::vector<std::string> UdevWatcher::enumerate() {
  std::vector<std::string> names;
  if (!udev_) udev_ = udev_new();
  if (!udev_) return names;
  udev_enumerate* en = udev_enumerate_new(udev_);
  if (!en) return names;
  udev_enumerate_add_match_subsystem(en, "hidraw");
  udev_enumerate_scan_devices(en);
  udev_list_entry* entry;
  udev_list_entry_foreach(entry, udev_enumerate_get_list_entry(en)) {
    udev_device* dev = udev_device_new_from_syspath(udev_, udev_list_entry_get_name(entry));
    if (!dev) continue;
    std::string devnode;
    std::optional<std::pair<std::uint16_t, std::uint16_t>> ids;
    if (identify(dev, devnode, ids)) names.push_back(names_.added(devnode, ids));
    udev_device_unref(dev);
  }
  udev_enumerate_unref(en);
  std::sort(names.begin(), names.end());
  return names;
}

std::vector<DeviceChange> UdevWatcher::process() {
  std::vector<DeviceChange> changes;
  if (!monitor_) return changes;
  // The monitor's socket is non-blocking: receive until it is empty.
  while (udev_device* dev = udev_monitor_receive_device(monitor_)) {
    const char* action = udev_device_get_action(dev);
    std::string devnode;
    std::optional<std::pair<std::uint16_t, std::uint16_t>> ids;
    if (action && std::strcmp(action, "add") == 0) {
      if (identify(dev, devnode, ids)) changes.push_back({names_.added(devnode, ids), DeviceEvent::Arrival});
    } else if (action && std::strcmp(action, "remove") == 0) {
      const char* node = udev_device_get_devnode(dev);
      if (node && hidrawNodeOf(node)) changes.push_back({names_.removed(node), DeviceEvent::Removal});
    }
    udev_device_unref(dev);
  }
  return changes;
}

InstallState UdevWatcher::installState(const std::string& name) {
  const auto node = hidrawNodeOf(name);
  if (!node || !udev_) return InstallState::Failed;
  const std::string sysname = node->substr(node->rfind('/') + 1);
  udev_device* dev = udev_device_new_from_subsystem_sysname(udev_, "hidraw", sysname.c_str());
  if (!dev) return InstallState::Failed;  // gone again
  const bool initialised = udev_device_get_is_initialized(dev) > 0;
  udev_device_unref(dev);
  if (!initialised) return InstallState::Pending;
  // udev applies the access rules while it sets the node up; until then
  // the node may exist but not be ours to open.
  if (::access(node->c_str(), R_OK | W_OK) != 0) return InstallState::Pending;
  return InstallState::Ready;
}

bool UdevWatcher::owns(const std::string& name) const { return hidrawNodeOf(name).has_value(); }

std::unique_ptr<DeviceWatcher> startRealAdapterWatcher(std::string* error) {
  auto watcher = std::make_unique<UdevWatcher>();
  watcher->start(error);
  return watcher;
}

}  // namespace korvex::platform
