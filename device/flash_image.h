#pragma once
// The one flash job of the program (sectors to erase, regions to write with
// their bytes) and the two small blocks read back from the adapter.

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "device/version.h"
#include "base/flash_map.h"

namespace korvex::device {

// The flash map (base/flash_map.h) under the names the device layer's
// code uses; the dirty-mask bits choose the save job's regions.
using korvex::kConfigBlockAddress;
using korvex::kConfigBlockSize;
using korvex::kConfigSector;
using korvex::kDeviceInfoAddress;
using korvex::kEngineBlockAddress;
using korvex::kEngineBlockSize;
using korvex::kEngineSector;
using korvex::kFlashBase;
using korvex::kMacroBlockAddress;
using korvex::kMacroBlockSize;
using korvex::kMacroSector;

// The first chunk of each library block (macros, configurations, engine):
// what holds each block's counts, and the last thing a verified save
// writes. These three tell whether the adapter still holds the library
// that was last read or written, and whether a prepared upgrade's images
// may sit in the library's sectors (each image opens with its magic).
inline constexpr std::size_t kHeadChunkSize = 52;
struct LibraryHeads {
  std::array<std::array<std::uint8_t, kHeadChunkSize>, 3> heads{};

  // The heads of three whole blocks (macros, configurations, engine).
  static LibraryHeads of(std::span<const std::uint8_t> macros, std::span<const std::uint8_t> configs,
                         std::span<const std::uint8_t> engine) {
    LibraryHeads out;
    const std::span<const std::uint8_t> blocks[3] = {macros, configs, engine};
    for (std::size_t i = 0; i < 3; ++i) {
      const std::size_t n = blocks[i].size() < kHeadChunkSize ? blocks[i].size() : kHeadChunkSize;
      for (std::size_t k = 0; k < n; ++k) out.heads[i][k] = blocks[i][k];
    }
    return out;
  }
  friend bool operator==(const LibraryHeads&, const LibraryHeads&) = default;
};
static_assert(sizeof(LibraryHeads) == 3 * kHeadChunkSize);

struct FlashRegion {
  std::uint32_t address = 0;
  std::uint32_t length = 0;
};

class FlashImage {
 public:
  static constexpr std::size_t kMaxRegions = 10;
  static constexpr std::uint32_t kSlotSize = 0x20000;

  FlashImage();

  // Zeroes the sector list, count, region table, image area and total, and
  // turns the read-back and the head check off.
  void clearJob();

  // Appends a region whose bytes go into the next slot. Refuses (false,
  // job unchanged) an eleventh region, an empty one, or one larger than a
  // slot, so nothing is ever written beyond a slot. The total follows the
  // sum of the region lengths.
  bool addRegion(std::uint32_t address, std::span<const std::uint8_t> bytes, std::uint8_t sectorCode);

  std::uint32_t count() const { return count_; }
  // The sector codes of the regions, in region order.
  std::span<const std::uint8_t> sectors() const { return {sectors_.data(), count_}; }
  // Entry i of the region table; entries from count() on have length 0.
  const FlashRegion& region(std::size_t i) const { return regions_.at(i); }
  // The bytes of region i (its length, from the start of slot i).
  std::span<const std::uint8_t> regionBytes(std::size_t i) const;
  // The base of the write progress: the sum of the region lengths.
  std::uint32_t total() const { return total_; }

  // When set, WriteJob reads every region back after writing it and fails
  // on the first byte that differs; its progress then runs over both.
  bool verifyAfterWrite() const { return verifyAfterWrite_; }
  void setVerifyAfterWrite(bool on) { verifyAfterWrite_ = on; }

  // When set, WriteJob first reads the three head chunks, in the same
  // opening of the adapter, and writes nothing unless they are these: a
  // Save of some blocks never lands beside blocks another program wrote.
  const std::optional<LibraryHeads>& expectedHeads() const { return expectedHeads_; }
  void setExpectedHeads(std::optional<LibraryHeads> heads) { expectedHeads_ = std::move(heads); }

