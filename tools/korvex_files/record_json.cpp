#include "tools/korvex_files/record_json.h"

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <initializer_list>

#include "files/backup_file.h"
#include "files/file_formats.h"
#include "files/md5.h"
#include "files/news_record.h"
#include "model/catalogue/catalogue.h"
#include "model/game_config.h"
#include "model/library_check.h"
#include "model/macro_record.h"
#include "model/text_codec.h"

namespace korvex::files::json {

namespace {

using model::GameConfig;
using model::MacroRecord;
using model::MacroStep;

[[noreturn]] void fail(const std::string& path, const std::string& what) {
  throw JsonError(path + ": " + what);
}

// ---- small value helpers -------------------------------------------------

std::uint32_t readLe(std::span<const std::uint8_t> b, std::size_t off, std::size_t size) {
  std::uint32_t v = 0;
  for (std::size_t i = 0; i < size; ++i) v |= static_cast<std::uint32_t>(b[off + i]) << (8 * i);
  return v;
}

void writeLe(std::span<std::uint8_t> b, std::size_t off, std::size_t size, std::uint32_t v) {
  for (std::size_t i = 0; i < size; ++i) b[off + i] = static_cast<std::uint8_t>(v >> (8 * i));
}

// Strict UTF-8: no overlong forms, no surrogates, nothing above U+10FFFF.
bool validUtf8(std::span<const std::uint8_t> s) {
  return model::isWellFormedUtf8(std::string_view(reinterpret_cast<const char*>(s.data()), s.size()));
}

std::int64_t getInt(const Json& j, const std::string& path, std::int64_t lo, std::int64_t hi) {
  std::string range = "an integer " + std::to_string(lo) + ".." + std::to_string(hi);
  if (!j.is_number_integer()) fail(path, "expected " + range);
  if (j.is_number_unsigned()) {
    auto u = j.get<std::uint64_t>();
    if (u > static_cast<std::uint64_t>(hi)) fail(path, std::to_string(u) + " is out of range, expected " + range);
    return static_cast<std::int64_t>(u);
  }
  auto v = j.get<std::int64_t>();
  if (v < lo || v > hi) fail(path, std::to_string(v) + " is out of range, expected " + range);
  return v;
}

const Json& getArray(const Json& j, const std::string& path, std::size_t n) {
  if (!j.is_array() || j.size() != n) fail(path, "expected an array of " + std::to_string(n) + " values");
  return j;
}

Json bytesJson(std::span<const std::uint8_t> b) {
  Json a = Json::array();
  for (auto v : b) a.push_back(v);
  return a;
}

void packBytes(const Json& j, const std::string& path, std::span<std::uint8_t> out) {
  getArray(j, path, out.size());
  for (std::size_t i = 0; i < out.size(); ++i)
    out[i] = static_cast<std::uint8_t>(getInt(j[i], path + "[" + std::to_string(i) + "]", 0, 255));
}

Json hexJson(std::span<const std::uint8_t> b) { return toHex(b); }

void packHex(const Json& j, const std::string& path, std::span<std::uint8_t> out) {
  std::string what = "expected a string of " + std::to_string(out.size() * 2) + " hex digits";
  if (!j.is_string()) fail(path, what);
  const auto& s = j.get_ref<const std::string&>();
  if (s.size() != out.size() * 2) fail(path, what);
  auto nibble = [&](char c) -> int {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    fail(path, what);
  };
  for (std::size_t i = 0; i < out.size(); ++i)
    out[i] = static_cast<std::uint8_t>(nibble(s[2 * i]) << 4 | nibble(s[2 * i + 1]));
}

// A NUL-padded text field: a string when it is clean (terminated, padded
// with zeros, valid UTF-8), otherwise every byte, so nothing is lost.
Json fieldTextJson(std::span<const std::uint8_t> field) {
  auto nul = std::find(field.begin(), field.end(), std::uint8_t{0});
  if (nul != field.end() && std::all_of(nul, field.end(), [](std::uint8_t b) { return b == 0; })) {
    auto text = field.first(static_cast<std::size_t>(nul - field.begin()));
    if (validUtf8(text)) return std::string(text.begin(), text.end());
  }
  return bytesJson(field);
}

void packFieldText(const Json& j, const std::string& path, std::span<std::uint8_t> out) {
  if (j.is_string()) {
    const auto& s = j.get_ref<const std::string&>();
    if (s.size() >= out.size())
      fail(path, "text of " + std::to_string(s.size()) + " bytes, at most " + std::to_string(out.size() - 1) + " fit");
    if (s.find('\0') != std::string::npos) fail(path, "text holds a NUL");
    std::fill(out.begin(), out.end(), 0);
    std::memcpy(out.data(), s.data(), s.size());
    return;
  }
  if (j.is_array()) return packBytes(j, path, out);
  fail(path, "expected a string or an array of " + std::to_string(out.size()) + " bytes");
}

// A counted text (news): a string when valid UTF-8 without NULs, else bytes.
Json countedTextJson(std::span<const std::uint8_t> text) {
  if (validUtf8(text) && std::find(text.begin(), text.end(), 0) == text.end())
    return std::string(text.begin(), text.end());
  return bytesJson(text);
}

std::string packCountedText(const Json& j, const std::string& path, std::size_t maxLen, bool nulAllowed) {
  std::string s;
  if (j.is_string()) {
    s = j.get<std::string>();
  } else if (j.is_array()) {
    for (std::size_t i = 0; i < j.size(); ++i)
      s.push_back(static_cast<char>(getInt(j[i], path + "[" + std::to_string(i) + "]", 0, 255)));
  } else {
    fail(path, "expected a string or an array of bytes");
  }
  if (s.size() > maxLen) fail(path, "text of " + std::to_string(s.size()) + " bytes, at most " + std::to_string(maxLen));
  if (!nulAllowed && s.find('\0') != std::string::npos) fail(path, "text holds a NUL");
  return s;
}

Json versionJson(Version v) { return Json::array({v.major, v.minor, v.stage}); }

Version packVersion(const Json& j, const std::string& path) {
  getArray(j, path, 3);
  auto b = [&](int i) { return static_cast<std::uint8_t>(getInt(j[i], path + "[" + std::to_string(i) + "]", 0, 255)); };
  return {b(0), b(1), b(2)};
}

// A format version, refused when it is newer than `readable`.
Version packFormatVersion(const Json& j, const std::string& path, Version readable) {
  const Version v = packVersion(j, path);
  if (compareVersion(readable, v) == kVersionNewer)
    fail(path, versionText(v) + " is newer than this manager reads (" + versionText(readable) +
                   "); no manager could read the file");
  return v;
}

// The document's "digest", when it has one, against the packed file's.
void checkDigestField(const Json& doc, std::span<const std::uint8_t> packed, std::size_t digestOffset,
                      std::vector<std::string>* warnings) {
  if (!warnings || !doc.contains("digest")) return;
  const std::string fresh = toHex(packed.subspan(digestOffset, 16));
  const Json& given = doc["digest"];
  if (given.is_string() && given.get_ref<const std::string&>() == fresh) return;
  warnings->push_back("digest: " + (given.is_string() ? given.get<std::string>() : given.dump()) +
                      " is not the digest of the packed file; " + fresh + " is written (the JSON was edited)");
}

// Refuses keys outside `known` and demands every key of `required`.
void checkKeys(const Json& obj, const std::string& path, std::initializer_list<const char*> known,
               std::initializer_list<const char*> optional = {}) {
  if (!obj.is_object()) fail(path.empty() ? "document" : path, "expected an object");
  std::string prefix = path.empty() ? "" : path + ".";
  for (const auto& item : obj.items()) {
    const std::string& key = item.key();
    bool ok = std::any_of(known.begin(), known.end(), [&](const char* k) { return key == k; }) ||
              std::any_of(optional.begin(), optional.end(), [&](const char* k) { return key == k; });
    if (!ok) fail(prefix + key, "unknown field");
  }
  for (const char* k : known)
    if (!obj.contains(k)) fail(prefix + k, "missing field");
}

// ---- record field tables -------------------------------------------------

enum class F { U8, I8, U16, U32, Text, Hex, Bytes, Bits, Bool, Masked, KeyMap };

struct Field {
  const char* name;
  F kind;
  std::size_t offset;
  std::size_t size = 1;  // bytes of the field, or of the container for bit fields
  int shift = 0;
  int width = 0;
  std::uint32_t mask = 0;
};

constexpr Field bits(const char* name, std::size_t off, std::size_t size, int shift, int width) {
  return {name, width == 1 ? F::Bool : F::Bits, off, size, shift, width, 0};
}

#define KX_OFF(member) offsetof(GameConfig, member)
const Field kConfigFields[] = {
    {"name", F::Text, KX_OFF(name), model::kNameBytes},
    {"gameId", F::U8, KX_OFF(gameId)},
    {"color", F::U32, KX_OFF(color), 4},
    {"switchKey", F::U8, KX_OFF(switchKey)},
    {"adsButton", F::U8, KX_OFF(adsButton)},
    bits("deadzoneSquare", KX_OFF(flags), 2, 0, 1),
    bits("startup", KX_OFF(flags), 2, 1, 1),
    bits("console", KX_OFF(flags), 2, 2, 3),
    bits("speedWarning", KX_OFF(flags), 2, 5, 1),
    bits("invertMouseY", KX_OFF(flags), 2, 6, 1),
    bits("adsNotification", KX_OFF(flags), 2, 7, 1),
    bits("flagsBit8", KX_OFF(flags), 2, 8, 1),
    bits("turnAssistBehavior", KX_OFF(flags), 2, 9, 2),
    bits("loadBehavior", KX_OFF(flags), 2, 11, 2),
    bits("adsToggle", KX_OFF(flags), 2, 13, 1),
    bits("nativeWheel", KX_OFF(flags), 2, 14, 2),
    {"wheelGame", F::U8, KX_OFF(wheelGame)},
    {"joystickDeadzone", F::U8, KX_OFF(joystickDeadzone)},
    {"hipSensitivity", F::U16, KX_OFF(hipSensitivity), 2},
    {"adsSensitivity", F::U16, KX_OFF(adsSensitivity), 2},
    {"adsDelay", F::U16, KX_OFF(adsDelay), 2},
    {"hipYxRatio", F::U16, KX_OFF(hipYxRatio), 2},
    {"engineTableId", F::U16, KX_OFF(engineTableId), 2},
    {"stickDeadzone", F::U8, KX_OFF(stickDeadzone)},
    {"stickSwapKey", F::U8, KX_OFF(stickSwapKey)},
    bits("nToOneMapping", KX_OFF(wheelBits), 1, 0, 1),
    bits("wheelModel", KX_OFF(wheelBits), 1, 1, 7),
    {"vibrationStrength", F::I8, KX_OFF(vibrationStrength)},
    {"reserved65", F::U8, KX_OFF(reserved65)},
    {"joystickSensitivity", F::I8, KX_OFF(joystickSensitivity)},
    {"leftStickStrength", F::U8, KX_OFF(leftStickStrength)},
    {"rightStickStrength", F::U8, KX_OFF(rightStickStrength)},
    {"leftStickKey", F::U8, KX_OFF(leftStickKey)},
    {"rightStickKey", F::U8, KX_OFF(rightStickKey)},
    {"turnAssistKey", F::U8, KX_OFF(turnAssistKey)},
    {"steeringDeadzone", F::U8, KX_OFF(steeringDeadzone)},
    {"steeringAngle", F::U16, KX_OFF(steeringAngle), 2},
    bits("mouseToLeftStickX", KX_OFF(stickBits), 1, 0, 7),
    bits("touchPadToggle", KX_OFF(stickBits), 1, 7, 1),
    {"touchPadKey", F::U8, KX_OFF(touchPadKey)},
    bits("intervalCarriedBits", KX_OFF(intervalBits), 1, 0, 2),
    bits("reportIntervalMs", KX_OFF(intervalBits), 1, 2, 6),
    {"adsYxRatio", F::U16, KX_OFF(adsYxRatio), 2},
    {"adsMinSpeed", F::U16, KX_OFF(adsMinSpeed), 2},
    {"hipMinSpeed", F::U16, KX_OFF(hipMinSpeed), 2},
    bits("thirdPartyMode", KX_OFF(thirdPartyBits), 1, 3, 2),
    {"thirdPartyCarriedBits", F::Masked, KX_OFF(thirdPartyBits), 1, 0, 0, 0xE7},
    {"hipCurve", F::Bytes, KX_OFF(hipCurve), model::kCurvePoints},
    {"adsCurve", F::Bytes, KX_OFF(adsCurve), model::kCurvePoints},
    {"flightAxisMap", F::U16, KX_OFF(flightAxisMap), 2},
    {"reserved129", F::Hex, KX_OFF(reserved129), 512},
    {"keyMap", F::KeyMap, KX_OFF(keyMap), model::kKeyGroups * model::kSlotsPerGroup},
    {"buttonCount", F::U8, KX_OFF(buttonCount)},
};
#undef KX_OFF

#define KX_OFF(member) offsetof(MacroRecord, member)
const Field kMacroFields[] = {
    {"macroConsole", F::U8, KX_OFF(macroConsole)},
    {"stepCount", F::U8, KX_OFF(stepCount)},
    {"macroName", F::Text, KX_OFF(macroName), model::kMacroNameBytes},
    {"ownerName", F::Text, KX_OFF(ownerName), model::kNameBytes},
    {"triggerMode", F::U8, KX_OFF(triggerMode)},
    {"macroHotKey", F::U8, KX_OFF(macroHotKey)},
};
#undef KX_OFF

Json fieldJson(const Field& f, std::span<const std::uint8_t> rec) {
  switch (f.kind) {
    case F::U8: return rec[f.offset];
    case F::I8: return static_cast<std::int8_t>(rec[f.offset]);
    case F::U16:
    case F::U32: return readLe(rec, f.offset, f.size);
    case F::Text: return fieldTextJson(rec.subspan(f.offset, f.size));
    case F::Hex: return hexJson(rec.subspan(f.offset, f.size));
    case F::Bytes: return bytesJson(rec.subspan(f.offset, f.size));
    case F::Bits: return (readLe(rec, f.offset, f.size) >> f.shift) & ((1u << f.width) - 1);
    case F::Bool: return ((readLe(rec, f.offset, f.size) >> f.shift) & 1u) != 0;
    case F::Masked: return readLe(rec, f.offset, f.size) & f.mask;
    case F::KeyMap: {
      Json groups = Json::array();
      for (int g = 0; g < model::kKeyGroups; ++g)
        groups.push_back(bytesJson(rec.subspan(f.offset + model::kSlotsPerGroup * g, model::kSlotsPerGroup)));
      return groups;
    }
  }
  return nullptr;
}

void packField(const Field& f, const Json& j, const std::string& path, std::span<std::uint8_t> rec) {
  switch (f.kind) {
    case F::U8: rec[f.offset] = static_cast<std::uint8_t>(getInt(j, path, 0, 255)); return;
    case F::I8: rec[f.offset] = static_cast<std::uint8_t>(getInt(j, path, -128, 127)); return;
    case F::U16:
    case F::U32: {
      std::int64_t hi = f.size == 2 ? 0xFFFF : 0xFFFFFFFFLL;
      writeLe(rec, f.offset, f.size, static_cast<std::uint32_t>(getInt(j, path, 0, hi)));
      return;
    }
    case F::Text: return packFieldText(j, path, rec.subspan(f.offset, f.size));
    case F::Hex: return packHex(j, path, rec.subspan(f.offset, f.size));
    case F::Bytes: return packBytes(j, path, rec.subspan(f.offset, f.size));
    case F::Bits:
    case F::Bool:
    case F::Masked: {
      std::uint32_t v;
      if (f.kind == F::Bool) {
        if (!j.is_boolean()) fail(path, "expected true or false");
        v = j.get<bool>() ? 1u : 0u;
        v <<= f.shift;
      } else if (f.kind == F::Bits) {
        v = static_cast<std::uint32_t>(getInt(j, path, 0, (1 << f.width) - 1)) << f.shift;
      } else {
        v = static_cast<std::uint32_t>(getInt(j, path, 0, 255));
        if ((v & ~f.mask) != 0) fail(path, "sets bits outside the mask " + std::to_string(f.mask));
      }
      writeLe(rec, f.offset, f.size, readLe(rec, f.offset, f.size) | v);
      return;
    }
    case F::KeyMap: {
      getArray(j, path, model::kKeyGroups);
      for (int g = 0; g < model::kKeyGroups; ++g)
        packBytes(j[g], path + "[" + std::to_string(g) + "]",
                  rec.subspan(f.offset + model::kSlotsPerGroup * g, model::kSlotsPerGroup));
      return;
    }
  }
}

template <std::size_t N>
Json recordJson(const Field (&fields)[N], std::span<const std::uint8_t> rec) {
  Json o = Json::object();
  for (const auto& f : fields) o[f.name] = fieldJson(f, rec);
  return o;
}

template <std::size_t N>
void packRecord(const Field (&fields)[N], const Json& o, const std::string& path, std::span<std::uint8_t> rec,
                std::initializer_list<const char*> extra = {}) {
  if (!o.is_object()) fail(path, "expected an object");
  for (const auto& item : o.items()) {
    const std::string& key = item.key();
    bool known = std::any_of(std::begin(fields), std::end(fields), [&](const Field& f) { return key == f.name; }) ||
                 std::any_of(extra.begin(), extra.end(), [&](const char* e) { return key == e; });
    if (!known) fail(path + "." + key, "unknown field");
  }
  for (const auto& f : fields) {
    std::string p = path + "." + f.name;
    if (!o.contains(f.name)) fail(p, "missing field");
    packField(f, o[f.name], p, rec);
  }
}

Json stepsJson(std::span<const std::uint8_t> macro) {
  Json steps = Json::array();
  for (int k = 0; k < model::kMaxMacroSteps; ++k) {
    std::size_t off = offsetof(MacroRecord, steps) + model::kMacroStepSize * k;
    Json s = Json::object();
    s["stepButtons"] = bytesJson(macro.subspan(off + offsetof(MacroStep, stepButtons), model::kButtonsPerStep));
    s["holdMs"] = readLe(macro, off + offsetof(MacroStep, holdMs), 2);
    steps.push_back(std::move(s));
  }
  return steps;
}

void packSteps(const Json& j, const std::string& path, std::span<std::uint8_t> macro) {
  getArray(j, path, model::kMaxMacroSteps);
  for (int k = 0; k < model::kMaxMacroSteps; ++k) {
    std::string p = path + "[" + std::to_string(k) + "]";
    const Json& s = j[k];
    checkKeys(s, p, {"stepButtons", "holdMs"});
    std::size_t off = offsetof(MacroRecord, steps) + model::kMacroStepSize * k;
    packBytes(s["stepButtons"], p + ".stepButtons",
              macro.subspan(off + offsetof(MacroStep, stepButtons), model::kButtonsPerStep));
    writeLe(macro, off + offsetof(MacroStep, holdMs), 2,
            static_cast<std::uint32_t>(getInt(s["holdMs"], p + ".holdMs", 0, 0xFFFF)));
  }
}

FileKind fileKindOf(ImageKind k) {
  switch (k) {
    case ImageKind::Macro: return FileKind::Macro;
    case ImageKind::Curve: return FileKind::Curve;
    case ImageKind::Backup: return FileKind::Backup;
    default: return FileKind::Config;
  }
}

void requireSize(ImageKind kind, std::span<const std::uint8_t> image) {
  std::size_t want = fileSize(fileKindOf(kind));
  if (image.size() != want)
    throw JsonError("wrong size (" + std::to_string(image.size()) + " bytes, expected " + std::to_string(want) + ")");
}


const char* stateName(model::BlockState state) {
  switch (state) {
    case model::BlockState::Empty: return "empty";
    case model::BlockState::Sound: return "sound";
    case model::BlockState::Damaged: return "damaged";
  }
  return "?";
}

Json verdictJson(const model::BlockVerdict& v) {
  Json o = Json::object();
  o["state"] = stateName(v.state);
  if (!v.reason.empty()) o["reason"] = v.reason;
  return o;
}

// The records a block says it holds (never beyond its slots); none for an
// empty block, whose count byte means nothing.
int shownRecords(const model::BlockVerdict& v, std::uint8_t count, int slots) {
  if (v.state == model::BlockState::Empty) return 0;
  return count < slots ? count : slots;
}

Json macroBlockJson(std::span<const std::uint8_t> b, const model::BlockVerdict& v) {
  Json o = verdictJson(v);
  o["macroVersion"] = bytesJson(b.subspan(offsetof(model::MacroBlock, macroVersion), 3));
  o["count"] = b[offsetof(model::MacroBlock, count)];
  Json list = Json::array();
  for (int i = 0; i < shownRecords(v, b[offsetof(model::MacroBlock, count)], model::kMaxMacros); ++i) {
    auto rec = b.subspan(offsetof(model::MacroBlock, macros) + model::kMacroRecordSize * i, model::kMacroRecordSize);
    Json m = recordJson(kMacroFields, rec);
    // A view, not a round trip: the steps in use only.
    Json steps = stepsJson(rec);
    const std::size_t inUse = std::min<std::size_t>(rec[offsetof(MacroRecord, stepCount)], model::kMaxMacroSteps);
    steps.erase(steps.begin() + static_cast<std::ptrdiff_t>(inUse), steps.end());
    m["steps"] = std::move(steps);
    list.push_back(std::move(m));
  }
  o["macros"] = std::move(list);
  return o;
}

Json configBlockJson(std::span<const std::uint8_t> b, const model::BlockVerdict& v) {
  Json o = verdictJson(v);
  o["engineVersion"] = bytesJson(b.subspan(offsetof(model::ConfigBlock, engineVersion), 3));
  o["currentConsole"] = b[offsetof(model::ConfigBlock, currentConsole)];
  o["count"] = b[offsetof(model::ConfigBlock, count)];
  o["globalKeyCount"] = b[offsetof(model::ConfigBlock, globalKeyCount)];
  o["globalKeys"] = bytesJson(b.subspan(offsetof(model::ConfigBlock, globalKeys), model::kGlobalKeyListSize));
  Json list = Json::array();
  for (int i = 0; i < shownRecords(v, b[offsetof(model::ConfigBlock, count)], model::kMaxConfigs); ++i) {
    const std::size_t at = offsetof(model::ConfigBlock, configs) + model::kGameConfigSize * i;
    list.push_back(recordJson(kConfigFields, b.subspan(at, model::kGameConfigSize)));
  }
  o["configs"] = std::move(list);
  return o;
}

Json engineBlockJson(std::span<const std::uint8_t> b, const model::BlockVerdict& v, int slots) {
  Json o = verdictJson(v);
  Json list = Json::array();
  for (int i = 0; i < (v.state == model::BlockState::Empty ? 0 : slots); ++i) {
    const std::size_t at = offsetof(model::EngineBlock, slots) + model::kEngineSlotSize * i;
    list.push_back(Json{{"tableId", readLe(b, at, 2)}, {"tableLength", readLe(b, at + 2, 2)}});
  }
  o["slots"] = std::move(list);
  return o;
}

}  // namespace

bool kindFromName(const std::string& name, ImageKind& kind) {
  if (name == "kxc") kind = ImageKind::Config;
  else if (name == "kxm") kind = ImageKind::Macro;
  else if (name == "kxl") kind = ImageKind::Curve;
  else if (name == "kxn") kind = ImageKind::News;
  else if (name == "kxb") kind = ImageKind::Backup;
  else return false;
  return true;
}

bool kindFromPath(const std::string& path, ImageKind& kind) {
  auto dot = path.find_last_of('.');
  auto slash = path.find_last_of('/');
  if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return false;
  std::string ext = path.substr(dot + 1);
  std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return std::tolower(c); });
  return kindFromName(ext, kind);
}

