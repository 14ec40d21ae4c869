#pragma once
// Finding the adapter and following it as it comes and goes, on the UI
// thread. The watcher reports device names; the first adapter found (or the
// last one to arrive) becomes DeviceLink's path, and one second after it was
// set the arrival timer asks the worker to read the adapter's device
// information, once the system has finished setting the device up.
//
// The main window wires this up: it watches watcher.fd() and calls
// processWatcher() when it is readable, forwards its timers with ids
// kArrivalTimerId and kRemovalHoldTimerId to onTimer(), and posts
// ReadDeviceInfo to its worker from the hook.

#include <cstdint>
#include <functional>
#include <string>

#include "device/device_link.h"
#include "device/message_sink.h"
#include "platform/device_watcher.h"

namespace korvex::platform {

inline constexpr int kArrivalTimerId = 2;
// Shows the no-adapter page once the hold after an upgrade result is over.
inline constexpr int kRemovalHoldTimerId = 3;
inline constexpr std::uint32_t kArrivalTimerMs = 1000;
// Arrival ticks a device may stay "being set up" before the read is tried
// anyway, so that a node that never becomes accessible (no udev rule) ends
// in a visible open failure instead of silence.
inline constexpr std::uint32_t kMaxPendingTicks = 10;

// The owner window's timers. setTimer (re)starts a repeating timer; both
// are called on the UI thread only.
class TimerService {
 public:
  virtual ~TimerService() = default;
  virtual void setTimer(int id, std::uint32_t ms) = 0;
  virtual void killTimer(int id) = 0;
};

struct DiscoveryHooks {
  // Posts ReadDeviceInfo to the worker for the owner window. Required.
  std::function<void(device::WindowId owner)> postReadDeviceInfo;
  // Reads the main window's resultHoldMs and sets it to 0. Empty: no hold.
  std::function<std::uint32_t()> takeResultHold;
};

// What a device change did.
struct DeviceChangeResult {
  bool adapterSet = false;   // an arriving adapter became the current one
  bool removed = false;      // the current adapter went away
  std::uint32_t holdMs = 0;  // with removed: AdapterRemoved follows after this long
};

class AdapterDiscovery {
 public:
  AdapterDiscovery(device::DeviceLink& link, DeviceWatcher& watcher, TimerService& timers, device::MessageSink& sink,
                   DiscoveryHooks hooks);

  // The start-up scan: stops at the first adapter present.
  void enumerateAdapters();
  // Takes the adapter of device name `name` (as the watcher reports it) as
  // the current one, as the scan takes the first; false when the name does
  // not name an adapter.
  bool useAdapter(const std::string& name);
  // One arrival or removal, by device name.
  DeviceChangeResult onDeviceChange(const std::string& name, DeviceEvent event);
  // Reads the watcher's pending events and handles them in order.
  void processWatcher();
  // The owner window's timer `id` fired.
  void onTimer(int id);

  bool arrivalTimerRunning() const { return arrivalTimer_; }
  bool removalHeld() const { return holdTimer_; }

 private:
  void restartArrivalTimer();
  void stopArrivalTimer();
  void arrivalTick();
  void postRemoved();

  device::DeviceLink& link_;
  DeviceWatcher& watcher_;
  TimerService& timers_;
  device::MessageSink& sink_;
  DiscoveryHooks hooks_;
  bool arrivalTimer_ = false;
  bool holdTimer_ = false;
  std::uint32_t pendingTicks_ = 0;
};

}  // namespace korvex::platform
