// The whole link over virtual adapters: discovery, DeviceLink and the worker
// against an emulated adapter served on a socket, as the manager and
// korvexctl run it.

#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <memory>
#include <thread>
#include <vector>

#include "device/testing/recording_sink.h"
#include "device/usb_messages.h"
#include "device/usb_worker.h"
#include "platform/adapter_discovery.h"
#include "platform/transport_factory.h"
#include "platform/virtual/served_adapter_test_support.h"
#include "platform/virtual/virtual_folder.h"
#include "platform/virtual/virtual_transport.h"
#include "platform/virtual/virtual_watcher.h"
#include "sim/adapter_emulator.h"

namespace korvex::platform {
namespace {

using device::code;
using device::UsbResult;
using device::UsbTask;
using device::testing::Posted;
using device::testing::RecordingSink;
using testing::ServedAdapter;
using testing::TempDir;

constexpr std::uint32_t kProgress = code(UsbResult::TaskProgress);
constexpr std::uint32_t kError = code(UsbResult::UsbError);
constexpr std::uint32_t kResult = code(UsbResult::DeviceResult);

// The emulator behind a socket, `delay` per request like a real link.
VirtualAdapterServer::Handler emulatorHandler(std::shared_ptr<sim::AdapterEmulator> emulator,
                                       std::chrono::microseconds delay) {
  return [emulator, delay](const std::uint8_t* data, std::size_t length, std::chrono::steady_clock::time_point) {
    if (length != device::kReportSize) return std::vector<std::uint8_t>{};
    device::Report request;
    std::memcpy(request.data(), data, request.size());
    const sim::Response response = emulator->respond(request);
    std::this_thread::sleep_for(delay);
    if (!response.report) return std::vector<std::uint8_t>{};
    return std::vector<std::uint8_t>(response.report->begin(), response.report->begin() + static_cast<std::ptrdiff_t>(response.length));
  };
}

// A socket file left at `path`: bound and then closed (`listening` false,
// as a killed simulator leaves it) or kept listening with `type`.
int leaveSocket(const std::string& path, int type, bool listening) {
  const int fd = ::socket(AF_UNIX, type | SOCK_CLOEXEC, 0);
  sockaddr_un addr{};
  addr.sun_family = AF_UNIX;
  std::memcpy(addr.sun_path, path.c_str(), path.size() + 1);
  if (fd < 0 || ::bind(fd, reinterpret_cast<const sockaddr*>(&addr), sizeof addr) != 0 || ::listen(fd, 4) != 0) {
    return -1;
  }
  if (listening) return fd;
  ::close(fd);
  return -2;
}

bool exists(const std::string& path) {
  struct stat st {};
  return ::lstat(path.c_str(), &st) == 0;
}

class NoTimers : public TimerService {
 public:
  void setTimer(int, std::uint32_t) override {}
  void killTimer(int) override {}
};

class VirtualLinkTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string error;
    ASSERT_TRUE(checkVirtualFolder(folder_, true, &error)) << error;
  }
  std::shared_ptr<device::TransportFactory> factory() { return std::make_shared<SystemTransportFactory>(folder_); }

  TempDir tmp_;
  const std::string folder_ = tmp_.path() + "/korvex";
  std::shared_ptr<sim::AdapterEmulator> emulator_ = std::make_shared<sim::AdapterEmulator>();
  RecordingSink sink_;
};

