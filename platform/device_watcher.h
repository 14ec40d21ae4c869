#pragma once
// Follows devices coming and going. A watcher hands out a waitable (a file
// descriptor that becomes readable, a handle that becomes signalled on
// Windows) that is ready when events are pending; the UI event loop watches
// it (a socket or event notifier) and calls process() then. Nothing here
// spends CPU while idle, apart from the Windows interface-list check where
// the system gives no notifications (platform/windows/hid_watcher.h).

#include <memory>
#include <string>
#include <vector>

#include "platform/waitable.h"

namespace korvex::platform {

enum class DeviceEvent { Arrival, Removal };

struct DeviceChange {
  std::string name;  // device name as built in adapter_identity.h
  DeviceEvent event;
  bool operator==(const DeviceChange&) const = default;
};

// Whether a newly arrived device is ready to be opened.
enum class InstallState {
  Ready,    // set up and accessible
  Pending,  // the system is still setting it up (udev rules, permissions)
  Failed,   // it cannot become ready (e.g. the node vanished)
};

class DeviceWatcher {
 public:
  virtual ~DeviceWatcher() = default;

  // Names of the devices present now, in a stable order.
  virtual std::vector<std::string> enumerate() = 0;
  // Ready when process() has something to report; kNoWaitable when the
  // watcher cannot follow changes (it still enumerates).
  virtual Waitable fd() const = 0;
  // Reads every pending event without blocking.
  virtual std::vector<DeviceChange> process() = 0;
  // Whether the named device (as reported by this watcher) is ready. A name
  // this watcher does not own gives Failed.
  virtual InstallState installState(const std::string& name) = 0;
  // Whether `name` is one of the names this watcher reports.
  virtual bool owns(const std::string& name) const = 0;
};

// Several watchers behind one waitable: an epoll set of theirs, or on
// Windows an event a relay thread sets when one of theirs is signalled.
class CompositeWatcher final : public DeviceWatcher {
 public:
  explicit CompositeWatcher(std::vector<std::unique_ptr<DeviceWatcher>> parts);
  ~CompositeWatcher() override;
  CompositeWatcher(const CompositeWatcher&) = delete;
  CompositeWatcher& operator=(const CompositeWatcher&) = delete;

  std::vector<std::string> enumerate() override;
  Waitable fd() const override;
  std::vector<DeviceChange> process() override;
  InstallState installState(const std::string& name) override;
  bool owns(const std::string& name) const override;

 private:
  // Every part's pending events, in the order of the parts.
  std::vector<DeviceChange> processParts();

  std::vector<std::unique_ptr<DeviceWatcher>> parts_;
  // The waitable joining the parts' (composite_watcher_*.cpp).
  struct Joined;
  std::unique_ptr<Joined> joined_;
};

// The watcher the manager and korvexctl use: real adapters (through udev,
// or Windows' HID interface list) and virtual adapters in the user's
// virtual-adapter folder. A part that cannot
// start (no udev, unusable folder) is left out; `problems` receives one line
// per part left out.
std::unique_ptr<DeviceWatcher> makeSystemWatcher(std::vector<std::string>* problems = nullptr);

}  // namespace korvex::platform