 private:
  std::array<std::uint8_t, kMaxRegions> sectors_{};
  std::uint32_t count_ = 0;
  std::array<FlashRegion, kMaxRegions> regions_{};
  std::vector<std::uint8_t> image_;  // kMaxRegions slots of kSlotSize bytes
  std::uint32_t total_ = 0;
  bool verifyAfterWrite_ = false;
  std::optional<LibraryHeads> expectedHeads_;
};

// The save job from the dirty mask, in the order macro block (0x02),
// configuration block (0x01), engine block (0x04), read back after writing. The blocks must have
// their exact sizes (0x4000, 0x4000, 0x10000) when their bit is set;
// otherwise `error` says which one is wrong and the job is left as it was.
bool buildSaveJob(FlashImage& job, std::uint8_t dirtyMask, std::span<const std::uint8_t> macroBlock,
                  std::span<const std::uint8_t> configBlock, std::span<const std::uint8_t> engineBlock,
                  std::string& error);

// The upgrade's first phase: the new boot loader into the engine block's
// sector and the boot update image into the configuration block's sector.
// Refuses an empty image or one larger than its sector (job left as it was).
bool buildPrepareJob(FlashImage& job, std::span<const std::uint8_t> bootImage,
                     std::span<const std::uint8_t> bootUpdateImage, std::string& error);

// 64 bytes read from kDeviceInfoAddress.
struct DeviceInfoBlock {
  static constexpr std::size_t kSize = 64;
  static constexpr std::size_t kStartMarkerOffset = 0;
  static constexpr std::size_t kSerialOffset = 1;
  static constexpr std::size_t kSerialSize = 12;
  static constexpr std::size_t kHardwareVersionOffset = 29;
  static constexpr std::size_t kBootVersionOffset = 32;
  static constexpr std::size_t kEndMarkerOffset = 63;
  static constexpr std::uint8_t kStartMarker = 0x55;
  static constexpr std::uint8_t kEndMarker = 0xAA;

  std::array<std::uint8_t, kSize> bytes{};

  std::uint8_t startMarker() const { return bytes[kStartMarkerOffset]; }
  std::uint8_t endMarker() const { return bytes[kEndMarkerOffset]; }
  bool markersSound() const { return startMarker() == kStartMarker && endMarker() == kEndMarker; }
  std::array<std::uint8_t, kSerialSize> serial() const;
  // Twelve two-digit upper-case hex bytes joined by "-".
  std::string serialText() const;
  Version hardwareVersion() const { return versionAt(kHardwareVersionOffset); }
  Version bootVersion() const { return versionAt(kBootVersionOffset); }

  void setMarkers();
  void setSerial(const std::array<std::uint8_t, kSerialSize>& serial);
  void setHardwareVersion(const Version& v) { setVersionAt(kHardwareVersionOffset, v); }
  void setBootVersion(const Version& v) { setVersionAt(kBootVersionOffset, v); }

 private:
  Version versionAt(std::size_t offset) const { return {bytes[offset], bytes[offset + 1], bytes[offset + 2]}; }
  void setVersionAt(std::size_t offset, const Version& v) {
    bytes[offset] = v.major;
    bytes[offset + 1] = v.minor;
    bytes[offset + 2] = v.stage;
  }
};
static_assert(sizeof(DeviceInfoBlock) == DeviceInfoBlock::kSize);
static_assert(DeviceInfoBlock::kSerialOffset + DeviceInfoBlock::kSerialSize == 13);
static_assert(DeviceInfoBlock::kHardwareVersionOffset == 13 + 16);
static_assert(DeviceInfoBlock::kBootVersionOffset == DeviceInfoBlock::kHardwareVersionOffset + 3);
static_assert(DeviceInfoBlock::kBootVersionOffset + 3 + 28 == DeviceInfoBlock::kEndMarkerOffset);

// The 4 bytes GetSysRunStatus returns: byte 0 is the work mode.
struct StatusBlock {
  static constexpr std::size_t kSize = 4;
  static constexpr std::size_t kWorkModeOffset = 0;
  std::array<std::uint8_t, kSize> bytes{};
  std::uint8_t workMode() const { return bytes[kWorkModeOffset]; }
};
static_assert(sizeof(StatusBlock) == StatusBlock::kSize);

// Work modes the program tells apart.
namespace work_mode {
inline constexpr std::uint8_t kNormal1 = 1;
inline constexpr std::uint8_t kNormal3 = 3;
inline constexpr std::uint8_t kKeyCapture = 7;
}  // namespace work_mode

}  // namespace korvex::device
