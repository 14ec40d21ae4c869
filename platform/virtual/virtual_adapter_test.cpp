#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <thread>

#include "platform/transport_factory.h"
#include "platform/virtual/served_adapter_test_support.h"
#include "platform/virtual/virtual_adapter_server.h"
#include "platform/virtual/virtual_folder.h"
#include "platform/virtual/virtual_transport.h"
#include "platform/virtual/virtual_watcher.h"

namespace korvex::platform {
namespace {

namespace fs = std::filesystem;
namespace code = device::transport_code;
using testing::ServedAdapter;
using testing::TempDir;

TEST(VirtualFolder, CreatesPrivateFolderAndRefusesUnsafeOnes) {
  TempDir tmp;
  std::string error;
  const std::string folder = tmp.path() + "/korvex";
  EXPECT_FALSE(checkVirtualFolder(folder, false, &error));
  ASSERT_TRUE(checkVirtualFolder(folder, true, &error)) << error;
  struct stat st {};
  ASSERT_EQ(::stat(folder.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0700u);

  const std::string open = tmp.path() + "/open";
  ASSERT_EQ(::mkdir(open.c_str(), 0700), 0);
  ASSERT_EQ(::chmod(open.c_str(), 0777), 0);
  EXPECT_FALSE(checkVirtualFolder(open, true, &error));
  EXPECT_NE(error.find("writable by other users"), std::string::npos);

  const std::string link = tmp.path() + "/link";
  ASSERT_EQ(::symlink(folder.c_str(), link.c_str()), 0);
  EXPECT_FALSE(checkVirtualFolder(link, true, &error));

  EXPECT_FALSE(checkVirtualFolder("relative/korvex", true, &error));

  if (::geteuid() == 0) {
    // Only root can hand a folder to someone else.
    const std::string foreign = tmp.path() + "/foreign";
    ASSERT_EQ(::mkdir(foreign.c_str(), 0700), 0);
    ASSERT_EQ(::chown(foreign.c_str(), 4242, 4242), 0);
    EXPECT_FALSE(checkVirtualFolder(foreign, true, &error));
    EXPECT_NE(error.find("another user"), std::string::npos);
  }
}

TEST(VirtualFolder, RuntimeFolderComesFromTheEnvironment) {
  TempDir tmp;
  const char* saved = std::getenv("XDG_RUNTIME_DIR");
  const std::string savedValue = saved ? saved : "";
  ::setenv("XDG_RUNTIME_DIR", (tmp.path() + "/").c_str(), 1);
  std::string error;
  EXPECT_EQ(virtualAdapterFolder(true, &error).value_or("?"), tmp.path() + "/korvex") << error;
  ::setenv("XDG_RUNTIME_DIR", "not/absolute", 1);
  EXPECT_EQ(virtualAdapterFolder(false, &error).value_or("/tmp/korvex-" + std::to_string(::geteuid())),
            "/tmp/korvex-" + std::to_string(::geteuid()));
  if (saved) {
    ::setenv("XDG_RUNTIME_DIR", savedValue.c_str(), 1);
  } else {
    ::unsetenv("XDG_RUNTIME_DIR");
  }
}

TEST(VirtualAdapter, ArrivalExchangeAndRemovalEndToEnd) {
  TempDir tmp;
  const std::string folder = tmp.path() + "/korvex";
  std::string error;
  ASSERT_TRUE(checkVirtualFolder(folder, true, &error)) << error;
  VirtualWatcher watcher(folder);
  ASSERT_TRUE(watcher.start(&error)) << error;
  EXPECT_TRUE(watcher.enumerate().empty());
  EXPECT_TRUE(watcher.process().empty());

  // The handler answers each request by the request's first data byte, so
  // one adapter shows every reply shape.
  std::atomic<int> requests{0};
  auto handler = [&](const std::uint8_t* data, std::size_t length, std::chrono::steady_clock::time_point) {
    ++requests;
    std::vector<std::uint8_t> reply(65, 0);
    if (length != 65) return reply;
    reply[1] = data[1];
    switch (data[13]) {
      case 1: reply.resize(64); break;  // short
      case 2: reply[0] = 1; break;      // wrong report id
      case 3: return std::vector<std::uint8_t>{};  // silence
      default: break;
    }
    return reply;
  };
  const std::string file = virtualSocketFileName(0xB370, 4321);
  ServedAdapter adapter(folder, file, handler);
  ASSERT_TRUE(adapter.start());

  const auto arrivals = watcher.process();
  ASSERT_EQ(arrivals.size(), 1u);
  EXPECT_EQ(arrivals[0], (DeviceChange{"virtual:VID_0E3A&PID_B370-4321", DeviceEvent::Arrival}));
  EXPECT_EQ(watcher.installState(arrivals[0].name), InstallState::Ready);
  EXPECT_EQ(watcher.enumerate(), std::vector<std::string>{arrivals[0].name});

  // Opened through the factory under the upper-cased name, as DeviceLink
  // may keep it.
  SystemTransportFactory factory(folder);
  auto transport = factory.create("VIRTUAL:VID_0E3A&PID_B370-4321");
  ASSERT_EQ(transport->open("VIRTUAL:VID_0E3A&PID_B370-4321"), code::kSuccess);
  struct Case {
    std::uint8_t shape;
    std::int32_t expected;
  } cases[] = {{0, code::kSuccess}, {1, code::kShortTransfer}, {2, code::kBadReportId}, {3, code::kTimeout}};
  for (const auto& c : cases) {
    device::Report request{};
    request[1] = 0x5D;
    request[13] = c.shape;
    ASSERT_EQ(transport->write(request, 1000), code::kSuccess);
    device::Report reply{};
    EXPECT_EQ(transport->read(reply, c.shape == 3 ? 30 : 1000), c.expected) << int(c.shape);
    if (c.expected == code::kSuccess) {
      EXPECT_EQ(reply[1], 0x5D);
    }
  }

  adapter.stop();
  device::Report reply{};
  EXPECT_EQ(transport->read(reply, 1000), ENODEV);
  const auto removals = watcher.process();
  ASSERT_EQ(removals.size(), 1u);
  EXPECT_EQ(removals[0], (DeviceChange{"virtual:VID_0E3A&PID_B370-4321", DeviceEvent::Removal}));
  EXPECT_EQ(watcher.installState(removals[0].name), InstallState::Failed);
  EXPECT_EQ(transport->open("virtual:VID_0E3A&PID_B370-4321"), ENOENT);
  EXPECT_EQ(requests.load(), 4);
}

TEST(VirtualAdapter, WatcherIgnoresFilesThatAreNotAdapterSockets) {
  TempDir tmp;
  std::string error;
  ASSERT_TRUE(checkVirtualFolder(tmp.path(), false, &error)) << error;
  VirtualWatcher watcher(tmp.path());
  ASSERT_TRUE(watcher.start(&error)) << error;
  // A plain file with an adapter's name, and a hidden socket.
  ::close(::open((tmp.path() + "/VID_0E3A&PID_B370-1").c_str(), O_CREAT | O_WRONLY, 0600));
  VirtualAdapterServer hidden(tmp.path(), "x");
  ASSERT_TRUE(hidden.publish(&error)) << error;
  EXPECT_TRUE(watcher.process().empty());
  EXPECT_TRUE(watcher.enumerate().empty());
  fs::remove(tmp.path() + "/VID_0E3A&PID_B370-1");
  EXPECT_TRUE(watcher.process().empty());
}

TEST(VirtualAdapter, OpeningDrainsPacketsThatWaitedBeforeIt) {
  int fds[2];
  ASSERT_EQ(::socketpair(AF_UNIX, SOCK_SEQPACKET | SOCK_CLOEXEC, 0, fds), 0);
  std::vector<std::uint8_t> stale(65, 0);
  stale[1] = 0x58;
  for (int i = 0; i < 2; ++i) ASSERT_EQ(::send(fds[1], stale.data(), stale.size(), 0), 65);
  VirtualTransport transport;
  transport.adopt(fds[0]);
  device::Report reply{};
  EXPECT_EQ(transport.read(reply, 20), code::kTimeout);
  // What comes after the open is read as usual.
  stale[1] = 0x5D;
  ASSERT_EQ(::send(fds[1], stale.data(), stale.size(), 0), 65);
  ASSERT_EQ(transport.read(reply, 1000), code::kSuccess);
  EXPECT_EQ(reply[1], 0x5D);
  ::close(fds[1]);
}

TEST(VirtualAdapter, FactoryPicksTransportByName) {
  SystemTransportFactory factory("/nonexistent");
  // A virtual name that is malformed stays virtual and fails to open.
  auto bad = factory.create("virtual:../../etc/passwd");
  EXPECT_EQ(bad->open("virtual:../../etc/passwd"), ENOENT);
  auto hid = factory.create("/dev/hidraw999?VID_0E3A&PID_B370");
  EXPECT_EQ(hid->open("/dev/hidraw999?VID_0E3A&PID_B370"), ENOENT);
  EXPECT_EQ(factory.create("")->open(""), ENOENT);
}

}  // namespace
}  // namespace korvex::platform
