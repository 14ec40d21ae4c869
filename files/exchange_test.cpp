/*
 * Runs configuration, macro and curve imports and exports against small libraries and checks the
 * outcome: its kind, the texts shown, the record stored and what the library still holds. Images
 * are built in memory, then altered and, where a check behind the digest is to be reached, sealed
 * again; a few tests go through real files on disk. The fixture gives each test a fresh catalogue,
 * macro library and configuration library. An import that asks about an occupied key is called
 * again with a confirmation flag, and an export is planned first and its write result then turned
 * into a message.
 */
#include "files/exchange.h"

#include <gtest/gtest.h>
#ifndef _WIN32
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <future>
#include <memory>
#include <random>
#include <vector>

#include "files/md5.h"
#include "model/catalogue/catalogue.h"
#include "model/key_codes.h"

namespace korvex::files {
namespace {

using model::GameConfig;
using model::HostConsole;
using model::MacroRecord;
using Kind = ImportOutcome::Kind;

// Stands in for the built-in catalogue with a plain list. A lookup returns a pointer into the
// vector, so adding a record later can leave earlier pointers dangling; the fixture fills the list
// before a test body runs.
class FakeCatalogue : public model::EngineCatalogue {
 public:
  const std::uint8_t* findEngineTable(std::uint16_t) const override { return nullptr; }
  const GameConfig* findEngineRecord(HostConsole console, std::uint8_t gameId) const override {
    for (const auto& r : records)
      if (r.console() == console && r.gameId == gameId) return &r;
    return nullptr;
  }
  std::vector<GameConfig> records;
};

// Builds a record that passes the field bounds, with switch key 0 and colour 0. The key map's
// first row holds A to Z, so slot 2 is C; the occupied-key tests rely on that, and tests that want
// no question use function keys as switch keys.
GameConfig config(const char* name, HostConsole console, std::uint8_t gameId = 19) {
  GameConfig c;
  // Clears padding and reserved bytes as well as fields, so that records can be compared with
  // memcmp and a built image does not depend on stack contents.
  std::memset(&c, 0, sizeof c);
  c.setNameText(name);
  c.setConsole(console);
  c.gameId = gameId;
  c.engineTableId = 1234;
  c.hipSensitivity = 10;
  c.adsSensitivity = 10;
  c.joystickSensitivity = 10;
  c.hipYxRatio = 100;
  c.adsYxRatio = 100;
  c.leftStickStrength = 100;
  c.rightStickStrength = 100;
  c.buttonCount = 26;
  for (int s = 0; s < 26; ++s) c.keyMap[0][s] = static_cast<std::uint8_t>(model::key::kA + s);
  return c;
}

// Builds a one-step macro within the bounds (hold time 100 lies in 8..10000). The owner name
// matches no configuration added by these tests, so an owner seen after an import must have been
// written by the import.
MacroRecord macro(const char* name, HostConsole console, std::uint8_t hotKey = 0) {
  MacroRecord m;
  std::memset(&m, 0, sizeof m);
  m.macroConsole = static_cast<std::uint8_t>(console);
  m.setMacroNameText(name);
  m.setOwnerNameText("Somebody Else");
  m.macroHotKey = hotKey;
  m.stepCount = 1;
  m.steps[0].holdMs = 100;
  return m;
}

// Turns a fixed-size image into a vector, so that images of different kinds and lengths, empty
// ones included, fit the same case tables and can be resized.
template <std::size_t N>
std::vector<std::uint8_t> vec(const std::array<std::uint8_t, N>& a) {
  return {a.begin(), a.end()};
}

// A file image whose header says `v` at `off`, re-sealed so only the version differs.
std::vector<std::uint8_t> withVersion(std::vector<std::uint8_t> img, std::size_t off, Version v,
                                      std::size_t digestOff) {
  putVersion(img, off, v);
  // Sealing has to follow the version change: the digest covers the version bytes, and a stale
  // digest would end the import with the verify message before the version is looked at.
  sealImage(img, digestOff);
  return img;
}

// The value-initialised result, passed wherever the image counts as read without error.
const IoResult kRead{};

// An import input and the text the outcome shows for it.
struct MessageCase {
  const char* what;
  std::vector<std::uint8_t> image;
  IoResult read;
  // In the curve test an empty text also marks a case that must be accepted.
  std::string text;
};

// Members are initialised in declaration order, so the catalogue and the macro library exist
// before the configuration library is built from them, and they outlive it on destruction. Moving
// lib above them would break both.
class Exchange : public ::testing::Test {
 protected:
  Exchange() : lib(macros, catalogue) {
    // Games 19 and 53 exist on each console. A record with another id, such as 0 in the refusal
    // cases, has no catalogue entry.
    for (HostConsole c : model::kAllConsoles) {
      catalogue.records.push_back(config("Destiny", c, 19));
      catalogue.records.push_back(config("Rainbow", c, 53));
    }
  }

  // Stores a copy with the given switch key and colour and returns the last position as its index,
  // which holds as long as the library appends. The colour matters to later imports, which pick
  // one that is still free on that console.
  int add(GameConfig c, std::uint8_t switchKey, std::uint32_t color) {
    c.switchKey = switchKey;
    c.color = color;
    EXPECT_TRUE(lib.addConfig(c));
    return lib.count() - 1;
  }

