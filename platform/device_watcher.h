#pragma once
// Follows devices coming and going. A watcher hands out a file descriptor
// that becomes readable when events are pending; the UI event loop watches
// it (a socket notifier) and calls process() then. Nothing here polls or
// spends CPU while idle.

#include <memory>
#include <string>
#include <vector>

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
  // Readable when process() has something to report; -1 when the watcher
  // cannot follow changes (it still enumerates).
  virtual int fd() const = 0;
  // Reads every pending event without blocking.
  virtual std::vector<DeviceChange> process() = 0;
  // Whether the named device (as reported by this watcher) is ready. A name
  // this watcher does not own gives Failed.
  virtual InstallState installState(const std::string& name) = 0;
  // Whether `name` is one of the names this watcher reports.
  virtual bool owns(const std::string& name) const = 0;
};

// Several watchers behind one descriptor (an epoll set of theirs).
class CompositeWatcher final : public DeviceWatcher {
 public:
  explicit CompositeWatcher(std::vector<std::unique_ptr<DeviceWatcher>> parts);
  ~CompositeWatcher() override;
  CompositeWatcher(const CompositeWatcher&) = delete;
  CompositeWatcher& operator=(const CompositeWatcher&) = delete;

  std::vector<std::string> enumerate() override;
  int fd() const override { return epollFd_; }
  std::vector<DeviceChange> process() override;
  InstallState installState(const std::string& name) override;
  bool owns(const std::string& name) const override;

 private:
  std::vector<std::unique_ptr<DeviceWatcher>> parts_;
  int epollFd_ = -1;
};

// The watcher the manager and korvexctl use: real adapters through udev and
// virtual adapters in the user's virtual-adapter folder. A part that cannot
// start (no udev, unusable folder) is left out; `problems` receives one line
// per part left out.
std::unique_ptr<DeviceWatcher> makeSystemWatcher(std::vector<std::string>* problems = nullptr);

}  // namespace korvex::platform
