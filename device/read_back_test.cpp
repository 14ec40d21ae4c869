// Reading the library blocks back (ReadLibrary) and the read-back that ends
// every save job, against the emulator.

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "device/testing/recording_sink.h"
#include "device/usb_worker.h"
#include "sim/adapter_emulator.h"
#include "sim/emulator_transport.h"

namespace korvex::device {
namespace {

using testing::Posted;
using testing::RecordingSink;

constexpr WindowId kOwner = 1;
constexpr WindowId kDialog = 2;
constexpr std::uint32_t kProgress = code(UsbResult::TaskProgress);
constexpr std::uint32_t kError = code(UsbResult::UsbError);

constexpr std::uint32_t chunks(std::uint32_t bytes) { return (bytes + 51) / 52; }

// Records like RecordingSink and notes whether the read-back blocks were
// already in the link when the final 100 arrived.
class HandOverSink : public RecordingSink {
 public:
  explicit HandOverSink(const DeviceLink& link) : link_(link) {}
  void post(WindowId window, std::uint32_t message, std::uintptr_t wParam, std::intptr_t lParam) override {
    if (message == kProgress && wParam == 100) blocksAtHundred = link_.libraryBlocks() != nullptr;
    RecordingSink::post(window, message, wParam, lParam);
  }
  bool blocksAtHundred = false;

 private:
  const DeviceLink& link_;
};

class ReadBackTest : public ::testing::Test {
 protected:
  void SetUp() override {
    link.setDevicePath("/dev/hidraw5");
    ASSERT_EQ(worker.startWorker(kOwner), 0);
  }
  void faults(const char* text) {
    std::string error;
    emulator->setFaults(*sim::parseFaults(text, error));
  }
  // Runs one task to its end: 100 or an error.
  void run(UsbTask task) {
    sink.clear();
    ASSERT_TRUE(worker.postTask(task, kDialog));
    ASSERT_TRUE(sink.waitUntil([](const std::vector<Posted>& all) {
      return !all.empty() && (all.back().message == kError || all.back().wParam == 100);
    }));
  }
  std::vector<std::uintptr_t> percents() const {
    std::vector<std::uintptr_t> out;
    for (const Posted& p : sink.withMessage(kProgress)) out.push_back(p.wParam);
    return out;
  }
  static std::vector<std::uintptr_t> oneToHundred() {
    std::vector<std::uintptr_t> all;
    for (std::uintptr_t i = 1; i <= 100; ++i) all.push_back(i);
    return all;
  }

