// The adapter commands against the emulator: request layout, chunking,
// progress, and the code and text of every way a command fails.

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <numeric>
#include <vector>

#include "device/device_link.h"
#include "device/testing/recording_sink.h"
#include "device/usb_messages.h"
#include "sim/adapter_emulator.h"
#include "sim/emulator_transport.h"

namespace korvex::device {
namespace {

using testing::RecordingSink;

// Records every request on its way to the emulator.
struct Requests {
  std::vector<Report> sent;
};

class RecordingTransport : public sim::EmulatorTransport {
 public:
  RecordingTransport(std::shared_ptr<sim::AdapterEmulator> e, std::shared_ptr<Requests> log)
      : EmulatorTransport(std::move(e)), log_(std::move(log)) {}
  std::int32_t write(const Report& report, int timeoutMs) override {
    log_->sent.push_back(report);
    return EmulatorTransport::write(report, timeoutMs);
  }

 private:
  std::shared_ptr<Requests> log_;
};

class RecordingFactory : public TransportFactory {
 public:
  RecordingFactory(std::shared_ptr<sim::AdapterEmulator> e, std::shared_ptr<Requests> log)
      : emulator_(std::move(e)), log_(std::move(log)) {}
  std::unique_ptr<HidTransport> create(const std::string&) override {
    return std::make_unique<RecordingTransport>(emulator_, log_);
  }

 private:
  std::shared_ptr<sim::AdapterEmulator> emulator_;
  std::shared_ptr<Requests> log_;
};

constexpr WindowId kProgressWindow = 77;

class CommandTest : public ::testing::Test {
 protected:
  void SetUp() override {
    link.setDevicePath("/dev/hidraw-test");
    link.setMessageSink(&sink);
    ASSERT_EQ(link.openDevice(), 0);
  }

  std::vector<std::uintptr_t> progress() const {
    std::vector<std::uintptr_t> out;
    for (const auto& p : sink.withMessage(code(UsbResult::TaskProgress))) {
      EXPECT_EQ(p.window, kProgressWindow);
      EXPECT_EQ(p.lParam, 0);
      out.push_back(p.wParam);
    }
    return out;
  }

  std::vector<std::uint8_t> pattern(std::size_t n, std::uint8_t seed = 1) {
    std::vector<std::uint8_t> v(n);
    for (std::size_t i = 0; i < n; ++i) v[i] = static_cast<std::uint8_t>(seed + i * 13);
    return v;
  }

