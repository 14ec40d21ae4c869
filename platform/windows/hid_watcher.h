#pragma once
// Real adapters on Windows: the present interfaces of the HID class. The
// configuration manager's notification (CM_Register_Notification) signals
// a change where it works; where it does not (wine aborts in it), the
// interface list is compared once a second. Either way process() reports
// the difference between the list and what was there before.

#include <set>
#include <string>

#include "platform/device_watcher.h"

namespace korvex::platform {

class HidWatcher final : public DeviceWatcher {
 public:
  HidWatcher();
  ~HidWatcher() override;
  HidWatcher(const HidWatcher&) = delete;
  HidWatcher& operator=(const HidWatcher&) = delete;

  // Starts following changes: false with `error` set when neither way can.
  bool start(std::string* error);
  // Whether changes come from the system's notification (else the check).
  bool notified() const { return notification_ != nullptr; }

  std::vector<std::string> enumerate() override;
  Waitable fd() const override { return signal_; }
  std::vector<DeviceChange> process() override;
  InstallState installState(const std::string& name) override;
  bool owns(const std::string& name) const override;

 private:
  void* signal_ = nullptr;        // event (notified) or periodic timer
  void* notification_ = nullptr;  // HCMNOTIFICATION
  std::set<std::string> present_;
};

// The device interface paths of the present HID interfaces, in UTF-8.
std::vector<std::string> presentHidInterfaces();

}  // namespace korvex::platform
