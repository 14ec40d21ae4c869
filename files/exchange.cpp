#include "files/exchange.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "files/md5.h"
#include "model/catalogue/game_preset.h"
#include "model/key_codes.h"
#include "model/text_codec.h"

namespace korvex::files {

namespace {

using Kind = ImportOutcome::Kind;

std::string format(const char* fmt, int a, int b) {
  char buf[128];
  std::snprintf(buf, sizeof buf, fmt, a, b);
  return buf;
}

ImportOutcome message(const char* title, std::string text, int style = kStyleOk) {
  ImportOutcome o;
  o.kind = Kind::Message;
  o.title = title;
  o.text = std::move(text);
  o.style = style;
  return o;
}

ImportOutcome askOccupied(const char* title, std::uint8_t key) {
  std::string name(model::keyName(key));
  char buf[256];
  std::snprintf(buf, sizeof buf, kMsgOccupiedFormat, name.c_str());
  ImportOutcome o = message(title, buf, kStyleYesNo);
  o.kind = Kind::AskOccupiedKey;
  o.occupiedKey = key;
  return o;
}

// Step 1 of every import. Configurations and macros name a wrong size an
// incompatible version; the curve import shows the codes for every error.
std::optional<ImportOutcome> readFailure(const char* title, IoResult read, bool wrongSizeIsVersion) {
  if (read.code == kReadCancelled) return ImportOutcome{};
  if (read.code == kReadWrongSize && wrongSizeIsVersion) return message(title, kMsgIncompatibleVersion);
  if (read.code < 0) return message(title, format(kMsgImportErrorFormat, read.code, read.systemError));
  if (read.code != kReadOk) return ImportOutcome{};
  return std::nullopt;
}

// Steps 1 and 2 of every import: the read's result, then the digest. An
// image of the wrong size is answered as the read would answer it.
std::optional<ImportOutcome> readAndVerify(const char* title, FileKind kind, std::span<const std::uint8_t> image,
                                           IoResult read) {
  const bool wrongSizeIsVersion = kind != FileKind::Curve;
  if (auto fail = readFailure(title, read, wrongSizeIsVersion)) return fail;
  const FileLayout layout = fileLayout(kind);
  if (image.size() != layout.size) return readFailure(title, {kReadWrongSize, 0}, wrongSizeIsVersion);
  if (!digestMatches(image, layout.digestOffset)) return message(title, kMsgVerifyFailed);
  return std::nullopt;
}

// The file's format version against the one this manager reads.
bool isNewerFormat(FileKind kind, std::span<const std::uint8_t> image) {
  const FileLayout layout = fileLayout(kind);
  return compareVersion(layout.readable, versionAt(image, layout.versionOffset)) == kVersionNewer;
}

// A record with a field outside what it can hold is refused (whoever made it
// could compute the digest), and nothing of it may reach the adapter; the
// message names the field. A newer format may know values this one does
// not; such a file ends with its own message later.
std::optional<ImportOutcome> refuseOutOfRange(const char* title, FileKind kind, std::span<const std::uint8_t> image) {
  if (isNewerFormat(kind, image)) return std::nullopt;
  const std::optional<std::string> field = recordFieldOutOfRange(kind, image);
  if (!field) return std::nullopt;
  char buf[256];
  std::snprintf(buf, sizeof buf, kMsgFieldOutOfRangeFormat, field->c_str());
  return message(title, buf);
}

IoResult readInto(const std::string& path, std::vector<std::uint8_t>& buf, FileKind kind) {
  buf.assign(fileSize(kind), 0);
  return readFileExact(path, buf.data(), buf.size());
}

// File names proposed to the user: the ':' the record names often hold
// becomes a blank where the format asks for it. Characters no file name
// may hold on some system ('/' and '\\' would point the proposal into
// another folder; * ? " < > | and control characters are refused by
// Windows) always become blanks, and a name Windows keeps for a device
// (CON, NUL, COM1, ..., also with an extension) gets a '_' after its stem.
bool isReservedDeviceName(std::string_view name) {
  const std::string_view stem = name.substr(0, name.find('.'));
  std::string upper;
  for (char c : stem) upper.push_back(c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c);
  while (!upper.empty() && upper.back() == ' ') upper.pop_back();
  if (upper == "CON" || upper == "PRN" || upper == "AUX" || upper == "NUL") return true;
  return upper.size() == 4 && (upper.starts_with("COM") || upper.starts_with("LPT")) && upper[3] >= '1' &&
         upper[3] <= '9';
}

std::string fileNameSafe(std::string name, bool replaceColon) {
  for (char& c : name) {
    const bool refused = c == '/' || c == '\\' || c == '*' || c == '?' || c == '"' || c == '<' || c == '>' ||
                         c == '|' || (static_cast<unsigned char>(c) < 0x20);
    if (refused || (replaceColon && c == ':')) c = ' ';
  }
  if (isReservedDeviceName(name)) name.insert(std::min(name.find('.'), name.size()), "_");
  return name;
}

std::string displayName(std::string_view recordText) { return model::fromRecordText(recordText); }

template <std::size_t N>
std::vector<std::uint8_t> toVector(const std::array<std::uint8_t, N>& a) {
  return {a.begin(), a.end()};
}

}  // namespace

ImportOutcome importConfig(model::ConfigLibrary& lib, std::span<const std::uint8_t> image, IoResult read,
                           bool occupiedKeyConfirmed) {
  const char* title = kTitleImportConfig;
  if (auto fail = readAndVerify(title, FileKind::Config, image, read)) return *fail;
  if (auto fail = refuseOutOfRange(title, FileKind::Config, image)) return *fail;

  model::GameConfig record = configOf(image.first<kConfigFileSize>());
  if (!occupiedKeyConfirmed) {
    if (std::uint8_t key = lib.findConflictingKey(record)) return askOccupied(title, key);
  }
  const bool newer = isNewerFormat(FileKind::Config, image);
  const model::HostConsole console = lib.currentConsole();
  if (record.consoleValue() != static_cast<std::uint8_t>(console)) return message(title, kMsgWrongConsole);
  // The name is compared in the form it is stored in.
  record.terminateName();
  if (lib.indexOfConfig(record.nameText(), console) >= 0) return message(title, model::kMsgSameGameName);
  if (lib.findEngineRecord(record) == nullptr || newer) return message(title, kMsgTryHigherVersion);

  // An imported record never brings its own switch key, colour or start-up mark.
  int index = -1;
  switch (lib.addImportedConfig(record, &index)) {
    case model::AddConfigResult::Added: break;
    case model::AddConfigResult::NoFreeColor: return message(title, model::kMsgNoUsefulColor);
    default: return message(title, model::kMsgMaxGameNumber);
  }

  ImportOutcome o;
  o.kind = Kind::Accepted;
  o.title = title;
  o.index = index;
  std::string_view hint = model::presetHint(record.gameId);
  if (!hint.empty()) {
    o.hintTitle = std::string(model::presetDisplayName(record.gameId));
    o.hintText = std::string(kHintIntro) + std::string(hint);
  }
  return o;
}

ImportOutcome importConfigFile(model::ConfigLibrary& lib, const std::string& path, bool occupiedKeyConfirmed) {
  std::vector<std::uint8_t> buf;
  IoResult r = readInto(path, buf, FileKind::Config);
  return importConfig(lib, buf, r, occupiedKeyConfirmed);
}

ImportOutcome importMacro(model::ConfigLibrary& lib, int currentIndex, std::span<const std::uint8_t> image,
                          IoResult read, bool occupiedKeyConfirmed) {
  const char* title = kTitleImportMacro;
  if (auto fail = readAndVerify(title, FileKind::Macro, image, read)) return *fail;
  if (auto fail = refuseOutOfRange(title, FileKind::Macro, image)) return *fail;
  // Without a current configuration there is no owner to import for.
  if (currentIndex < 0 || currentIndex >= lib.count()) return ImportOutcome{};
  const model::GameConfig& current = lib.config(currentIndex);

  model::MacroRecord macro = macroOf(image.first<kMacroFileSize>());
  // A name that fills its 30 bytes is cut to 29, the way configuration
  // names are, so the record holds a text again.
  macro.setMacroNameText(macro.macroNameText());
  macro.setOwnerNameText(current.nameText());
  const std::uint8_t key = macro.macroHotKey;
  if (!occupiedKeyConfirmed && model::keyKind(key) != model::KeyKind::None &&
      lib.otherKeyConflicts(current, key, model::key::kNone))
    return askOccupied(title, key);
  const bool newer = isNewerFormat(FileKind::Macro, image);
  const model::HostConsole console = lib.currentConsole();
  if (macro.macroConsole != static_cast<std::uint8_t>(console)) return message(title, kMsgWrongConsole);
  if (lib.macros().indexOfMacro(current.nameText(), macro.macroNameText(), console) >= 0)
    return message(title, model::kMsgMacroSameName);
  if (newer) return message(title, kMsgTryHigherVersion);
  if (!lib.macros().addMacro(macro)) {
    char buf[64];
    std::snprintf(buf, sizeof buf, model::kMsgMacroLimit, model::kMaxMacros);
    return message(kTitleWarning, buf);
  }

  ImportOutcome o;
  o.kind = Kind::Accepted;
  o.title = title;
  o.index = lib.macros().count() - 1;
  return o;
}

ImportOutcome importMacroFile(model::ConfigLibrary& lib, int currentIndex, const std::string& path,
                              bool occupiedKeyConfirmed) {
  std::vector<std::uint8_t> buf;
  IoResult r = readInto(path, buf, FileKind::Macro);
  return importMacro(lib, currentIndex, buf, r, occupiedKeyConfirmed);
}

ImportOutcome importCurve(std::span<const std::uint8_t> image, IoResult read) {
  const char* title = kTitleImportCurve;
  if (auto fail = readAndVerify(title, FileKind::Curve, image, read)) return *fail;
  if (isNewerFormat(FileKind::Curve, image)) return message(title, kMsgTryHigherVersion);
  if (auto fail = refuseOutOfRange(title, FileKind::Curve, image)) return *fail;
  ImportOutcome o;
  o.kind = Kind::Accepted;
  o.title = title;
  o.hipY = curveHipYOf(image.first<kCurveFileSize>());
  o.adsY = curveAdsYOf(image.first<kCurveFileSize>());
  return o;
}

ImportOutcome importCurveFile(const std::string& path) {
  std::vector<std::uint8_t> buf;
  IoResult r = readInto(path, buf, FileKind::Curve);
  return importCurve(buf, r);
}

std::optional<ExportPlan> planConfigExport(const model::ConfigLibrary& lib, std::string_view name) {
  const model::GameConfig* rec = lib.findConfig(name, lib.currentConsole());
  if (rec == nullptr) return std::nullopt;
  return planConfigExport(*rec);
}

ExportPlan planConfigExport(const model::GameConfig& rec) {
  ExportPlan p;
  p.kind = FileKind::Config;
  p.title = kTitleExportConfig;
  p.image = toVector(buildConfigFile(rec));
  p.defaultFileName = fileNameSafe(displayName(rec.nameText()) + std::string(model::consoleTag(rec.console())), true);
  return p;
}

std::optional<ExportPlan> planMacroExport(const model::ConfigLibrary& lib, int currentIndex,
                                          std::string_view macroName) {
  if (currentIndex < 0 || currentIndex >= lib.count()) return std::nullopt;
  const model::GameConfig& current = lib.config(currentIndex);
  const model::MacroRecord* m = lib.macros().findMacro(macroName, current.nameText(), current.console());
  if (m == nullptr) return std::nullopt;
  return planMacroExport(*m);
}

ExportPlan planMacroExport(const model::MacroRecord& m) {
  ExportPlan p;
  p.kind = FileKind::Macro;
  p.title = kTitleExportMacro;
  p.image = toVector(buildMacroFile(m));
  const auto console = static_cast<model::HostConsole>(m.macroConsole);
  p.defaultFileName = fileNameSafe(displayName(m.macroNameText()) + std::string(model::consoleTag(console)), false);
  return p;
}

ExportPlan planCurveExport(const model::GameConfig& config, const CurveBytes& hipY, const CurveBytes& adsY) {
  ExportPlan p;
  p.kind = FileKind::Curve;
  p.title = kTitleExportCurve;
  p.image = toVector(buildCurveFile(hipY, adsY));
  p.defaultFileName = fileNameSafe(displayName(config.nameText()), true);
  return p;
}

IoResult writeExport(const ExportPlan& plan, const std::string& path) { return writeFileAtomic(path, plan.image); }

std::optional<UserMessage> exportMessage(const ExportPlan& plan, IoResult written) {
  if (written.code == kWriteCancelled) return std::nullopt;
  // A curve export says nothing when it succeeds, but a failed one is
  // reported like any other, so no one believes an unwritten file saved.
  if (written.code == kWriteOk)
    return plan.kind == FileKind::Curve ? std::nullopt
                                        : std::optional<UserMessage>(UserMessage{plan.title, kMsgExportOk, kStyleOk});
  return UserMessage{plan.title, format(kMsgExportErrorFormat, written.code, written.systemError), kStyleOk};
}

}  // namespace korvex::files
