// korvexctl's loop: a wait that ends on one message keeps the rest of what
// arrived with it.

#include "tools/korvexctl/ctl_session.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "device/usb_messages.h"

namespace korvex::ctl {
namespace {

class NoDevices final : public platform::DeviceWatcher {
 public:
  std::vector<std::string> enumerate() override { return {}; }
  platform::Waitable fd() const override { return platform::kNoWaitable; }
  std::vector<platform::DeviceChange> process() override { return {}; }
  platform::InstallState installState(const std::string&) override { return platform::InstallState::Failed; }
  bool owns(const std::string&) const override { return false; }
};

TEST(CtlSession, MessagesBehindTheOneThatEndsAWaitGoToTheNextWait) {
  Session session(std::make_unique<NoDevices>());
  const std::string adapter = "virtual:VID_0E3A&PID_B370-1";
  // Two removals of the current adapter put two AdapterRemoved in the queue
  // before the loop runs.
  for (int i = 0; i < 2; ++i) {
    session.discovery().onDeviceChange(adapter, platform::DeviceEvent::Arrival);
    session.discovery().onDeviceChange(adapter, platform::DeviceEvent::Removal);
  }
  int removals = 0;
  const auto takeRemoval = [&](const Message& m) {
    if (m.message != device::code(device::UsbResult::AdapterRemoved)) return false;
    ++removals;
    return true;
  };
  EXPECT_EQ(session.run(takeRemoval, std::chrono::milliseconds(0)), Session::Wait::Done);
  EXPECT_EQ(session.run(takeRemoval, std::chrono::milliseconds(0)), Session::Wait::Done);
  EXPECT_EQ(removals, 2);
  EXPECT_EQ(session.run(takeRemoval, std::chrono::milliseconds(0)), Session::Wait::TimedOut);
}

}  // namespace
}  // namespace korvex::ctl
