// The Windows pieces of the adapter link: waits on handles, the joined
// watcher, and a virtual adapter over a named pipe from its arrival to its
// removal, with every transfer result the transports give.

#include <gtest/gtest.h>
#include <windows.h>

#include <chrono>
#include <filesystem>
#include <random>
#include <thread>

#include "device/hid_transport.h"
#include "platform/device_watcher.h"
#include "platform/transport_factory.h"
#include "platform/virtual/virtual_adapter_server.h"
#include "platform/virtual/virtual_folder.h"
#include "platform/virtual/virtual_transport.h"
#include "platform/virtual/virtual_watcher.h"
#include "platform/waitable.h"
#include "platform/windows/hid_transport_windows.h"
#include "platform/windows/hid_watcher.h"

namespace korvex::platform {
namespace {

namespace code = device::transport_code;
using namespace std::chrono_literals;

// With the default time-out of 0 this only polls. waitAny returns a position in items, so 0 can
// only mean that w is signalled; a time-out gives -1 and so false.
bool ready(Waitable w, int timeoutMs = 0) {
  const Waitable items[] = {w};
  return waitAny(items, timeoutMs) == 0;
}

TEST(WindowsWaits, WakeEventsAndTimeOuts) {
  WakeEvent a, b;
  // The empty slot comes first on purpose: waitAny leaves it out of the wait but still reports
  // positions in the caller's array, so b is 2 here and not 1.
  const Waitable items[] = {kNoWaitable, a.waitable(), b.waitable()};
  EXPECT_EQ(waitAny(items, 20), -1);
  b.raise();
  EXPECT_EQ(waitAny(items, 20), 2);
  a.raise();
  // Both events are still set, and the system reports the lowest signalled handle, so a wins over
  // b. The endless time-out returns at once.
  EXPECT_EQ(waitAny(items, -1), 1) << "the first ready one";
  // These are manual-reset events: a successful wait does not use them up, so each stays ready
  // until it is cleared.
  a.clear();
  b.clear();
  EXPECT_EQ(waitAny(items, 0), -1);
  // The raise comes from another thread about 50 ms later, which checks that a wait already
  // blocked is woken. The 30 seconds only bound a failing run.
  std::thread later([&] {
    std::this_thread::sleep_for(50ms);
    a.raise();
  });
  EXPECT_EQ(waitAny(items, 30000), 1);
  later.join();
}

// A part whose event is signalled while it has events to hand out.
class EventPart : public DeviceWatcher {
 public:
  explicit EventPart(std::string prefix) : prefix_(std::move(prefix)) {}
  void push(DeviceChange change) {
    // Queued before the event is raised, so whoever wakes finds the change waiting.
    pending_.push_back(std::move(change));
    event_.raise();
  }
  std::vector<std::string> enumerate() override { return {prefix_ + "present"}; }
  Waitable fd() const override { return event_.waitable(); }
  std::vector<DeviceChange> process() override {
    // The event stays signalled until cleared, so without this the part would look ready for ever.
    // The exchange leaves pending_ empty, and each change is handed out once.
    event_.clear();
    return std::exchange(pending_, {});
  }
  InstallState installState(const std::string&) override { return InstallState::Ready; }
  // A rfind limited to position 0 is a starts-with test: "virtual:x" belongs to the part with the
  // prefix "virtual:", "elsewhere" to neither part.
  bool owns(const std::string& name) const override { return name.rfind(prefix_, 0) == 0; }

