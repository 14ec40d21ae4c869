// The firmware model on its own: flash behaviour, the re-plug after a
// prepare job, key capture, the flash file, and the fault texts.

#include "sim/adapter_emulator.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <random>
#include <fstream>

#include "device/boot_image.h"
#include "device/device_link.h"

namespace korvex::sim {
namespace {

using device::loadLe32;
using device::storeLe32;

Report request(std::uint8_t command, std::uint32_t address, std::vector<std::uint8_t> data, std::uint32_t length = 0) {
  Report r{};
  storeLe32(&r[1], command);
  storeLe32(&r[5], address);
  storeLe32(&r[9], length ? length : static_cast<std::uint32_t>(data.size()));
  std::copy(data.begin(), data.end(), r.begin() + 13);
  return r;
}

// Writes `bytes` in 52-byte chunks, as the host does.
void program(AdapterEmulator& e, std::uint32_t address, const std::vector<std::uint8_t>& bytes) {
  for (std::size_t off = 0; off < bytes.size(); off += 52) {
    const std::size_t n = std::min<std::size_t>(52, bytes.size() - off);
    e.handle(request(0x57, address + static_cast<std::uint32_t>(off), {bytes.begin() + off, bytes.begin() + off + n}));
  }
}

void erase(AdapterEmulator& e, std::vector<std::uint8_t> sectors) {
  auto reply = e.handle(request(0x55, 0, std::move(sectors)));
  ASSERT_TRUE(reply);
  ASSERT_EQ((*reply)[1], 0x59);
}

TEST(AdapterEmulatorTest, ANewAdapterHoldsAnErasedLibrary) {
  AdapterEmulator e;
  for (const auto& [address, size] : {std::pair{device::kMacroBlockAddress, device::kMacroBlockSize},
                                      std::pair{device::kConfigBlockAddress, device::kConfigBlockSize},
                                      std::pair{device::kEngineBlockAddress, device::kEngineBlockSize}}) {
    EXPECT_EQ(e.readFlash(address, size), std::vector<std::uint8_t>(size, 0xFF)) << std::hex << address;
  }
}

TEST(AdapterEmulatorTest, FlashProgramsOnlyErasedBitsAndOnlyTheDataSectors) {
  AdapterEmulator e;
  const std::uint32_t a = device::kConfigBlockAddress;
  // What an earlier save left, in this sector and the next.
  program(e, a, {0x5A, 0xA5, 0x3C, 0xC3});
  program(e, device::kMacroBlockAddress, {0x12});
  // A write over old data stores old AND new, and the reply shows it.
  auto old = e.readFlash(a, 4);
  auto reply = e.handle(request(0x57, a, {0xFF, 0x0F, 0xF0, 0x00}));
  ASSERT_TRUE(reply);
  EXPECT_EQ((*reply)[1], 0x58);
  EXPECT_EQ(loadLe32(&(*reply)[5]), a);
  EXPECT_EQ(loadLe32(&(*reply)[9]), 4u);
  const std::uint8_t expected[] = {static_cast<std::uint8_t>(old[0] & 0xFF), static_cast<std::uint8_t>(old[1] & 0x0F),
                                   static_cast<std::uint8_t>(old[2] & 0xF0), 0};
  for (int i = 0; i < 4; ++i) EXPECT_EQ((*reply)[13 + i], expected[i]);
  erase(e, {3});
  EXPECT_EQ(e.readFlash(a, 0x4000), std::vector<std::uint8_t>(0x4000, 0xFF));
  EXPECT_NE(e.readFlash(device::kMacroBlockAddress, 1)[0], 0xFF) << "only the listed sector is erased";
  program(e, a, {1, 2, 3});
  EXPECT_EQ(e.readFlash(a, 3), (std::vector<std::uint8_t>{1, 2, 3}));
  // The boot loader and its device information are write-protected.
  const auto info = e.readFlash(device::kDeviceInfoAddress, 64);
  program(e, device::kDeviceInfoAddress, std::vector<std::uint8_t>(64, 0));
  EXPECT_EQ(e.readFlash(device::kDeviceInfoAddress, 64), info);
}

TEST(AdapterEmulatorTest, RefusesUnknownSectorsAndOutOfRangeAddresses) {
  AdapterEmulator e;
  program(e, device::kMacroBlockAddress, {0x12});
  for (std::vector<std::uint8_t> sectors : {std::vector<std::uint8_t>{0}, {1}, {5}, {2, 9}}) {
    auto reply = e.handle(request(0x55, 0, sectors));
    ASSERT_TRUE(reply);
    EXPECT_NE((*reply)[1], 0x59);
  }
  EXPECT_NE(e.readFlash(device::kMacroBlockAddress, 1)[0], 0xFF) << "nothing erased by a refused request";
  for (std::uint32_t address : {0x07FFFFFFu, 0x08020000u - 10u, 0xFFFFFFF0u}) {
    auto reply = e.handle(request(0x56, address, {}, 52));
    ASSERT_TRUE(reply);
    EXPECT_EQ(loadLe32(&(*reply)[9]), 0u) << std::hex << address;
  }
}

TEST(AdapterEmulatorTest, ReplugAfterAPrepareJobReportsTheNewBootLoader) {
  const auto boot = device::boot::makeImage(device::boot::Kind::BootLoader, device::boot::kBootLoaderSize);
  const auto update = device::boot::makeImage(device::boot::Kind::BootUpdate, device::boot::kBootUpdateSize);
  struct Case {
    const char* name;
    std::size_t damagedByte;  // 0: none
    bool expectNew;
  };
  const Case cases[] = {{"sound", 0, true}, {"one byte changed", 5000, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    AdapterEmulator e;
    auto written = boot;
    if (c.damagedByte) written[c.damagedByte] ^= 0x01;
    erase(e, {4, 3});
    program(e, device::kEngineBlockAddress, written);
    EXPECT_FALSE(e.awaitingReplug()) << "the update image is still missing";
    program(e, device::kConfigBlockAddress, update);
    EXPECT_EQ(e.awaitingReplug(), c.expectNew);
    e.remove();
    EXPECT_FALSE(e.handle(request(0x5D, 0, {}, 4)));
    const auto generation = e.flashGeneration();
    e.replug();
    EXPECT_EQ(e.flashGeneration() != generation, c.expectNew) << "a kept flash file follows the new block";
    EXPECT_FALSE(e.awaitingReplug());
    const device::Version expected = c.expectNew ? device::Version{2, 0, 0} : device::Version{1, 9, 9};
    EXPECT_EQ(e.deviceInfo().bootVersion(), expected);
    EXPECT_EQ(e.deviceInfo().hardwareVersion(), (device::Version{1, 7, 6}));
    EXPECT_TRUE(e.deviceInfo().markersSound());
  }
}

// The manual road: the first phase, the simulator ended (unplugged) and
// started again on its flash file (plugged back in).
TEST(AdapterEmulatorTest, AStartOnTheFlashOfAFinishedFirstPhaseIsTheReplug) {
  const auto dir = std::filesystem::temp_directory_path() / ("korvex_sim_replug_" + std::to_string(std::random_device{}()));
  std::filesystem::create_directories(dir);
  const std::string path = (dir / "flash.bin").string();
  std::string error;
  {
    AdapterEmulator first;
    erase(first, {4, 3});
    program(first, device::kEngineBlockAddress,
            device::boot::makeImage(device::boot::Kind::BootLoader, device::boot::kBootLoaderSize));
    program(first, device::kConfigBlockAddress,
            device::boot::makeImage(device::boot::Kind::BootUpdate, device::boot::kBootUpdateSize));
    ASSERT_TRUE(first.awaitingReplug());
    ASSERT_TRUE(first.saveFlash(path, error)) << error;
  }
  EmulatorSettings settings;
  settings.upgradePolls = 1;
  AdapterEmulator second(settings);
  ASSERT_TRUE(second.loadFlash(path, error)) << error;
  EXPECT_EQ(second.deviceInfo().bootVersion(), (device::Version{2, 0, 0}));
  EXPECT_EQ(second.deviceInfo().hardwareVersion(), (device::Version{1, 7, 6}));
  EXPECT_TRUE(second.deviceInfo().markersSound());
  EXPECT_FALSE(second.awaitingReplug());
  // The second phase finds the update image and succeeds.
  second.handle(request(0x5E, 0, {1}));
  std::vector<std::uint8_t> states;
  for (int i = 0; i < 2; ++i) states.push_back((*second.handle(request(0x5F, 0, {}, 1)))[13]);
  EXPECT_EQ(states, (std::vector<std::uint8_t>{1, 5}));
  std::filesystem::remove_all(dir);
}

TEST(AdapterEmulatorTest, OwnUpgradeFailsVerificationWithoutASoundUpdateImage) {
  EmulatorSettings settings;
  settings.upgradePolls = 2;
  AdapterEmulator e(settings);
  e.handle(request(0x5E, 0, {1}));
  std::vector<std::uint8_t> states;
  for (int i = 0; i < 4; ++i) states.push_back((*e.handle(request(0x5F, 0, {}, 1)))[13]);
  EXPECT_EQ(states, (std::vector<std::uint8_t>{1, 1, 7, 7}));
}

TEST(AdapterEmulatorTest, FlashFileRoundTripsAndRefusesAWrongSize) {
  const auto dir = std::filesystem::temp_directory_path() / ("korvex_sim_test_" + std::to_string(std::random_device{}()));
  std::filesystem::create_directories(dir);
  const std::string path = (dir / "flash.bin").string();
  EmulatorSettings settings;
  settings.boot = {1, 2, 3};
  AdapterEmulator first(settings);
  erase(first, {2});
  program(first, device::kMacroBlockAddress, {9, 8, 7});
  std::string error;
  ASSERT_TRUE(first.saveFlash(path, error)) << error;
  EXPECT_EQ(std::filesystem::file_size(path), kFlashSize);
  // Saving again replaces the file the first save left.
  program(first, device::kMacroBlockAddress + 3, {6});
  ASSERT_TRUE(first.saveFlash(path, error)) << error;

  AdapterEmulator second;
  ASSERT_TRUE(second.loadFlash(path, error)) << error;
  EXPECT_EQ(second.readFlash(device::kMacroBlockAddress, 4), (std::vector<std::uint8_t>{9, 8, 7, 6}));
  EXPECT_EQ(second.deviceInfo().bootVersion(), (device::Version{1, 2, 3}));

  std::filesystem::resize_file(path, kFlashSize - 1);
  AdapterEmulator third;
  const auto before = third.readFlash(kFlashBase, kFlashSize);
  EXPECT_FALSE(third.loadFlash(path, error));
  EXPECT_NE(error.find("exactly"), std::string::npos) << error;
  EXPECT_EQ(third.readFlash(kFlashBase, kFlashSize), before);
  EXPECT_FALSE(third.loadFlash((dir / "missing.bin").string(), error));
  std::filesystem::remove_all(dir);
}

TEST(AdapterEmulatorTest, KeysComeInWorkMode7Only) {
  EmulatorSettings settings;
  settings.keys = {{0x10, 1}, {0x11, 0}};
  AdapterEmulator e(settings);
  auto poll = [&] { return (*e.handle(request(0x63, 0, {}, 1)))[13]; };
  EXPECT_EQ(poll(), 0) << "work mode 3 captures nothing";
  e.setWorkMode(7);
  std::vector<std::uint8_t> got;
  for (int i = 0; i < 5; ++i) got.push_back(poll());
  EXPECT_EQ(got, (std::vector<std::uint8_t>{0, 0x10, 0x11, 0, 0}));
}

TEST(AdapterEmulatorTest, ADroppedWriteIsAcknowledgedButNeverStored) {
  std::string error;
  AdapterEmulator e;
  e.setFaults(*parseFaults("drop-write+1", error));
  erase(e, {2});
  const std::uint32_t a = device::kMacroBlockAddress;
  std::vector<std::uint8_t> bytes(156);
  for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<std::uint8_t>(i);
  // Three chunks; the second one is answered with its own data but lost.
  for (std::size_t off = 0; off < bytes.size(); off += 52) {
    const std::vector<std::uint8_t> chunk(bytes.begin() + off, bytes.begin() + off + 52);
    auto reply = e.handle(request(0x57, a + static_cast<std::uint32_t>(off), chunk));
    ASSERT_TRUE(reply);
    EXPECT_EQ(std::vector<std::uint8_t>(reply->begin() + 13, reply->end()), chunk) << off;
  }
  auto expected = bytes;
  std::fill(expected.begin() + 52, expected.begin() + 104, std::uint8_t{0xFF});
  EXPECT_EQ(e.readFlash(a, bytes.size()), expected);
}

TEST(FaultTextTest, ParsesEveryForm) {
  struct Case {
    const char* text;
    FaultKind kind;
    std::uint8_t command;
    std::uint32_t skip, value;
    HeaderField field;
  };
  const Case cases[] = {
      {"silence", FaultKind::Silence, 0, 0, 0, HeaderField::Command},
      {"late:1500", FaultKind::Late, 0, 0, 1500, HeaderField::Command},
      {"bad-header", FaultKind::BadHeader, 0, 0, 0, HeaderField::Command},
      {"bad-header:address@read", FaultKind::BadHeader, 0x56, 0, 0, HeaderField::Address},
      {"bad-header:length@0x5d+2", FaultKind::BadHeader, 0x5D, 2, 0, HeaderField::Length},
      {"bad-data@write+3", FaultKind::BadData, 0x57, 3, 0, HeaderField::Command},
      {"report-id@key", FaultKind::ReportId, 0x63, 0, 0, HeaderField::Command},
      {"short@set-run", FaultKind::Short, 0x5E, 0, 0, HeaderField::Command},
      {"remove-after:7", FaultKind::RemoveAfter, 0, 0, 7, HeaderField::Command},
      {"power-fail", FaultKind::PowerFail, 0, 0, 0, HeaderField::Command},
      {"verify-fail", FaultKind::VerifyFail, 0, 0, 0, HeaderField::Command},
      {"stuck", FaultKind::Stuck, 0, 0, 0, HeaderField::Command},
      {"late:10@erase", FaultKind::Late, 0x55, 0, 10, HeaderField::Command},
      {"drop-write+3", FaultKind::DropWrite, 0x57, 3, 0, HeaderField::Command},
      {"drop-write@write", FaultKind::DropWrite, 0x57, 0, 0, HeaderField::Command},
  };
  for (const Case& c : cases) {
    std::string error;
    const auto faults = parseFaults(c.text, error);
    ASSERT_TRUE(faults) << c.text << ": " << error;
    ASSERT_EQ(faults->size(), 1u);
    const Fault& f = faults->front();
    EXPECT_EQ(f.kind, c.kind) << c.text;
    EXPECT_EQ(f.command, c.command) << c.text;
    EXPECT_EQ(f.skip, c.skip) << c.text;
    EXPECT_EQ(f.value, c.value) << c.text;
    EXPECT_EQ(f.field, c.field) << c.text;
  }
  std::string error;
  EXPECT_EQ(parseFaults("silence@get-run,stuck", error)->size(), 2u);
  EXPECT_TRUE(parseFaults("", error)->empty());
}

TEST(FaultTextTest, RefusesMalformedTexts) {
  for (const char* bad : {"loud", "late", "late:x", "remove-after", "silence:3", "bad-header:data", "silence@nothing",
                          "silence@0x100", "bad-data+x", "silence,,stuck", "short,", "drop-write@read",
                          "drop-write:2"}) {
    std::string error;
    EXPECT_FALSE(parseFaults(bad, error)) << bad;
    EXPECT_FALSE(error.empty()) << bad;
  }
  std::string error;
  EXPECT_EQ(parseKeys("0x2C@10,5", error)->size(), 2u);
  for (const char* bad : {"0", "256", "a", "4@", "4@x"}) EXPECT_FALSE(parseKeys(bad, error)) << bad;
}

}  // namespace
}  // namespace korvex::sim
