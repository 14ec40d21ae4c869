#include "platform/adapter_discovery.h"

#include <gtest/gtest.h>

#include <map>
#include <vector>

#include "device/usb_messages.h"

namespace korvex::platform {
namespace {

constexpr device::WindowId kOwner = 77;
constexpr std::uint32_t kRemoved = device::code(device::UsbResult::AdapterRemoved);

class FakeWatcher : public DeviceWatcher {
 public:
  std::vector<std::string> present;
  std::vector<DeviceChange> pending;
  std::map<std::string, InstallState> states;  // by upper-case name; Ready otherwise

  std::vector<std::string> enumerate() override { return present; }
  Waitable fd() const override { return kNoWaitable; }
  std::vector<DeviceChange> process() override { return std::exchange(pending, {}); }
  InstallState installState(const std::string& name) override {
    auto it = states.find(name);
    return it == states.end() ? InstallState::Ready : it->second;
  }
  bool owns(const std::string&) const override { return true; }
};

class FakeTimers : public TimerService {
 public:
  std::map<int, std::uint32_t> running;
  void setTimer(int id, std::uint32_t ms) override { running[id] = ms; }
  void killTimer(int id) override { running.erase(id); }
  bool isRunning(int id) const { return running.count(id) != 0; }
};

struct Posted {
  device::WindowId window;
  std::uint32_t message;
  bool operator==(const Posted&) const = default;
};

class RecordingSink : public device::MessageSink {
 public:
  std::vector<Posted> posted;
  void post(device::WindowId window, std::uint32_t message, std::uintptr_t, std::intptr_t) override {
    posted.push_back({window, message});
  }
};

class AdapterDiscoveryTest : public ::testing::Test {
 protected:
  AdapterDiscoveryTest()
      : discovery_(link_, watcher_, timers_, sink_,
                   DiscoveryHooks{[this](device::WindowId w) { readInfoPosts_.push_back(w); },
                                  [this] { return std::exchange(resultHoldMs_, 0u); }}) {
    link_.setOwner(kOwner);
  }

  // The arrival timer fires `ticks` times (while it runs).
  void tick(int ticks = 1) {
    for (int i = 0; i < ticks && timers_.isRunning(kArrivalTimerId); ++i) discovery_.onTimer(kArrivalTimerId);
  }
  std::size_t removedPosts() const {
    std::size_t n = 0;
    for (const auto& p : sink_.posted) n += p == Posted{kOwner, kRemoved};
    return n;
  }