  FakeCatalogue catalogue;
  model::MacroLibrary macros;
  model::ConfigLibrary lib;
};

TEST_F(Exchange, ConfigImportAcceptsWithFreshSwitchKeyColourAndNoStartup) {
  GameConfig c = config("Rainbow Six", HostConsole::PS4, 53);
  // Switch key, colour and startup flag are set to values that must not survive the import.
  c.switchKey = 99;
  c.color = 0x12345678;
  c.setStartup(true);
  // A byte without a meaning here: finding it again shows that the record is taken over whole, not
  // field by field.
  c.reserved129[0] = 0x42;
  add(config("Other", HostConsole::PS4), model::key::kF1, model::kColorPalette[0]);

  ImportOutcome o = importConfig(lib, vec(buildConfigFile(c)), kRead);
  ASSERT_EQ(o.kind, Kind::Accepted) << o.text;
  EXPECT_EQ(o.index, 1);
  const GameConfig& got = lib.config(1);
  EXPECT_EQ(got.nameText(), "Rainbow Six");
  // F1 and the first palette colour belong to "Other", so the import moves on to the next free
  // ones, F2 and palette entry 1.
  EXPECT_EQ(got.switchKey, model::key::kF2);
  EXPECT_EQ(got.color, model::kColorPalette[1]);
  EXPECT_FALSE(got.startup());
  EXPECT_EQ(got.engineTableId, 1234);
  EXPECT_EQ(got.reserved129[0], 0x42);
  // The title differs from both the record's name and the catalogue's "Rainbow", so the hint does
  // not simply repeat either of them.
  EXPECT_EQ(o.hintTitle, "Rainbow Six: Siege");
  // Searching backwards from position 0 can match only at the start, which makes this a
  // starts-with test.
  EXPECT_EQ(o.hintText.rfind(kHintIntro, 0), 0u);
  EXPECT_NE(o.hintText.find("Horizontal Sensitivity = 100"), std::string::npos);

  o = importConfig(lib, vec(buildConfigFile(config("Plain", HostConsole::PS4, 19))), kRead);
  ASSERT_EQ(o.kind, Kind::Accepted);
  EXPECT_TRUE(o.hintText.empty()) << "Destiny has no settings hint";
}

TEST_F(Exchange, ConfigImportRefusalsInOrder) {
  const auto good = vec(buildConfigFile(config("Imported", HostConsole::PS4)));
  auto flipped = good;
  flipped[0] ^= 1;  // the never-checked manager version still counts for the digest
  const auto newer = withVersion(good, kConfigFormatVersionOffset, {2, 0, 1}, kConfigDigestOffset);
  const auto xbox = vec(buildConfigFile(config("Imported", HostConsole::XboxOne)));
  // Carries two faults at once, the wrong console and a newer version. The message that appears
  // tells which check comes first; the image with a taken name and version 3.0.0 works the same
  // way.
  const auto xboxNewer = withVersion(xbox, kConfigFormatVersionOffset, {2, 0, 1}, kConfigDigestOffset);
  // Game id 0 is absent from the catalogue, and such a file gets the same message as one from a
  // newer format.
  const auto unknown = vec(buildConfigFile(config("Imported", HostConsole::PS4, 0)));
  add(config("Taken", HostConsole::PS4), model::key::kF1, model::kColorPalette[0]);
  const auto sameName = vec(buildConfigFile(config("Taken", HostConsole::PS4)));
  const auto sameNameNewer = withVersion(sameName, kConfigFormatVersionOffset, {3, 0, 0}, kConfigDigestOffset);

  // Failed reads come with an empty image, so their expected texts can appear only if the read
  // result is judged before the contents. The two numbers in an error text are the read code and
  // the system error, as in -3 and 5 for the short read.
  const struct {
    const char* what;
    std::vector<std::uint8_t> image;
    IoResult read;
    Kind kind;
    std::string text;
  } cases[] = {
      {"cancelled", {}, {kReadCancelled, 0}, Kind::Silent, ""},
      {"cannot open", {}, {kReadCannotOpen, 2}, Kind::Message, "\nFailed to import file!\n[Error Code:-1,2]"},
      {"short read", {}, {kReadShort, 5}, Kind::Message, "\nFailed to import file!\n[Error Code:-3,5]"},
      {"wrong size", {}, {kReadWrongSize, 0}, Kind::Message, kMsgIncompatibleVersion},
      {"changed byte", flipped, kRead, Kind::Message, kMsgVerifyFailed},
      {"wrong console before version", xboxNewer, kRead, Kind::Message, kMsgWrongConsole},
      {"wrong console", xbox, kRead, Kind::Message, kMsgWrongConsole},
      {"same name before version", sameNameNewer, kRead, Kind::Message, model::kMsgSameGameName},
      {"newer version", newer, kRead, Kind::Message, kMsgTryHigherVersion},
      {"unknown game", unknown, kRead, Kind::Message, kMsgTryHigherVersion},
  };
  for (const auto& c : cases) {
    ImportOutcome o = importConfig(lib, c.image, c.read);
    EXPECT_EQ(o.kind, c.kind) << c.what;
    EXPECT_EQ(o.text, c.text) << c.what;
    if (o.kind == Kind::Message) {
      EXPECT_EQ(o.title, kTitleImportConfig) << c.what;
      EXPECT_EQ(o.style, kStyleOk) << c.what;
    }
    // Holds for refusals and for the cancelled read alike: the one record added above is still
    // alone.
    EXPECT_EQ(lib.count(), 1) << c.what << ": the library is unchanged";
  }

  // Version 1.99.99 counts as older than the 2.0.1 refused above, because the major number decides
  // before minor and stage are compared.
  const auto older = withVersion(good, kConfigFormatVersionOffset, {1, 99, 99}, kConfigDigestOffset);
  EXPECT_EQ(importConfig(lib, older, kRead).kind, Kind::Accepted);
}

// A name that fills all 40 bytes is stored cut to 39, and compared so.
TEST_F(Exchange, ConfigImportOfANameWithoutItsNul) {
  GameConfig full = config("", HostConsole::PS4);
  // Fills the array to its last byte, leaving no terminator, which a text setter could not be
  // relied on to produce.
  std::memset(full.name, 'n', model::kNameBytes);
  const auto img = vec(buildConfigFile(full));

  ImportOutcome o = importConfig(lib, img, kRead);
  ASSERT_EQ(o.kind, Kind::Accepted) << o.text;
  EXPECT_EQ(lib.config(o.index).nameText(), std::string(39, 'n'));
  EXPECT_EQ(lib.config(o.index).name[39], '\0');

  // The same image again: its 40-byte name has to be cut before the comparison, or it would differ
  // from the stored 39 characters and be added a second time.
  o = importConfig(lib, img, kRead);
  EXPECT_EQ(o.text, model::kMsgSameGameName);
  EXPECT_EQ(lib.count(), 1);
}

// Records with fields they cannot hold, sealed with a fresh digest as
// anyone can: refused, naming the field, before anything is stored.
TEST_F(Exchange, CraftedRecordsAreRefusedAsDamaged) {
  // Serves as the owner for the macro cases below and as the single record that must remain after
  // each refused configuration.
  const int owner = add(config("Owner", HostConsole::PS4), model::key::kF1, model::kColorPalette[0]);
  // The text in what is also the expected message between the brackets, so it must match the
  // bounds check's wording exactly. In the flight axis case 0x5517 holds the digits 5, 5, 1 and 7;
  // only the lowest, 7, exceeds 5, and the message names it as roll.
  const struct {
    const char* what;
    std::function<void(GameConfig&)> craft;
  } configs[] = {
      {"buttonCount 255 (0..50)", [](GameConfig& c) { c.buttonCount = 255; }},
      {"buttonCount 51 (0..50)", [](GameConfig& c) { c.buttonCount = 51; }},
      {"leftStickStrength 0 (1..100)", [](GameConfig& c) { c.leftStickStrength = 0; }},
      {"hipSensitivity 0 (1..1000)", [](GameConfig& c) { c.hipSensitivity = 0; }},
      {"steeringAngle 9999 (0..900)", [](GameConfig& c) { c.steeringAngle = 9999; }},
      {"adsButton 9 (one of 0, 1, 2, 3, 4, 5, 255)", [](GameConfig& c) { c.adsButton = 9; }},
      {"flightAxisMap.roll 7 (0..5)", [](GameConfig& c) { c.flightAxisMap = 0x5517; }},
  };
  for (const auto& c : configs) {
    GameConfig record = config("Crafted", HostConsole::PS4);
    // The change comes before the image is built, so the digest fits the bad value and the import
    // gets as far as the field bounds.
    c.craft(record);
    ImportOutcome o = importConfig(lib, vec(buildConfigFile(record)), kRead);
    EXPECT_EQ(o.kind, Kind::Message) << c.what;
    EXPECT_EQ(o.text, std::string("\nFailed to import file!\r\n[Out of range: ") + c.what + "]");
    EXPECT_EQ(lib.count(), 1) << c.what;
  }
  // A newer format may carry values this one does not know: its own message.
  GameConfig future = config("Future", HostConsole::PS4);
  // 60 is above the limit of 50, yet the expected message is about the version: the version check
  // has to run before the bounds check.
  future.buttonCount = 60;
  const auto newer = withVersion(vec(buildConfigFile(future)), kConfigFormatVersionOffset, {2, 1, 0},
                                 kConfigDigestOffset);
  EXPECT_EQ(importConfig(lib, newer, kRead).text, kMsgTryHigherVersion);

  // Hides the fixture member of the same name for the rest of this test; lib.macros() still
  // reaches the fixture's macro library.
  const struct {
    const char* what;
    std::function<void(MacroRecord&)> craft;
  } macros[] = {
      {"stepCount 255 (0..67)", [](MacroRecord& m) { m.stepCount = 255; }},
      {"stepCount 68 (0..67)", [](MacroRecord& m) { m.stepCount = 68; }},
      {"steps[0].stepButtons[2] 200 (0..26)", [](MacroRecord& m) { m.steps[0].stepButtons[2] = 200; }},
      {"triggerMode 9 (one of 0, 1, 2)", [](MacroRecord& m) { m.triggerMode = 9; }},
      {"steps[0].holdMs 0 (8..10000)", [](MacroRecord& m) { m.steps[0].holdMs = 0; }},
      {"steps[0].holdMs 65535 (8..10000)", [](MacroRecord& m) { m.steps[0].holdMs = 65535; }},
      {"macroName empty", [](MacroRecord& m) { m.setMacroNameText(""); }},
  };
  for (const auto& c : macros) {
    MacroRecord m = macro("Crafted", HostConsole::PS4);
    c.craft(m);
    ImportOutcome o = importMacro(lib, owner, vec(buildMacroFile(m)), kRead);
    EXPECT_EQ(o.text, std::string("\nFailed to import file!\r\n[Out of range: ") + c.what + "]");
    // The macro library starts empty here, so 0 proves that nothing was stored before the refusal.
    EXPECT_EQ(lib.macros().count(), 0) << c.what;
  }

  // Every curve byte is a value: one above 200 is a point drawn above the
  // chart (the editor's own export writes such points), so it is taken.
  CurveBytes hip{}, ads{};
  // Index 20 is the last of the 21 points, and 255 the largest value a byte can hold.
  hip[20] = 255;
  EXPECT_EQ(importCurve(vec(buildCurveFile(hip, ads)), kRead).kind, Kind::Accepted);
  GameConfig high = config("High curve", HostConsole::PS4);
  // One above 200, the smallest value that would fail if curve points inside a configuration
  // record were bounded.
  high.hipCurve[3] = 201;
  EXPECT_EQ(importConfig(lib, vec(buildConfigFile(high)), kRead).kind, Kind::Accepted);
}

// A macro name that fills its 30 bytes is cut to 29, as configuration
// names are cut, and compared so.
TEST_F(Exchange, MacroImportOfANameWithoutItsNul) {
  const int owner = add(config("Owner", HostConsole::PS4), model::key::kF1, model::kColorPalette[0]);
  // The empty name given here would itself be refused; the memset that follows replaces it with 30
  // characters and no terminator.
  MacroRecord full = macro("", HostConsole::PS4);
  std::memset(full.macroName, 'm', model::kMacroNameBytes);
  const auto img = vec(buildMacroFile(full));
  ImportOutcome o = importMacro(lib, owner, img, kRead);
  ASSERT_EQ(o.kind, Kind::Accepted) << o.text;
  EXPECT_EQ(lib.macros().macro(o.index).macroNameText(), std::string(29, 'm'));
  EXPECT_EQ(lib.macros().macro(o.index).macroName[29], '\0');
  // The second import goes to the same owner, since the same macro name under another owner is
  // allowed.
  EXPECT_EQ(importMacro(lib, owner, img, kRead).text, model::kMsgMacroSameName);
}

// Special files chosen in the open dialog: the open failure at once, on
// every import (a FIFO would block the window until someone writes to it).
TEST_F(Exchange, SpecialFilesGiveTheOpenFailureAtOnce) {
#ifdef _WIN32
  GTEST_SKIP() << "FIFOs and device nodes are POSIX file kinds; the Windows refusals are in file_io_windows_test";
#else
  // The random suffix keeps runs at the same time from sharing a directory, where creating the
  // pipe would fail if it already existed.
  auto dir = std::filesystem::temp_directory_path() / ("korvex_special_" + std::to_string(std::random_device{}()));
  std::filesystem::create_directories(dir);
  const std::string fifo = (dir / "pipe.kxc").string();
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  const int owner = add(config("Owner", HostConsole::PS4), model::key::kF1, model::kColorPalette[0]);
  const struct {
    std::string path;
    const char* text;
  } cases[] = {
      {fifo, "\nFailed to import file!\n[Error Code:-1,22]"},
      {dir.string(), "\nFailed to import file!\n[Error Code:-1,21]"},
      {"/dev/zero", "\nFailed to import file!\n[Error Code:-1,22]"},
  };
  for (const auto& c : cases) {
    // The imports run on another thread so that a blocked open shows up as a timeout rather than
    // hanging the whole test program. References are captured, which is sound because the future
    // is finished before the loop moves on.
    auto done = std::async(std::launch::async, [&] {
      return std::vector<std::string>{importConfigFile(lib, c.path).text, importMacroFile(lib, owner, c.path).text,
                                      importCurveFile(c.path).text};
    });
    // A correct import returns at once, so five seconds is only the limit after which it counts as
    // blocked.
    if (done.wait_for(std::chrono::seconds(5)) != std::future_status::ready) {
      // Opening the pipe for both reading and writing supplies the missing writer, so an open
      // waiting for one can return. This has to come before the wait; the destructor of a future
      // from std::async would wait for the thread too.
      const int unblock = ::open(fifo.c_str(), O_RDWR | O_NONBLOCK);
      done.wait();
      ::close(unblock);
      ADD_FAILURE() << c.path << ": the import blocked";
      continue;
    }
    // One text per importer, in the order configuration, macro, curve: the three must report the
    // same failure for the same path.
    EXPECT_EQ(done.get(), (std::vector<std::string>{c.text, c.text, c.text})) << c.path;
  }
  EXPECT_EQ(lib.count(), 1);
  std::filesystem::remove_all(dir);
#endif
}

TEST_F(Exchange, ConfigImportOfWrongSizedFilesOnDisk) {
  auto dir = std::filesystem::temp_directory_path() / ("korvex_exchange_" + std::to_string(std::random_device{}()));
  std::filesystem::create_directories(dir);
  auto good = vec(buildConfigFile(config("Imported", HostConsole::PS4)));
  // One size just below the full image and one just above. The longer file still has its record
  // and digest in place, so its length alone is what gets it refused.
  for (std::size_t size : {863u, 865u}) {
    auto img = good;
    img.resize(size);
    auto path = dir / ("f" + std::to_string(size) + ".kxc");
    // The stream is a temporary, destroyed at the end of the statement; that flushes and closes
    // the file before the import reads it.
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(img.data()), size);
    ImportOutcome o = importConfigFile(lib, path.string());
    EXPECT_EQ(o.text, kMsgIncompatibleVersion) << size;
  }
  auto path = dir / "good.kxc";
  std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(good.data()), good.size());
  // The control case: the unaltered bytes written the same way are accepted, so the refusals above
  // come from the size.
  EXPECT_EQ(importConfigFile(lib, path.string()).kind, Kind::Accepted);
  ImportOutcome missing = importConfigFile(lib, (dir / "missing.kxc").string());
  EXPECT_EQ(missing.text, "\nFailed to import file!\n[Error Code:-1,2]");
  std::filesystem::remove_all(dir);
}

