#include "model/text_codec.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cstring>
#include <string>

#include "model/game_config.h"

#ifdef _WIN32
#include <windows.h>
#endif

namespace korvex::model {
namespace {

TEST(TextCodec, Utf8CutNeverSplitsACharacter) {
  // "中" is three bytes; 13 of them are 39 bytes.
  std::string thirteen;
  for (int i = 0; i < 13; ++i) thirteen += "\xE4\xB8\xAD";
  EXPECT_EQ(cutUtf8(thirteen, 39).size(), 39u);
  EXPECT_EQ(cutUtf8(thirteen, 38).size(), 36u);
  EXPECT_EQ(cutUtf8("ab\xF0\x9F\x98\x80", 5), "ab");
  EXPECT_EQ(cutUtf8("ab\xF0\x9F\x98\x80", 6), "ab\xF0\x9F\x98\x80");
  // A stray byte is a character of its own and does not stop the cut.
  EXPECT_EQ(cutUtf8("a\xFF" "bc", 3), "a\xFF" "b");
  EXPECT_EQ(cutUtf8("", 3), "");
}

TEST(TextCodec, WellFormedUtf8) {
  const struct {
    std::string_view bytes;
    bool ok;
  } cases[] = {
      {"", true},
      {"Destiny \xE4\xB8\xAD \xF0\x9F\x98\x80", true},
      {"\xC0\x80", false},          // overlong NUL
      {"\xED\xA0\x80", false},      // surrogate
      {"\xF4\x90\x80\x80", false},  // beyond U+10FFFF
      {"ab\xE4\xB8", false},        // cut inside a character
      {"\x80", false},              // stray continuation byte
  };
  for (const auto& c : cases) EXPECT_EQ(isWellFormedUtf8(c.bytes), c.ok) << testing::PrintToString(std::string(c.bytes));
}

TEST(TextCodec, PassthroughRepairsInvalidUtf8) {
  TextCodec codec("UTF-8");
  ASSERT_TRUE(codec.isPassthrough());
  EXPECT_EQ(codec.toRecord("Destiny \xC3\xA9"), "Destiny \xC3\xA9");
  EXPECT_EQ(codec.fromRecord("A\xFF" "B"), "A\xEF\xBF\xBD" "B");
  EXPECT_EQ(codec.fromRecord(std::string_view("AB\0CD", 5)), "AB");
  EXPECT_TRUE(TextCodec("ANSI_X3.4-1968").isPassthrough());
}

TEST(TextCodec, LegacyCharsetsConvertAndCutOnCharacterBoundaries) {
  TextCodec gbk("GBK");
  if (gbk.isPassthrough()) GTEST_SKIP() << "no GBK converter on this system";
  const std::string utf8 = "\xE4\xB8\xAD\xE6\x96\x87" "A";  // 中文A
  const std::string record = gbk.toRecord(utf8);
  EXPECT_EQ(record, "\xD6\xD0\xCE\xC4" "A");
  EXPECT_EQ(gbk.fromRecord(record), utf8);
  EXPECT_EQ(gbk.cut(record, 3), "\xD6\xD0");
  EXPECT_EQ(gbk.cut(record, 4), "\xD6\xD0\xCE\xC4");
  // A character the set cannot hold becomes '?'.
  EXPECT_EQ(gbk.toRecord("x\xF0\x9F\x98\x80y"), "x?y");

  TextCodec latin("ISO-8859-1");
  ASSERT_FALSE(latin.isPassthrough());
  EXPECT_EQ(latin.toRecord("caf\xC3\xA9"), "caf\xE9");
  EXPECT_EQ(latin.fromRecord("caf\xE9"), "caf\xC3\xA9");
  EXPECT_EQ(latin.cut("caf\xE9", 3), "caf");
}

#ifndef _WIN32
TEST(TextCodec, SystemCodecFollowsTheLocale) {
  const std::string saved = std::setlocale(LC_CTYPE, nullptr);
  if (std::setlocale(LC_CTYPE, "C") == nullptr) GTEST_SKIP();
  EXPECT_TRUE(TextCodec::system().isPassthrough());  // C: ASCII, kept as UTF-8
  const std::string cName = TextCodec::system().charset();
  if (std::setlocale(LC_CTYPE, "C.UTF-8") != nullptr) {
    EXPECT_NE(TextCodec::system().charset(), cName);
    EXPECT_TRUE(TextCodec::system().isPassthrough());
    EXPECT_EQ(cutRecordText("\xE4\xB8\xAD\xE6\x96\x87", 5), "\xE4\xB8\xAD");
  }
  std::setlocale(LC_CTYPE, saved.c_str());
}
#else
TEST(TextCodec, SystemCodecIsTheAnsiCodePage) {
  const std::string name = "CP" + std::to_string(GetACP());
  EXPECT_EQ(TextCodec::system().charset(), name);
  EXPECT_EQ(TextCodec::system().isPassthrough(), GetACP() == CP_UTF8);
  EXPECT_EQ(fromRecordText(toRecordText("Halo 5")), "Halo 5");
}
#endif

// A character beyond the basic plane is one character, not two halves: a
// code page that holds it takes it whole, one that does not gives one '?'.
TEST(TextCodec, CharactersBeyondTheBasicPlaneGoWhole) {
  const std::string utf8 = "a\xF0\x9F\x98\x80" "b";  // a😀b
  TextCodec gb18030("GB18030");
  if (gb18030.isPassthrough()) GTEST_SKIP() << "no GB18030 code page";
  const std::string record = gb18030.toRecord(utf8);
  EXPECT_EQ(record, "a\x94\x39\xFC\x36" "b");
  EXPECT_EQ(gb18030.fromRecord(record), utf8);
  EXPECT_EQ(gb18030.cut(record, 4), "a");
  EXPECT_EQ(gb18030.cut(record, 5), "a\x94\x39\xFC\x36");
  EXPECT_EQ(TextCodec("CP1252").toRecord(utf8), "a?b");
}

TEST(TextCodec, Utf16RoundTripsEveryPlaneAndMarksBrokenUnits) {
  const std::string utf8 = "A\xC3\xA9\xE4\xB8\xAD\xF0\x9F\x98\x80";  // Aé中😀
  const std::u16string utf16 = utf16FromUtf8(utf8);
  EXPECT_EQ(utf16, (std::u16string{u'A', 0x00E9, 0x4E2D, 0xD83D, 0xDE00}));
  EXPECT_EQ(utf8FromUtf16(utf16), utf8);
  EXPECT_EQ(utf16FromUtf8("a\xFF" "b"), (std::u16string{u'a', 0xFFFD, u'b'}));
  EXPECT_EQ(utf8FromUtf16(std::u16string{u'x', 0xD83D, u'y'}), "x\xEF\xBF\xBDy");
  EXPECT_EQ(utf8FromUtf16(std::u16string{0xDE00}), "\xEF\xBF\xBD");
}

TEST(TextCodec, FieldsAreReadAndWrittenInsideTheirBounds) {
  char field[8];
  std::memset(field, 'x', sizeof field);
  EXPECT_EQ(fieldText(field, sizeof field), "xxxxxxxx");  // no NUL: stops at the end

  copyToField(field, sizeof field, "abcdefghij");
  EXPECT_EQ(fieldText(field, sizeof field), "abcdefg");
  EXPECT_EQ(field[7], '\0');

  // A field without NUL cut in place from its own bytes.
  std::memset(field, 'y', sizeof field);
  copyToField(field, sizeof field, fieldText(field, sizeof field));
  EXPECT_EQ(std::string(field, sizeof field), std::string("yyyyyyy\0", 8));

  copyToField(field, sizeof field, "ab");
  EXPECT_EQ(std::string(field, sizeof field), std::string("ab\0\0\0\0\0\0", 8));

  GameConfig config{};
  std::string long39(39, 'n');
  config.setNameText(long39);
  EXPECT_EQ(config.nameText(), long39);
  config.setNameText(long39 + "more");
  EXPECT_EQ(config.nameText(), long39);
  EXPECT_EQ(config.name[39], '\0');
}

}  // namespace
}  // namespace korvex::model
