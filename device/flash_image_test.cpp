#include "device/flash_image.h"

#include <gtest/gtest.h>

#include <vector>

#include "device/boot_image.h"
#include "device/upgrade.h"

namespace korvex::device {
namespace {

std::vector<std::uint8_t> filled(std::size_t n, std::uint8_t value) { return std::vector<std::uint8_t>(n, value); }

TEST(FlashImageTest, SaveJobPacksTheDirtyBlocksInFixedOrder) {
  const auto macros = filled(kMacroBlockSize, 0x22);
  const auto configs = filled(kConfigBlockSize, 0x11);
  const auto engine = filled(kEngineBlockSize, 0x44);
  struct Case {
    std::uint8_t mask;
    std::vector<std::uint32_t> addresses;
    std::vector<std::uint8_t> sectors;
    std::uint32_t total;
  };
  const Case cases[] = {
      {0x02, {0x08008000}, {2}, 0x4000},
      {0x01, {0x0800C000}, {3}, 0x4000},
      {0x05, {0x0800C000, 0x08010000}, {3, 4}, 0x14000},
      {0x03, {0x08008000, 0x0800C000}, {2, 3}, 0x8000},
      {0x07, {0x08008000, 0x0800C000, 0x08010000}, {2, 3, 4}, 0x18000},
  };
  FlashImage job;
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.mask));
    std::string error;
    ASSERT_TRUE(buildSaveJob(job, c.mask, macros, configs, engine, error)) << error;
    ASSERT_EQ(job.count(), c.addresses.size());
    EXPECT_EQ(std::vector<std::uint8_t>(job.sectors().begin(), job.sectors().end()), c.sectors);
    EXPECT_EQ(job.total(), c.total);
    for (std::size_t i = 0; i < c.addresses.size(); ++i) {
      EXPECT_EQ(job.region(i).address, c.addresses[i]);
      const std::uint8_t expected = c.addresses[i] == kMacroBlockAddress    ? 0x22
                                    : c.addresses[i] == kConfigBlockAddress ? 0x11
                                                                            : 0x44;
      const auto bytes = job.regionBytes(i);
      EXPECT_EQ(bytes.size(), job.region(i).length);
      EXPECT_EQ(bytes.front(), expected);
      EXPECT_EQ(bytes.back(), expected);
    }
    EXPECT_EQ(job.region(c.addresses.size()).length, 0u) << "the table ends after the last region";
  }
}

TEST(FlashImageTest, SaveJobRefusesAWrongSizedBlockAndKeepsTheJob) {
  FlashImage job;
  const auto good = filled(kMacroBlockSize, 1);
  const auto engine = filled(kEngineBlockSize, 1);
  std::string error;
  ASSERT_TRUE(buildSaveJob(job, 0x02, good, {}, {}, error));
  const auto shortConfig = filled(kConfigBlockSize - 1, 1);
  EXPECT_FALSE(buildSaveJob(job, 0x01, good, shortConfig, engine, error));
  EXPECT_NE(error.find("configuration block"), std::string::npos) << error;
  EXPECT_EQ(job.count(), 1u);
  EXPECT_EQ(job.region(0).address, kMacroBlockAddress);
  // A block whose bit is clear is not looked at.
  EXPECT_TRUE(buildSaveJob(job, 0x04, {}, {}, engine, error));
}

TEST(FlashImageTest, AddRegionNeverWritesBeyondASlotOrAnEleventhRegion) {
  FlashImage job;
  const auto tooLarge = filled(FlashImage::kSlotSize + 1, 0xAB);
  EXPECT_FALSE(job.addRegion(0x08010000, tooLarge, 4));
  EXPECT_FALSE(job.addRegion(0x08010000, {}, 4));
  EXPECT_EQ(job.count(), 0u);
  const auto slot = filled(FlashImage::kSlotSize, 0xCD);
  for (std::size_t i = 0; i < FlashImage::kMaxRegions; ++i) ASSERT_TRUE(job.addRegion(0x08000000, slot, 2));
  EXPECT_FALSE(job.addRegion(0x08000000, slot, 2));
  EXPECT_EQ(job.count(), 10u);
  EXPECT_EQ(job.total(), 10u * FlashImage::kSlotSize);
  job.clearJob();
  EXPECT_EQ(job.count(), 0u);
  EXPECT_EQ(job.total(), 0u);
  EXPECT_EQ(job.region(0).length, 0u);
}