TEST_F(VirtualLinkTest, ASecondTaskOnTheAdapterFailsAtOnceAndTheFirstCompletes) {
  const std::string file = virtualSocketFileName(0xB370, 41);
  ServedAdapter adapter(folder_, file, emulatorHandler(emulator_, std::chrono::microseconds(1000)));
  ASSERT_TRUE(adapter.start());

  // Two programs: each its own link and worker on the same adapter.
  constexpr device::WindowId kOwnerA = 1, kDialogA = 11, kOwnerB = 2;
  device::DeviceLink linkA(factory());
  device::DeviceLink linkB(factory());
  linkA.setDevicePath(virtualDeviceName(file));
  linkB.setDevicePath(virtualDeviceName(file));
  const std::vector<std::uint8_t> block(device::kMacroBlockSize, 0x3C);
  ASSERT_TRUE(linkA.job().addRegion(device::kMacroBlockAddress, block, device::kMacroSector));
  device::UsbWorker workerA(linkA, sink_);
  device::UsbWorker workerB(linkB, sink_);
  ASSERT_EQ(workerA.startWorker(kOwnerA), 0);
  ASSERT_EQ(workerB.startWorker(kOwnerB), 0);

  workerA.postTask(UsbTask::WriteJob, kDialogA);
  ASSERT_TRUE(sink_.waitUntil([&](const std::vector<Posted>& all) {
    for (const Posted& p : all)
      if (p.window == kDialogA && p.message == kProgress) return true;
    return false;
  }));
  workerB.postTask(UsbTask::ReadDeviceInfo, kOwnerB);
  ASSERT_TRUE(sink_.waitForMessage(kError));
  EXPECT_EQ(linkB.lastError(), "Read Config: OpenDevice(16)\nAnother program is using the adapter.");

  ASSERT_TRUE(sink_.waitUntil([&](const std::vector<Posted>& all) {
    return !all.empty() && all.back() == Posted{kDialogA, kProgress, 100, 0};
  }));
  const auto posted = sink_.posted();
  std::size_t errorAt = posted.size(), doneAt = posted.size();
  for (std::size_t i = 0; i < posted.size(); ++i) {
    if (posted[i].message == kError) errorAt = i;
    if (posted[i] == Posted{kDialogA, kProgress, 100, 0}) doneAt = i;
  }
  // B failed while A was still writing, and A was not disturbed.
  EXPECT_LT(errorAt, doneAt);
  EXPECT_EQ(sink_.withMessage(kError).size(), 1u);
  EXPECT_EQ(emulator_->readFlash(device::kMacroBlockAddress, block.size()), block);

  // Once A has closed the adapter, B gets it. A posts its 100 just before
  // it closes, so B may still find the adapter taken for a moment; that is
  // the only failure it may meet on the way.
  bool served = false;
  for (int attempt = 0; attempt < 50 && !served; ++attempt) {
    sink_.clear();
    workerB.postTask(UsbTask::ReadDeviceInfo, kOwnerB);
    ASSERT_TRUE(sink_.waitUntil([](const std::vector<Posted>& all) {
      for (const Posted& p : all)
        if (p.message == kResult || p.message == kError) return true;
      return false;
    }));
    served = !sink_.withMessage(kResult).empty();
    if (!served) {
      EXPECT_EQ(linkB.lastError(), "Read Config: OpenDevice(16)\nAnother program is using the adapter.");
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
  }
  ASSERT_TRUE(served);
  EXPECT_EQ(sink_.withMessage(kResult).front().window, kOwnerB);
}

TEST_F(VirtualLinkTest, AnAdapterThatNeverAcceptsEndsEveryTaskWithItsOpenFailure) {
  // A simulator that stopped serving: its socket listens, nobody accepts,
  // and the backlog fills after the first few connects.
  const std::string file = virtualSocketFileName(0xB370, 77);
  const int listener = leaveSocket(folder_ + "/" + file, SOCK_SEQPACKET, true);
  ASSERT_GE(listener, 0);
  device::DeviceLink link(factory());
  link.setDevicePath(virtualDeviceName(file));
  device::UsbWorker worker(link, sink_);
  ASSERT_EQ(worker.startWorker(5), 0);
  std::vector<std::string> failures;
  for (int i = 0; i < 8; ++i) {
    sink_.clear();
    ASSERT_TRUE(worker.postTask(UsbTask::ReadDeviceInfo, 5));
    ASSERT_TRUE(sink_.waitForMessage(kError)) << "task " << i << " never ended";
    failures.push_back(link.lastError());
  }
  // Connections the backlog took get no answer; once it is full the open
  // itself times out instead of blocking for ever.
  EXPECT_EQ(failures.front(), "GetSysRunStatus:Read(258)");
  EXPECT_EQ(failures.back(), "Read Config: OpenDevice(258)");
  const int direct = connectSeqPacket(folder_ + "/" + file, 50);
  EXPECT_EQ(direct, -258);
  if (direct >= 0) ::close(direct);
  ::close(listener);
}

TEST_F(VirtualLinkTest, StaleSocketsAreNeitherListedNorOpenedAndTheLiveAdapterIsFound) {
  const std::string dead = virtualSocketFileName(0xB370, 1);
  const std::string stream = virtualSocketFileName(0xB370, 2);
  const std::string live = virtualSocketFileName(0xB371, 3);
  ASSERT_EQ(leaveSocket(folder_ + "/" + dead, SOCK_SEQPACKET, false), -2);
  const int streamFd = leaveSocket(folder_ + "/" + stream, SOCK_STREAM, true);
  ASSERT_GE(streamFd, 0);
  ServedAdapter adapter(folder_, live, emulatorHandler(emulator_, std::chrono::microseconds(0)));
  ASSERT_TRUE(adapter.start());

  EXPECT_EQ(probeVirtualSocket(folder_ + "/" + dead), SocketProbe::Dead);
  EXPECT_EQ(probeVirtualSocket(folder_ + "/" + stream), SocketProbe::Foreign);
  EXPECT_EQ(probeVirtualSocket(folder_ + "/" + live), SocketProbe::Live);

  VirtualWatcher watcher(folder_);
  std::string error;
  ASSERT_TRUE(watcher.start(&error)) << error;
  EXPECT_EQ(watcher.enumerate(), std::vector<std::string>{virtualDeviceName(live)});
  EXPECT_EQ(watcher.installState(virtualDeviceName(dead)), InstallState::Failed);
  EXPECT_EQ(watcher.installState(virtualDeviceName(stream)), InstallState::Failed);

  // The start-up scan of the manager and of korvexctl: the live adapter is
  // the one read, though the dead one sorts first.
  device::DeviceLink link(factory());
  device::UsbWorker worker(link, sink_);
  NoTimers timers;
  AdapterDiscovery discovery(link, watcher, timers, sink_,
                             DiscoveryHooks{[&](device::WindowId owner) {
                                              worker.postTask(UsbTask::ReadDeviceInfo, owner);
                                            },
                                            {}});
  ASSERT_EQ(worker.startWorker(7), 0);
  discovery.enumerateAdapters();
  EXPECT_EQ(link.devicePath(), "VIRTUAL:" + live);
  discovery.onTimer(kArrivalTimerId);
  ASSERT_TRUE(sink_.waitForMessage(kResult));
  EXPECT_TRUE(sink_.withMessage(kError).empty()) << link.lastError();
  EXPECT_EQ(sink_.withMessage(kResult).front().wParam, code(device::DeviceResult::NeedsUpgrade));
  EXPECT_TRUE(exists(folder_ + "/" + virtualLockFileName(live)));

  // What korvex-sim clears when it starts: only the dead socket (and no
  // lock file was ever made beside it).
  EXPECT_FALSE(exists(folder_ + "/" + virtualLockFileName(dead)));
  EXPECT_EQ(VirtualAdapterServer::removeDeadSockets(folder_), std::vector<std::string>{dead});
  EXPECT_FALSE(exists(folder_ + "/" + dead));
  EXPECT_TRUE(exists(folder_ + "/" + stream));
  EXPECT_TRUE(exists(folder_ + "/" + live));
  EXPECT_TRUE(exists(folder_ + "/" + virtualLockFileName(live)));
  ::close(streamFd);

  // An orphaned lock file goes too; the withdrawn adapter takes its own.
  adapter.stop();
  EXPECT_FALSE(exists(folder_ + "/" + virtualLockFileName(live)));
  const std::string orphan = folder_ + "/" + virtualLockFileName(virtualSocketFileName(0xB372, 9));
  ::close(::open(orphan.c_str(), O_CREAT | O_WRONLY | O_CLOEXEC, 0600));
  VirtualAdapterServer::removeDeadSockets(folder_);
  EXPECT_FALSE(exists(orphan));
}

}  // namespace
}  // namespace korvex::platform