const char* kindName(ImageKind kind) {
  switch (kind) {
    case ImageKind::Config: return "kxc";
    case ImageKind::Macro: return "kxm";
    case ImageKind::Curve: return "kxl";
    case ImageKind::News: return "kxn";
    case ImageKind::Backup: return "kxb";
  }
  return "?";
}

std::string verifyImage(ImageKind kind, std::span<const std::uint8_t> image) {
  if (kind == ImageKind::News) {
    if (image.size() < kNewsHeaderSize + 1)
      return "record too short (" + std::to_string(image.size()) + " bytes)";
    if (!newsDigestMatches(image)) return "digest mismatch";
    NewsDamage d;
    if (!parseNews(image, &d)) return std::string("damaged record: ") + newsDamageText(d);
    if (image.size() > kNewsMaxRecordSize)
      return "record too long (" + std::to_string(image.size()) + " bytes, at most " +
             std::to_string(kNewsMaxRecordSize) + ")";
    return "ok";
  }
  FileKind fk = fileKindOf(kind);
  switch (checkFile(fk, image)) {
    case FileCheck::Ok: {
      if (kind == ImageKind::Backup) {
        const BackupCheck check = checkBackupFile(image, model::builtInCatalogue());
        if (!check.ok()) return check.text();
        // Sound, but a load mends fields or finds the library's rules broken:
        // still "ok" (the manager takes it), and what it would say follows.
        std::string verdict = "ok";
        for (const std::string& note : check.blocks.notes()) verdict += (verdict == "ok" ? ", but " : "; ") + note;
        return verdict;
      }
      // What the manager's own intake refuses besides the ranges: a console
      // beyond 0 to 4, a game the catalogue lacks, a name without NUL.
      std::string problem;
      if (kind == ImageKind::Config) {
        problem = model::configRecordProblem(configOf(image.first<kConfigFileSize>()), model::builtInCatalogue());
      } else if (kind == ImageKind::Macro) {
        problem = model::macroRecordProblem(macroOf(image.first<kMacroFileSize>()));
      }
      return problem.empty() ? "ok" : "damaged record: " + problem;
    }
    case FileCheck::WrongSize:
      return "wrong size (" + std::to_string(image.size()) + " bytes, expected " + std::to_string(fileSize(fk)) + ")";
    case FileCheck::DigestMismatch: return "digest mismatch";
    case FileCheck::NewerVersion: {
      const FileLayout layout = fileLayout(fk);
      return "newer format version " + versionText(versionAt(image, layout.versionOffset)) +
             " (this manager reads up to " + versionText(layout.readable) + ")";
    }
    case FileCheck::FieldOutOfRange: return "damaged record: " + recordFieldOutOfRange(fk, image).value_or("?");
  }
  return "unknown";
}