// The holder's switch key C also sits in the imported key map. Two key maps sharing a key raise no
// question, as other tests show by importing A to Z maps beside each other; here a switch key is
// involved.
TEST_F(Exchange, ConfigImportAsksAboutAnOccupiedKeyAndGoesOnOnYes) {
  add(config("Holder", HostConsole::PS4), model::key::kC, model::kColorPalette[0]);
  auto img = vec(buildConfigFile(config("Imported", HostConsole::PS4)));  // its key map holds C

  ImportOutcome o = importConfig(lib, img, kRead);
  EXPECT_EQ(o.kind, Kind::AskOccupiedKey);
  EXPECT_EQ(o.title, kTitleImportConfig);
  EXPECT_EQ(o.text, "The [C] has been occupied!\r\nAre you sure?");
  EXPECT_EQ(o.style, kStyleYesNo);
  // The question is asked before anything is stored, so answering no needs no undoing.
  EXPECT_EQ(lib.count(), 1);

  // The answer yes is a new call with the same image and the flag set; it runs the import from the
  // start.
  o = importConfig(lib, img, kRead, true);
  EXPECT_EQ(o.kind, Kind::Accepted);
  EXPECT_EQ(lib.count(), 2);
}

TEST_F(Exchange, ConfigImportIntoAFullLibraryOrWithoutColours) {
  // Ten PS4 records and six Xbox One records make sixteen. Colours are chosen per console, so six
  // are still free on PS4 and the import gets past the colour check to the limit on records.
  // Switch key 0 keeps the records from clashing.
  for (int i = 0; i < 10; ++i)
    add(config(("P" + std::to_string(i)).c_str(), HostConsole::PS4), 0, model::kColorPalette[i]);
  for (int i = 0; i < 6; ++i)
    add(config(("X" + std::to_string(i)).c_str(), HostConsole::XboxOne), 0, model::kColorPalette[i]);
  ImportOutcome o = importConfig(lib, vec(buildConfigFile(config("New", HostConsole::PS4))), kRead);
  EXPECT_EQ(o.text, model::kMsgMaxGameNumber);
  EXPECT_EQ(lib.count(), 16);

  // Sixteen records on one console use every colour: the colour check comes
  // before the library's own refusal.
  model::MacroLibrary m2;
  model::ConfigLibrary onePs4(m2, catalogue);
  for (int i = 0; i < 16; ++i) {
    GameConfig c = config(("P" + std::to_string(i)).c_str(), HostConsole::PS4);
    // Uses palette entries 0 to 15 on a single console, leaving no colour for the import; the
    // library is just as full as before, but the message is now about colours.
    c.color = model::kColorPalette[i];
    ASSERT_TRUE(onePs4.addConfig(c));
  }
  o = importConfig(onePs4, vec(buildConfigFile(config("New", HostConsole::PS4))), kRead);
  EXPECT_EQ(o.text, model::kMsgNoUsefulColor);
}

