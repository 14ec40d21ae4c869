#include "platform/device_watcher.h"

#include <gtest/gtest.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

namespace korvex::platform {
namespace {

// A part whose descriptor is readable while it has events to hand out.
class EventPart : public DeviceWatcher {
 public:
  EventPart(std::string prefix, std::vector<std::string> present)
      : prefix_(std::move(prefix)), present_(std::move(present)), fd_(::eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC)) {}
  ~EventPart() override { ::close(fd_); }
  void push(DeviceChange change) {
    pending_.push_back(std::move(change));
    const std::uint64_t one = 1;
    ASSERT_EQ(::write(fd_, &one, sizeof one), static_cast<ssize_t>(sizeof one));
  }
  std::vector<std::string> enumerate() override { return present_; }
  int fd() const override { return fd_; }
  std::vector<DeviceChange> process() override {
    std::uint64_t n;
    [[maybe_unused]] const ssize_t r = ::read(fd_, &n, sizeof n);
    return std::exchange(pending_, {});
  }
  InstallState installState(const std::string&) override { return state; }
  bool owns(const std::string& name) const override { return name.rfind(prefix_, 0) == 0; }
  InstallState state = InstallState::Ready;

 private:
  std::string prefix_;
  std::vector<std::string> present_;
  std::vector<DeviceChange> pending_;
  int fd_;
};

bool readable(int fd) {
  pollfd p{fd, POLLIN, 0};
  return ::poll(&p, 1, 0) == 1;
}

TEST(CompositeWatcher, OneDescriptorForAllPartsAndCallsRoutedByOwner) {
  auto real = std::make_unique<EventPart>("/dev/", std::vector<std::string>{"/dev/hidraw1?VID_0E3A&PID_B370"});
  auto virt = std::make_unique<EventPart>("virtual:", std::vector<std::string>{"virtual:VID_0E3A&PID_B371-5"});
  EventPart* realPart = real.get();
  EventPart* virtPart = virt.get();
  realPart->state = InstallState::Pending;
  std::vector<std::unique_ptr<DeviceWatcher>> parts;
  parts.push_back(std::move(real));
  parts.push_back(std::move(virt));
  CompositeWatcher watcher(std::move(parts));

  EXPECT_EQ(watcher.enumerate(),
            (std::vector<std::string>{"/dev/hidraw1?VID_0E3A&PID_B370", "virtual:VID_0E3A&PID_B371-5"}));
  ASSERT_GE(watcher.fd(), 0);
  EXPECT_FALSE(readable(watcher.fd()));

  virtPart->push({"virtual:VID_0E3A&PID_B371-6", DeviceEvent::Arrival});
  EXPECT_TRUE(readable(watcher.fd()));
  realPart->push({"/dev/hidraw1?VID_0E3A&PID_B370", DeviceEvent::Removal});
  const auto changes = watcher.process();
  ASSERT_EQ(changes.size(), 2u);
  EXPECT_EQ(changes[0].event, DeviceEvent::Removal);
  EXPECT_EQ(changes[1].name, "virtual:VID_0E3A&PID_B371-6");
  // Drained: idle again, so a notifier on the descriptor stays quiet.
  EXPECT_FALSE(readable(watcher.fd()));

  EXPECT_EQ(watcher.installState("/dev/hidraw1?VID_0E3A&PID_B370"), InstallState::Pending);
  EXPECT_EQ(watcher.installState("virtual:VID_0E3A&PID_B371-6"), InstallState::Ready);
  EXPECT_EQ(watcher.installState("elsewhere"), InstallState::Failed);
}

}  // namespace
}  // namespace korvex::platform
