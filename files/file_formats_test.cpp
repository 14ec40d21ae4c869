/*
 * Builds configuration, macro and curve images in memory and checks their bytes, round trips and
 * check results; nothing here touches the disk. The layout tests compare offsets and version bytes
 * with literals, so a slip in a layout constant shows up. The check tests start from a built image
 * and then alter it. After a version edit the digest must be made anew, or the digest check would
 * answer before the one under test.
 */
#include "files/file_formats.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "files/md5.h"

namespace korvex::files {
namespace {

// Zeroed first, so the byte compares see defined values in the name's tail and in the fields not
// set here. The two odd bytes near the end show that reserved and key map data is carried along
// unchanged.
model::GameConfig sampleConfig() {
  model::GameConfig c;
  std::memset(&c, 0, sizeof c);
  std::strcpy(c.name, "Destiny");
  c.gameId = 19;
  c.engineTableId = 1;
  c.hipSensitivity = 10;
  c.adsSensitivity = 10;
  c.joystickSensitivity = 10;
  c.hipYxRatio = 100;
  c.adsYxRatio = 100;
  c.leftStickStrength = 100;
  c.rightStickStrength = 100;
  c.buttonCount = 26;
  for (int i = 0; i < 21; ++i) c.hipCurve[i] = static_cast<std::uint8_t>(10 * i);
  c.reserved129[511] = 0xAB;
  c.keyMap[3][49] = 0xCD;
  return c;
}

TEST(FileFormats, ConfigFileLayoutAndRoundTrip) {
  auto cfg = sampleConfig();
  ConfigFileImage img = buildConfigFile(cfg);
  // The first triple is the build's own version, so this literal has to follow a change of it.
  EXPECT_EQ((std::vector<int>{img[0], img[1], img[2], img[3], img[4], img[5]}),
            (std::vector<int>{1, 90, 0, 2, 0, 0}));
  EXPECT_EQ(std::memcmp(img.data() + 22, &cfg, 842), 0);
  // The digest is taken with its own 16 bytes (6 to 21) zero, so they are cleared in a copy before
  // the sum is repeated.
  ConfigFileImage zeroed = img;
  std::fill(zeroed.begin() + 6, zeroed.begin() + 22, 0);
  Digest d = md5(zeroed);
  EXPECT_TRUE(std::equal(d.begin(), d.end(), img.begin() + 6));
  EXPECT_EQ(checkConfigFile(img), FileCheck::Ok);
  auto back = configOf(img);
  EXPECT_EQ(std::memcmp(&back, &cfg, sizeof cfg), 0);
}

TEST(FileFormats, MacroAndCurveLayouts) {
  model::MacroRecord m;
  std::memset(&m, 0, sizeof m);
  m.stepCount = 1;
  std::strcpy(m.macroName, "Reload");
  m.steps[0].holdMs = 100;
  m.steps[66].holdMs = 0x1234;  // a leftover behind the steps in use
  MacroFileImage mi = buildMacroFile(m);
  EXPECT_EQ((std::vector<int>{mi[0], mi[1], mi[2], mi[3], mi[4], mi[5], mi[6], mi[7], mi[8]}),
            (std::vector<int>{1, 90, 0, 2, 0, 0, 1, 10, 0}));
  // The last step's hold time ends the image, low byte first: 0x1234 gives 0x34 at 566 and 0x12 at
  // 567.
  EXPECT_EQ(mi[567 - 1], 0x34);
  EXPECT_EQ(mi[567], 0x12);
  EXPECT_EQ(checkMacroFile(mi), FileCheck::Ok);
  auto mb = macroOf(mi);
  EXPECT_EQ(std::memcmp(&mb, &m, sizeof m), 0);

  CurveBytes hip{}, ads{};
  // The two curves differ, so swapped halves would be noticed: hip runs from 200 down to 0, ads
  // from 0 up to 20.
  for (int i = 0; i < 21; ++i) {
    hip[i] = static_cast<std::uint8_t>(200 - 10 * i);
    ads[i] = static_cast<std::uint8_t>(i);
  }
  CurveFileImage ci = buildCurveFile(hip, ads);
  EXPECT_EQ((std::vector<int>{ci[0], ci[1], ci[2]}), (std::vector<int>{1, 10, 0}));
  EXPECT_EQ(ci[19], 200);
  EXPECT_EQ(ci[39], 0);
  EXPECT_EQ(ci[40], 0);
  EXPECT_EQ(ci[60], 20);
  EXPECT_EQ(checkCurveFile(ci), FileCheck::Ok);
  EXPECT_EQ(curveHipYOf(ci), hip);
  EXPECT_EQ(curveAdsYOf(ci), ads);
}

// Re-seal an image after changing its version, as a newer manager would.
template <std::size_t N>
void reVersion(std::array<std::uint8_t, N>& img, std::size_t off, Version v, std::size_t digestOff) {
  // The version lies under the digest, so it must be in place before the image is sealed.
  putVersion(img, off, v);
  sealImage(img, digestOff);
}

TEST(FileFormats, ChecksInOrderSizeDigestVersion) {
  auto cfg = buildConfigFile(sampleConfig());
  std::vector<std::uint8_t> shorter(cfg.begin(), cfg.end() - 1);
  std::vector<std::uint8_t> longer(cfg.begin(), cfg.end());
  longer.push_back(0);
  EXPECT_EQ(checkConfigFile(shorter), FileCheck::WrongSize);
  EXPECT_EQ(checkConfigFile(longer), FileCheck::WrongSize);

  // Any changed byte fails the digest, the never-checked manager version included.
  for (std::size_t pos : {0u, 2u, 5u, 6u, 21u, 22u, 500u, 863u}) {
    // A fresh copy each round keeps it to one flipped bit. At byte 5 the flip turns format 2.0.0
    // into 2.0.1, yet the mismatch is reported, as the digest is checked before the version.
    auto bad = cfg;
    bad[pos] ^= 0x01;
    EXPECT_EQ(checkConfigFile(bad), FileCheck::DigestMismatch) << "byte " << pos;
  }

  auto newer = cfg;
  reVersion(newer, kConfigFormatVersionOffset, {2, 0, 1}, kConfigDigestOffset);
  EXPECT_EQ(checkConfigFile(newer), FileCheck::NewerVersion);
  auto older = cfg;
  // The major number decides first, so 1.99.99 is older than 2.0.0 in spite of its larger minor
  // and stage.
  reVersion(older, kConfigFormatVersionOffset, {1, 99, 99}, kConfigDigestOffset);
  EXPECT_EQ(checkConfigFile(older), FileCheck::Ok);

  CurveFileImage curve = buildCurveFile({}, {});
  // One step past 1.10.0 in stage, minor and major in turn.
  for (Version v : {Version{1, 10, 1}, Version{1, 11, 0}, Version{2, 0, 0}}) {
    auto c = curve;
    reVersion(c, kCurveVersionOffset, v, kCurveDigestOffset);
    EXPECT_EQ(checkCurveFile(c), FileCheck::NewerVersion);
  }
  for (Version v : {Version{1, 10, 0}, Version{1, 9, 7}, Version{0, 200, 0}}) {
    auto c = curve;
    reVersion(c, kCurveVersionOffset, v, kCurveDigestOffset);
    EXPECT_EQ(checkCurveFile(c), FileCheck::Ok);
  }
  // The macro file's own version decides, not the configuration version it carries.
  model::MacroRecord m{};
  m.setMacroNameText("M");
  auto macro = buildMacroFile(m);
  reVersion(macro, kMacroConfigVersionOffset, {9, 0, 0}, kMacroDigestOffset);
  EXPECT_EQ(checkMacroFile(macro), FileCheck::Ok);
  reVersion(macro, kMacroFormatVersionOffset, {1, 10, 1}, kMacroDigestOffset);
  EXPECT_EQ(checkMacroFile(macro), FileCheck::NewerVersion);
}

// Crafted records with a fresh digest: a field outside what the record can
// hold is the last check, and is not made on a newer format.
TEST(FileFormats, RecordFieldsOutOfRange) {
  auto cfg = sampleConfig();
  cfg.buttonCount = 51;
  // Building seals the record without judging it, so the digest fits and the field check alone can
  // refuse the count of 51.
  auto crafted = buildConfigFile(cfg);
  EXPECT_EQ(checkConfigFile(crafted), FileCheck::FieldOutOfRange);
  EXPECT_EQ(recordFieldOutOfRange(FileKind::Config, crafted).value_or(""), "buttonCount 51 (0..50)");
  // The count is still 51, but format 2.1.0 ends the checks before the fields are reached.
  reVersion(crafted, kConfigFormatVersionOffset, {2, 1, 0}, kConfigDigestOffset);
  EXPECT_EQ(checkConfigFile(crafted), FileCheck::NewerVersion);

  model::MacroRecord m{};
  m.setMacroNameText("M");
  // One more than the 67 steps a record holds.
  m.stepCount = 68;
  EXPECT_EQ(checkMacroFile(buildMacroFile(m)), FileCheck::FieldOutOfRange);

  // A curve byte above 200 is a point above the chart: a value like any.
  CurveBytes hip{}, ads{};
  ads[7] = 201;
  const auto curve = buildCurveFile(hip, ads);
  EXPECT_EQ(checkCurveFile(curve), FileCheck::Ok);
  EXPECT_FALSE(recordFieldOutOfRange(FileKind::Curve, curve));
}

}  // namespace
}  // namespace korvex::files