  std::shared_ptr<sim::AdapterEmulator> emulator = std::make_shared<sim::AdapterEmulator>();
  DeviceLink link{std::make_shared<sim::EmulatorTransportFactory>(emulator)};
  HandOverSink sink{link};
  UsbWorker worker{link, sink};
};

TEST_F(ReadBackTest, ReadLibraryHandsTheThreeBlocksOverBeforeItsHundred) {
  run(UsbTask::ReadLibrary);
  EXPECT_EQ(percents(), oneToHundred());
  EXPECT_TRUE(sink.withMessage(kError).empty());
  EXPECT_TRUE(sink.blocksAtHundred);
  const auto blocks = link.libraryBlocks();
  ASSERT_NE(blocks, nullptr);
  EXPECT_EQ(std::vector<std::uint8_t>(blocks->macros.begin(), blocks->macros.end()),
            emulator->readFlash(kMacroBlockAddress, kMacroBlockSize));
  EXPECT_EQ(std::vector<std::uint8_t>(blocks->configs.begin(), blocks->configs.end()),
            emulator->readFlash(kConfigBlockAddress, kConfigBlockSize));
  EXPECT_EQ(std::vector<std::uint8_t>(blocks->engine.begin(), blocks->engine.end()),
            emulator->readFlash(kEngineBlockAddress, kEngineBlockSize));
  EXPECT_EQ(emulator->requestCount(command::kReadFlash),
            2 * chunks(kMacroBlockSize) + chunks(kEngineBlockSize));
  EXPECT_EQ(emulator->requestCount(command::kWriteFlash), 0u);
  EXPECT_FALSE(link.isOpen());
}

TEST_F(ReadBackTest, AFailedReadNamesTheChunkAndLeavesNoBlocks) {
  run(UsbTask::ReadLibrary);
  ASSERT_NE(link.libraryBlocks(), nullptr);
  // Chunk 401 of the read is the 85th of the configuration block.
  faults("silence@read+400");
  run(UsbTask::ReadLibrary);
  ASSERT_EQ(sink.withMessage(kError), (std::vector<Posted>{{kDialog, kError, 0, 0}}));
  EXPECT_EQ(link.lastError(), "Read Korvex: ReadFlash:Read(86,258) at 0x0800D110");
  EXPECT_EQ(link.libraryBlocks(), nullptr);
  for (std::uintptr_t p : percents()) EXPECT_LT(p, 100u);

  link.setDevicePath("");
  run(UsbTask::ReadLibrary);
  EXPECT_EQ(link.lastError(), "Read Korvex: OpenDevice(2)");
}

TEST_F(ReadBackTest, WhatTheChecksRefuseIsReadOnceMoreBeforeItIsHandedOver) {
  const std::uint64_t library = 2 * chunks(kMacroBlockSize) + chunks(kEngineBlockSize);
  int judged = 0;
  bool sound = true;
  link.setLibraryJudge([&](const LibraryBlocks&) {
    ++judged;
    return sound;
  });
  run(UsbTask::ReadLibrary);
  EXPECT_EQ(judged, 1);
  EXPECT_EQ(emulator->requestCount(command::kReadFlash), library);

  sound = false;
  run(UsbTask::ReadLibrary);
  EXPECT_EQ(judged, 2) << "the second read is handed over for the caller to judge";
  EXPECT_EQ(emulator->requestCount(command::kReadFlash), 3 * library);
  EXPECT_EQ(percents(), oneToHundred());
  EXPECT_TRUE(sink.blocksAtHundred);
  EXPECT_TRUE(sink.withMessage(kError).empty());
}

TEST_F(ReadBackTest, ABackupReadIsHandedOverOnlyWhenTwoReadsAgree) {
  const std::uint64_t library = 2 * chunks(kMacroBlockSize) + chunks(kEngineBlockSize);
  run(UsbTask::ReadLibraryTwice);
  EXPECT_TRUE(sink.withMessage(kError).empty()) << link.lastError();
  EXPECT_EQ(percents(), oneToHundred());
  ASSERT_NE(link.libraryBlocks(), nullptr);
  EXPECT_EQ(emulator->requestCount(command::kReadFlash), 2 * library);

  // Every reply from the 401st on comes back with its first byte changed.
  faults("bad-data@read+400");
  run(UsbTask::ReadLibraryTwice);
  ASSERT_EQ(sink.withMessage(kError), (std::vector<Posted>{{kDialog, kError, 0, 0}}));
  EXPECT_EQ(link.lastError(), "Read Korvex: two reads of what the adapter holds differ; the link damaged data on its way");
  EXPECT_EQ(link.libraryBlocks(), nullptr);
  for (std::uintptr_t p : percents()) EXPECT_LT(p, 100u);
}

TEST_F(ReadBackTest, ASaveExpectingOtherHeadsWritesNothing) {
  const std::vector<std::uint8_t> macros(kMacroBlockSize, 0x5A), configs(kConfigBlockSize, 0xA5);
  std::string error;
  const auto held = LibraryHeads::of(emulator->readFlash(kMacroBlockAddress, kHeadChunkSize),
                                     emulator->readFlash(kConfigBlockAddress, kHeadChunkSize),
                                     emulator->readFlash(kEngineBlockAddress, kHeadChunkSize));
  LibraryHeads other = held;
  other.heads[2][7] ^= 0x01;
  ASSERT_TRUE(buildSaveJob(link.job(), kDirtyMacroBlock, macros, configs, {}, error));
  link.job().setExpectedHeads(other);
  run(UsbTask::WriteJob);
  EXPECT_EQ(link.lastError(), kTextLibraryChanged);
  EXPECT_FALSE(link.jobReachedFlash());
  EXPECT_EQ(emulator->requestCount(command::kEraseFlash), 0u);
  EXPECT_EQ(emulator->requestCount(command::kReadFlash), 3u);

  // The heads it holds: the job runs, three reads dearer.
  link.job().setExpectedHeads(held);
  run(UsbTask::WriteJob);
  EXPECT_TRUE(sink.withMessage(kError).empty()) << link.lastError();
  EXPECT_TRUE(link.jobReachedFlash());
  EXPECT_EQ(emulator->readFlash(kMacroBlockAddress, kMacroBlockSize), macros);
  EXPECT_EQ(emulator->requestCount(command::kReadFlash), 6u + chunks(kMacroBlockSize));
  // A new job checks nothing until it is told to.
  ASSERT_TRUE(buildSaveJob(link.job(), kDirtyMacroBlock, macros, configs, {}, error));
  EXPECT_FALSE(link.job().expectedHeads().has_value());
}

TEST_F(ReadBackTest, ASaveReadsItsBlocksBackAndRunsOneBarOverBoth) {
  const std::vector<std::uint8_t> macros(kMacroBlockSize, 0x5A);
  std::string error;
  ASSERT_TRUE(buildSaveJob(link.job(), kDirtyMacroBlock, macros, {}, {}, error));
  ASSERT_TRUE(link.job().verifyAfterWrite());
  run(UsbTask::WriteJob);
  EXPECT_TRUE(sink.withMessage(kError).empty()) << link.lastError();
  EXPECT_EQ(percents(), oneToHundred());
  EXPECT_EQ(emulator->requestCount(command::kWriteFlash), chunks(kMacroBlockSize));
  EXPECT_EQ(emulator->requestCount(command::kReadFlash), chunks(kMacroBlockSize));
  EXPECT_EQ(emulator->readFlash(kMacroBlockAddress, kMacroBlockSize), macros);
}

TEST_F(ReadBackTest, ADroppedChunkOrAFailedReadFailsTheSaveNamingTheAddress) {
  struct Case {
    const char* faults;
    const char* text;
  };
  const Case cases[] = {
      // Every block's head chunk waits for the end, so write chunk 101 is
      // the macro block's 102nd: 0x08008000 + 101 x 52.
      {"drop-write+100", "Verify Flash: the adapter does not hold what was written at 0x08009484"},
      // The engine block's second chunk, after the bodies of the two 16 KiB blocks.
      {"drop-write+630", "Verify Flash: the adapter does not hold what was written at 0x08010034"},
      // The first of the three heads, written once every body reads back equal.
      {"drop-write+1890", "Verify Flash: the adapter does not hold what was written at 0x08008000"},
      {"silence@read+5", "Verify Flash: ReadFlash:Read(86,258) at 0x08008138"},
      {"bad-header:address@read", "Verify Flash: ReadFlash:Verify(86,-2) at 0x08008034"},
  };
  const std::vector<std::uint8_t> macros(kMacroBlockSize, 0x5A), configs(kConfigBlockSize, 0xA5),
      engine(kEngineBlockSize, 0x3C);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.faults);
    faults(c.faults);
    std::string error;
    ASSERT_TRUE(buildSaveJob(link.job(), kDirtyMacroBlock | kDirtyConfigBlock | kDirtyEngineBlock, macros, configs, engine, error));
    run(UsbTask::WriteJob);
    EXPECT_EQ(sink.withMessage(kError), (std::vector<Posted>{{kDialog, kError, 0, 0}}));
    EXPECT_EQ(link.lastError(), c.text);
    for (std::uintptr_t p : percents()) EXPECT_LT(p, 100u);
    EXPECT_FALSE(link.isOpen());
  }
}

TEST_F(ReadBackTest, AJobWithoutReadBackEndsWithItsLastWrite) {
  // The upgrade's prepare job is written as before: no read-back.
  link.job().clearJob();
  link.job().addRegion(kEngineBlockAddress, std::vector<std::uint8_t>(104, 0x11), kEngineSector);
  ASSERT_FALSE(link.job().verifyAfterWrite());
  run(UsbTask::WriteJob);
  EXPECT_EQ(percents(), (std::vector<std::uintptr_t>{50, 100}));
  EXPECT_EQ(emulator->requestCount(command::kReadFlash), 0u);
}

}  // namespace
}  // namespace korvex::device
