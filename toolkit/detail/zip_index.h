#pragma once
// A zip archive held in memory, read without any library of its own: the
// central directory is indexed once and members are extracted on demand
// (stored or deflated, their CRC-32 checked). No member's date is ever
// converted, so opening the archive costs no time-zone look-ups.
//
// Every offset and length is checked against the bytes: a damaged archive is
// refused when opened, a damaged member when extracted.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace tk::detail {

class ZipIndex {
 public:
  struct Member {
    std::string name;
    std::uint16_t method = 0;
    std::uint16_t flags = 0;
    std::uint32_t crc = 0;
    std::uint32_t packedSize = 0;
    std::uint32_t size = 0;
    std::uint32_t localHeader = 0;
  };

  // The index of the archive in `data` (which must outlive it), or nothing
  // when the bytes are no zip archive this reader takes: no end record,
  // a central directory outside the bytes, archives split over disks or
  // in the 64-bit form.
  static std::optional<ZipIndex> open(const std::uint8_t* data, std::size_t size);

  const std::vector<Member>& members() const { return members_; }
  // The member's bytes, or nothing when it is encrypted, packed with a
  // method other than stored or deflate, larger than `limit`, outside the
  // archive or fails its CRC.
  std::optional<std::vector<std::uint8_t>> extract(const Member& member, std::uint64_t limit) const;

 private:
  const std::uint8_t* data_ = nullptr;
  std::size_t size_ = 0;
  std::vector<Member> members_;
};

}  // namespace tk::detail