 private:
  std::string prefix_;
  std::vector<DeviceChange> pending_;
  WakeEvent event_;
};

TEST(WindowsWatchers, OneHandleForAllPartsQuietOnceDrained) {
  auto real = std::make_unique<EventPart>("\\\\?\\");
  auto virt = std::make_unique<EventPart>("virtual:");
  // The composite takes ownership of both parts below; these plain pointers let the test push
  // events and are valid only as long as the composite keeps its parts.
  EventPart* realPart = real.get();
  EventPart* virtPart = virt.get();
  std::vector<std::unique_ptr<DeviceWatcher>> parts;
  parts.push_back(std::move(real));
  parts.push_back(std::move(virt));
  CompositeWatcher watcher(std::move(parts));
  ASSERT_NE(watcher.fd(), kNoWaitable);
  EXPECT_FALSE(ready(watcher.fd(), 50));
  // Repeated so that the joined handle is shown to signal again after it has been drained, not
  // just the first time.
  for (int round = 0; round < 3; ++round) {
    virtPart->push({"virtual:VID_0E3A&PID_B371-6", DeviceEvent::Arrival});
    realPart->push({"\\\\?\\hid#vid_0e3a&pid_b370", DeviceEvent::Removal});
    ASSERT_TRUE(ready(watcher.fd(), 30000)) << round;
    const auto changes = watcher.process();
    // The relay may have woken for the first part's event alone.
    std::vector<DeviceChange> all = changes;
    if (all.size() < 2) {
      ASSERT_TRUE(ready(watcher.fd(), 30000));
      const auto more = watcher.process();
      all.insert(all.end(), more.begin(), more.end());
    }
    ASSERT_EQ(all.size(), 2u) << round;
    EXPECT_FALSE(ready(watcher.fd(), 100)) << "drained: quiet until the next event";
  }
  EXPECT_EQ(watcher.installState("virtual:x"), InstallState::Ready);
  // EventPart answers Ready for every name, so Failed must come from the composite itself, for a
  // name that no part owns.
  EXPECT_EQ(watcher.installState("elsewhere"), InstallState::Failed);
}

class TempFolder {
 public:
  // The random number keeps test runs at the same time, and leftovers of earlier ones, out of each
  // other's folder.
  TempFolder() {
    std::random_device random;
    path_ = (std::filesystem::temp_directory_path() / ("korvex-test-" + std::to_string(random()))).string();
    std::filesystem::create_directories(path_);
  }
  ~TempFolder() {
    // The overload with an error code does not throw for a file system error, such as a file still
    // held open, which would end the process from a destructor.
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
  }
  const std::string& path() const { return path_; }

 private:
  std::string path_;
};

// What the test adapter answers, by the request's byte 1.
std::vector<std::uint8_t> answer(const std::uint8_t* data, std::size_t length) {
  // The lone 0xEE lands in the report id byte of the host's read, so a wrong request length shows
  // up as kBadReportId instead of passing as an answer.
  if (length != device::kReportSize) return {0xEE};  // tells the host the length was wrong
  std::vector<std::uint8_t> reply(data, data + length);
  switch (data[1]) {
    case 2: reply.resize(64); break;          // short
    case 3: reply[0] = 1; break;              // wrong report id
    case 4: return {};                        // never answered
    // A 100-byte message still fits the transport's 128-byte read buffer, so it is refused by its
    // length and does not take the path for messages that overflow the buffer.
    case 5: reply.resize(100, 0x55); break;   // longer than a report
    default: reply[2] = 0xA5; break;          // the normal answer
  }
  return reply;
}

// Runs one virtual adapter on a thread of its own, from start to stop.
class ServedPipe {
 public:
  ServedPipe(const std::string& folder, const std::string& file) : server_(folder, file) {}
  ~ServedPipe() { stop(); }
  bool start(std::string* error) {
    // Published on the caller's thread, so a failure is reported directly and no thread is left to
    // join.
    if (!server_.publish(error)) return false;
    thread_ = std::thread([this] {
      const auto handler = [](const std::uint8_t* data, std::size_t length, std::chrono::steady_clock::time_point) {
        return answer(data, length);
      };
      // Waits without a time-out; the loop ends when serveOnce returns false, and stop brings that
      // about by raising wake_.
      while (server_.serveOnce(-1, handler, wake_.waitable())) {
      }
    });
    return true;
  }
  void stop() {
    // stop runs twice when a test calls it before the destructor does, and the second time there
    // is no thread left. Joining comes before withdraw, so the thread is no longer using server_
    // by then.
    if (thread_.joinable()) {
      wake_.raise();
      thread_.join();
    }
    server_.withdraw();
  }