// Macro names must be unique within their owner, not across the library, so one image can be
// imported once into A and once into B.
TEST_F(Exchange, MacroImport) {
  int a = add(config("A", HostConsole::PS4), model::key::kF1, model::kColorPalette[0]);
  int b = add(config("B", HostConsole::PS4), model::key::kF2, model::kColorPalette[1]);
  const auto img = vec(buildMacroFile(macro("Reload", HostConsole::PS4)));

  ImportOutcome o = importMacro(lib, a, img, kRead);
  ASSERT_EQ(o.kind, Kind::Accepted) << o.text;
  // The file names "Somebody Else" as owner; the import puts the chosen configuration's name in
  // its place.
  EXPECT_EQ(lib.macros().macro(o.index).ownerNameText(), "A");

  o = importMacro(lib, a, img, kRead);
  EXPECT_EQ(o.text, model::kMsgMacroSameName) << "the second import into the same owner";
  o = importMacro(lib, b, img, kRead);
  ASSERT_EQ(o.kind, Kind::Accepted);
  EXPECT_EQ(lib.macros().macro(o.index).ownerNameText(), "B");
  EXPECT_EQ(lib.macros().count(), 2);

  auto flipped = img;
  flipped[567] ^= 1;
  const auto xbox = vec(buildMacroFile(macro("Other", HostConsole::XboxOne)));
  // Differs from a readable file in two ways, console and version, and must report the console.
  const auto xboxNewer = withVersion(xbox, kMacroFormatVersionOffset, {1, 10, 1}, kMacroDigestOffset);
  // A new name on the right console, so neither of the earlier checks can answer in place of the
  // version check.
  const auto newer = withVersion(vec(buildMacroFile(macro("Other", HostConsole::PS4))), kMacroFormatVersionOffset,
                                 {1, 11, 0}, kMacroDigestOffset);
  // The macro already belongs to A, so the name is refused although version 2.0.0 would be refused
  // as well.
  const auto sameNewer = withVersion(img, kMacroFormatVersionOffset, {2, 0, 0}, kMacroDigestOffset);
  const MessageCase cases[] = {
      {"wrong size", {}, {kReadWrongSize, 0}, kMsgIncompatibleVersion},
      {"cannot open", {}, {kReadCannotOpen, 13}, "\nFailed to import file!\n[Error Code:-1,13]"},
      {"changed byte", flipped, kRead, kMsgVerifyFailed},
      {"wrong console before version", xboxNewer, kRead, kMsgWrongConsole},
      {"same name before version", sameNewer, kRead, model::kMsgMacroSameName},
      {"newer version", newer, kRead, kMsgTryHigherVersion},
  };
  for (const auto& c : cases) {
    o = importMacro(lib, a, c.image, c.read);
    EXPECT_EQ(o.kind, Kind::Message) << c.what;
    EXPECT_EQ(o.title, kTitleImportMacro) << c.what;
    EXPECT_EQ(o.text, c.text) << c.what;
  }
  EXPECT_EQ(lib.macros().count(), 2) << "refused imports add nothing";
  EXPECT_EQ(importMacro(lib, a, {}, {kReadCancelled, 0}).kind, Kind::Silent);
}

