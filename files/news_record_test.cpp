#include "files/news_record.h"

#include <gtest/gtest.h>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <vector>

namespace korvex::files {
namespace {

namespace fs = std::filesystem;

std::vector<std::uint8_t> toBytes(const std::string& s) { return {s.begin(), s.end()}; }

std::vector<std::uint8_t> news(std::array<std::uint8_t, 6> stamp, bool unread = true, std::uint8_t scope = 1,
                               const std::string& title = "Title", const std::string& link = "https://x.example",
                               const std::string& label = "Open", const std::string& text = "Hello") {
  return toBytes(buildNewsRecord(unread, scope, {1, 2, 3}, stamp, title, link, label, text));
}

void setU16(std::vector<std::uint8_t>& r, std::size_t off, unsigned v) {
  r[off] = static_cast<std::uint8_t>(v & 0xFF);
  r[off + 1] = static_cast<std::uint8_t>(v >> 8);
}

TEST(NewsRecord, FieldsSitWhereTheLengthsPutThem) {
  auto rec = news({20, 26, 12, 30, 5, 0}, true, 1, std::string(10, 't'), std::string(20, 'l'), "LINK", "msg");
  auto m = parseNews(rec);
  ASSERT_TRUE(m);
  EXPECT_EQ(m->textOffset, 69u);
  EXPECT_EQ(m->title, std::string(10, 't'));
  EXPECT_EQ(m->link, std::string(20, 'l'));
  EXPECT_EQ(m->label, "LINK");
  EXPECT_EQ(m->text, "msg");
  EXPECT_EQ(m->trailing, 0u);
  EXPECT_TRUE(m->unread);
  EXPECT_TRUE(newsDigestMatches(rec));
}

TEST(NewsRecord, DamagedRecordsAreRefusedWithoutReadingPastTheEnd) {
  const auto good = news({1, 1, 1, 1, 1, 1});
  struct Case {
    const char* what;
    std::vector<std::uint8_t> rec;
    NewsDamage expected;
  };
  std::vector<Case> cases;
  cases.push_back({"empty", {}, NewsDamage::TooShort});
  cases.push_back({"header only", std::vector<std::uint8_t>(good.begin(), good.begin() + 35), NewsDamage::TooShort});
  auto longTitle = good;
  setU16(longTitle, kNewsTitleLengthOffset, 0xFFFF);
  cases.push_back({"title past end", longTitle, NewsDamage::LengthsPastEnd});
  auto allMax = good;
  setU16(allMax, kNewsTitleLengthOffset, 0xFFFF);
  setU16(allMax, kNewsLinkLengthOffset, 0xFFFF);
  setU16(allMax, kNewsLabelLengthOffset, 0xFFFF);
  cases.push_back({"all lengths maximal", allMax, NewsDamage::LengthsPastEnd});
  auto textAtEnd = good;  // the texts end exactly at the record's end: no room for the NUL
  setU16(textAtEnd, kNewsLabelLengthOffset, static_cast<unsigned>(good.size() - 35 - 5 - 17));
  cases.push_back({"no room for text", textAtEnd, NewsDamage::LengthsPastEnd});
  auto noNul = good;
  noNul.back() = '!';
  cases.push_back({"text without NUL", noNul, NewsDamage::TextUnterminated});

  for (const auto& c : cases) {
    // A copy of exactly the record's size, so the sanitizers see any overread.
    std::vector<std::uint8_t> exact(c.rec);
    NewsDamage d = NewsDamage::None;
    EXPECT_FALSE(parseNews(exact, &d)) << c.what;
    EXPECT_EQ(d, c.expected) << c.what;
  }
}

TEST(NewsRecord, EmptyTextsAndTrailingBytes) {
  auto rec = news({1, 1, 1, 1, 1, 1}, false, 0, "", "", "", "");
  ASSERT_EQ(rec.size(), 36u);
  auto m = parseNews(rec);
  ASSERT_TRUE(m);
  EXPECT_TRUE(m->title.empty() && m->link.empty() && m->label.empty() && m->text.empty());
  rec.push_back('z');
  m = parseNews(rec);
  ASSERT_TRUE(m);
  EXPECT_EQ(m->trailing, 1u);
}

TEST(NewsRecord, DigestIgnoresUnreadAndMarkReadReseals) {
  auto rec = news({1, 1, 1, 1, 1, 1}, true);
  auto read = news({1, 1, 1, 1, 1, 1}, false);
  EXPECT_EQ(newsDigest(rec), newsDigest(read));
  markNewsRead(rec);
  EXPECT_EQ(rec, read);
  rec[40] ^= 1;
  EXPECT_FALSE(newsDigestMatches(rec));
  EXPECT_FALSE(newsDigestMatches(std::vector<std::uint8_t>(10)));
}

class NewsIntake : public ::testing::Test {
 protected:
  void SetUp() override {
    std::random_device random;
    dir_ = fs::temp_directory_path() / ("korvex_news_" + std::to_string(random()) + std::to_string(random()));
    ASSERT_TRUE(fs::create_directory(dir_));
  }
  void TearDown() override { fs::remove_all(dir_); }
  std::vector<std::uint8_t> fileBytes() const {
    std::ifstream in(dir_ / kNewsFileName, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
  }
  fs::path dir_;
};

TEST_F(NewsIntake, RulesInOrder) {
  using I = NewsBuffer::Intake;
  NewsBuffer buf(dir_.string());

  auto bad = news({1, 0, 0, 0, 0, 0});
  bad[50] ^= 1;
  EXPECT_EQ(buf.intake(bad).kind, I::DroppedDigest);

  auto damaged = news({1, 0, 0, 0, 0, 0});
  damaged.back() = 'x';  // digest over the damaged bytes is still right
  markNewsRead(damaged);
  damaged[0] = 1;
  EXPECT_EQ(buf.intake(damaged).kind, I::DroppedDamaged);

  auto own = toBytes(buildNewsRecord(true, 0, {1, 90, 0}, {1, 0, 0, 0, 0, 0}, "t", "", "", "x"));
  EXPECT_EQ(buf.intake(own).kind, I::DroppedOwnVersion);
  auto ownOtherScope = toBytes(buildNewsRecord(true, 1, {1, 90, 0}, {1, 0, 0, 0, 0, 0}, "t", "", "", "x"));
  EXPECT_EQ(buf.intake(ownOtherScope).kind, I::Accepted);

  auto tooLong = news({2, 0, 0, 0, 0, 0}, true, 1, "", "", "", std::string(63999 - 36 + 1, 'a'));
  ASSERT_EQ(tooLong.size(), 64000u);
  EXPECT_EQ(buf.intake(tooLong).kind, I::DroppedTooLong);
  auto longest = news({2, 0, 0, 0, 0, 0}, true, 1, "", "", "", std::string(63999 - 36, 'a'));
  auto r = buf.intake(longest);
  EXPECT_EQ(r.kind, I::Accepted);
  EXPECT_TRUE(r.markButton);
  EXPECT_EQ(r.writeResult, 0);
  EXPECT_EQ(fileBytes(), longest);
  EXPECT_EQ(buf.record().size(), longest.size());
}

TEST_F(NewsIntake, StampMustBeLaterAndUnreadHeldRecordRemarksTheButton) {
  using I = NewsBuffer::Intake;
  NewsBuffer buf(dir_.string());
  auto first = news({20, 26, 12, 30, 5, 0});
  ASSERT_EQ(buf.intake(first).kind, I::Accepted);

  auto same = news({20, 26, 12, 30, 5, 0}, true, 1, "Other");
  auto older = news({20, 26, 12, 30, 4, 99}, true, 1, "Other");
  auto r = buf.intake(same);
  EXPECT_EQ(r.kind, I::DroppedNotNewer);
  EXPECT_TRUE(r.markButton) << "the held record is still unread";
  EXPECT_EQ(buf.intake(older).kind, I::DroppedNotNewer);

  buf.open();
  r = buf.intake(older);
  EXPECT_EQ(r.kind, I::DroppedNotNewer);
  EXPECT_FALSE(r.markButton);

  // A shorter newer record clears the bytes the longer one left behind.
  auto newer = news({20, 26, 12, 30, 5, 1}, true, 1, "N", "", "", "");
  EXPECT_EQ(buf.intake(newer).kind, I::Accepted);
  EXPECT_EQ(std::vector<std::uint8_t>(buf.record().begin(), buf.record().end()), newer);
}

TEST_F(NewsIntake, OpeningMarksReadAndRewritesOnlyOnce) {
  NewsBuffer buf(dir_.string());
  EXPECT_TRUE(buf.open().text.empty()) << "an empty buffer shows an empty message";
  EXPECT_FALSE(fs::exists(dir_ / kNewsFileName));

  auto rec = news({1, 0, 0, 0, 0, 0});
  ASSERT_EQ(buf.intake(rec).kind, NewsBuffer::Intake::Accepted);
  auto m = buf.open();
  EXPECT_EQ(m.title, "Title");
  EXPECT_EQ(m.text, "Hello");
  EXPECT_FALSE(buf.unread());
  auto written = fileBytes();
  EXPECT_EQ(written[0], 0);
  EXPECT_TRUE(newsDigestMatches(written));
  EXPECT_EQ(written, std::vector<std::uint8_t>(buf.record().begin(), buf.record().end()));

  fs::remove(dir_ / kNewsFileName);
  buf.open();
  EXPECT_FALSE(fs::exists(dir_ / kNewsFileName)) << "a read record is not written again";
}

TEST(NewsRecord, OnlyWebLinksAreOpened) {
  const struct {
    const char* link;
    bool ok;
  } cases[] = {
      {"https://korvex.example/news?id=3", true},
      {"HTTP://example.org/", true},
      {"https://", false},
      {"", false},
      {"file:///etc/passwd", false},
      {"/usr/bin/xterm", false},
      {"javascript:alert(1)", false},
      {"https://example.org/a b", false},
      {"https://example.org/\n--x", false},
      {"httpsx://example.org", false},
  };
  for (const auto& c : cases) EXPECT_EQ(isOpenableNewsLink(c.link), c.ok) << c.link;
}

TEST(NewsFile, NameCannotLeaveTheFolder) {
  std::vector<std::uint8_t> rec(40);
  EXPECT_EQ(writeNewsFile(rec, "/tmp", "../x.kxn"), -1);
  EXPECT_EQ(writeNewsFile(rec, "/nonexistent-folder-korvex"), -1);
}

}  // namespace
}  // namespace korvex::files
