/*
 * Fills records by hand or with seeded random bytes, has the file builders turn them into complete
 * images, and returns these with their file names. The sample backup is made from a small library
 * built up through its own calls. Tests compare against many of these values, and the extension in
 * each name decides the kind, so neither can be changed here alone.
 */
#include "tools/korvex_files/sample_files.h"

#include <cstring>
#include <random>

#include "files/backup_file.h"
#include "files/file_formats.h"
#include "files/md5.h"
#include "files/news_record.h"
#include "model/catalogue/catalogue.h"

namespace korvex::files::samples {

namespace {

// Fills the whole object, padding included, with one generator call per byte, keeping the low 8
// bits. The standard fixes the sequence mt19937 gives for a seed, so the bytes repeat from run to
// run. T must be a plain record that may be written as raw bytes.
template <typename T>
T arbitrary(std::uint32_t seed) {
  T rec;
  std::mt19937 rng(seed);
  auto* p = reinterpret_cast<std::uint8_t*>(&rec);
  for (std::size_t i = 0; i < sizeof rec; ++i) p[i] = static_cast<std::uint8_t>(rng());
  return rec;
}

template <std::size_t N>
std::vector<std::uint8_t> vec(const std::array<std::uint8_t, N>& a) {
  return {a.begin(), a.end()};
}

}  // namespace

std::vector<Sample> allSamples() {
  std::vector<Sample> out;

  model::GameConfig cfg;
  // Clears reserved and unused bytes too, so the file does not depend on what was in memory
  // before.
  std::memset(&cfg, 0, sizeof cfg);
  cfg.setNameText("Call of Duty: Ghosts");
  cfg.gameId = 0;
  cfg.color = 0xFF00FF00;
  cfg.switchKey = 58;
  cfg.adsButton = 1;
  cfg.setConsole(model::HostConsole::PS4);
  cfg.setStartup(true);
  cfg.hipSensitivity = 10;
  cfg.adsSensitivity = 8;
  cfg.joystickSensitivity = 10;
  cfg.hipYxRatio = 100;
  cfg.adsYxRatio = 100;
  cfg.engineTableId = 1;
  cfg.vibrationStrength = 30;
  // A nonzero reserved byte makes its loss visible in a round trip.
  cfg.reserved65 = 7;
  cfg.leftStickStrength = 100;
  cfg.rightStickStrength = 100;
  cfg.setReportIntervalMs(8);
  cfg.thirdPartyBits = 36;
  // The curve rises from 0 to 10 * 20 = 200, which still fits a byte.
  for (int i = 0; i < 21; ++i) cfg.hipCurve[i] = cfg.adsCurve[i] = static_cast<std::uint8_t>(10 * i);
  cfg.flightAxisMap = 0x5510;
  const std::uint8_t group0[26] = {20, 174, 166, 10, 173, 8, 82, 81, 80, 79, 72, 71, 41,
                                   43, 30,  44,  21, 6,   26, 22, 4, 7, 255, 255, 255, 255};
  std::memcpy(cfg.keyMap[0], group0, sizeof group0);
  // Matches the 26 entries of group0; the rest of the group stays zero.
  cfg.buttonCount = 26;
  out.push_back({"tidy.kxc", vec(buildConfigFile(cfg))});
  out.push_back({"arbitrary.kxc", vec(buildConfigFile(arbitrary<model::GameConfig>(1)))});

  model::MacroRecord mac;
  std::memset(&mac, 0, sizeof mac);
  mac.macroConsole = 0;
  mac.stepCount = 2;
  mac.setMacroNameText("Reload");
  mac.setOwnerNameText("Call of Duty: Ghosts");
  mac.macroHotKey = 21;
  mac.steps[0].stepButtons[0] = 3;
  mac.steps[0].holdMs = 100;
  mac.steps[1].stepButtons[0] = 3;
  mac.steps[1].stepButtons[1] = 7;
  mac.steps[1].holdMs = 8;
  out.push_back({"tidy.kxm", vec(buildMacroFile(mac))});
  out.push_back({"arbitrary.kxm", vec(buildMacroFile(arbitrary<model::MacroRecord>(2)))});

  CurveBytes line{}, bent{};
  for (int i = 0; i < 21; ++i) {
    line[i] = static_cast<std::uint8_t>(200 - 10 * i);
    // The remainder keeps values within 0..200: 14 gives 196, while 15 gives 225 - 201 = 24.
    bent[i] = static_cast<std::uint8_t>(i * i % 201);
  }
  out.push_back({"tidy.kxl", vec(buildCurveFile(line, bent))});

  std::string news = buildNewsRecord(true, 1, {1, 91, 0}, {20, 26, 12, 30, 4, 15}, "Update", "https://example.org/",
                                     "Open", "A new version is out.\r\nSee the link.");
  out.push_back({"tidy.kxn", {news.begin(), news.end()}});
  // Texts that are not UTF-8, a NUL inside the title and bytes after the text.
  std::string odd = buildNewsRecord(false, 0, {1, 2, 3}, {0, 0, 0, 0, 0, 1}, std::string("t\0\xff", 3), "",
                                    "\xc3", "\xe9t\xe9");
  std::vector<std::uint8_t> oddBytes(odd.begin(), odd.end());
  oddBytes[kNewsReservedOffset] = 0x5A;
  oddBytes.push_back(0x99);
  oddBytes.push_back(0);
  // Must follow the edits above, since it renews the digest that they made stale.
  markNewsRead(oddBytes);
  out.push_back({"odd.kxn", oddBytes});
  return out;
}

Sample sampleBackup() {
  const model::Catalogue& cat = model::builtInCatalogue();
  model::MacroLibrary macros;
  model::ConfigLibrary lib(macros, cat);
  lib.newConfig(*cat.catalogueRecord(model::HostConsole::PS4, 0), "Alienation");
  lib.newConfig(*cat.catalogueRecord(model::HostConsole::PS4, 14), "Destiny 2");
  lib.setCurrentConsole(model::HostConsole::XboxOne);
  lib.newConfig(*cat.catalogueRecord(model::HostConsole::XboxOne, 1), "Battlefield 1");
  // Indexes follow the order of creation: 0 is "Alienation", 2 is "Battlefield 1".
  macros.newMacro(lib.config(0));
  macros.newMacro(lib.config(2));
  lib.setCurrentConsole(model::HostConsole::PS4);
  return {"library.kxb", buildBackupFile(lib)};
}

}  // namespace korvex::files::samples
