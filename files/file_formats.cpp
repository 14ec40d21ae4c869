#include "files/file_formats.h"

#include <algorithm>
#include <cstring>

#include "files/md5.h"

namespace korvex::files {

std::string_view fileExtension(FileKind kind) {
  switch (kind) {
    case FileKind::Config: return "kxc";
    case FileKind::Macro: return "kxm";
    case FileKind::Curve: return "kxl";
  }
  return "";
}

std::string_view filterText(FileKind kind) {
  switch (kind) {
    case FileKind::Config: return "kxc(*.kxc)";
    case FileKind::Macro: return "kxm(*.kxm)";
    case FileKind::Curve: return "kxl(*.kxl)";
  }
  return "";
}

std::string_view filterPattern(FileKind kind) {
  switch (kind) {
    case FileKind::Config: return "*.kxc";
    case FileKind::Macro: return "*.kxm";
    case FileKind::Curve: return "*.kxl";
  }
  return "";
}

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
  std::memcpy(img.data() + kConfigRecordOffset, &record, model::kGameConfigSize);
  sealImage(img, kConfigDigestOffset);
  return img;
}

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
  sealImage(img, kCurveDigestOffset);
  return img;
}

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

namespace {

FileCheck check(std::span<const std::uint8_t> image, std::size_t size, std::size_t digestOffset,
                std::size_t versionOffset, Version known) {
  if (image.size() != size) return FileCheck::WrongSize;
  if (!digestMatches(image, digestOffset)) return FileCheck::DigestMismatch;
  if (device::compareVersion(known, versionAt(image, versionOffset)) == device::kVersionNewer)
    return FileCheck::NewerVersion;
  return FileCheck::Ok;
}

}  // namespace

FileCheck checkConfigFile(std::span<const std::uint8_t> image) {
  return check(image, kConfigFileSize, kConfigDigestOffset, kConfigFormatVersionOffset, kConfigFormatVersion);
}

FileCheck checkMacroFile(std::span<const std::uint8_t> image) {
  return check(image, kMacroFileSize, kMacroDigestOffset, kMacroFormatVersionOffset, kMacroFormatVersion);
}

FileCheck checkCurveFile(std::span<const std::uint8_t> image) {
  return check(image, kCurveFileSize, kCurveDigestOffset, kCurveVersionOffset, kCurveFormatVersion);
}

FileCheck checkFile(FileKind kind, std::span<const std::uint8_t> image) {
  switch (kind) {
    case FileKind::Config: return checkConfigFile(image);
    case FileKind::Macro: return checkMacroFile(image);
    case FileKind::Curve: return checkCurveFile(image);
  }
  return FileCheck::WrongSize;
}

std::size_t fileSize(FileKind kind) {
  switch (kind) {
    case FileKind::Config: return kConfigFileSize;
    case FileKind::Macro: return kMacroFileSize;
    case FileKind::Curve: return kCurveFileSize;
  }
  return 0;
}

const char* fileCheckText(FileCheck c) {
  switch (c) {
    case FileCheck::Ok: return "ok";
    case FileCheck::WrongSize: return "wrong size";
    case FileCheck::DigestMismatch: return "digest mismatch";
    case FileCheck::NewerVersion: return "newer format version";
  }
  return "unknown";
}

}  // namespace korvex::files
