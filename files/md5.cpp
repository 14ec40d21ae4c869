/*
 * Computes MD5 digests and uses them to seal and check images that carry their own digest. Input
 * of any length goes through one running hash object, which gathers bytes into 64-byte blocks,
 * compresses each full block into four state words, and pads and emits them at the end. The image
 * functions hash the bytes before the digest field, then sixteen zeros, then the bytes after it,
 * so sealing and checking agree whatever the field holds.
 */
#include "files/md5.h"

#include <algorithm>
#include <cstring>
#include <stdexcept>

namespace korvex::files {
namespace {

// RFC 1321, section 3: 64-byte blocks, four rounds of sixteen steps over
// the state words A, B, C, D, little-endian throughout.
constexpr std::uint32_t kSine[64] = {
    0xd76aa478, 0xe8c7b756, 0x242070db, 0xc1bdceee, 0xf57c0faf, 0x4787c62a, 0xa8304613, 0xfd469501,
    0x698098d8, 0x8b44f7af, 0xffff5bb1, 0x895cd7be, 0x6b901122, 0xfd987193, 0xa679438e, 0x49b40821,
    0xf61e2562, 0xc040b340, 0x265e5a51, 0xe9b6c7aa, 0xd62f105d, 0x02441453, 0xd8a1e681, 0xe7d3fbc8,
    0x21e1cde6, 0xc33707d6, 0xf4d50d87, 0x455a14ed, 0xa9e3e905, 0xfcefa3f8, 0x676f02d9, 0x8d2a4c8a,
    0xfffa3942, 0x8771f681, 0x6d9d6122, 0xfde5380c, 0xa4beea44, 0x4bdecfa9, 0xf6bb4b60, 0xbebfbc70,
    0x289b7ec6, 0xeaa127fa, 0xd4ef3085, 0x04881d05, 0xd9d4d039, 0xe6db99e5, 0x1fa27cf8, 0xc4ac5665,
    0xf4292244, 0x432aff97, 0xab9423a7, 0xfc93a039, 0x655b59c3, 0x8f0ccc92, 0xffeff47d, 0x85845dd1,
    0x6fa87e4f, 0xfe2ce6e0, 0xa3014314, 0x4e0811a1, 0xf7537e82, 0xbd3af235, 0x2ad7d2bb, 0xeb86d391};
// Left-rotation amounts, one row per round; each row repeats its four values four times.
constexpr int kShift[64] = {7, 12, 17, 22, 7, 12, 17, 22, 7, 12, 17, 22, 7, 12, 17, 22,
                            5, 9,  14, 20, 5, 9,  14, 20, 5, 9,  14, 20, 5, 9,  14, 20,
                            4, 11, 16, 23, 4, 11, 16, 23, 4, 11, 16, 23, 4, 11, 16, 23,
                            6, 10, 15, 21, 6, 10, 15, 21, 6, 10, 15, 21, 6, 10, 15, 21};

// Needs n from 1 to 31, as a shift by 32 is undefined; kShift stays within 4 to 23.
constexpr std::uint32_t rotl(std::uint32_t x, int n) { return (x << n) | (x >> (32 - n)); }

// A hash in progress: any number of update() calls, then finish() once. finish() feeds the padding
// through the same state and does not reset it, so a new message needs a new object.
class Md5 {
 public:
  // How the input is split between calls does not affect the digest. On return used_ is below 64,
  // because a full block is compressed at once; finish() relies on that. Size 0 does nothing, so
  // the pointer of an empty span is never read.
  void update(const std::uint8_t* data, std::size_t size) {
    length_ += size;
    while (size > 0) {
      const std::size_t take = std::min(size, sizeof block_ - used_);
      std::memcpy(block_ + used_, data, take);
      used_ += take;
      data += take;
      size -= take;
      if (used_ == sizeof block_) {
        compress(block_);
        used_ = 0;
      }
    }
  }

  Digest finish() {
    // Padding: one 1 bit, zeros up to 56 bytes into a block, then the
    // message length in bits as a 64-bit little-endian number.
    const std::uint64_t bits = length_ * 8;
    // The other 63 entries are zero. The bit count was taken beforehand because update() adds the
    // padding to length_ too.
    static constexpr std::uint8_t kPad[64] = {0x80};
    // Leaves used_ at 56, and the eight length bytes then complete the block. With 55 bytes used
    // it adds 1; with 56 it adds 64, which spills into another block.
    const std::size_t padLength = used_ < 56 ? 56 - used_ : 120 - used_;
    update(kPad, padLength);
    std::uint8_t tail[8];
    for (int i = 0; i < 8; ++i) tail[i] = static_cast<std::uint8_t>(bits >> (8 * i));
    update(tail, sizeof tail);
    Digest out{};
    for (int w = 0; w < 4; ++w) {
      for (int i = 0; i < 4; ++i) out[static_cast<std::size_t>(4 * w + i)] = static_cast<std::uint8_t>(state_[w] >> (8 * i));
    }
    return out;
  }