Json showImage(ImageKind kind, std::span<const std::uint8_t> image) {
  Json doc = Json::object();
  doc["kind"] = kindName(kind);
  switch (kind) {
    case ImageKind::Config:
      requireSize(kind, image);
      doc["managerVersion"] = versionJson(versionAt(image, kConfigManagerVersionOffset));
      doc["formatVersion"] = versionJson(versionAt(image, kConfigFormatVersionOffset));
      doc["digest"] = toHex(image.subspan(kConfigDigestOffset, 16));
      doc["digestOk"] = digestMatches(image, kConfigDigestOffset);
      doc["config"] = recordJson(kConfigFields, image.subspan(kConfigRecordOffset, model::kGameConfigSize));
      break;
    case ImageKind::Macro: {
      requireSize(kind, image);
      doc["managerVersion"] = versionJson(versionAt(image, kMacroManagerVersionOffset));
      doc["configVersion"] = versionJson(versionAt(image, kMacroConfigVersionOffset));
      doc["macroVersion"] = versionJson(versionAt(image, kMacroFormatVersionOffset));
      doc["digest"] = toHex(image.subspan(kMacroDigestOffset, 16));
      doc["digestOk"] = digestMatches(image, kMacroDigestOffset);
      auto rec = image.subspan(kMacroRecordOffset, model::kMacroRecordSize);
      Json m = recordJson(kMacroFields, rec);
      m["steps"] = stepsJson(rec);
      doc["macro"] = std::move(m);
      break;
    }
    case ImageKind::Curve:
      requireSize(kind, image);
      doc["version"] = versionJson(versionAt(image, kCurveVersionOffset));
      doc["digest"] = toHex(image.subspan(kCurveDigestOffset, 16));
      doc["digestOk"] = digestMatches(image, kCurveDigestOffset);
      doc["hipChartY"] = bytesJson(image.subspan(kCurveHipOffset, model::kCurvePoints));
      doc["adsChartY"] = bytesJson(image.subspan(kCurveAdsOffset, model::kCurvePoints));
      break;
    case ImageKind::Backup: {
      requireSize(kind, image);
      doc["managerVersion"] = versionJson(versionAt(image, kBackupManagerVersionOffset));
      doc["formatVersion"] = versionJson(versionAt(image, kBackupFormatVersionOffset));
      doc["digest"] = toHex(image.subspan(kBackupDigestOffset, 16));
      doc["digestOk"] = digestMatches(image, kBackupDigestOffset);
      const BackupBlocks blocks = backupBlocksOf(image);
      const model::LibraryVerdict v =
          model::checkLibraryBlocks(blocks.macros, blocks.configs, blocks.engine, model::builtInCatalogue());
      doc["macroBlock"] = macroBlockJson(blocks.macros, v.macros);
      doc["configBlock"] = configBlockJson(blocks.configs, v.configs);
      // The slots the check looked at: those of a sound configuration block's records.
      const int slots = v.configs.state == model::BlockState::Sound ? v.configs.records : 0;
      doc["engineBlock"] = engineBlockJson(blocks.engine, v.engine, slots);
      break;
    }
    case ImageKind::News: {
      NewsDamage d;
      auto m = parseNews(image, &d);
      if (!m) throw JsonError(std::string("damaged news record: ") + newsDamageText(d));
      auto asBytes = [](const std::string& s) {
        return std::span<const std::uint8_t>(reinterpret_cast<const std::uint8_t*>(s.data()), s.size());
      };
      doc["unread"] = image[kNewsUnreadOffset];
      doc["newsScope"] = m->scope;
      doc["newsVersion"] = bytesJson(m->version);
      doc["digest"] = toHex(m->digest);
      doc["digestOk"] = newsDigestMatches(image);
      doc["newsStamp"] = bytesJson(m->stamp);
      doc["reserved"] = bytesJson(m->reserved);
      doc["title"] = countedTextJson(asBytes(m->title));
      doc["link"] = countedTextJson(asBytes(m->link));
      doc["label"] = countedTextJson(asBytes(m->label));
      doc["text"] = countedTextJson(asBytes(m->text));
      doc["trailing"] = toHex(image.last(m->trailing));
      break;
    }
  }
  return doc;
}

