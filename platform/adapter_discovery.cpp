#include "platform/adapter_discovery.h"

#include "device/usb_messages.h"
#include "platform/adapter_identity.h"

namespace korvex::platform {

AdapterDiscovery::AdapterDiscovery(device::DeviceLink& link, DeviceWatcher& watcher, TimerService& timers,
                                   device::MessageSink& sink, DiscoveryHooks hooks)
    : link_(link), watcher_(watcher), timers_(timers), sink_(sink), hooks_(std::move(hooks)) {}

void AdapterDiscovery::restartArrivalTimer() {
  timers_.killTimer(kArrivalTimerId);
  timers_.setTimer(kArrivalTimerId, kArrivalTimerMs);
  arrivalTimer_ = true;
  pendingTicks_ = 0;
}

void AdapterDiscovery::stopArrivalTimer() {
  timers_.killTimer(kArrivalTimerId);
  arrivalTimer_ = false;
}

void AdapterDiscovery::enumerateAdapters() {
  for (const std::string& name : watcher_.enumerate()) {
    std::string upper = upperCase(name);
    if (namesAdapter(upper)) {
      link_.setDevicePath(std::move(upper));
      restartArrivalTimer();
    }
    if (!link_.devicePath().empty()) break;
  }
}

bool AdapterDiscovery::useAdapter(const std::string& name) {
  std::string upper = upperCase(name);
  if (!namesAdapter(upper)) return false;
  link_.setDevicePath(std::move(upper));
  restartArrivalTimer();
  return true;
}

DeviceChangeResult AdapterDiscovery::onDeviceChange(const std::string& name, DeviceEvent event) {
  DeviceChangeResult result;
  std::string upper = upperCase(name);
  if (event == DeviceEvent::Arrival) {
    if (!namesAdapter(upper)) return result;
    // A removal still held back must reach the window before anything this
    // arrival leads to, as it would if the hold had been waited out.
    if (holdTimer_) postRemoved();
    link_.setDevicePath(std::move(upper));
    restartArrivalTimer();
    result.adapterSet = true;
    return result;
  }

  const std::string current = link_.devicePath();
  if (current.empty()) return result;
  // Only the identifier is compared, not the whole name.
  bool matches = false;
  for (std::string_view id : kAdapterIdentifiers) {
    if (upper.find(id) != std::string::npos && current.find(id) != std::string::npos) {
      matches = true;
      break;
    }
  }
  if (!matches) return result;

  link_.setDevicePath(std::string());
  stopArrivalTimer();
  result.removed = true;
  result.holdMs = hooks_.takeResultHold ? hooks_.takeResultHold() : 0;
  if (result.holdMs == 0) {
    postRemoved();
  } else {
    // The page with the upgrade's outcome stays for holdMs; the UI thread
    // goes on meanwhile and the timer brings the no-adapter page.
    timers_.killTimer(kRemovalHoldTimerId);
    timers_.setTimer(kRemovalHoldTimerId, result.holdMs);
    holdTimer_ = true;
  }
  return result;
}

void AdapterDiscovery::postRemoved() {
  if (holdTimer_) {
    timers_.killTimer(kRemovalHoldTimerId);
    holdTimer_ = false;
  }
  sink_.post(link_.owner(), device::code(device::UsbResult::AdapterRemoved), 0, 0);
}

void AdapterDiscovery::processWatcher() {
  for (const DeviceChange& change : watcher_.process()) onDeviceChange(change.name, change.event);
}

void AdapterDiscovery::onTimer(int id) {
  if (id == kArrivalTimerId) {
    arrivalTick();
  } else if (id == kRemovalHoldTimerId) {
    if (holdTimer_) postRemoved();
  }
}

void AdapterDiscovery::arrivalTick() {
  if (!arrivalTimer_) {
    timers_.killTimer(kArrivalTimerId);
    return;
  }
  const std::string path = link_.devicePath();
  const InstallState state = path.empty() ? InstallState::Failed : watcher_.installState(path);
  if (state == InstallState::Pending && ++pendingTicks_ < kMaxPendingTicks) return;  // check again next tick
  stopArrivalTimer();
  if (state == InstallState::Failed) return;
  if (hooks_.postReadDeviceInfo) hooks_.postReadDeviceInfo(link_.owner());
}

}  // namespace korvex::platform
