/*
 * The tests run sample images held in memory through verifyImage, showImage and packImage, and
 * compare the outcome with the bytes, field values or exact messages expected. Most failure tests
 * copy a good image or its JSON, change one thing and look for the message that names it. Changing
 * image bytes makes the stored digest stale, so a test that wants to reach a later check renews it
 * first with sealImage or markNewsRead. Expected field values mirror what allSamples and
 * sampleBackup put into their records, so the two sources must be changed together.
 */
#include "tools/korvex_files/record_json.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <random>

#include "files/backup_file.h"
#include "files/file_formats.h"
#include "files/md5.h"
#include "files/news_record.h"
#include "model/catalogue/catalogue.h"
#include "tools/korvex_files/sample_files.h"

namespace korvex::files::json {
namespace {

// The list is built on the first call and kept until the program ends, so the returned reference
// stays valid. It is const and shared by the tests, which copy the bytes before changing them. An
// unknown name throws instead of returning a reference to nothing.
const samples::Sample& sample(const std::string& name) {
  static const auto all = samples::allSamples();
  for (const auto& s : all)
    if (s.fileName == name) return s;
  throw std::runtime_error("no sample " + name);
}

ImageKind kindOf(const std::string& name) {
  ImageKind k;
  EXPECT_TRUE(kindFromPath(name, k));
  return k;
}

TEST(RecordJson, ShowThenPackGivesTheSameBytes) {
  for (const auto& s : samples::allSamples()) {
    ImageKind k = kindOf(s.fileName);
    // Random records are crafted files: shown and packed byte for byte, but
    // refused by the checks.
    if (s.fileName.rfind("arbitrary", 0) == 0) {
      // rfind with position 0 can match only at the start, which makes it a prefix test. The rest
      // of the message depends on the random bytes and is not pinned. Getting this far also shows
      // that the digest of a random record is valid.
      EXPECT_EQ(verifyImage(k, s.bytes).rfind("damaged record: ", 0), 0u) << s.fileName;
    } else {
      ASSERT_EQ(verifyImage(k, s.bytes), "ok") << s.fileName;
    }
    Json doc = showImage(k, s.bytes);
    // Through text, as the command does.
    Json again = Json::parse(prettyJson(doc));
    EXPECT_EQ(again, doc);
    ImageKind packed;
    EXPECT_EQ(packImage(again, packed), s.bytes) << s.fileName;
    // packImage sets the kind from the document's "kind" member, so this checks that showImage
    // wrote the right one.
    EXPECT_EQ(packed, k);
  }
}

TEST(RecordJson, FieldsReadWhereTheRecordHoldsThem) {
  Json c = showImage(ImageKind::Config, sample("tidy.kxc").bytes);
  EXPECT_EQ(c["formatVersion"], Json::parse("[2,0,0]"));
  EXPECT_TRUE(c["digestOk"].get<bool>());
  const Json& cfg = c["config"];
  EXPECT_EQ(cfg["name"], "Call of Duty: Ghosts");
  // The value is above the largest signed 32-bit number, so the check would fail if the color were
  // shown as a negative integer.
  EXPECT_EQ(cfg["color"], 0xFF00FF00u);
  EXPECT_EQ(cfg["startup"], true);
  EXPECT_EQ(cfg["console"], 0);
  EXPECT_EQ(cfg["vibrationStrength"], 30);
  {
    // Signed fields read as signed (show reads a crafted record too).
    std::vector<std::uint8_t> crafted = sample("tidy.kxc").bytes;
    // 0xFD is 253 unsigned and 253 - 256 = -3 signed. The digest is stale after this edit, but
    // showImage does not refuse the image for that.
    crafted[kConfigRecordOffset + offsetof(model::GameConfig, vibrationStrength)] = 0xFD;
    EXPECT_EQ(showImage(ImageKind::Config, crafted)["config"]["vibrationStrength"], -3);
  }
  EXPECT_EQ(cfg["reportIntervalMs"], 8);
  EXPECT_EQ(cfg["thirdPartyMode"], 0);          // 36 = 0b100100: bits 3-4 clear
  // The mode sits in bits 3 and 4, mask 0x18. 36 has only bits 2 and 5 set, so 36 & ~0x18 is still
  // 36 and nothing of the byte is lost between the two fields.
  EXPECT_EQ(cfg["thirdPartyCarriedBits"], 36);
  EXPECT_EQ(cfg["flightAxisMap"], 0x5510);
  EXPECT_EQ(cfg["keyMap"].size(), 4u);
  // The sample fills just 26 entries of this group; the remaining 24 are shown too, since packing
  // has to restore them.
  EXPECT_EQ(cfg["keyMap"][0].size(), 50u);
  EXPECT_EQ(cfg["keyMap"][0][1], 174);
  EXPECT_EQ(cfg["hipCurve"][20], 200);

  Json m = showImage(ImageKind::Macro, sample("tidy.kxm").bytes);
  EXPECT_EQ(m["macro"]["macroName"], "Reload");
  // The sample's stepCount is 2, yet all 67 step slots appear. Cutting the list at stepCount would
  // drop bytes that an unused slot may carry.
  EXPECT_EQ(m["macro"]["steps"].size(), 67u);
  EXPECT_EQ(m["macro"]["steps"][1]["stepButtons"][1], 7);
  EXPECT_EQ(m["macro"]["steps"][1]["holdMs"], 8);

  Json n = showImage(ImageKind::News, sample("odd.kxn").bytes);
  EXPECT_TRUE(n["title"].is_array()) << "a title with a NUL and a stray byte is kept as bytes";
  // The sample appends 0x99 and 0x00 after the message text, and they come out as hex digits in
  // file order.
  EXPECT_EQ(n["trailing"], "9900");
  EXPECT_EQ(n["reserved"][0], 0x5A);
}

TEST(RecordJson, ArbitraryTextBytesAreKeptAsArrays) {
  Json c = showImage(ImageKind::Config, sample("arbitrary.kxc").bytes);
  EXPECT_TRUE(c["config"]["name"].is_array());
  // All 40 bytes are listed, not just those before a first NUL, because whatever follows a
  // terminator must survive the round trip as well.
  EXPECT_EQ(c["config"]["name"].size(), 40u);
}

TEST(RecordJson, BadJsonIsRefusedWithTheFieldNamed) {
  const Json base = showImage(ImageKind::Config, sample("tidy.kxc").bytes);
  // The message is searched for as a substring, so a case may give only the part that matters,
  // such as the field's path and the refused value.
  struct Case {
    const char* what;
    std::function<void(Json&)> edit;
    const char* message;
  };
  // Several cases sit just past a limit: 256 for an unsigned byte, 128 for a signed one, 8 for the
  // console, whose value 7 still packs. Forty letters leave no room for the NUL in a 40-byte name,
  // and erasing one hipCurve entry leaves 20 of 21. The carried bits 0x18 are exactly the mode's
  // own bits, which would give two fields a say in the same bits.
  const Case cases[] = {
      {"unknown field", [](Json& d) { d["config"]["colour"] = 1; }, "config.colour: unknown field"},
      {"unknown top field", [](Json& d) { d["extra"] = 1; }, "extra: unknown field"},
      {"missing field", [](Json& d) { d["config"].erase("buttonCount"); }, "config.buttonCount: missing field"},
      {"wrong type", [](Json& d) { d["config"]["gameId"] = "19"; }, "config.gameId: expected an integer 0..255"},
      {"float", [](Json& d) { d["config"]["gameId"] = 1.5; }, "config.gameId: expected an integer"},
      {"out of range", [](Json& d) { d["config"]["gameId"] = 256; }, "config.gameId: 256 is out of range"},
      {"negative", [](Json& d) { d["config"]["hipSensitivity"] = -1; }, "config.hipSensitivity: -1 is out of range"},
      {"signed byte", [](Json& d) { d["config"]["vibrationStrength"] = 128; }, "config.vibrationStrength: 128"},
      {"bit field", [](Json& d) { d["config"]["console"] = 8; }, "config.console: 8 is out of range"},
      {"bool", [](Json& d) { d["config"]["startup"] = 1; }, "config.startup: expected true or false"},
      {"carried bits", [](Json& d) { d["config"]["thirdPartyCarriedBits"] = 0x18; }, "outside the mask"},
      {"name too long", [](Json& d) { d["config"]["name"] = std::string(40, 'n'); }, "at most 39 fit"},
      {"short array", [](Json& d) { d["config"]["hipCurve"].erase(0); }, "config.hipCurve: expected an array of 21"},
      {"key map group", [](Json& d) { d["config"]["keyMap"][2][7] = -5; }, "config.keyMap[2][7]: -5"},
      {"hex", [](Json& d) { d["config"]["reserved129"] = "zz"; }, "config.reserved129: expected a string of 1024"},
      {"version", [](Json& d) { d["formatVersion"] = Json::parse("[2,0]"); }, "formatVersion: expected an array of 3"},
      {"kind", [](Json& d) { d["kind"] = "kxz"; }, "kind: expected one of"},
      {"not an object", [](Json& d) { d = Json::array(); }, "document: expected an object"},
  };
  for (const auto& c : cases) {
    // A fresh copy for each case keeps one edit from causing the next case's error.
    Json doc = base;
    c.edit(doc);
    ImageKind k;
    try {
      packImage(doc, k);
      ADD_FAILURE() << c.what << ": accepted";
    } catch (const JsonError& e) {
      EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << c.what << ": " << e.what();
    }
  }

  Json macro = showImage(ImageKind::Macro, sample("tidy.kxm").bytes);
  // Step 66 is the last slot and lies beyond the sample's stepCount of 2, so this also shows that
  // unused steps are range checked.
  macro["macro"]["steps"][66]["holdMs"] = 70000;
  ImageKind k;
  EXPECT_THROW(packImage(macro, k), JsonError);
  Json news = showImage(ImageKind::News, sample("tidy.kxn").bytes);
  // The array form lets a text carry arbitrary bytes, here "A", NUL, "B", so the NUL has to be
  // caught while packing.
  news["text"] = Json::array({65, 0, 66});
  EXPECT_THROW(packImage(news, k), JsonError) << "a NUL would end the message early";
  // This replaces the array with the NUL, so the refusal can only be about the length.
  news["text"] = std::string(64000, 'a');
  EXPECT_THROW(packImage(news, k), JsonError);
}

TEST(RecordJson, PackWritesAValidDigestWhateverTheJsonSays) {
  Json doc = showImage(ImageKind::Curve, sample("tidy.kxl").bytes);
  doc["digest"] = std::string(32, '0');
  doc["hipChartY"][0] = 7;
  ImageKind k;
  std::vector<std::string> warnings;
  auto bytes = packImage(doc, k, &warnings);
  EXPECT_EQ(verifyImage(ImageKind::Curve, bytes), "ok");
  // The sample's hip curve begins with 200, so a 7 here comes from the edited JSON and shows that
  // the edit reached the file.
  EXPECT_EQ(bytes[kCurveHipOffset], 7);
  // Packing an edited file is what pack is for, so it only says so.
  ASSERT_EQ(warnings.size(), 1u);
  // Only the start of the warning is compared; the text after the semicolon is free to change.
  EXPECT_EQ(warnings[0].rfind("digest: " + std::string(32, '0') + " is not the digest of the packed file; ", 0), 0u)
      << warnings[0];
  // An unchanged document and one without a digest pack without a word.
  for (const auto& name : {"tidy.kxc", "tidy.kxm", "tidy.kxl", "tidy.kxn"}) {
    Json shown = showImage(kindOf(name), sample(name).bytes);
    // Cleared once for both packs below, so the emptiness check at the end covers the document
    // with its digest and the one without.
    warnings.clear();
    EXPECT_EQ(packImage(shown, k, &warnings), sample(name).bytes) << name;
    shown.erase("digest");
    EXPECT_EQ(packImage(shown, k, &warnings), sample(name).bytes) << name;
    // The streamed part is evaluated only when the expectation fails, that is when a warning
    // exists, so front() is not called on an empty vector.
    EXPECT_TRUE(warnings.empty()) << name << ": " << warnings.front();
  }
}

TEST(RecordJson, PackRefusesAFormatVersionNoManagerReads) {
  // The version field has a different name in each of these kinds, so each case carries its own.
  const struct {
    const char* sample;
    const char* field;
    const char* message;
  } cases[] = {
      {"tidy.kxc", "formatVersion", "formatVersion: 2.0.1 is newer than this manager reads (2.0.0)"},
      {"tidy.kxm", "macroVersion", "macroVersion: 2.0.1 is newer than this manager reads (1.10.0)"},
      {"tidy.kxl", "version", "version: 2.0.1 is newer than this manager reads (1.10.0)"},
  };
  for (const auto& c : cases) {
    Json doc = showImage(kindOf(c.sample), sample(c.sample).bytes);
    // For the config only the last number is over the limit, 2.0.1 against 2.0.0. For the macro
    // and the curve the first number decides, 2 against the 1 of 1.10.0.
    doc[c.field] = Json::array({2, 0, 1});
    ImageKind k;
    try {
      packImage(doc, k);
      ADD_FAILURE() << c.sample << ": packed";
    } catch (const JsonError& e) {
      EXPECT_EQ(std::string(e.what()).rfind(c.message, 0), 0u) << e.what();
    }
    doc[c.field] = Json::array({1, 0, 0});  // older ones are read
    EXPECT_NO_THROW(packImage(doc, k)) << c.sample;
  }
}

TEST(RecordJson, ParsingStopsAtTheDepthNoRecordNeeds) {
  const auto text = [](const std::string& s) { return std::vector<std::uint8_t>(s.begin(), s.end()); };
  // The deepest sample (a macro's step buttons) reads.
  const std::string macro = prettyJson(showImage(ImageKind::Macro, sample("tidy.kxm").bytes));
  EXPECT_NO_THROW(parseJson(text(macro)));
  // Exactly kMaxJsonDepth levels are still accepted; the next line adds one more and is refused,
  // which pins the limit from both sides.
  EXPECT_NO_THROW(parseJson(text(std::string(kMaxJsonDepth, '[') + "1" + std::string(kMaxJsonDepth, ']'))));
  EXPECT_THROW(parseJson(text(std::string(kMaxJsonDepth + 1, '[') + std::string(kMaxJsonDepth + 1, ']'))), JsonError);
  // Sixteen million brackets end at the ninth.
  std::string brackets(16u << 20, '[');
  try {
    parseJson(text(brackets));
    ADD_FAILURE() << "parsed";
  } catch (const JsonError& e) {
    // The brackets are never closed, so a parser that read to the end would complain about the
    // syntax. Getting the depth message shows that the reading stopped early.
    EXPECT_STREQ(e.what(), "document: nested deeper than 8 levels");
  }
  // Truncated text must surface as JsonError too, not as the JSON library's own exception, because
  // callers catch only JsonError.
  EXPECT_THROW(parseJson(text("{\"kind\": ")), JsonError);
}

TEST(RecordJson, VerifyNamesTheReason) {
  auto cfg = sample("tidy.kxc").bytes;
  auto flipped = cfg;
  flipped[1] ^= 1;
  std::vector<std::uint8_t> shorter(cfg.begin(), cfg.end() - 1);
  auto newer = cfg;
  newer[kConfigFormatVersionOffset + 2] = 1;
  // With the digest renewed, the version 2.0.1 is the only thing wrong with the image. Without
  // this the digest would not match either, as in the flipped copy.
  sealImage(newer, kConfigDigestOffset);
  EXPECT_EQ(verifyImage(ImageKind::Config, flipped), "digest mismatch");
  EXPECT_EQ(verifyImage(ImageKind::Config, shorter), "wrong size (863 bytes, expected 864)");
  EXPECT_EQ(verifyImage(ImageKind::Config, newer), "newer format version 2.0.1 (this manager reads up to 2.0.0)");
  EXPECT_THROW(showImage(ImageKind::Config, shorter), JsonError);

  auto news = sample("tidy.kxn").bytes;
  auto unterminated = news;
  // The last byte of this sample is the NUL that ends the message text. Once it is overwritten
  // nothing ends the text, and markNewsRead then renews the digest so that the structure check is
  // reached.
  unterminated.back() = 'x';
  markNewsRead(unterminated);
  EXPECT_EQ(verifyImage(ImageKind::News, unterminated), "damaged record: message text has no terminator");
  EXPECT_THROW(showImage(ImageKind::News, unterminated), JsonError);
  // This changes the untouched original, not the copy above, and the digest is left as it was.
  news[40] ^= 1;
  EXPECT_EQ(verifyImage(ImageKind::News, news), "digest mismatch");
  // Three bytes cannot hold a digest, so the length has to be judged before anything is read from
  // the record.
  EXPECT_EQ(verifyImage(ImageKind::News, std::vector<std::uint8_t>(3)), "record too short (3 bytes)");
}

TEST(RecordJson, BackupsAreVerifiedAndShownBlockByBlock) {
  const auto backup = samples::sampleBackup();
  ASSERT_EQ(kindOf(backup.fileName), ImageKind::Backup);
  EXPECT_EQ(verifyImage(ImageKind::Backup, backup.bytes), "ok");
  const Json doc = showImage(ImageKind::Backup, backup.bytes);
  EXPECT_EQ(doc["formatVersion"], Json::parse("[1,0,0]"));
  EXPECT_TRUE(doc["digestOk"].get<bool>());
  const Json& configs = doc["configBlock"];
  EXPECT_EQ(configs["state"], "sound");
  EXPECT_EQ(configs["count"], 3);
  ASSERT_EQ(configs["configs"].size(), 3u);
  EXPECT_EQ(configs["configs"][2]["name"], "Battlefield 1");
  EXPECT_EQ(configs["configs"][2]["console"], 1);
  // sampleBackup makes its second macro for the third configuration, so the owner's name is that
  // of configs[2].
  EXPECT_EQ(doc["macroBlock"]["macros"][1]["ownerName"], "Battlefield 1");
  EXPECT_EQ(doc["engineBlock"]["slots"].size(), 3u);
  ImageKind k;
  EXPECT_THROW(packImage(doc, k), JsonError) << "backups are not packed";

  // A damaged block is named, in verify and in show.
  auto damaged = backup.bytes;
  // The block has 16 slots, so 17 is the smallest count that is too large. The digest is renewed
  // below so that the block check gets to judge it.
  damaged[kBackupConfigOffset + offsetof(model::ConfigBlock, count)] = 17;
  sealImage(damaged, kBackupDigestOffset);
  EXPECT_EQ(verifyImage(ImageKind::Backup, damaged), "configuration block: it holds 17 configurations; at most 16 fit");
  const Json shown = showImage(ImageKind::Backup, damaged);
  EXPECT_EQ(shown["configBlock"]["state"], "damaged");
  // The shown list is capped at the slots that exist, min(17, 16) = 16. Following the stored count
  // would read past the array.
  EXPECT_EQ(shown["configBlock"]["configs"].size(), 16u) << "never beyond the slots";
  // While the configuration block is damaged, no engine slots are listed, although the sound
  // backup shows three.
  EXPECT_EQ(shown["engineBlock"]["slots"].size(), 0u);

  auto flipped = backup.bytes;
  flipped[kBackupEngineOffset] ^= 1;
  EXPECT_EQ(verifyImage(ImageKind::Backup, flipped), "digest mismatch");
  EXPECT_EQ(verifyImage(ImageKind::Backup, std::vector<std::uint8_t>(100)),
            "wrong size (100 bytes, expected 98326)");
  EXPECT_THROW(showImage(ImageKind::Backup, std::vector<std::uint8_t>(100)), JsonError);
}

TEST(RecordJson, KindFromPath) {
  ImageKind k;
  // The extension is matched without regard to case.
  EXPECT_TRUE(kindFromPath("/a/b/Game(PS4).KXC", k));
  EXPECT_EQ(k, ImageKind::Config);
  EXPECT_TRUE(kindFromPath("messagefile.kxn", k));
  EXPECT_EQ(k, ImageKind::News);
  // Only the last part of the path counts: the folder is called "a.kxc", but the file itself has
  // no extension.
  EXPECT_FALSE(kindFromPath("/a.kxc/file", k));
  EXPECT_FALSE(kindFromPath("noext", k));
}

}  // namespace
}  // namespace korvex::files::json

