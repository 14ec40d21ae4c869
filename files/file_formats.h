#pragma once
// The three exchange files: configuration (.kxc, 864 bytes), macro (.kxm, 568
// bytes) and curve (.kxl, 61 bytes). Each is a header of version triples and
// an MD5 digest over the whole image (digest bytes zero), then the record in
// its storage layout.

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "base/version.h"
#include "korvex_version.h"
#include "model/game_config.h"
#include "model/macro_record.h"

namespace korvex::files {

// Version triples (major, minor, stage) and their comparison are the ones
// the upgrade verdict uses.
using korvex::Version;

// The program's own version, as the build sets it.
inline constexpr Version kManagerVersion{static_cast<std::uint8_t>(kVersionMajor), static_cast<std::uint8_t>(kVersionMinor),
                                         static_cast<std::uint8_t>(kVersionPatch)};
inline constexpr Version kConfigFormatVersion{2, 0, 0};
inline constexpr Version kMacroFormatVersion{1, 10, 0};
inline constexpr Version kCurveFormatVersion{1, 10, 0};
inline constexpr Version kBackupFormatVersion{1, 0, 0};

// Which file, as the file dialogs number them.
enum class FileKind : int { Config = 0, Macro = 1, Curve = 2, Backup = 3 };

// "kxc", "kxm", "kxl", "kxb".
std::string_view fileExtension(FileKind kind);
// The file dialog's filter: "kxc(*.kxc)" and "*.kxc", and so on.
std::string_view filterText(FileKind kind);
std::string_view filterPattern(FileKind kind);

// Configuration file layout.
inline constexpr std::size_t kConfigFileSize = 864;
inline constexpr std::size_t kConfigManagerVersionOffset = 0;
inline constexpr std::size_t kConfigFormatVersionOffset = 3;
inline constexpr std::size_t kConfigDigestOffset = 6;
inline constexpr std::size_t kConfigRecordOffset = 22;
static_assert(kConfigFormatVersionOffset == kConfigManagerVersionOffset + 3);
static_assert(kConfigDigestOffset == kConfigFormatVersionOffset + 3);
static_assert(kConfigRecordOffset == kConfigDigestOffset + 16);
static_assert(kConfigRecordOffset + model::kGameConfigSize == kConfigFileSize);

// Macro file layout.
inline constexpr std::size_t kMacroFileSize = 568;
inline constexpr std::size_t kMacroManagerVersionOffset = 0;
inline constexpr std::size_t kMacroConfigVersionOffset = 3;
inline constexpr std::size_t kMacroFormatVersionOffset = 6;
inline constexpr std::size_t kMacroDigestOffset = 9;
inline constexpr std::size_t kMacroRecordOffset = 25;
static_assert(kMacroConfigVersionOffset == kMacroManagerVersionOffset + 3);
static_assert(kMacroFormatVersionOffset == kMacroConfigVersionOffset + 3);
static_assert(kMacroDigestOffset == kMacroFormatVersionOffset + 3);
static_assert(kMacroRecordOffset == kMacroDigestOffset + 16);
static_assert(kMacroRecordOffset + model::kMacroRecordSize == kMacroFileSize);

// Curve file layout; each curve byte is the chart's y, 200 minus the value.
inline constexpr std::size_t kCurveFileSize = 61;
inline constexpr std::size_t kCurveVersionOffset = 0;
inline constexpr std::size_t kCurveDigestOffset = 3;
inline constexpr std::size_t kCurveHipOffset = 19;
inline constexpr std::size_t kCurveAdsOffset = 40;
static_assert(kCurveDigestOffset == kCurveVersionOffset + 3);
static_assert(kCurveHipOffset == kCurveDigestOffset + 16);
static_assert(kCurveAdsOffset == kCurveHipOffset + model::kCurvePoints);
static_assert(kCurveAdsOffset + model::kCurvePoints == kCurveFileSize);

// Backup file layout (files/backup_file.h): the three library blocks as the
// adapter holds them.
inline constexpr std::size_t kBackupManagerVersionOffset = 0;
inline constexpr std::size_t kBackupFormatVersionOffset = 3;
inline constexpr std::size_t kBackupDigestOffset = 6;
inline constexpr std::size_t kBackupMacroOffset = 22;
inline constexpr std::size_t kBackupConfigOffset = kBackupMacroOffset + model::kMacroBlockSize;
inline constexpr std::size_t kBackupEngineOffset = kBackupConfigOffset + model::kConfigBlockSize;
inline constexpr std::size_t kBackupFileSize = kBackupEngineOffset + model::kEngineBlockSize;
static_assert(kBackupFormatVersionOffset == kBackupManagerVersionOffset + 3);
static_assert(kBackupDigestOffset == kBackupFormatVersionOffset + 3);
static_assert(kBackupMacroOffset == kBackupDigestOffset + 16);
static_assert(kBackupConfigOffset == 16406 && kBackupEngineOffset == 32790 && kBackupFileSize == 98326);

using ConfigFileImage = std::array<std::uint8_t, kConfigFileSize>;
using MacroFileImage = std::array<std::uint8_t, kMacroFileSize>;
using CurveFileImage = std::array<std::uint8_t, kCurveFileSize>;
using CurveBytes = std::array<std::uint8_t, model::kCurvePoints>;

ConfigFileImage buildConfigFile(const model::GameConfig& record);
MacroFileImage buildMacroFile(const model::MacroRecord& record);
// `hipY` and `adsY` are the charts' y values (200 minus each curve value).
CurveFileImage buildCurveFile(const CurveBytes& hipY, const CurveBytes& adsY);

// Typed views of images that have passed their size check.
model::GameConfig configOf(std::span<const std::uint8_t, kConfigFileSize> image);
model::MacroRecord macroOf(std::span<const std::uint8_t, kMacroFileSize> image);
CurveBytes curveHipYOf(std::span<const std::uint8_t, kCurveFileSize> image);
CurveBytes curveAdsYOf(std::span<const std::uint8_t, kCurveFileSize> image);

Version versionAt(std::span<const std::uint8_t> image, std::size_t offset);
void putVersion(std::span<std::uint8_t> image, std::size_t offset, Version v);

// What the checks of a kind look at: its size, where its digest and its
// format version sit, and the newest format version this manager reads.
struct FileLayout {
  std::size_t size;
  std::size_t digestOffset;
  std::size_t versionOffset;
  Version readable;
};
FileLayout fileLayout(FileKind kind);

// The checks of a file image, in order: size, digest, format version, and
// the record's fields (a file of a newer format may carry values this
// manager does not know, so its fields are not judged).
enum class FileCheck { Ok, WrongSize, DigestMismatch, NewerVersion, FieldOutOfRange };
FileCheck checkConfigFile(std::span<const std::uint8_t> image);
FileCheck checkMacroFile(std::span<const std::uint8_t> image);
FileCheck checkCurveFile(std::span<const std::uint8_t> image);
FileCheck checkFile(FileKind kind, std::span<const std::uint8_t> image);
// The first field of the record in an image of the kind's size that lies
// outside what the record can hold ("stepCount 255 (0..67)"); nothing when
// all are within their bounds.
std::optional<std::string> recordFieldOutOfRange(FileKind kind, std::span<const std::uint8_t> image);
std::size_t fileSize(FileKind kind);
const char* fileCheckText(FileCheck check);

}  // namespace korvex::files