  std::shared_ptr<sim::AdapterEmulator> emulator = std::make_shared<sim::AdapterEmulator>();
  std::shared_ptr<Requests> log = std::make_shared<Requests>();
  DeviceLink link{std::make_shared<RecordingFactory>(emulator, log)};
  RecordingSink sink;
};

TEST_F(CommandTest, ReadFlashReadsTheDeviceInfoBlockInTwoChunks) {
  DeviceInfoBlock info;
  ASSERT_EQ(link.ReadFlash(info), 0);
  EXPECT_EQ(info.bytes, emulator->deviceInfo().bytes);
  ASSERT_EQ(log->sent.size(), 2u);
  const std::uint32_t expected[2][2] = {{0x08003FC0, 52}, {0x08003FF4, 12}};
  for (int i = 0; i < 2; ++i) {
    const Report& r = log->sent[i];
    EXPECT_EQ(r[0], 0);
    EXPECT_EQ(loadLe32(&r[1]), command::kReadFlash);
    EXPECT_EQ(loadLe32(&r[5]), expected[i][0]);
    EXPECT_EQ(loadLe32(&r[9]), expected[i][1]);
  }
}

TEST_F(CommandTest, RequestsCarryTheirCodeAddressLengthAndData) {
  link.job().clearJob();
  const std::vector<std::uint8_t> sectors_probe{0xFF};
  link.job().addRegion(kEngineBlockAddress, sectors_probe, kEngineSector);
  link.job().addRegion(kMacroBlockAddress, sectors_probe, kMacroSector);
  ASSERT_EQ(link.EraseFlash(), 0);
  StatusBlock status;
  ASSERT_EQ(link.GetSysRunStatus(status), 0);
  std::uint8_t state = 0;
  ASSERT_EQ(link.Get_SysRunStatus(state), 0);
  ASSERT_EQ(link.Set_SysRunStatus(1), 0);
  std::uint8_t key = 0;
  ASSERT_EQ(link.GetKeyCode(key), 0);

  struct Expected {
    std::uint32_t command, address, length;
    std::vector<std::uint8_t> data;
  };
  const Expected rows[] = {{0x55, 0, 2, {4, 2}}, {0x5D, 0, 4, {}}, {0x5F, 0, 1, {}}, {0x5E, 0, 1, {1}}, {0x63, 0, 1, {}}};
  ASSERT_EQ(log->sent.size(), std::size(rows));
  for (std::size_t i = 0; i < std::size(rows); ++i) {
    const Report& r = log->sent[i];
    SCOPED_TRACE(i);
    EXPECT_EQ(loadLe32(&r[1]), rows[i].command);
    EXPECT_EQ(loadLe32(&r[5]), rows[i].address);
    EXPECT_EQ(loadLe32(&r[9]), rows[i].length);
    for (std::size_t k = 0; k < 52; ++k)
      EXPECT_EQ(r[13 + k], k < rows[i].data.size() ? rows[i].data[k] : 0) << "data byte " << k;
  }
  EXPECT_EQ(status.workMode(), 3);
}

TEST_F(CommandTest, WriteFlashCutsARegionInto52ByteChunks) {
  const auto bytes = pattern(105);
  link.job().clearJob();
  link.job().addRegion(kMacroBlockAddress, bytes, kMacroSector);
  ASSERT_EQ(link.EraseFlash(), 0);
  log->sent.clear();
  ASSERT_EQ(link.WriteFlash(kProgressWindow), 0);
  ASSERT_EQ(log->sent.size(), 3u);
  const std::uint32_t lengths[] = {52, 52, 1};
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(loadLe32(&log->sent[i][1]), command::kWriteFlash);
    EXPECT_EQ(loadLe32(&log->sent[i][5]), kMacroBlockAddress + 52u * i);
    EXPECT_EQ(loadLe32(&log->sent[i][9]), lengths[i]);
    EXPECT_EQ(log->sent[i][13], bytes[52u * i]);
  }
  EXPECT_EQ(emulator->readFlash(kMacroBlockAddress, 105), bytes);
  EXPECT_EQ(progress(), (std::vector<std::uintptr_t>{49, 99, 100}));
}

TEST_F(CommandTest, WriteFlashPostsEachPercentOnce) {
  struct Case {
    std::vector<std::uint32_t> regions;
    std::vector<std::uintptr_t> percents;
  };
  std::vector<std::uintptr_t> oneToHundred(100);
  std::iota(oneToHundred.begin(), oneToHundred.end(), 1);
  const Case cases[] = {
      {{100}, {52, 100}},
      {{10400}, oneToHundred},     // 200 chunks: one percent every second chunk
      {{40, 60}, {40, 92, 100}},   // two regions share one base
  };
  for (const Case& c : cases) {
    sink.clear();
    link.job().clearJob();
    std::uint32_t address = kEngineBlockAddress;
    for (std::uint32_t length : c.regions) {
      link.job().addRegion(address, pattern(length), kEngineSector);
      address += length;
    }
    ASSERT_EQ(link.EraseFlash(), 0);
    ASSERT_EQ(link.WriteFlash(kProgressWindow), 0) << link.lastError();
    EXPECT_EQ(progress(), c.percents) << c.regions.size() << " regions, first " << c.regions[0];
  }
}

TEST_F(CommandTest, TwoJobsInARowEachReachHundred) {
  for (int round = 0; round < 2; ++round) {
    sink.clear();
    link.job().clearJob();
    link.job().addRegion(kConfigBlockAddress, pattern(300, static_cast<std::uint8_t>(round)), kConfigSector);
    ASSERT_EQ(link.EraseFlash(), 0);
    ASSERT_EQ(link.WriteFlash(kProgressWindow), 0);
    ASSERT_FALSE(progress().empty());
    EXPECT_EQ(progress().back(), 100u) << "round " << round;
  }
}

TEST_F(CommandTest, AnEmptyJobCompletesAtOnce) {
  link.job().clearJob();
  ASSERT_EQ(link.EraseFlash(), 0);
  ASSERT_EQ(link.WriteFlash(kProgressWindow), 0);
  EXPECT_EQ(progress(), (std::vector<std::uintptr_t>{100}));
}

TEST_F(CommandTest, AFailingChunkEndsTheWriteAndItsProgress) {
  std::string error;
  emulator->setFaults(*sim::parseFaults("bad-data@write+3", error));
  link.job().clearJob();
  const auto bytes = pattern(520);  // 10 chunks
  link.job().addRegion(kMacroBlockAddress, bytes, kMacroSector);
  ASSERT_EQ(link.EraseFlash(), 0);
  EXPECT_EQ(link.WriteFlash(kProgressWindow), -2);
  EXPECT_EQ(link.lastError(), "WriteFlash:Verify1(87,-2)");
  EXPECT_EQ(progress(), (std::vector<std::uintptr_t>{10, 20, 30}));
  EXPECT_EQ(emulator->requestCount(command::kWriteFlash), 4u);
  // What went before the failing chunk stays in flash.
  auto written = emulator->readFlash(kMacroBlockAddress, 156);
  EXPECT_EQ(written, std::vector<std::uint8_t>(bytes.begin(), bytes.begin() + 156));
}

// Each command's failure: the code it returns and the text it leaves.
TEST_F(CommandTest, FailuresReturnTheirCodeAndLeaveTheirText) {
  struct Case {
    const char* name;
    const char* faults;
    bool removeFirst;  // the adapter vanished after the device was opened
    std::function<std::int32_t(DeviceLink&)> run;
    std::int32_t code;
    const char* text;
  };
  DeviceInfoBlock info;
  StatusBlock status;
  std::uint8_t byte = 0;
  auto readFlash = [&](DeviceLink& l) { return l.ReadFlash(info); };
  auto writeFlash = [&](DeviceLink& l) { return l.WriteFlash(kNoWindow); };
  auto erase = [&](DeviceLink& l) { return l.EraseFlash(); };
  auto sysStatus = [&](DeviceLink& l) { return l.GetSysRunStatus(status); };
  auto getRun = [&](DeviceLink& l) { return l.Get_SysRunStatus(byte); };
  auto setRun = [&](DeviceLink& l) { return l.Set_SysRunStatus(1); };
  auto key = [&](DeviceLink& l) { return l.GetKeyCode(byte); };
  const Case cases[] = {
      {"read, gone", "", true, readFlash, 19, "ReadFlash:Write(86,19)"},
      {"read, silent", "silence", false, readFlash, 258, "ReadFlash:Read(86,258)"},
      {"read, late", "late:1500", false, readFlash, 258, "ReadFlash:Read(86,258)"},
      {"read, second chunk", "silence@read+1", false, readFlash, 258, "ReadFlash:Read(86,258)"},
      {"read, report id", "report-id", false, readFlash, -4, "ReadFlash:Read(86,-4)"},
      {"read, short", "short", false, readFlash, -3, "ReadFlash:Read(86,-3)"},
      {"read, address", "bad-header:address", false, readFlash, -2, "ReadFlash:Verify(86,-2)"},
      {"read, length", "bad-header:length", false, readFlash, -2, "ReadFlash:Verify(86,-2)"},
      {"read, command", "bad-header:command", false, readFlash, -2, "ReadFlash:Verify(86,-2)"},
      {"write, gone", "", true, writeFlash, 19, "WriteFlash: Write(87,19)"},
      {"write, silent", "silence", false, writeFlash, 258, "WriteFlash: Read(87,258)"},
      {"write, short", "short", false, writeFlash, -3, "WriteFlash: Read(87,-3)"},
      {"write, header", "bad-header:address", false, writeFlash, -2, "WriteFlash:Verify2(87,-2)"},
      {"write, length", "bad-header:length", false, writeFlash, -2, "WriteFlash:Verify2(87,-2)"},
      {"write, data", "bad-data", false, writeFlash, -2, "WriteFlash:Verify1(87,-2)"},
      {"erase, gone", "", true, erase, 19, "Erase Flash:Write(19)"},
      {"erase, silent", "silence", false, erase, 258, "Erase Flash:Read(258)"},
      {"erase, 0x58 reply", "bad-header", false, erase, -1, "Erase Flash:Verify(-1)"},
      {"erase, very late", "late:5001", false, erase, 258, "Erase Flash:Read(258)"},
      {"status, gone", "", true, sysStatus, 19, "GetSysRunStatus:Write(19)"},
      {"status, silent", "silence", false, sysStatus, 258, "GetSysRunStatus:Read(258)"},
      {"status, length", "bad-header:length", false, sysStatus, -2, "GetSysRunStatus:Verify(-2)"},
      {"get run, gone", "", true, getRun, 19, "Get_SysRunStatus:Write(19)"},
      {"get run, late", "late:3001", false, getRun, 258, "Get_SysRunStatus:Read(258)"},
      {"get run, command", "bad-header", false, getRun, -2, "Get_SysRunStatus:Verify(-2)"},
      {"set run, gone", "", true, setRun, 19, "Set_SysRunStatus:Write(19)"},
      {"set run, report id", "report-id", false, setRun, -4, "Set_SysRunStatus:Read(-4)"},
      {"set run, other state", "bad-data", false, setRun, -2, "Set_SysRunStatus:Verify(-2)"},
      {"key, gone", "", true, key, 19, "GetKeyCode:Write(19)"},
      {"key, silent", "silence", false, key, 258, "GetKeyCode:Read(258)"},
      {"key, echo 0x63", "bad-header:command", false, key, -2, "GetKeyCode:Verify(-2)"},
  };
  link.job().clearJob();
  link.job().addRegion(kMacroBlockAddress, pattern(60), kMacroSector);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    emulator = std::make_shared<sim::AdapterEmulator>();
    std::string error;
    auto faults = sim::parseFaults(c.faults, error);
    ASSERT_TRUE(faults) << error;
    emulator->setFaults(*faults);
    link.setTransportFactory(std::make_shared<sim::EmulatorTransportFactory>(emulator));
    ASSERT_EQ(link.openDevice(), 0);
    if (c.removeFirst) emulator->remove();
    link.setLastError("untouched");
    EXPECT_EQ(c.run(link), c.code);
    EXPECT_EQ(link.lastError(), c.text);
  }
}