namespace korvex::files::json {
namespace {

// verify and pack judge a record as the manager's own intake does.
TEST(RecordJson, VerifyAndPackJudgeRecordsAsTheManagerDoes) {
  const std::vector<std::uint8_t> tidy = sample("tidy.kxc").bytes;
  // A span of fixed extent has to be given exactly kConfigFileSize bytes, which holds because
  // tidy.kxc is a complete config file.
  const model::GameConfig sound = configOf(std::span<const std::uint8_t, kConfigFileSize>(tidy.data(), kConfigFileSize));
  // The craft functions capture nothing, so they convert to plain function pointers. The first one
  // changes nothing and is the control: it shows that the later verdicts come from the edits.
  const struct {
    void (*craft)(model::GameConfig&);
    const char* verdict;
  } cases[] = {
      {[](model::GameConfig&) {}, "ok"},
      {[](model::GameConfig& c) { c.gameId = 250; }, "damaged record: its game 250 is not in the catalogue for PS4"},
      {[](model::GameConfig& c) { c.setConsole(static_cast<model::HostConsole>(7)); },
       "damaged record: its console is 7; consoles are 0 to 4"},
      {[](model::GameConfig& c) { c.hipSensitivity = 0; }, "damaged record: hipSensitivity 0 (1..1000)"},
  };
  for (const auto& c : cases) {
    model::GameConfig record = sound;
    c.craft(record);
    // buildConfigFile does not judge the record and writes a matching digest, so a bad value gets
    // into the file and only the record check can object.
    const auto file = buildConfigFile(record);
    const std::vector<std::uint8_t> image(file.begin(), file.end());
    EXPECT_EQ(verifyImage(ImageKind::Config, image), c.verdict);
    std::vector<std::string> warnings;
    ImageKind kind;
    EXPECT_EQ(packImage(showImage(ImageKind::Config, image), kind, &warnings), image);
    // The document is not edited, so its digest still fits and a warning can only be about the
    // record. packImage thus warns where verifyImage refuses, but it still returns the same bytes.
    EXPECT_EQ(warnings.empty(), std::string(c.verdict) == "ok") << c.verdict;
  }
}

}  // namespace
}  // namespace korvex::files::json