Json parseJson(std::span<const std::uint8_t> text) {
  // The depth is watched while the text is read, so a document of nothing
  // but brackets ends at the ninth one instead of filling memory.
  const Json::parser_callback_t depthLimit = [](int depth, Json::parse_event_t event, Json&) {
    // An object or array opened at depth d is level d + 1.
    const bool opens = event == Json::parse_event_t::object_start || event == Json::parse_event_t::array_start;
    if (depth > kMaxJsonDepth || (opens && depth >= kMaxJsonDepth))
      throw JsonError("document: nested deeper than " + std::to_string(kMaxJsonDepth) + " levels");
    return true;
  };
  try {
    return Json::parse(text.begin(), text.end(), depthLimit);
  } catch (const Json::exception& e) {
    throw JsonError(std::string("not valid JSON: ") + e.what());
  }
}

// A packed record the manager would refuse is still packed (crafted files
// are what the checks are tested with), but the packer is told why.
void warnUnlessSound(ImageKind kind, std::span<const std::uint8_t> image, std::vector<std::string>* warnings) {
  if (warnings == nullptr) return;
  const std::string verdict = verifyImage(kind, image);
  if (verdict != "ok") warnings->push_back("record: " + verdict + "; the manager will refuse this file");
}

std::vector<std::uint8_t> packImage(const Json& doc, ImageKind& kind, std::vector<std::string>* warnings) {
  if (!doc.is_object()) fail("document", "expected an object");
  if (!doc.contains("kind") || !doc["kind"].is_string() || !kindFromName(doc["kind"].get<std::string>(), kind))
    fail("kind", "expected one of \"kxc\", \"kxm\", \"kxl\", \"kxn\"");
  std::vector<std::uint8_t> out;
  switch (kind) {
    case ImageKind::Backup: fail("kind", "backups are made from an adapter (korvexctl backup), not packed from JSON");
    case ImageKind::Config: {
      checkKeys(doc, "", {"kind", "managerVersion", "formatVersion", "config"}, {"digest", "digestOk"});
      out.assign(kConfigFileSize, 0);
      putVersion(out, kConfigManagerVersionOffset, packVersion(doc["managerVersion"], "managerVersion"));
      putVersion(out, kConfigFormatVersionOffset,
                 packFormatVersion(doc["formatVersion"], "formatVersion", kConfigFormatVersion));
      packRecord(kConfigFields, doc["config"], "config",
                 std::span<std::uint8_t>(out).subspan(kConfigRecordOffset, model::kGameConfigSize));
      sealImage(out, kConfigDigestOffset);
      checkDigestField(doc, out, kConfigDigestOffset, warnings);
      warnUnlessSound(kind, out, warnings);
      break;
    }
    case ImageKind::Macro: {
      checkKeys(doc, "", {"kind", "managerVersion", "configVersion", "macroVersion", "macro"}, {"digest", "digestOk"});
      out.assign(kMacroFileSize, 0);
      putVersion(out, kMacroManagerVersionOffset, packVersion(doc["managerVersion"], "managerVersion"));
      putVersion(out, kMacroConfigVersionOffset, packVersion(doc["configVersion"], "configVersion"));
      putVersion(out, kMacroFormatVersionOffset,
                 packFormatVersion(doc["macroVersion"], "macroVersion", kMacroFormatVersion));
      auto rec = std::span<std::uint8_t>(out).subspan(kMacroRecordOffset, model::kMacroRecordSize);
      const Json& m = doc["macro"];
      packRecord(kMacroFields, m, "macro", rec, {"steps"});
      if (!m.contains("steps")) fail("macro.steps", "missing field");
      packSteps(m["steps"], "macro.steps", rec);
      sealImage(out, kMacroDigestOffset);
      checkDigestField(doc, out, kMacroDigestOffset, warnings);
      warnUnlessSound(kind, out, warnings);
      break;
    }
    case ImageKind::Curve: {
      checkKeys(doc, "", {"kind", "version", "hipChartY", "adsChartY"}, {"digest", "digestOk"});
      out.assign(kCurveFileSize, 0);
      putVersion(out, kCurveVersionOffset, packFormatVersion(doc["version"], "version", kCurveFormatVersion));
      std::span<std::uint8_t> s(out);
      packBytes(doc["hipChartY"], "hipChartY", s.subspan(kCurveHipOffset, model::kCurvePoints));
      packBytes(doc["adsChartY"], "adsChartY", s.subspan(kCurveAdsOffset, model::kCurvePoints));
      sealImage(out, kCurveDigestOffset);
      checkDigestField(doc, out, kCurveDigestOffset, warnings);
      break;
    }
    case ImageKind::News: {
      checkKeys(doc, "",
                {"kind", "unread", "newsScope", "newsVersion", "newsStamp", "reserved", "title", "link", "label",
                 "text"},
                {"digest", "digestOk", "trailing"});
      std::array<std::uint8_t, 3> version{};
      std::array<std::uint8_t, 6> stamp{};
      std::array<std::uint8_t, 2> reserved{};
      packBytes(doc["newsVersion"], "newsVersion", version);
      packBytes(doc["newsStamp"], "newsStamp", stamp);
      packBytes(doc["reserved"], "reserved", reserved);
      auto unread = static_cast<std::uint8_t>(getInt(doc["unread"], "unread", 0, 255));
      auto scope = static_cast<std::uint8_t>(getInt(doc["newsScope"], "newsScope", 0, 255));
      std::string title = packCountedText(doc["title"], "title", 0xFFFF, true);
      std::string link = packCountedText(doc["link"], "link", 0xFFFF, true);
      std::string label = packCountedText(doc["label"], "label", 0xFFFF, true);
      std::string text = packCountedText(doc["text"], "text", kNewsMaxRecordSize, false);
      std::vector<std::uint8_t> trailing;
      if (doc.contains("trailing")) {
        const Json& t = doc["trailing"];
        if (!t.is_string() || t.get_ref<const std::string&>().size() % 2 != 0)
          fail("trailing", "expected a string of hex digits");
        trailing.resize(t.get_ref<const std::string&>().size() / 2);
        packHex(t, "trailing", trailing);
      }
      std::size_t total = kNewsHeaderSize + title.size() + link.size() + label.size() + text.size() + 1 +
                          trailing.size();
      if (total > kNewsMaxRecordSize)
        fail("document", "record of " + std::to_string(total) + " bytes, the news buffer holds at most " +
                             std::to_string(kNewsMaxRecordSize));
      std::string rec = buildNewsRecord(false, scope, version, stamp, title, link, label, text);
      out.assign(rec.begin(), rec.end());
      out.insert(out.end(), trailing.begin(), trailing.end());
      std::copy(reserved.begin(), reserved.end(), out.begin() + kNewsReservedOffset);
      out[kNewsUnreadOffset] = unread;
      markNewsRead(out);  // digest over the final bytes with unread 0
      out[kNewsUnreadOffset] = unread;
      checkDigestField(doc, out, kNewsDigestOffset, warnings);
      break;
    }
  }
  return out;
}

