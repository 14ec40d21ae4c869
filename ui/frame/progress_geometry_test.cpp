#include "ui/frame/progress_geometry.h"

#include <gtest/gtest.h>

namespace korvex::ui {
namespace {

const BarRect kBar{0, 0, 300, 9};
const BarMargins kMargins{3, 2, 3, 3};

TEST(ProgressGeometry, HorizontalFillFollowsValue) {
  struct Case {
    std::int32_t value;
    std::int32_t right;
  } cases[] = {{0, 3}, {1, 5}, {50, 150}, {99, 294}, {100, 297}, {150, 297}, {-5, 3}};
  for (const Case& c : cases) {
    const BarRect r = fillRect(kBar, kMargins, {0, 100, c.value}, true);
    EXPECT_EQ(r, (BarRect{3, 2, c.right, 6})) << "value " << c.value;
  }
  // Value 50 of 0..100: 147 pixels from 3 pixels in.
  const BarRect half = fillRect(kBar, kMargins, {0, 100, 50}, true);
  EXPECT_EQ(half.left, 3);
  EXPECT_EQ(half.width(), 147);
  EXPECT_EQ(half.height(), 4);
}

TEST(ProgressGeometry, BarsAwayFromTheOriginAndVerticalBars) {
  const BarRect moved{100, 40, 400, 49};
  EXPECT_EQ(fillRect(moved, kMargins, {0, 100, 50}, true), (BarRect{103, 42, 250, 46}));
  // A vertical bar fills from the bottom: inner height 100 - 5 = 95.
  const BarRect tall{0, 0, 9, 100};
  EXPECT_EQ(fillRect(tall, kMargins, {0, 100, 0}, false), (BarRect{3, 97, 6, 97}));
  EXPECT_EQ(fillRect(tall, kMargins, {0, 100, 50}, false), (BarRect{3, 49, 6, 97}));
  EXPECT_EQ(fillRect(tall, kMargins, {0, 100, 100}, false), (BarRect{3, 2, 6, 97}));
}

TEST(ProgressGeometry, DegenerateRangesDrawAsOneLarger) {
  EXPECT_EQ(normaliseRange({5, 5, 9}).maximum, 6);
  EXPECT_EQ(normaliseRange({5, 5, 9}).value, 6);
  EXPECT_EQ(normaliseRange({5, 2, 0}).maximum, 6);
  EXPECT_EQ(normaliseRange({5, 2, 0}).value, 5);
  // Minimum == maximum == value: the range becomes [min, min + 1] and the
  // bar is empty, not a division by zero.
  EXPECT_EQ(fillRect(kBar, kMargins, {7, 7, 7}, true).width(), 0);
  EXPECT_EQ(fillRect(kBar, kMargins, {7, 7, 8}, true).width(), 294);
  const BarRange top = normaliseRange({INT32_MAX, INT32_MAX, INT32_MAX});
  EXPECT_LT(top.minimum, top.maximum);
  // Wide ranges do not overflow the product.
  EXPECT_EQ(fillRect(kBar, kMargins, {0, INT32_MAX, INT32_MAX / 2}, true).width(), 146);
}

TEST(ProgressGeometry, AttributeTexts) {
  EXPECT_EQ(parseMargins("3,2,3,3"), (BarMargins{3, 2, 3, 3}));
  EXPECT_EQ(parseMargins("10, 20, 30, 40"), (BarMargins{10, 20, 30, 40}));
  EXPECT_EQ(parseMargins("4,5"), (BarMargins{4, 5, 0, 0}));
  EXPECT_EQ(parseMargins(""), (BarMargins{}));
  EXPECT_EQ(parseMargins(nullptr), (BarMargins{}));

  EXPECT_EQ(parseFillColour("#FF007DFF"), 0xFF007DFFu);
  EXPECT_EQ(parseFillColour(" \t#ff007dff"), 0xFF007DFFu);
  EXPECT_EQ(parseFillColour("80112233"), 0x80112233u);
  EXPECT_EQ(parseFillColour("#"), 0u);
  EXPECT_EQ(parseFillColour("#12zz"), 0x12u);
}

}  // namespace
}  // namespace korvex::ui