namespace korvex::files::json {
namespace {

// A backup the manager takes, but whose load would mend a field or finds
// the library's rules broken: "ok" with what the load would say.
TEST(RecordJson, VerifyListsWhatLoadingABackupWouldChangeOrFind) {
  const model::Catalogue& cat = model::builtInCatalogue();
  model::MacroLibrary macros;
  model::ConfigLibrary lib(macros, cat);
  lib.newConfig(*cat.catalogueRecord(model::HostConsole::PS4, 0), "Alienation");
  lib.newConfig(*cat.catalogueRecord(model::HostConsole::PS4, 14), "Other");
  // The untouched library gives a plain "ok", so both remarks below come from the two edits.
  EXPECT_EQ(verifyImage(ImageKind::Backup, buildBackupFile(lib)), "ok");
  // Index 1 is the second configuration, which the messages count from one as "2 of 2". It now
  // shares its name and console with the first, and its sensitivity of 0 is below the range
  // 1..1000, so loading would raise it to 1.
  lib.config(1).setNameText("Alienation");
  lib.config(1).hipSensitivity = 0;
  EXPECT_EQ(verifyImage(ImageKind::Backup, buildBackupFile(lib)),
            "ok, but configuration 2 of 2: hipSensitivity 0 -> 1; "
            "configurations 1 and 2 on PS4 are both named \"Alienation\"");
}

}  // namespace
}  // namespace korvex::files::json