// A hot key is checked against the switch keys of other configurations and against the owner's own
// key map. Key 0 means no hot key and raises no question.
TEST_F(Exchange, MacroImportAsksWhenItsHotKeyIsTaken) {
  int a = add(config("A", HostConsole::PS4), model::key::kF1, model::kColorPalette[0]);
  add(config("B", HostConsole::PS4), model::key::kF2, model::kColorPalette[1]);
  const struct {
    const char* what;
    std::uint8_t key;
    bool asks;
  } cases[] = {
      {"switch key of another configuration", model::key::kF2, true},
      {"key of the owner's key map", model::key::kC, true},
      {"free key", model::key::kF9, false},
      {"no key", 0, false},
  };
  for (const auto& c : cases) {
    // The key's number goes into the name, because macros accepted in earlier rounds stay in the
    // library and an equal name would be refused.
    std::string name = std::string("M") + std::to_string(c.key);
    auto img = vec(buildMacroFile(macro(name.c_str(), HostConsole::PS4, c.key)));
    ImportOutcome o = importMacro(lib, a, img, kRead);
    if (c.asks) {
      EXPECT_EQ(o.kind, Kind::AskOccupiedKey) << c.what;
      EXPECT_EQ(o.text, "The [" + std::string(model::keyName(c.key)) + "] has been occupied!\r\nAre you sure?");
      // Confirms with the flag set, so the check below the branch expects acceptance for asked and
      // unasked cases alike.
      o = importMacro(lib, a, img, kRead, true);
    }
    EXPECT_EQ(o.kind, Kind::Accepted) << c.what;
  }
}

