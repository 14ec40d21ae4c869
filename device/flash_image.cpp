#include "device/flash_image.h"

#include <algorithm>
#include <cstdio>

namespace korvex::device {

FlashImage::FlashImage() : image_(kMaxRegions * static_cast<std::size_t>(kSlotSize), 0) {}

void FlashImage::clearJob() {
  sectors_.fill(0);
  count_ = 0;
  regions_.fill(FlashRegion{});
  std::fill(image_.begin(), image_.end(), std::uint8_t{0});
  total_ = 0;
  verifyAfterWrite_ = false;
  expectedHeads_.reset();
}

bool FlashImage::addRegion(std::uint32_t address, std::span<const std::uint8_t> bytes, std::uint8_t sectorCode) {
  // An empty entry would end the region table early and hide later regions.
  if (count_ >= kMaxRegions || bytes.empty() || bytes.size() > kSlotSize) return false;
  const std::uint32_t i = count_;
  const auto length = static_cast<std::uint32_t>(bytes.size());
  regions_[i] = FlashRegion{address, length};
  sectors_[i] = sectorCode;
  std::copy(bytes.begin(), bytes.end(), image_.begin() + static_cast<std::ptrdiff_t>(i) * kSlotSize);
  count_ = i + 1;
  total_ += length;
  return true;
}

std::span<const std::uint8_t> FlashImage::regionBytes(std::size_t i) const {
  const FlashRegion& r = regions_.at(i);
  return {image_.data() + i * kSlotSize, r.length};
}

bool buildSaveJob(FlashImage& job, std::uint8_t dirtyMask, std::span<const std::uint8_t> macroBlock,
                  std::span<const std::uint8_t> configBlock, std::span<const std::uint8_t> engineBlock,
                  std::string& error) {
  struct Row {
    std::uint8_t bit;
    std::uint32_t address;
    std::uint32_t size;
    std::uint8_t sector;
    std::span<const std::uint8_t> bytes;
    const char* name;
  };
  const Row rows[] = {
      {kDirtyMacroBlock, kMacroBlockAddress, kMacroBlockSize, kMacroSector, macroBlock, "macro block"},
      {kDirtyConfigBlock, kConfigBlockAddress, kConfigBlockSize, kConfigSector, configBlock, "configuration block"},
      {kDirtyEngineBlock, kEngineBlockAddress, kEngineBlockSize, kEngineSector, engineBlock, "engine block"},
  };
  for (const Row& row : rows) {
    if ((dirtyMask & row.bit) && row.bytes.size() != row.size) {
      char text[96];
      std::snprintf(text, sizeof text, "The %s has %zu bytes instead of %u.", row.name, row.bytes.size(),
                    static_cast<unsigned>(row.size));
      error = text;
      return false;
    }
  }
  job.clearJob();
  for (const Row& row : rows)
    if (dirtyMask & row.bit) job.addRegion(row.address, row.bytes, row.sector);
  // A save is complete only when the adapter holds what was sent.
  job.setVerifyAfterWrite(true);
  return true;
}

bool buildPrepareJob(FlashImage& job, std::span<const std::uint8_t> bootImage,
                     std::span<const std::uint8_t> bootUpdateImage, std::string& error) {
  // Each image must fit the sector it goes to, or it would run into the
  // next sector (or past the end of flash) on the adapter.
  if (bootImage.empty() || bootImage.size() > kEngineBlockSize) {
    error = bootImage.empty() ? "The boot loader image is missing." : "The boot loader image is too large.";
    return false;
  }
  if (bootUpdateImage.empty() || bootUpdateImage.size() > kConfigBlockSize) {
    error = bootUpdateImage.empty() ? "The boot update image is missing." : "The boot update image is too large.";
    return false;
  }
  job.clearJob();
  job.addRegion(kEngineBlockAddress, bootImage, kEngineSector);
  job.addRegion(kConfigBlockAddress, bootUpdateImage, kConfigSector);
  return true;
}

std::array<std::uint8_t, DeviceInfoBlock::kSerialSize> DeviceInfoBlock::serial() const {
  std::array<std::uint8_t, kSerialSize> s{};
  std::copy_n(bytes.begin() + kSerialOffset, kSerialSize, s.begin());
  return s;
}

std::string DeviceInfoBlock::serialText() const {
  std::string text;
  char pair[4];
  for (std::size_t i = 0; i < kSerialSize; ++i) {
    std::snprintf(pair, sizeof pair, "%02X", bytes[kSerialOffset + i]);
    if (i > 0) text += '-';
    text += pair;
  }
  return text;
}

void DeviceInfoBlock::setMarkers() {
  bytes[kStartMarkerOffset] = kStartMarker;
  bytes[kEndMarkerOffset] = kEndMarker;
}

void DeviceInfoBlock::setSerial(const std::array<std::uint8_t, kSerialSize>& serial) {
  std::copy(serial.begin(), serial.end(), bytes.begin() + kSerialOffset);
}

}  // namespace korvex::device
