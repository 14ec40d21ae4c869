/*
 * Checks the layout value parsers and parseImageSpec on accepted forms and on malformed ones,
 * which must give an empty result. The loops over bad input stream the text itself, so a failure
 * shows which case broke.
 */
#include "toolkit/attributes.h"

#include <gtest/gtest.h>

#include "toolkit/painter.h"

namespace tk {
namespace {

TEST(LayoutValues, ColoursAcceptTheLayoutForms) {
  EXPECT_EQ(parseColor("#FF007DFF"), 0xFF007DFFu);
  EXPECT_EQ(parseColor("0xFF1C1C1C"), 0xFF1C1C1Cu);
  EXPECT_EQ(parseColor("FFC1E3FF"), 0xFFC1E3FFu);
  // Eight digits keep their alpha even when it is zero; the six-digit form below is the one that
  // gets FF.
  EXPECT_EQ(parseColor("#001C1C1C"), 0x001C1C1Cu);
  EXPECT_EQ(parseColor("#112233"), 0xFF112233u);
  for (const char* bad : {"", "#", "#FF00", "red", "#FF007DFFAA", "#GG007DFF"}) EXPECT_FALSE(parseColor(bad)) << bad;
}

TEST(LayoutValues, RectsSizesAndNumbers) {
  EXPECT_EQ(parseRect("3,2,3,3"), (TRect{3, 2, 3, 3}));
  EXPECT_EQ(parseRect(" 10, 10 ,10,10 "), (TRect{10, 10, 10, 10}));
  EXPECT_EQ(parseSize("800,500"), (TSize{800, 500}));
  EXPECT_EQ(parseInt("-12"), -12);
  // In turn: too few numbers, one too many, no numbers at all, and an empty piece between two
  // commas.
  for (const char* bad : {"1,2,3", "1,2,3,4,5", "a,b,c,d", "1,,3,4"}) EXPECT_FALSE(parseRect(bad)) << bad;
  EXPECT_FALSE(parseSize("800"));
  EXPECT_FALSE(parseInt("12px"));
  EXPECT_FALSE(parseBool("yes"));
}

TEST(LayoutValues, AlignWordsCombine) {
  EXPECT_EQ(parseAlign("center"), DT_CENTER);
  EXPECT_EQ(parseAlign("right,bottom"), DT_RIGHT | DT_BOTTOM);
  // "left" adds no bit, so the vertical one is all that remains.
  EXPECT_EQ(parseAlign("left vcenter"), DT_VCENTER);
  EXPECT_FALSE(parseAlign("middle"));
}

TEST(ImageDescription, NineSliceFormAndBareName) {
  auto bare = parseImageSpec("button_hot.png");
  ASSERT_TRUE(bare);
  EXPECT_EQ(bare->file, "button_hot.png");
  // A bare name leaves the source rectangle unset, not merely empty.
  EXPECT_FALSE(bare->source);

  auto full = parseImageSpec("file='BT_CLOSE.png' source='45,0,90,29' corner='3,3,3,3' dest='1,2,11,12' fade='128'");
  ASSERT_TRUE(full);
  EXPECT_EQ(full->file, "BT_CLOSE.png");
  EXPECT_EQ(full->source, (TRect{45, 0, 90, 29}));
  EXPECT_EQ(full->corner, (TRect{3, 3, 3, 3}));
  EXPECT_EQ(full->dest, (TRect{1, 2, 11, 12}));
  EXPECT_EQ(full->fade, 128);
}

TEST(ImageDescription, MalformedFormsNameTheProblem) {
  struct Case {
    const char* text;
    const char* reason;
  } cases[] = {
      {"file='x.png' corner='1,2,3'", "corner"},
      {"file='x.png' source='10,0,5,5'", "empty source"},
      {"file='x.png' sorce='0,0,1,1'", "sorce"},
      {"file='x.png", "unterminated"},
      {"corner='1,1,1,1'", "no file"},
      {"file=x.png", "quoted"},
      {"file='x.png' corner='-1,0,0,0'", "corner"},
  };
  // The reason is matched as a substring, so a message may be reworded as long as it still holds
  // that word. For the misspelt attribute this means repeating the name as it was written.
  for (const auto& c : cases) {
    std::string why;
    EXPECT_FALSE(parseImageSpec(c.text, &why)) << c.text;
    EXPECT_NE(why.find(c.reason), std::string::npos) << c.text << " -> " << why;
  }
}

}  // namespace
}  // namespace tk