TEST_F(Exchange, MacroImportIntoAFullLibrary) {
  int a = add(config("A", HostConsole::PS4), model::key::kF1, model::kColorPalette[0]);
  // The thirty macros are for another console and another owner, yet they use up the room: the
  // limit counts the whole library. They are added directly, without the import's checks.
  for (int i = 0; i < 30; ++i) ASSERT_TRUE(lib.macros().addMacro(macro(("m" + std::to_string(i)).c_str(), HostConsole::XboxOne)));
  ImportOutcome o = importMacro(lib, a, vec(buildMacroFile(macro("Reload", HostConsole::PS4))), kRead);
  // This refusal carries the warning title, unlike the other macro refusals, which use the import
  // title.
  EXPECT_EQ(o.title, kTitleWarning);
  EXPECT_EQ(o.text, "\nMacros  can not exceed 30.");
}

TEST_F(Exchange, CurveImport) {
  CurveBytes hip{}, ads{};
  // Hip falls from 200 to 0 and ads rises from 0 to 60. Two different shapes make swapped curves
  // or a reversed order show up.
  for (int i = 0; i < 21; ++i) {
    hip[i] = static_cast<std::uint8_t>(200 - 10 * i);
    ads[i] = static_cast<std::uint8_t>(3 * i);
  }
  const auto img = vec(buildCurveFile(hip, ads));
  ImportOutcome o = importCurve(img, kRead);
  ASSERT_EQ(o.kind, Kind::Accepted);
  EXPECT_EQ(o.hipY, hip);
  EXPECT_EQ(o.adsY, ads);

  auto flipped = img;
  flipped[0] ^= 1;
  // A wrong size shows its code here, while configurations and macros get the incompatible version
  // text. The version cases straddle the limit: 1.10.1 is refused and 1.9.9 accepted, which also
  // shows that minor numbers compare as numbers, 9 below 10.
  const MessageCase cases[] = {
      {"wrong size shows its code", {}, {kReadWrongSize, 0}, "\nFailed to import file!\n[Error Code:-2,0]"},
      {"changed byte", flipped, kRead, kMsgVerifyFailed},
      {"1.10.1", withVersion(img, kCurveVersionOffset, {1, 10, 1}, kCurveDigestOffset), kRead, kMsgTryHigherVersion},
      {"2.0.0", withVersion(img, kCurveVersionOffset, {2, 0, 0}, kCurveDigestOffset), kRead, kMsgTryHigherVersion},
      {"1.9.9", withVersion(img, kCurveVersionOffset, {1, 9, 9}, kCurveDigestOffset), kRead, ""},
      {"0.0.0", withVersion(img, kCurveVersionOffset, {0, 0, 0}, kCurveDigestOffset), kRead, ""},
  };
  for (const auto& c : cases) {
    o = importCurve(c.image, c.read);
    EXPECT_EQ(o.text, c.text) << c.what;
    EXPECT_EQ(o.kind, c.text.empty() ? Kind::Accepted : Kind::Message) << c.what;
    if (!c.text.empty()) {
      EXPECT_EQ(o.title, kTitleImportCurve);
    }
  }
}