  device::DeviceLink link_;
  FakeWatcher watcher_;
  FakeTimers timers_;
  RecordingSink sink_;
  std::vector<device::WindowId> readInfoPosts_;
  std::uint32_t resultHoldMs_ = 0;
  AdapterDiscovery discovery_;
};

TEST_F(AdapterDiscoveryTest, ScanTakesTheFirstAdapterAndReadsAfterOneTick) {
  watcher_.present = {"/dev/hidraw0?VID_046D&PID_C52B", "/dev/hidraw1?vid_0e3a&pid_b371",
                      "/dev/hidraw2?VID_0E3A&PID_B370"};
  discovery_.enumerateAdapters();
  // Lower case in the name still names an adapter; the path is kept upper-case.
  EXPECT_EQ(link_.devicePath(), "/DEV/HIDRAW1?VID_0E3A&PID_B371");
  ASSERT_TRUE(timers_.isRunning(kArrivalTimerId));
  EXPECT_EQ(timers_.running[kArrivalTimerId], kArrivalTimerMs);
  EXPECT_TRUE(readInfoPosts_.empty());
  tick();
  EXPECT_EQ(readInfoPosts_, std::vector<device::WindowId>{kOwner});
  EXPECT_FALSE(timers_.isRunning(kArrivalTimerId));
}

TEST_F(AdapterDiscoveryTest, ScanWithoutAdapterLeavesEverythingAlone) {
  watcher_.present = {"/dev/hidraw0?VID_046D&PID_C52B"};
  discovery_.enumerateAdapters();
  EXPECT_EQ(link_.devicePath(), "");
  EXPECT_FALSE(timers_.isRunning(kArrivalTimerId));
}

TEST_F(AdapterDiscoveryTest, NoReadWhileTheDeviceIsStillBeingSetUp) {
  const std::string name = "/dev/hidraw4?VID_0E3A&PID_B370";
  watcher_.states["/DEV/HIDRAW4?VID_0E3A&PID_B370"] = InstallState::Pending;
  discovery_.onDeviceChange(name, DeviceEvent::Arrival);
  tick(3);
  EXPECT_TRUE(readInfoPosts_.empty());
  EXPECT_TRUE(timers_.isRunning(kArrivalTimerId));
  watcher_.states.clear();
  tick();
  EXPECT_EQ(readInfoPosts_.size(), 1u);
  EXPECT_FALSE(timers_.isRunning(kArrivalTimerId));
}

TEST_F(AdapterDiscoveryTest, ReadIsTriedAnywayWhenSetUpNeverEnds) {
  // A node that never becomes accessible ends in an open failure the user
  // sees, not in silence.
  watcher_.states["/DEV/HIDRAW4?VID_0E3A&PID_B370"] = InstallState::Pending;
  discovery_.onDeviceChange("/dev/hidraw4?VID_0E3A&PID_B370", DeviceEvent::Arrival);
  tick(kMaxPendingTicks - 1);
  EXPECT_TRUE(readInfoPosts_.empty());
  tick();
  EXPECT_EQ(readInfoPosts_.size(), 1u);
  EXPECT_FALSE(timers_.isRunning(kArrivalTimerId));
}

TEST_F(AdapterDiscoveryTest, FailedSetUpStopsTheTimerWithoutARead) {
  watcher_.states["/DEV/HIDRAW4?VID_0E3A&PID_B370"] = InstallState::Failed;
  discovery_.onDeviceChange("/dev/hidraw4?VID_0E3A&PID_B370", DeviceEvent::Arrival);
  tick();
  EXPECT_TRUE(readInfoPosts_.empty());
  EXPECT_FALSE(timers_.isRunning(kArrivalTimerId));
}

TEST_F(AdapterDiscoveryTest, RemovalsThatChangeNothing) {
  struct Case {
    const char* current;  // devicePath before the removal
    const char* removed;
  } cases[] = {
      {"/DEV/HIDRAW1?VID_0E3A&PID_B370", "/dev/hidraw0?VID_046D&PID_C52B"},  // not an adapter
      {"", "/dev/hidraw1?VID_0E3A&PID_B370"},                               // no current adapter
      {"/DEV/HIDRAW1?VID_0E3A&PID_B370", "/dev/hidraw2?VID_0E3A&PID_B371"},  // the other adapter
  };
  for (const auto& c : cases) {
    link_.setDevicePath(c.current);
    const auto result = discovery_.onDeviceChange(c.removed, DeviceEvent::Removal);
    EXPECT_FALSE(result.removed) << c.removed;
    EXPECT_EQ(link_.devicePath(), c.current);
  }
  EXPECT_TRUE(sink_.posted.empty());
}

TEST_F(AdapterDiscoveryTest, TwoAdaptersOfOneIdentifierEitherRemovalCounts) {
  discovery_.onDeviceChange("/dev/hidraw1?VID_0E3A&PID_B370", DeviceEvent::Arrival);
  discovery_.onDeviceChange("/dev/hidraw2?VID_0E3A&PID_B370", DeviceEvent::Arrival);
  EXPECT_EQ(link_.devicePath(), "/DEV/HIDRAW2?VID_0E3A&PID_B370");  // the later arrival wins
  // Only the identifier is compared, so removing the first one counts.
  const auto result = discovery_.onDeviceChange("/dev/hidraw1?VID_0E3A&PID_B370", DeviceEvent::Removal);
  EXPECT_TRUE(result.removed);
  EXPECT_EQ(result.holdMs, 0u);
  EXPECT_EQ(link_.devicePath(), "");
  EXPECT_FALSE(timers_.isRunning(kArrivalTimerId));
  EXPECT_EQ(removedPosts(), 1u);
  tick();
  EXPECT_TRUE(readInfoPosts_.empty());
}

TEST_F(AdapterDiscoveryTest, UpgradeResultIsHeldOnceWithoutBlocking) {
  discovery_.onDeviceChange("virtual:VID_0E3A&PID_B372-9", DeviceEvent::Arrival);
  resultHoldMs_ = 5000;
  const auto result = discovery_.onDeviceChange("VIRTUAL:VID_0E3A&PID_B372-9", DeviceEvent::Removal);
  // The path is gone at once; the no-adapter page waits for the hold timer.
  EXPECT_TRUE(result.removed);
  EXPECT_EQ(result.holdMs, 5000u);
  EXPECT_EQ(resultHoldMs_, 0u);
  EXPECT_EQ(link_.devicePath(), "");
  EXPECT_EQ(removedPosts(), 0u);
  ASSERT_TRUE(timers_.isRunning(kRemovalHoldTimerId));
  EXPECT_EQ(timers_.running[kRemovalHoldTimerId], 5000u);
  discovery_.onTimer(kRemovalHoldTimerId);
  EXPECT_EQ(removedPosts(), 1u);
  EXPECT_FALSE(timers_.isRunning(kRemovalHoldTimerId));
  discovery_.onTimer(kRemovalHoldTimerId);  // a late tick posts nothing more
  EXPECT_EQ(removedPosts(), 1u);

  // The removal after that switches at once.
  discovery_.onDeviceChange("virtual:VID_0E3A&PID_B372-10", DeviceEvent::Arrival);
  const auto next = discovery_.onDeviceChange("virtual:VID_0E3A&PID_B372-10", DeviceEvent::Removal);
  EXPECT_EQ(next.holdMs, 0u);
  EXPECT_EQ(removedPosts(), 2u);
}

TEST_F(AdapterDiscoveryTest, ArrivalDuringTheHoldDeliversTheRemovalFirst) {
  discovery_.onDeviceChange("/dev/hidraw1?VID_0E3A&PID_B370", DeviceEvent::Arrival);
  resultHoldMs_ = 5000;
  discovery_.onDeviceChange("/dev/hidraw1?VID_0E3A&PID_B370", DeviceEvent::Removal);
  discovery_.onDeviceChange("/dev/hidraw1?VID_0E3A&PID_B370", DeviceEvent::Arrival);
  EXPECT_EQ(removedPosts(), 1u);
  EXPECT_FALSE(timers_.isRunning(kRemovalHoldTimerId));
  EXPECT_EQ(link_.devicePath(), "/DEV/HIDRAW1?VID_0E3A&PID_B370");
  tick();
  EXPECT_EQ(readInfoPosts_.size(), 1u);
}

TEST_F(AdapterDiscoveryTest, WatcherEventsAreHandledInOrder) {
  watcher_.pending = {{"/dev/hidraw1?VID_0E3A&PID_B371", DeviceEvent::Arrival},
                      {"/dev/hidraw5?VID_046D&PID_C52B", DeviceEvent::Arrival},
                      {"/dev/hidraw1?VID_0E3A&PID_B371", DeviceEvent::Removal}};
  discovery_.processWatcher();
  EXPECT_EQ(link_.devicePath(), "");
  EXPECT_EQ(removedPosts(), 1u);
  EXPECT_FALSE(timers_.isRunning(kArrivalTimerId));
}

}  // namespace
}  // namespace korvex::platform
