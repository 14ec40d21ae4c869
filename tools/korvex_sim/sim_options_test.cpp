#include "tools/korvex_sim/sim_options.h"

#include <gtest/gtest.h>

namespace korvex::sim {
namespace {

TEST(SimOptions, ReadsEveryOption) {
  std::string error;
  const auto o = parseSimOptions({"--hardware", "1.7.6", "--boot", "2.0.0", "--mode", "7", "--serial",
                                  "00112233445566778899aAbB", "--product", "b372", "--flash", "f.bin",
                                  "--latency-ms", "3", "--fault", "bad-data@write+3", "--keys", "0x04@10,5",
                                  "--replug", "--upgrade-polls", "0"},
                                 error);
  ASSERT_TRUE(o) << error;
  EXPECT_EQ(o->emulator.hardware, (device::Version{1, 7, 6}));
  EXPECT_EQ(o->emulator.boot, (device::Version{2, 0, 0}));
  EXPECT_EQ(o->emulator.workMode, 7);
  EXPECT_EQ(o->emulator.serial[0], 0x00);
  EXPECT_EQ(o->emulator.serial[11], 0xBB);
  EXPECT_EQ(o->productId, 0xB372);
  EXPECT_EQ(o->flashFile.value_or(""), "f.bin");
  EXPECT_EQ(o->latencyMs, 3u);
  ASSERT_EQ(o->emulator.faults.size(), 1u);
  EXPECT_EQ(o->emulator.faults[0].kind, FaultKind::BadData);
  ASSERT_EQ(o->emulator.keys.size(), 2u);
  EXPECT_TRUE(o->replug);
  EXPECT_EQ(o->emulator.upgradePolls, 0u);
  EXPECT_FALSE(o->help);
}

TEST(SimOptions, RefusesBadCommandLines) {
  const std::vector<std::vector<std::string>> cases = {
      {"--frobnicate"},
      {"--hardware"},
      {"--hardware", "1.7"},
      {"--boot", "1.9.256"},
      {"--mode", "-1"},
      {"--mode", "256"},
      {"--serial", "0011"},
      {"--serial", "00112233445566778899AABG"},
      {"--product", "B373"},
      {"--latency-ms", "1.5"},
      {"--fault", "melt"},
      {"--keys", "0"},
      {"--upgrade-polls", "x"},
      {"--flash", ""},
  };
  for (const auto& args : cases) {
    std::string error;
    EXPECT_FALSE(parseSimOptions(args, error)) << args[0];
    EXPECT_FALSE(error.empty()) << args[0];
  }
}

}  // namespace
}  // namespace korvex::sim
