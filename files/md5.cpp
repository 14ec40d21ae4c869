#include "files/md5.h"

#include <openssl/evp.h>

#include <algorithm>
#include <memory>
#include <stdexcept>

namespace korvex::files {

namespace {

struct MdCtxDeleter {
  void operator()(EVP_MD_CTX* ctx) const { EVP_MD_CTX_free(ctx); }
};
using MdCtx = std::unique_ptr<EVP_MD_CTX, MdCtxDeleter>;

class Md5 {
 public:
  Md5() : ctx_(EVP_MD_CTX_new()) {
    if (!ctx_ || EVP_DigestInit_ex(ctx_.get(), EVP_md5(), nullptr) != 1)
      throw std::runtime_error("MD5 is not available from libcrypto");
  }
  void update(const std::uint8_t* data, std::size_t size) {
    if (size != 0 && EVP_DigestUpdate(ctx_.get(), data, size) != 1)
      throw std::runtime_error("MD5 update failed");
  }
  Digest finish() {
    Digest out{};
    unsigned int len = 0;
    if (EVP_DigestFinal_ex(ctx_.get(), out.data(), &len) != 1 || len != out.size())
      throw std::runtime_error("MD5 final failed");
    return out;
  }

 private:
  MdCtx ctx_;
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

void sealImage(std::span<std::uint8_t> image, std::size_t digestOffset) {
  Digest d = digestWithFieldZeroed(image, digestOffset);
  std::copy(d.begin(), d.end(), image.begin() + static_cast<std::ptrdiff_t>(digestOffset));
}

}  // namespace korvex::files