namespace {

void pretty(const Json& j, int indent, std::string& out) {
  std::string pad(static_cast<std::size_t>(indent + 2), ' ');
  if (j.is_object() && !j.empty()) {
    out += "{\n";
    bool first = true;
    for (const auto& [key, value] : j.items()) {
      if (!first) out += ",\n";
      first = false;
      out += pad + Json(key).dump() + ": ";
      pretty(value, indent + 2, out);
    }
    out += "\n" + std::string(static_cast<std::size_t>(indent), ' ') + "}";
  } else if (j.is_array() && std::any_of(j.begin(), j.end(), [](const Json& e) { return e.is_structured(); })) {
    out += "[\n";
    for (std::size_t i = 0; i < j.size(); ++i) {
      if (i) out += ",\n";
      out += pad;
      pretty(j[i], indent + 2, out);
    }
    out += "\n" + std::string(static_cast<std::size_t>(indent), ' ') + "]";
  } else if (j.is_array()) {
    out += "[";
    for (std::size_t i = 0; i < j.size(); ++i) {
      if (i) out += ", ";
      out += j[i].dump();
    }
    out += "]";
  } else {
    out += j.dump();
  }
}

}  // namespace

std::string prettyJson(const Json& doc) {
  std::string out;
  pretty(doc, 0, out);
  out += "\n";
  return out;
}

}  // namespace korvex::files::json