TEST_F(Exchange, ExportsProposeNamesAndReportResults) {
  add(config("Call of Duty: Ghosts", HostConsole::PS4), model::key::kF1, model::kColorPalette[0]);
  int ac = add(config("AC/DC: Live", HostConsole::PS4), model::key::kF2, model::kColorPalette[1]);
  MacroRecord m = macro("Jump: high", HostConsole::PS4);
  // Ownership goes by name, so the macro belongs to the second configuration and is found through
  // its index.
  m.setOwnerNameText("AC/DC: Live");
  lib.macros().addMacro(m);

  auto plan = planConfigExport(lib, "Call of Duty: Ghosts");
  ASSERT_TRUE(plan);
  // The colon becomes a space, and with the space already there the proposal has two in a row. The
  // slash in the next name is replaced the same way.
  EXPECT_EQ(plan->defaultFileName, "Call of Duty  Ghosts(PS4)");
  EXPECT_EQ(plan->title, kTitleExportConfig);
  EXPECT_EQ(checkConfigFile(plan->image), FileCheck::Ok);
  EXPECT_EQ(planConfigExport(lib, "AC/DC: Live")->defaultFileName, "AC DC  Live(PS4)");
  EXPECT_FALSE(planConfigExport(lib, "Missing"));
  // Moves the current console away from PS4. It has to be set back afterwards, as the later plans
  // look up PS4 records.
  lib.stepConsole();
  EXPECT_FALSE(planConfigExport(lib, "Call of Duty: Ghosts")) << "only the current console's records";
  lib.setCurrentConsole(HostConsole::PS4);

  auto mp = planMacroExport(lib, ac, "Jump: high");
  ASSERT_TRUE(mp);
  EXPECT_EQ(mp->defaultFileName, "Jump: high(PS4)") << "macro names keep their colon";
  EXPECT_EQ(checkMacroFile(mp->image), FileCheck::Ok);
  EXPECT_FALSE(planMacroExport(lib, 0, "Jump: high")) << "owned by another configuration";
  // Index 7 is beyond the two configurations, and the plan is empty rather than an error.
  EXPECT_FALSE(planMacroExport(lib, 7, "Jump: high"));

  // A curve plan is made straight from a record, so it cannot come back empty, and its name has no
  // console tag.
  auto cp = planCurveExport(lib.config(0), {}, {});
  EXPECT_EQ(cp.defaultFileName, "Call of Duty  Ghosts");
  EXPECT_EQ(checkCurveFile(cp.image), FileCheck::Ok);

  EXPECT_EQ(exportMessage(*plan, {kWriteOk, 0})->text, kMsgExportOk);
  EXPECT_EQ(exportMessage(*plan, {kWriteCannotCreate, 13})->text, "\nFailed to export file!\n[Error Code:-1,13]");
  EXPECT_EQ(exportMessage(*mp, {kWriteShort, 28})->text, "\nFailed to export file!\n[Error Code:-3,28]");
  EXPECT_EQ(exportMessage(*mp, {kWriteOk, 0})->title, kTitleExportMacro);
  // A cancelled write gives no message for configurations and curves alike, so the user is not
  // told what they just chose.
  EXPECT_FALSE(exportMessage(*plan, {kWriteCancelled, 0}));
  EXPECT_FALSE(exportMessage(cp, {kWriteOk, 0})) << "a curve export that worked says nothing";
  EXPECT_FALSE(exportMessage(cp, {kWriteCancelled, 0}));
  const auto curveFailed = exportMessage(cp, {kWriteCannotCreate, 13});
  ASSERT_TRUE(curveFailed) << "a curve export that failed is reported";
  EXPECT_EQ(curveFailed->title, kTitleExportCurve);
  EXPECT_EQ(curveFailed->text, "\nFailed to export file!\n[Error Code:-1,13]");
}

