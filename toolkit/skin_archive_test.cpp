// The skin archive: member lookup without regard to case, by full path or
// bare name; empty and missing members; damaged archives.

#include "toolkit/skin_archive.h"

#include <gtest/gtest.h>
#include <unistd.h>
#include <zip.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "toolkit/testing/ui_driver.h"
#include "toolkit/testing_support.h"

namespace tk {
namespace {

// A zip archive in memory holding `members` (path, content).
std::vector<std::uint8_t> makeZip(const std::vector<std::pair<std::string, std::string>>& members) {
  auto path = std::filesystem::temp_directory_path() / ("korvex-skin-" + std::to_string(::getpid()) + ".zip");
  int err = 0;
  zip_t* za = zip_open(path.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &err);
  EXPECT_NE(za, nullptr);
  std::vector<std::string> keep;
  keep.reserve(members.size());
  for (const auto& [name, content] : members) {
    keep.push_back(content);
    zip_source_t* s = zip_source_buffer(za, keep.back().data(), keep.back().size(), 0);
    EXPECT_GE(zip_file_add(za, name.c_str(), s, ZIP_FL_OVERWRITE), 0);
  }
  EXPECT_EQ(zip_close(za), 0);
  std::ifstream in(path, std::ios::binary);
  std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  std::filesystem::remove(path);
  return bytes;
}

const char* kLayout =
    "<Window size=\"200,100\"><VerticalLayout><Label name=\"lblHello\" text=\"hello\"/></VerticalLayout></Window>";

class SkinArchiveTest : public ::testing::Test {
 protected:
  void TearDown() override { unregisterSkin(); }
  std::vector<std::uint8_t> zip = makeZip({{"xml/Main_dlg.xml", kLayout},
                                           {"images/BT_CLOSE.png", "not really a picture"},
                                           {"boot/Korvex_Boot.bin", std::string("\x01\x00\x02", 3)},
                                           {"boot/empty.bin", ""}});
};

TEST_F(SkinArchiveTest, MembersByPathOrBareNameWithoutRegardToCase) {
  ASSERT_TRUE(registerSkinArchive(zip.data(), zip.size()));
  for (const char* name : {"xml/Main_dlg.xml", "XML/main_DLG.xml", "Main_dlg.xml", "main_dlg.XML", "..\\xml\\Main_dlg.xml"}) {
    auto text = readSkinText(name);
    ASSERT_TRUE(text) << name;
    EXPECT_EQ(*text, kLayout) << name;
  }
  auto boot = readSkinFile("korvex_boot.BIN");
  ASSERT_TRUE(boot);
  EXPECT_EQ(*boot, (std::vector<std::uint8_t>{1, 0, 2}));
  EXPECT_TRUE(readSkinFile("bt_close.png"));
  EXPECT_FALSE(readSkinFile("empty.bin")) << "an empty member counts as missing";
  EXPECT_FALSE(readSkinFile("Korvex_Boot_Update.bin"));
  EXPECT_FALSE(readSkinFile(""));
  EXPECT_EQ(skinMembers().size(), 4u);
}

TEST_F(SkinArchiveTest, DamagedArchivesAreRefusedAndChangeNothing) {
  ASSERT_TRUE(registerSkinArchive(zip.data(), zip.size()));
  std::string junk = "PK\x03\x04 this is not an archive";
  EXPECT_FALSE(registerSkinArchive(junk.data(), junk.size()));
  std::vector<std::uint8_t> truncated(zip.begin(), zip.begin() + static_cast<long>(zip.size() / 2));
  EXPECT_FALSE(registerSkinArchive(truncated.data(), truncated.size()));
  EXPECT_FALSE(registerSkinArchive(nullptr, 0));
  EXPECT_TRUE(readSkinFile("Main_dlg.xml")) << "the registered skin stays";
  unregisterSkin();
  EXPECT_FALSE(hasSkin());
  EXPECT_FALSE(readSkinFile("Main_dlg.xml")) << "no skin, no members";
}

TEST_F(SkinArchiveTest, AMemberWhoseBytesAreDamagedIsRefusedAndTheOthersStillRead) {
  // libzip stores what deflate cannot shrink and deflates the rest.
  const std::string stored = "a short member", deflated(4000, 'k');
  const std::vector<std::uint8_t> good = makeZip({{"a.txt", stored}, {"b.txt", deflated}});
  auto at = [&](const std::vector<std::uint8_t>& bytes, const std::string& text) {
    return static_cast<std::size_t>(std::search(bytes.begin(), bytes.end(), text.begin(), text.end()) - bytes.begin());
  };
  ASSERT_LT(at(good, stored), good.size()) << "the short member is stored as it is";

  std::vector<std::uint8_t> bytes = good;
  bytes[at(bytes, stored) + 3] ^= 0x20;
  ASSERT_TRUE(registerSkinArchive(bytes.data(), bytes.size()));
  EXPECT_FALSE(readSkinFile("a.txt")) << "its CRC no longer matches";
  const auto b = readSkinFile("b.txt");
  ASSERT_TRUE(b);
  EXPECT_EQ(std::string(b->begin(), b->end()), deflated);

  // The deflated member's data follows its local header's name.
  bytes = good;
  bytes[at(bytes, "b.txt") + 8] ^= 0xFF;
  ASSERT_TRUE(registerSkinArchive(bytes.data(), bytes.size()));
  EXPECT_FALSE(readSkinFile("b.txt"));
  EXPECT_TRUE(readSkinFile("a.txt"));
}

TEST_F(SkinArchiveTest, AWindowLoadsItsLayoutFromTheArchive) {
  testing::UiDriver ui;
  ASSERT_TRUE(registerSkinArchive(zip.data(), zip.size()));
  test::RecordingWindow w("Main_dlg.xml", "MainWnd");
  ASSERT_TRUE(w.create(nullptr));
  ASSERT_NE(w.findControl("lblHello"), nullptr);
  EXPECT_EQ(w.findControl("lblHello")->getText(), "hello");
  test::RecordingWindow missing("nothere.xml", "NoWnd");
  EXPECT_THROW(missing.create(nullptr), LayoutError);
}

}  // namespace
}  // namespace tk

#include <random>

namespace tk {
namespace {

TEST_F(SkinArchiveTest, DamagedArchiveBytesNeverCrashTheReader) {
  std::mt19937 rng(99);
  for (int round = 0; round < 200; ++round) {
    std::vector<std::uint8_t> bytes = zip;
    for (int n = 1 + round % 6; n > 0; --n) bytes[rng() % bytes.size()] = static_cast<std::uint8_t>(rng());
    if (round % 5 == 0) bytes.resize(rng() % bytes.size() + 1);
    if (!registerSkinArchive(bytes.data(), bytes.size())) continue;
    for (const char* name : {"Main_dlg.xml", "BT_CLOSE.png", "Korvex_Boot.bin", "empty.bin"}) {
      auto member = readSkinFile(name);
      if (member) {
        EXPECT_FALSE(member->empty());
      }
    }
    unregisterSkin();
  }
}

}  // namespace
}  // namespace tk
