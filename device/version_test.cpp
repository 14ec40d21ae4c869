/*
 * Checks how compareVersion ranks a candidate version against a reference and which texts
 * parseVersion accepts or refuses.
 */
#include "device/version.h"

#include <gtest/gtest.h>

namespace korvex::device {
namespace {

TEST(VersionTest, CompareVersionGoesFieldByFieldMajorFirst) {
  struct Case {
    Version reference, candidate;
    int expected;
  };
  // Expected codes: 2 for equal, 1 for a newer candidate, 0 for an older one. With reference
  // 0.255.255 and candidate 1.0.0 the answer is 1, so full lower fields must not outweigh the
  // major one.
  const Case cases[] = {
      {{2, 0, 0}, {2, 0, 0}, 2}, {{2, 0, 0}, {2, 0, 1}, 1}, {{2, 0, 0}, {1, 9, 9}, 0},
      {{1, 7, 6}, {1, 8, 0}, 1}, {{1, 7, 6}, {1, 7, 5}, 0}, {{1, 9, 0}, {2, 0, 0}, 1},
      {{0, 255, 255}, {1, 0, 0}, 1}, {{1, 0, 255}, {1, 1, 0}, 1},
  };
  for (const Case& c : cases)
    EXPECT_EQ(compareVersion(c.reference, c.candidate), c.expected)
        << versionText(c.reference) << " vs " << versionText(c.candidate);
}

TEST(VersionTest, ParseVersionTakesThreeDecimalBytes) {
  EXPECT_EQ(parseVersion("1.7.6"), (Version{1, 7, 6}));
  EXPECT_EQ(parseVersion("255.0.10"), (Version{255, 0, 10}));
  for (const char* bad : {"", "1.7", "1.7.6.1", "1..6", "1.7.256", "a.b.c", "1.7.6 ", "-1.0.0"})
    EXPECT_FALSE(parseVersion(bad)) << '"' << bad << '"';
}

}  // namespace
}  // namespace korvex::device
