#include "platform/linux/hidraw_transport.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <string>
#include <vector>

namespace korvex::platform {
namespace {

namespace code = device::transport_code;

// A SOCK_SEQPACKET pair keeps packet boundaries like a hidraw node: the
// transport gets one end, the test plays the device on the other.
class HidrawTransportTest : public ::testing::Test {
 protected:
  void SetUp() override {
    int fds[2];
    ASSERT_EQ(::socketpair(AF_UNIX, SOCK_SEQPACKET | SOCK_CLOEXEC, 0, fds), 0);
    node_ = fds[0];
    device_ = fds[1];
  }
  void TearDown() override {
    if (device_ >= 0) ::close(device_);
  }
  void adopt() { transport_.adopt(node_); }
  void deviceSends(std::vector<std::uint8_t> bytes) {
    ASSERT_EQ(::send(device_, bytes.data(), bytes.size(), 0), static_cast<ssize_t>(bytes.size()));
  }
  static std::vector<std::uint8_t> bytes(std::size_t n, std::uint8_t first, std::uint8_t fill = 0x11) {
    std::vector<std::uint8_t> b(n, fill);
    if (n) b[0] = first;
    return b;
  }

  int node_ = -1;
  int device_ = -1;
  HidrawTransport transport_;
};

TEST_F(HidrawTransportTest, UnnumberedReportGetsItsIdBack) {
  adopt();
  auto input = bytes(64, 0x58);
  deviceSends(input);
  device::Report report{};
  report.fill(0xEE);
  ASSERT_EQ(transport_.read(report, 100), code::kSuccess);
  EXPECT_EQ(report[0], 0);
  EXPECT_EQ(report[1], 0x58);
  EXPECT_EQ(report[64], 0x11);
}

TEST_F(HidrawTransportTest, ReadLengthsAndIds) {
  adopt();
  struct Case {
    std::vector<std::uint8_t> input;
    std::int32_t expected;
  } cases[] = {
      {bytes(65, 0), code::kSuccess},       // numbered form with id 0
      {bytes(65, 1), code::kBadReportId},   // numbered report 1
      {bytes(63, 0), code::kShortTransfer},
      {bytes(66, 0), code::kShortTransfer},
      {bytes(1, 0), code::kShortTransfer},
  };
  for (const auto& c : cases) {
    deviceSends(c.input);
    device::Report report{};
    EXPECT_EQ(transport_.read(report, 100), c.expected) << "length " << c.input.size();
  }
}

TEST_F(HidrawTransportTest, SilentDeviceTimesOutAndLeavesNothingPending) {
  adopt();
  device::Report report{};
  EXPECT_EQ(transport_.read(report, 20), code::kTimeout);
  // The next report is read whole and as the next one.
  deviceSends(bytes(64, 0x5D));
  ASSERT_EQ(transport_.read(report, 100), code::kSuccess);
  EXPECT_EQ(report[1], 0x5D);
}

TEST_F(HidrawTransportTest, WriteSendsAllSixtyFiveBytes) {
  adopt();
  device::Report report{};
  report[1] = 0x56;
  report[64] = 0x9A;
  ASSERT_EQ(transport_.write(report, 100), code::kSuccess);
  std::uint8_t got[80];
  ASSERT_EQ(::recv(device_, got, sizeof got, 0), 65);
  EXPECT_EQ(got[0], 0);
  EXPECT_EQ(got[1], 0x56);
  EXPECT_EQ(got[64], 0x9A);
}

TEST_F(HidrawTransportTest, OpeningDrainsReportsLeftFromAnEarlierRequest) {
  deviceSends(bytes(64, 0x01));
  deviceSends(bytes(64, 0x02));
  adopt();
  device::Report report{};
  EXPECT_EQ(transport_.read(report, 20), code::kTimeout);
}

TEST_F(HidrawTransportTest, VanishedDeviceGivesNoDevice) {
  adopt();
  ::close(device_);
  device_ = -1;
  device::Report report{};
  EXPECT_EQ(transport_.read(report, 100), ENODEV);
  EXPECT_EQ(transport_.write(report, 100), ENODEV);
}

TEST(HidrawTransport, OpenFailures) {
  HidrawTransport transport;
  EXPECT_EQ(transport.open("virtual:VID_0E3A&PID_B370-1"), ENOENT);
  EXPECT_EQ(transport.open(""), ENOENT);
  EXPECT_EQ(transport.open("/dev/hidraw987?VID_0E3A&PID_B370"), ENOENT);
  EXPECT_FALSE(transport.isOpen());
  device::Report report{};
  EXPECT_EQ(transport.read(report, 10), EBADF);
}

// A FIFO stands in for the node: it opens read-write without a peer and
// takes an flock like a hidraw node does.
class HidrawNodeLockTest : public ::testing::Test {
 protected:
  void SetUp() override {
    char tmpl[] = "/tmp/korvex-hidraw-XXXXXX";
    ASSERT_NE(::mkdtemp(tmpl), nullptr);
    folder_ = tmpl;
    node_ = folder_ + "/hidraw7";
    ASSERT_EQ(::mkfifo(node_.c_str(), 0600), 0);
  }
  void TearDown() override { std::filesystem::remove_all(folder_); }
  std::string folder_;
  std::string node_;
};

TEST_F(HidrawNodeLockTest, OneTaskAtATimeHoldsTheNode) {
  HidrawTransport first;
  HidrawTransport second;
  ASSERT_EQ(first.openNode(node_), code::kSuccess);
  EXPECT_EQ(second.openNode(node_), code::kInUse);
  EXPECT_FALSE(second.isOpen());
  EXPECT_TRUE(first.isOpen());
  first.close();
  EXPECT_EQ(second.openNode(node_), code::kSuccess);
  // Re-opening closes the old descriptor first, so a transport never
  // stands in its own way.
  EXPECT_EQ(second.openNode(node_), code::kSuccess);
}

TEST_F(HidrawNodeLockTest, AProcessKilledWhileHoldingTheNodeGivesItBack) {
  int ready[2];
  ASSERT_EQ(::pipe(ready), 0);
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    ::alarm(30);  // never outlives a parent that failed before its kill
    HidrawTransport holder;
    const char status = holder.openNode(node_) == code::kSuccess ? 'y' : 'n';
    [[maybe_unused]] const ssize_t n = ::write(ready[1], &status, 1);
    for (;;) ::pause();
  }
  ::close(ready[1]);
  char status = 0;
  ASSERT_EQ(::read(ready[0], &status, 1), 1);
  ::close(ready[0]);
  HidrawTransport transport;
  EXPECT_EQ(status, 'y');
  EXPECT_EQ(transport.openNode(node_), code::kInUse);
  ::kill(child, SIGKILL);
  int wstatus = 0;
  ASSERT_EQ(::waitpid(child, &wstatus, 0), child);
  EXPECT_EQ(transport.openNode(node_), code::kSuccess);
}

}  // namespace
}  // namespace korvex::platform