TEST(FlashImageTest, PrepareJobPutsTheBootImagesIntoTheEngineAndConfigurationSectors) {
  const auto boot = boot::makeImage(boot::Kind::BootLoader, boot::kBootLoaderSize);
  const auto update = boot::makeImage(boot::Kind::BootUpdate, boot::kBootUpdateSize);
  FlashImage job;
  ASSERT_EQ(prepareUpgradeJob(job, boot, update), kPrepareReady);
  ASSERT_EQ(job.count(), 2u);
  EXPECT_EQ(job.region(0).address, 0x08010000u);
  EXPECT_EQ(job.region(0).length, 14864u);
  EXPECT_EQ(job.region(1).address, 0x0800C000u);
  EXPECT_EQ(job.region(1).length, 15712u);
  EXPECT_EQ(std::vector<std::uint8_t>(job.sectors().begin(), job.sectors().end()), (std::vector<std::uint8_t>{4, 3}));
  EXPECT_EQ(job.total(), 14864u + 15712u);
  EXPECT_TRUE(std::equal(boot.begin(), boot.end(), job.regionBytes(0).begin()));
  EXPECT_TRUE(std::equal(update.begin(), update.end(), job.regionBytes(1).begin()));
}

TEST(FlashImageTest, PrepareJobRefusesMissingOrOversizedImages) {
  const auto image = filled(100, 1);
  const auto tooLargeForConfig = filled(kConfigBlockSize + 1, 1);
  const auto tooLargeForEngine = filled(kEngineBlockSize + 1, 1);
  FlashImage job;
  const auto kept = filled(10, 9);
  job.addRegion(kMacroBlockAddress, kept, kMacroSector);
  EXPECT_EQ(prepareUpgradeJob(job, {}, image), kPrepareMissingImage);
  EXPECT_EQ(prepareUpgradeJob(job, image, {}), kPrepareMissingImage);
  EXPECT_EQ(prepareUpgradeJob(job, image, tooLargeForConfig), kPrepareMissingImage);
  EXPECT_EQ(prepareUpgradeJob(job, tooLargeForEngine, image), kPrepareMissingImage);
  EXPECT_EQ(job.count(), 1u);
  EXPECT_EQ(job.region(0).address, kMacroBlockAddress);
}

TEST(DeviceInfoBlockTest, FieldsSitAtTheirOffsets) {
  DeviceInfoBlock info;
  info.bytes[0] = 0x55;
  info.bytes[63] = 0xAA;
  EXPECT_TRUE(info.markersSound());
  EXPECT_EQ(info.hardwareVersion(), (Version{0, 0, 0}));
  EXPECT_EQ(info.bootVersion(), (Version{0, 0, 0}));
  for (int i = 0; i < 12; ++i) info.bytes[1 + i] = static_cast<std::uint8_t>(0x10 * i + 0x0A);
  info.bytes[29] = 1, info.bytes[30] = 7, info.bytes[31] = 6;
  info.bytes[32] = 1, info.bytes[33] = 9, info.bytes[34] = 9;
  EXPECT_EQ(info.serialText(), "0A-1A-2A-3A-4A-5A-6A-7A-8A-9A-AA-BA");
  EXPECT_EQ(info.hardwareVersion(), (Version{1, 7, 6}));
  EXPECT_EQ(info.bootVersion(), (Version{1, 9, 9}));
  info.bytes[63] = 0;
  EXPECT_FALSE(info.markersSound());
}

TEST(BootImageTest, GeneratedImagesHaveTheirSizesAndPassTheirCheck) {
  const auto boot = boot::makeImage(boot::Kind::BootLoader, boot::kBootLoaderSize);
  const auto update = boot::makeImage(boot::Kind::BootUpdate, boot::kBootUpdateSize);
  EXPECT_EQ(boot.size(), 14864u);
  EXPECT_EQ(update.size(), 15712u);
  const auto info = boot::checkImage(boot);
  ASSERT_TRUE(info);
  EXPECT_EQ(info->kind, boot::Kind::BootLoader);
  EXPECT_EQ(info->version, (Version{2, 0, 0}));
  EXPECT_EQ(boot::makeImage(boot::Kind::BootLoader, boot::kBootLoaderSize), boot) << "deterministic";
  EXPECT_EQ(boot::crc32(std::vector<std::uint8_t>{'1', '2', '3', '4', '5', '6', '7', '8', '9'}), 0xCBF43926u);
}

TEST(BootImageTest, DamagedImagesFailTheirCheck) {
  const auto good = boot::makeImage(boot::Kind::BootUpdate, 200);
  auto flipped = good;
  flipped[150] ^= 1;
  auto badMagic = good;
  badMagic[0] = 'X';
  auto badKind = good;
  badKind[4] = 9;
  std::vector<std::uint8_t> truncated(good.begin(), good.end() - 1);
  for (const std::vector<std::uint8_t>* image : {&flipped, &badMagic, &badKind, &truncated}) EXPECT_FALSE(boot::checkImage(*image));
  EXPECT_FALSE(boot::checkImage(std::vector<std::uint8_t>(15, 0)));
  auto withErasedTail = good;
  withErasedTail.resize(400, 0xFF);
  EXPECT_TRUE(boot::checkImage(withErasedTail));
}

}  // namespace
}  // namespace korvex::device
