#pragma once
// Import and export of configurations, macros and curves, as the pages run
// them: each import step either ends with a message, asks the occupied-key
// question, or accepts. The functions never show anything; the page shows
// what the outcome says and, for the question, calls again with the answer.
//
// Typical use by a page (configuration import):
//   path = open dialog (filter "kxc(*.kxc)"); none -> nothing happens
//   out = importConfigFile(lib, path);
//   if (out.kind == AskOccupiedKey && messageBox(out) == Yes)
//     out = importConfigFile(lib, path, /*occupiedKeyConfirmed=*/true);
//   show out.title/out.text when kind == Message; on Accepted rebuild the
//   list and show the hint when hintText is set. (What is unsaved follows
//   from the library's bytes; an import marks nothing.)

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "files/file_formats.h"
#include "files/file_io.h"
#include "model/config_library.h"
#include "model/dirty_bits.h"

namespace korvex::files {

inline constexpr char kTitleImportConfig[] = "Import Configuration";
inline constexpr char kTitleExportConfig[] = "Export Configuration";
inline constexpr char kTitleImportMacro[] = "Import Macro";
inline constexpr char kTitleExportMacro[] = "Export Macro";
inline constexpr char kTitleImportCurve[] = "Import Curve";
inline constexpr char kTitleExportCurve[] = "Export Curve";
inline constexpr char kTitleWarning[] = "Warning";

inline constexpr char kMsgIncompatibleVersion[] = "\nFailed to import file!\r\n[Error:  Incompatible version]";
inline constexpr char kMsgImportErrorFormat[] = "\nFailed to import file!\n[Error Code:%d,%d]";
inline constexpr char kMsgVerifyFailed[] = "\nFailed to verify file!";
// A record whose digest is sound but which holds a value the adapter cannot
// take; %s names the field, its value and its range.
inline constexpr char kMsgFieldOutOfRangeFormat[] = "\nFailed to import file!\r\n[Out of range: %s]";
inline constexpr char kMsgOccupiedFormat[] = "The [%s] has been occupied!\r\nAre you sure?";
inline constexpr char kMsgWrongConsole[] = "\nWrong console!";
inline constexpr char kMsgTryHigherVersion[] = "Failed to import!\r\n\r\nTry a higher version of Korvex Manager!";
inline constexpr char kMsgExportOk[] = "\nExport successfully!!";
inline constexpr char kMsgExportErrorFormat[] = "\nFailed to export file!\n[Error Code:%d,%d]";
inline constexpr char kHintIntro[] = "\r\nThe following options should be set accordingly!\r\n\r\n";

// Message box styles.
inline constexpr int kStyleOk = 0;
inline constexpr int kStyleYesNo = 4;

struct ImportOutcome {
  enum class Kind {
    Silent,          // the dialog was cancelled: nothing to show, nothing changed
    Message,         // show title/text with `style`; nothing changed
    AskOccupiedKey,  // ask title/text (Yes/No); on Yes call again confirmed
    Accepted,        // the record is in the library (or the curve is ready)
  };
  Kind kind = Kind::Silent;
  std::string title;
  std::string text;  // UTF-8, exactly as the box shows it
  int style = kStyleOk;
  std::uint8_t occupiedKey = 0;

  // Accepted configuration or macro: its library slot.
  int index = -1;
  // Accepted configuration: the game's settings hint as a prompt (title is
  // the game's display name); empty when the game has none.
  std::string hintTitle;
  std::string hintText;
  // Accepted curve: the charts' y values at x = 0, 10, ..., 200.
  CurveBytes hipY{};
  CurveBytes adsY{};
};

// Configuration import into the library's current console. `read` is the
// result of reading the file into `image` (kReadCancelled when the dialog
// was cancelled); `image` is looked at only when read.code is 0.
ImportOutcome importConfig(model::ConfigLibrary& lib, std::span<const std::uint8_t> image, IoResult read,
                           bool occupiedKeyConfirmed = false);
ImportOutcome importConfigFile(model::ConfigLibrary& lib, const std::string& path, bool occupiedKeyConfirmed = false);

// Macro import for the configuration in library slot `currentIndex`.
ImportOutcome importMacro(model::ConfigLibrary& lib, int currentIndex, std::span<const std::uint8_t> image,
                          IoResult read, bool occupiedKeyConfirmed = false);
ImportOutcome importMacroFile(model::ConfigLibrary& lib, int currentIndex, const std::string& path,
                              bool occupiedKeyConfirmed = false);

// Curve import; the configuration is not touched.
ImportOutcome importCurve(std::span<const std::uint8_t> image, IoResult read);
ImportOutcome importCurveFile(const std::string& path);

// What an export writes and proposes.
struct ExportPlan {
  FileKind kind = FileKind::Config;
  std::string title;
  std::vector<std::uint8_t> image;
  // Proposed file name, UTF-8, without the extension (the dialog adds it).
  std::string defaultFileName;
};

// The configuration the list shows as `name` (record text) on the current
// console; nullopt when there is none (the export stops silently).
std::optional<ExportPlan> planConfigExport(const model::ConfigLibrary& lib, std::string_view name);
// The export of one record, found by its place rather than its name (a name
// need not be text the locale can show, nor unique in a library read from
// outside).
ExportPlan planConfigExport(const model::GameConfig& record);
// The macro `macroName` (record text) owned by the configuration in slot
// `currentIndex`; nullopt when there is none.
std::optional<ExportPlan> planMacroExport(const model::ConfigLibrary& lib, int currentIndex,
                                          std::string_view macroName);
ExportPlan planMacroExport(const model::MacroRecord& macro);
// The curve file from the charts' y values, named after `config`.
ExportPlan planCurveExport(const model::GameConfig& config, const CurveBytes& hipY, const CurveBytes& adsY);

// Writes the plan's image to the chosen path (atomically).
IoResult writeExport(const ExportPlan& plan, const std::string& path);

struct UserMessage {
  std::string title;
  std::string text;
  int style = kStyleOk;
};

// The message after an export: the error codes for a failed write, success
// for configurations and macros; nothing for a cancel or a curve's success.
std::optional<UserMessage> exportMessage(const ExportPlan& plan, IoResult written);

}  // namespace korvex::files