TEST_F(CommandTest, RepliesWithinTheirTimeOutSucceed) {
  struct Case {
    const char* faults;
    std::function<std::int32_t()> run;
  };
  std::uint8_t byte = 0;
  DeviceInfoBlock info;
  const Case cases[] = {
      {"late:1000", [&] { return link.ReadFlash(info); }},
      {"late:5000@erase", [&] { return link.EraseFlash(); }},
      {"late:3000@get-run", [&] { return link.Get_SysRunStatus(byte); }},
  };
  for (const Case& c : cases) {
    std::string error;
    emulator->setFaults(*sim::parseFaults(c.faults, error));
    link.setLastError("");
    EXPECT_EQ(c.run(), 0) << c.faults << ": " << link.lastError();
  }
}

TEST_F(CommandTest, ReadsCarryTheAdaptersValues) {
  sim::EmulatorSettings settings;
  settings.workMode = 7;
  settings.keys = {{0x2C, 2}};
  emulator = std::make_shared<sim::AdapterEmulator>(settings);
  link.setTransportFactory(std::make_shared<sim::EmulatorTransportFactory>(emulator));
  ASSERT_EQ(link.openDevice(), 0);
  StatusBlock status;
  ASSERT_EQ(link.GetSysRunStatus(status), 0);
  EXPECT_EQ(status.workMode(), 7);
  std::vector<std::uint8_t> keys;
  for (int i = 0; i < 4; ++i) {
    std::uint8_t key = 0xEE;
    ASSERT_EQ(link.GetKeyCode(key), 0);
    keys.push_back(key);
  }
  EXPECT_EQ(keys, (std::vector<std::uint8_t>{0, 0, 0x2C, 0}));
  std::uint8_t state = 0xEE;
  ASSERT_EQ(link.Set_SysRunStatus(1), 0);
  ASSERT_EQ(link.Get_SysRunStatus(state), 0);
  EXPECT_EQ(state, 1);
}

TEST(DeviceLinkTest, OpenFailsWithoutAPathOrAdapter) {
  auto emulator = std::make_shared<sim::AdapterEmulator>();
  DeviceLink link(std::make_shared<sim::EmulatorTransportFactory>(emulator));
  EXPECT_EQ(link.openDevice(), 2);
  link.setDevicePath("/dev/hidraw0");
  emulator->remove();
  EXPECT_EQ(link.openDevice(), 2);
  emulator->replug();
  EXPECT_EQ(link.openDevice(), 0);
  link.closeDevice();
  EXPECT_FALSE(link.isOpen());
  Report r{};
  EXPECT_NE(link.readReport(r, 10), 0);
}

}  // namespace
}  // namespace korvex::device
