#include "files/md5.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace korvex::files {
namespace {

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

TEST(Md5, DigestFieldIsZeroedWithoutTouchingTheImage) {
  std::vector<std::uint8_t> image(40);
  for (std::size_t i = 0; i < image.size(); ++i) image[i] = static_cast<std::uint8_t>(i * 7 + 1);
  std::vector<std::uint8_t> zeroed = image;
  std::fill(zeroed.begin() + 5, zeroed.begin() + 21, 0);
  const auto before = image;

  EXPECT_EQ(digestWithFieldZeroed(image, 5), md5(zeroed));
  EXPECT_EQ(image, before);
  EXPECT_FALSE(digestMatches(image, 5));

  sealImage(image, 5);
  EXPECT_TRUE(digestMatches(image, 5));
  image[39] ^= 1;
  EXPECT_FALSE(digestMatches(image, 5));
}

TEST(Md5, DigestFieldOutsideTheImageIsRefused) {
  std::vector<std::uint8_t> image(20);
  EXPECT_THROW(digestWithFieldZeroed(image, 5), std::out_of_range);
  EXPECT_THROW(digestWithFieldZeroed(image, 100), std::out_of_range);
}

}  // namespace
}  // namespace korvex::files
