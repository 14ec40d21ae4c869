/*
 * Lays out, seals, reads back and checks the images of exported files. Building starts from a
 * zeroed image, writes versions and contents, and computes the digest last. Checking goes from
 * size to digest to format version to field bounds, and each step relies on the ones before it.
 * Offsets and readable versions come from one layout lookup per file kind, which the size query
 * shares.
 */
#include "files/file_formats.h"

#include <algorithm>
#include <cstring>

#include "files/md5.h"
#include "model/record_bounds.h"

namespace korvex::files {

std::string_view fileExtension(FileKind kind) {
  switch (kind) {
    case FileKind::Config: return "kxc";
    case FileKind::Macro: return "kxm";
    case FileKind::Curve: return "kxl";
    case FileKind::Backup: return "kxb";
  }
  // Reached only when the value matches none of the listed kinds; the two functions below do the
  // same.
  return "";
}

std::string_view filterText(FileKind kind) {
  switch (kind) {
    case FileKind::Config: return "kxc(*.kxc)";
    case FileKind::Macro: return "kxm(*.kxm)";
    case FileKind::Curve: return "kxl(*.kxl)";
    case FileKind::Backup: return "kxb(*.kxb)";
  }
  return "";
}

std::string_view filterPattern(FileKind kind) {
  switch (kind) {
    case FileKind::Config: return "*.kxc";
    case FileKind::Macro: return "*.kxm";
    case FileKind::Curve: return "*.kxl";
    case FileKind::Backup: return "*.kxb";
  }
  return "";
}

// Does not check the bounds: offset + 2 must lie inside the image, which checkFile ensures by
// comparing the size first.
Version versionAt(std::span<const std::uint8_t> image, std::size_t offset) {
  return {image[offset], image[offset + 1], image[offset + 2]};
}

void putVersion(std::span<std::uint8_t> image, std::size_t offset, Version v) {
  image[offset] = v.major;
  image[offset + 1] = v.minor;
  image[offset + 2] = v.stage;
}

ConfigFileImage buildConfigFile(const model::GameConfig& record) {
  ConfigFileImage img{};
  putVersion(img, kConfigManagerVersionOffset, kManagerVersion);
  putVersion(img, kConfigFormatVersionOffset, kConfigFormatVersion);
  // Copies the record's bytes as they lie in memory, so changing the struct's layout changes the
  // file format. Values are not checked here; tests use this to build records with fields out of
  // range.
  std::memcpy(img.data() + kConfigRecordOffset, &record, model::kGameConfigSize);
  sealImage(img, kConfigDigestOffset);
  return img;
}

// Writes three versions, but checkFile compares only the one at the macro format offset.
MacroFileImage buildMacroFile(const model::MacroRecord& record) {
  MacroFileImage img{};
  putVersion(img, kMacroManagerVersionOffset, kManagerVersion);
  putVersion(img, kMacroConfigVersionOffset, kConfigFormatVersion);
  putVersion(img, kMacroFormatVersionOffset, kMacroFormatVersion);
  std::memcpy(img.data() + kMacroRecordOffset, &record, model::kMacroRecordSize);
  sealImage(img, kMacroDigestOffset);
  return img;
}

CurveFileImage buildCurveFile(const CurveBytes& hipY, const CurveBytes& adsY) {
  CurveFileImage img{};
  putVersion(img, kCurveVersionOffset, kCurveFormatVersion);
  std::copy(hipY.begin(), hipY.end(), img.begin() + kCurveHipOffset);
  std::copy(adsY.begin(), adsY.end(), img.begin() + kCurveAdsOffset);
  // Has to stay last: a byte changed after sealing would make the digest check fail.
  sealImage(img, kCurveDigestOffset);
  return img;
}

// Copying into a local record avoids reading a struct at an address that may not be aligned for
// it. The values come out unchecked, so damaged fields are possible until the bounds check has
// run.
model::GameConfig configOf(std::span<const std::uint8_t, kConfigFileSize> image) {
  model::GameConfig c;
  std::memcpy(&c, image.data() + kConfigRecordOffset, sizeof c);
  return c;
}

model::MacroRecord macroOf(std::span<const std::uint8_t, kMacroFileSize> image) {
  model::MacroRecord m;
  std::memcpy(&m, image.data() + kMacroRecordOffset, sizeof m);
  return m;
}

CurveBytes curveHipYOf(std::span<const std::uint8_t, kCurveFileSize> image) {
  CurveBytes b{};
  std::copy_n(image.begin() + kCurveHipOffset, b.size(), b.begin());
  return b;
}

CurveBytes curveAdsYOf(std::span<const std::uint8_t, kCurveFileSize> image) {
  CurveBytes b{};
  std::copy_n(image.begin() + kCurveAdsOffset, b.size(), b.begin());
  return b;
}

// The last member is the newest format version this code reads; checkFile refuses files above it
// and accepts older ones.
FileLayout fileLayout(FileKind kind) {
  switch (kind) {
    case FileKind::Config:
      return {kConfigFileSize, kConfigDigestOffset, kConfigFormatVersionOffset, kConfigFormatVersion};
    case FileKind::Macro:
      return {kMacroFileSize, kMacroDigestOffset, kMacroFormatVersionOffset, kMacroFormatVersion};
    case FileKind::Curve:
      return {kCurveFileSize, kCurveDigestOffset, kCurveVersionOffset, kCurveFormatVersion};
    case FileKind::Backup:
      return {kBackupFileSize, kBackupDigestOffset, kBackupFormatVersionOffset, kBackupFormatVersion};
  }
  // Size 0 marks an unknown kind, and checkFile tests for it.
  return {0, 0, 0, {}};
}

// The order decides which fault is reported when a file has several.
FileCheck checkFile(FileKind kind, std::span<const std::uint8_t> image) {
  const FileLayout layout = fileLayout(kind);
  // Without the test for 0, an empty image of an unknown kind would pass as the right size, and
  // the steps below would read past its end.
  if (layout.size == 0 || image.size() != layout.size) return FileCheck::WrongSize;
  if (!digestMatches(image, layout.digestOffset)) return FileCheck::DigestMismatch;
  if (compareVersion(layout.readable, versionAt(image, layout.versionOffset)) == kVersionNewer)
    return FileCheck::NewerVersion;
  // Comes after the version check, since a newer format may use values outside today's bounds and
  // should be reported as newer.
  if (recordFieldOutOfRange(kind, image)) return FileCheck::FieldOutOfRange;
  return FileCheck::Ok;
}

// Returns a description of the offending field. An empty result means either that no field is out
// of range or that the size is wrong, so it does not replace a size check.
std::optional<std::string> recordFieldOutOfRange(FileKind kind, std::span<const std::uint8_t> image) {
  // Also makes the fixed-size views below valid, as first<N>() requires at least N bytes.
  if (image.size() != fileSize(kind)) return std::nullopt;
  switch (kind) {
    case FileKind::Config: return model::configFieldOutOfRange(configOf(image.first<kConfigFileSize>()));
    case FileKind::Macro: return model::macroFieldOutOfRange(macroOf(image.first<kMacroFileSize>()));
    case FileKind::Curve:
      // Every byte is a point: one above 200 lies above the chart, as a
      // stored value above 200 does, and goes back into the record as it was.
      return std::nullopt;
    case FileKind::Backup:
      // A backup's records are checked block by block (checkBackupFile).
      return std::nullopt;
  }
  return std::nullopt;
}

FileCheck checkConfigFile(std::span<const std::uint8_t> image) { return checkFile(FileKind::Config, image); }
FileCheck checkMacroFile(std::span<const std::uint8_t> image) { return checkFile(FileKind::Macro, image); }
FileCheck checkCurveFile(std::span<const std::uint8_t> image) { return checkFile(FileKind::Curve, image); }

// Gives 0 for an unknown kind.
std::size_t fileSize(FileKind kind) { return fileLayout(kind).size; }

const char* fileCheckText(FileCheck c) {
  switch (c) {
    case FileCheck::Ok: return "ok";
    case FileCheck::WrongSize: return "wrong size";
    case FileCheck::DigestMismatch: return "digest mismatch";
    case FileCheck::NewerVersion: return "newer format version";
    case FileCheck::FieldOutOfRange: return "field out of range";
  }
  return "unknown";
}

}  // namespace korvex::files