// A proposed name is one every system can create in the chosen folder.
TEST_F(Exchange, ProposedNamesHoldNoCharacterAFolderRefuses) {
  // Each refused character turns into one space. A reserved device name gets an underscore after
  // its stem, the part before the first dot: "LPT1.x.y" becomes "LPT1_.x.y". Case does not matter,
  // but the whole stem must match, so "CONSOLE" and "COM0" stay as they are.
  const struct {
    const char* name;
    const char* proposed;  // the curve's proposal: the configuration name alone
  } cases[] = {
      {"a\\b*c?d\"e<f>g|h", "a b c d e f g h"},
      {"CON", "CON_"},
      {"nul.txt", "nul_.txt"},
      {"Com7", "Com7_"},
      {"LPT1.x.y", "LPT1_.x.y"},
      {"COM0", "COM0"},
      {"CONSOLE", "CONSOLE"},
      {"AUXILIARY.kxl", "AUXILIARY.kxl"},
  };
  for (const auto& c : cases) {
    GameConfig g = config(c.name, HostConsole::PS4);
    EXPECT_EQ(planCurveExport(g, {}, {}).defaultFileName, c.proposed) << c.name;
  }
  // With the console tag after it, a reserved stem is no longer one.
  add(config("PRN", HostConsole::PS4), model::key::kF1, model::kColorPalette[0]);
  // The tag joins the stem, which now reads "PRN(PS4)", so no underscore is added.
  EXPECT_EQ(planConfigExport(lib, "PRN")->defaultFileName, "PRN(PS4)");
}

TEST_F(Exchange, ExportedConfigImportsBackUnchangedButForItsChoices) {
  GameConfig c = config("Round Trip", HostConsole::PS4);
  c.hipSensitivity = 777;
  // A slot well past the 26 in use, so the round trip also covers keys the button count leaves
  // out.
  c.keyMap[3][49] = 9;
  add(c, model::key::kF5, model::kColorPalette[3]);
  // Set on the stored record before planning, so that the exported image carries the startup flag
  // the import has to clear.
  lib.config(0).setStartup(true);
  auto plan = planConfigExport(lib, "Round Trip");
  ASSERT_TRUE(plan);
  GameConfig before = lib.config(0);
  // Must go before the import, which would otherwise refuse the name as taken. The copy taken
  // above keeps the values for the comparison.
  lib.removeConfig(HostConsole::PS4, "Round Trip");

  ImportOutcome o = importConfig(lib, plan->image, kRead);
  ASSERT_EQ(o.kind, Kind::Accepted);
  GameConfig after = lib.config(0);
  // The library is empty again, so the import picks the first key and colour, not the F5 and
  // palette entry 3 in the file.
  EXPECT_EQ(after.switchKey, model::key::kF1);
  EXPECT_EQ(after.color, model::kColorPalette[0]);
  EXPECT_FALSE(after.startup());
  // Puts the three values the import chooses back to what they were; the memcmp then demands that
  // the remaining bytes are equal.
  after.switchKey = before.switchKey;
  after.color = before.color;
  after.setStartup(true);
  EXPECT_EQ(std::memcmp(&after, &before, sizeof after), 0);
}

// Each console's "Custom Game", made from the built-in catalogue, comes back
// from its file byte for byte, engine slot included.
TEST(ExchangeRoundTrip, CustomGameOfEveryConsole) {
  const model::Catalogue& catalogue = model::builtInCatalogue();
  for (HostConsole console : model::kAllConsoles) {
    SCOPED_TRACE(std::string(model::consoleName(console)));
    // New libraries for each console keep records from one round out of the next. The
    // configuration library is declared second and so is destroyed before the macro library it was
    // built with.
    auto macros = std::make_unique<model::MacroLibrary>();
    auto lib = std::make_unique<model::ConfigLibrary>(*macros, catalogue);
    lib->setCurrentConsole(console);
    const GameConfig* custom = catalogue.findEngineRecord(console, model::kCustomGameId);
    ASSERT_NE(custom, nullptr);
    int index = -1;
    ASSERT_EQ(lib->newConfig(*custom, "My Custom", &index), model::AddConfigResult::Added);
    const GameConfig made = lib->config(index);
    // Copied out of the library, because deleting the configuration and clearing the slot would
    // change the bytes behind the pointer.
    std::vector<std::uint8_t> slot(lib->engineSlot(index), lib->engineSlot(index) + model::kEngineSlotSize);

    auto plan = planConfigExport(*lib, "My Custom");
    ASSERT_TRUE(plan);
    EXPECT_EQ(plan->defaultFileName, "My Custom" + std::string(model::consoleTag(console)));
    EXPECT_EQ(checkConfigFile(plan->image), FileCheck::Ok);
    lib->deleteConfig("My Custom");
    // Wipes the slot, so that equal bytes after the import must have come from the file and cannot
    // be left over from before.
    std::memset(lib->engineSlot(0), 0, model::kEngineSlotSize);

    ImportOutcome o = importConfig(*lib, plan->image, kRead);
    ASSERT_EQ(o.kind, Kind::Accepted) << o.text;
    // Compares switch key and colour too: with the library empty, the import must pick the same
    // ones that creating the record did.
    EXPECT_EQ(std::memcmp(&lib->config(o.index), &made, sizeof made), 0);
    EXPECT_EQ(std::memcmp(lib->engineSlot(o.index), slot.data(), slot.size()), 0);
  }
}

}  // namespace
}  // namespace korvex::files