 private:
  // Assembles words from single bytes, so neither the machine's byte order nor the block's
  // alignment matters.
  void compress(const std::uint8_t* block) {
    std::uint32_t x[16];
    for (int i = 0; i < 16; ++i) {
      x[i] = static_cast<std::uint32_t>(block[4 * i]) | static_cast<std::uint32_t>(block[4 * i + 1]) << 8 |
             static_cast<std::uint32_t>(block[4 * i + 2]) << 16 | static_cast<std::uint32_t>(block[4 * i + 3]) << 24;
    }
    std::uint32_t a = state_[0], b = state_[1], c = state_[2], d = state_[3];
    for (int i = 0; i < 64; ++i) {
      std::uint32_t f;
      int k;
      if (i < 16) {
        f = (b & c) | (~b & d);
        k = i;
      } else if (i < 32) {
        f = (b & d) | (c & ~d);
        // Each round visits all sixteen words in its own order: this one starts 1, 6, 11, the next
        // 5, 8, 11 and the last 0, 7, 14.
        k = (5 * i + 1) % 16;
      } else if (i < 48) {
        f = b ^ c ^ d;
        k = (3 * i + 5) % 16;
      } else {
        f = c ^ (b | ~d);
        k = (7 * i) % 16;
      }
      // Computed before the words move, since it needs all four old values; the unsigned sums wrap
      // modulo 2^32 as the algorithm requires.
      const std::uint32_t next = b + rotl(a + f + kSine[i] + x[k], kShift[i]);
      a = d;
      d = c;
      c = b;
      b = next;
    }
    state_[0] += a;
    state_[1] += b;
    state_[2] += c;
    state_[3] += d;
  }

  std::uint32_t state_[4] = {0x67452301, 0xefcdab89, 0x98badcfe, 0x10325476};
  std::uint8_t block_[64] = {};
  std::size_t used_ = 0;
  std::uint64_t length_ = 0;
};

}  // namespace

Digest md5(std::span<const std::uint8_t> data) {
  Md5 m;
  m.update(data.data(), data.size());
  return m.finish();
}

Digest fileDigest(const std::uint8_t* data, std::size_t size) {
  return md5(std::span<const std::uint8_t>(data, size));
}

std::string toHex(std::span<const std::uint8_t> bytes) {
  static constexpr char kDigits[] = "0123456789abcdef";
  std::string s;
  s.reserve(bytes.size() * 2);
  for (std::uint8_t b : bytes) {
    s.push_back(kDigits[b >> 4]);
    s.push_back(kDigits[b & 15]);
  }
  return s;
}

Digest digestWithFieldZeroed(std::span<const std::uint8_t> image, std::size_t digestOffset) {
  // The first test keeps the subtraction from wrapping. A 40-byte image accepts offsets up to 24.
  if (digestOffset > image.size() || image.size() - digestOffset < 16)
    throw std::out_of_range("digest field lies outside the image");
  // Feed the image in three pieces so the caller's bytes stay untouched.
  static constexpr std::uint8_t kZero[16] = {};
  Md5 m;
  m.update(image.data(), digestOffset);
  m.update(kZero, sizeof kZero);
  m.update(image.data() + digestOffset + 16, image.size() - digestOffset - 16);
  return m.finish();
}

bool digestMatches(std::span<const std::uint8_t> image, std::size_t digestOffset) {
  Digest d = digestWithFieldZeroed(image, digestOffset);
  return std::equal(d.begin(), d.end(), image.begin() + static_cast<std::ptrdiff_t>(digestOffset));
}

// Sealing an already sealed image stores the same digest again, as the old field bytes never enter
// the hash.
void sealImage(std::span<std::uint8_t> image, std::size_t digestOffset) {
  Digest d = digestWithFieldZeroed(image, digestOffset);
  std::copy(d.begin(), d.end(), image.begin() + static_cast<std::ptrdiff_t>(digestOffset));
}

}  // namespace korvex::files
