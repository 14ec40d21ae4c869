/*
 * Checks the digest code against known MD5 values and then the handling of a digest embedded in an
 * image. The known values cover short texts, lengths around the block edges and a long input; the
 * image tests cover sealing, detecting a change and refusing a field that does not fit.
 */
#include "files/md5.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace korvex::files {
namespace {

// Only a view: the string must outlive it. A temporary in the same full expression is fine.
std::span<const std::uint8_t> bytes(const std::string& s) {
  return {reinterpret_cast<const std::uint8_t*>(s.data()), s.size()};
}

TEST(Md5, Rfc1321TestSuite) {
  const struct {
    std::string input;
    const char* hex;
  } cases[] = {
      {"", "d41d8cd98f00b204e9800998ecf8427e"},
      {"a", "0cc175b9c0f1b6a831c399e269772661"},
      {"abc", "900150983cd24fb0d6963f7d28e17f72"},
      {"message digest", "f96b697d7cb7938d525a2f31aaf161d0"},
      {"abcdefghijklmnopqrstuvwxyz", "c3fcd3d76192e4007dfb496cca67e13b"},
      {"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789",
       "d174ab98d277d9f5a5611c2c9f419d9f"},
      {"12345678901234567890123456789012345678901234567890123456789012345678901234567890",
       "57edf4a22be3c955ac49da2e2107b67a"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(toHex(md5(bytes(c.input))), c.hex) << '"' << c.input << '"';
    EXPECT_EQ(toHex(fileDigest(bytes(c.input).data(), c.input.size())), c.hex);
  }
}

// Lengths around the padding's edges: the length field fits in the last
// block up to 55 bytes, and needs a block of its own from 56 on.
TEST(Md5, PaddingAtBlockEdges) {
  const struct {
    std::size_t length;
    const char* hex;
  } cases[] = {
      {55, "d872aa0473a24da995ce4ac518ade767"},  {56, "e23567645846677c205de80f9779081b"},
      {57, "1fe5e4a27e12484d7203d0b60c21c51f"},  {63, "4775b66278a8fc132ff80923378216cd"},
      {64, "71e123b70c7aa64826fcfe472694cd1c"},  {65, "5949948f26e35203661075214faa3966"},
      {119, "87f72c7241c5fe218bb4df8c0aba3232"}, {120, "bf240b8b7407fba3805adeec63a03b77"},
      {128, "3e93b378458b77da96b2357c3bda8cc2"},
  };
  for (const auto& c : cases) {
    std::vector<std::uint8_t> data(c.length);
    // 37 is odd, so no value repeats within 256 bytes and a misplaced or swapped byte changes the
    // digest.
    for (std::size_t i = 0; i < data.size(); ++i) data[i] = static_cast<std::uint8_t>(i * 37 + 11);
    EXPECT_EQ(toHex(md5(data)), c.hex) << c.length << " bytes";
  }
  // 1,000,000 bytes are exactly 15,625 blocks, so the padding fills a block of its own.
  EXPECT_EQ(toHex(md5(bytes(std::string(1000000, 'a')))), "7707d6ae4e027c70eea2a935c2296f21");
}

TEST(Md5, DigestFieldIsZeroedWithoutTouchingTheImage) {
  std::vector<std::uint8_t> image(40);
  for (std::size_t i = 0; i < image.size(); ++i) image[i] = static_cast<std::uint8_t>(i * 7 + 1);
  std::vector<std::uint8_t> zeroed = image;
  // Clears bytes 5 to 20, the sixteen that the field at offset 5 covers.
  std::fill(zeroed.begin() + 5, zeroed.begin() + 21, 0);
  const auto before = image;

  EXPECT_EQ(digestWithFieldZeroed(image, 5), md5(zeroed));
  EXPECT_EQ(image, before);
  EXPECT_FALSE(digestMatches(image, 5));

  sealImage(image, 5);
  EXPECT_TRUE(digestMatches(image, 5));
  // Byte 39 lies behind the field, which shows that the tail is hashed too.
  image[39] ^= 1;
  EXPECT_FALSE(digestMatches(image, 5));
}

TEST(Md5, DigestFieldOutsideTheImageIsRefused) {
  std::vector<std::uint8_t> image(20);
  EXPECT_THROW(digestWithFieldZeroed(image, 5), std::out_of_range);
  // Here the offset is past the end, where size minus offset alone would wrap to a huge number.
  EXPECT_THROW(digestWithFieldZeroed(image, 100), std::out_of_range);
}

}  // namespace
}  // namespace korvex::files