 private:
  VirtualAdapterServer server_;
  WakeEvent wake_;
  std::thread thread_;
};

// Byte 0 stays 0, the report id the transport accepts. Byte 1 selects the behaviour in answer, and
// 0x33 in byte 3 is a mark that the normal answer echoes.
device::Report request(std::uint8_t kind) {
  device::Report r{};
  r[1] = kind;
  r[3] = 0x33;
  return r;
}

TEST(WindowsVirtualAdapter, ArrivalTransfersInUseAndRemoval) {
  TempFolder folder;
  std::string error;
  ASSERT_TRUE(checkVirtualFolder(folder.path(), false, &error)) << error;
  VirtualWatcher watcher(folder.path());
  // Following starts before the first listing, so a marker that appears between the two still
  // signals.
  ASSERT_TRUE(watcher.start(&error)) << error;
  EXPECT_TRUE(watcher.enumerate().empty());

  const std::string file = virtualSocketFileName(0xB370, 4242);
  const std::string name = virtualDeviceName(file);
  ServedPipe adapter(folder.path(), file);
  ASSERT_TRUE(adapter.start(&error)) << error;
  std::vector<DeviceChange> changes;
  // A notification says only that some file name changed, so process may return nothing and the
  // wait goes on: up to 100 rounds of 300 ms, about 30 seconds.
  for (int i = 0; i < 100 && changes.empty(); ++i) {
    if (ready(watcher.fd(), 300)) changes = watcher.process();
  }
  ASSERT_EQ(changes, (std::vector<DeviceChange>{{name, DeviceEvent::Arrival}}));
  EXPECT_EQ(watcher.installState(name), InstallState::Ready);

  VirtualTransport transport(folder.path());
  ASSERT_EQ(transport.open(name), code::kSuccess);
  // The refused open must also leave the first connection usable, which the exchange after it
  // checks.
  VirtualTransport second(folder.path());
  EXPECT_EQ(second.open(name), code::kInUse) << "one task at a time";

  device::Report reply{};
  ASSERT_EQ(transport.write(request(1), 3000), code::kSuccess);
  ASSERT_EQ(transport.read(reply, 3000), code::kSuccess);
  EXPECT_EQ(reply[2], 0xA5);
  EXPECT_EQ(reply[3], 0x33);

  // Kind 3 has the full length, so only its id is wrong; kinds 2 and 5 have a good id and a wrong
  // length.
  const struct {
    std::uint8_t kind;
    std::int32_t read;
  } cases[] = {{2, code::kShortTransfer}, {3, code::kBadReportId}, {5, code::kShortTransfer}, {4, code::kTimeout}};
  for (const auto& c : cases) {
    ASSERT_EQ(transport.write(request(c.kind), 3000), code::kSuccess);
    // Only the unanswered request has to run out its time, so it gets a short one; the other reads
    // return as soon as the reply is there.
    EXPECT_EQ(transport.read(reply, c.kind == 4 ? 200 : 3000), c.read) << int(c.kind);
    // Nothing is left pending: the next exchange gets its own answer.
    ASSERT_EQ(transport.write(request(1), 3000), code::kSuccess);
    ASSERT_EQ(transport.read(reply, 3000), code::kSuccess) << "after " << int(c.kind);
    EXPECT_EQ(reply[2], 0xA5);
  }

  transport.close();
  EXPECT_EQ(second.open(name), code::kSuccess) << "closing gives the adapter back";
  second.close();

  adapter.stop();
  // Must be emptied first, since the loop below runs only while there are no changes.
  changes.clear();
  for (int i = 0; i < 100 && changes.empty(); ++i) {
    if (ready(watcher.fd(), 300)) changes = watcher.process();
  }
  EXPECT_EQ(changes, (std::vector<DeviceChange>{{name, DeviceEvent::Removal}}));
  EXPECT_NE(transport.open(name), code::kSuccess);
}

TEST(WindowsVirtualAdapter, MarkersOfKilledSimulatorsAreNotAdaptersAndAreRemoved) {
  TempFolder folder;
  const std::string dead = virtualSocketFileName(0xB371, 7);
  {
    // A marker whose pipe nobody serves, as a killed simulator leaves it.
    FILE* f = std::fopen((folder.path() + "\\" + dead).c_str(), "wb");
    ASSERT_NE(f, nullptr);
    // The text starts with our pipe prefix, so this is a well-formed marker naming a pipe that
    // does not exist: Dead, not Foreign.
    std::fputs("\\\\.\\pipe\\korvex-VID_0E3A&PID_B371-7-0000000000000000", f);
    std::fclose(f);
    std::fclose(std::fopen((folder.path() + "\\" + virtualLockFileName(dead)).c_str(), "wb"));
    // Not a marker at all: not ours to remove.
    std::fclose(std::fopen((folder.path() + "\\" + virtualSocketFileName(0xB372, 8)).c_str(), "wb"));
  }
  VirtualWatcher watcher(folder.path());
  // Neither file is listed, because enumerate takes only markers whose pipe is Live.
  EXPECT_TRUE(watcher.enumerate().empty());
  VirtualTransport transport(folder.path());
  EXPECT_NE(transport.open(virtualDeviceName(dead)), code::kSuccess);
  // The result names the dead marker alone; its lock file goes with it but is not reported, and
  // the foreign file is left where it is.
  EXPECT_EQ(VirtualAdapterServer::removeDeadSockets(folder.path()), std::vector<std::string>{dead});
  EXPECT_FALSE(std::filesystem::exists(folder.path() + "\\" + dead));
  EXPECT_FALSE(std::filesystem::exists(folder.path() + "\\" + virtualLockFileName(dead)));
  EXPECT_TRUE(std::filesystem::exists(folder.path() + "\\" + virtualSocketFileName(0xB372, 8)));
}

TEST(WindowsVirtualAdapter, FolderIsUnderLocalAppData) {
  std::string error;
  const auto folder = virtualAdapterFolder(true, &error);
  ASSERT_TRUE(folder) << error;
  EXPECT_TRUE(folder->ends_with("\\korvex")) << *folder;
  EXPECT_FALSE(checkVirtualFolder("relative\\korvex", true, &error));
}

TEST(WindowsHid, EnumerationAndOpenFailures) {
  HidWatcher watcher;
  std::string error;
  ASSERT_TRUE(watcher.start(&error)) << error;
  ASSERT_NE(watcher.fd(), kNoWaitable);
  // The names depend on the machine and there may be none, so only their ownership is checked.
  for (const std::string& name : watcher.enumerate()) EXPECT_TRUE(watcher.owns(name)) << name;
  EXPECT_FALSE(watcher.owns("virtual:VID_0E3A&PID_B370-1"));
  EXPECT_EQ(watcher.installState("\\\\?\\HID#VID_0E3A&PID_B370#NONE"), InstallState::Failed);

  WindowsHidTransport transport;
  // The error code for a device that is not there is left open; what counts is that the transport
  // stays closed and its reads fail.
  const std::int32_t rc = transport.open("\\\\?\\HID#VID_0E3A&PID_B370#7&0&0000#{4d1e55b2-f16f-11cf-88cb-001111000030}");
  EXPECT_NE(rc, code::kSuccess);
  EXPECT_FALSE(transport.isOpen());
  device::Report report{};
  EXPECT_EQ(transport.read(report, 10), ERROR_INVALID_HANDLE);

  SystemTransportFactory factory(std::string("C:\\none"));
  // The capitals check that the virtual prefix is matched whatever its case. Only the type of the
  // transport is examined; nothing is opened.
  EXPECT_NE(dynamic_cast<VirtualTransport*>(factory.create("VIRTUAL:VID_0E3A&PID_B370-1").get()), nullptr);
  EXPECT_NE(dynamic_cast<WindowsHidTransport*>(factory.create("\\\\?\\HID#VID_0E3A&PID_B370").get()), nullptr);
}

TEST(WindowsHid, TransfersWithARealAdapter) {
  GTEST_SKIP() << "needs a real HID device; the transfer results are covered on the virtual adapter";
}

}  // namespace
}  // namespace korvex::platform
