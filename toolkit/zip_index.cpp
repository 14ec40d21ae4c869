#include "toolkit/detail/zip_index.h"

#include <zlib.h>

#include <algorithm>

namespace tk::detail {

namespace {

// The end of central directory record: 22 bytes and a comment.
constexpr std::uint32_t kEndSignature = 0x06054B50;
constexpr std::size_t kEndDisk = 4, kEndDirectoryDisk = 6, kEndEntries = 10, kEndDirectorySize = 12,
                      kEndDirectoryOffset = 16, kEndCommentLength = 20, kEndSize = 22;
static_assert(kEndCommentLength + 2 == kEndSize);

// A central directory header: 46 bytes, then the name, extra field and comment.
constexpr std::uint32_t kCentralSignature = 0x02014B50;
constexpr std::size_t kCentralFlags = 8, kCentralMethod = 10, kCentralCrc = 16, kCentralPackedSize = 20,
                      kCentralSize = 24, kCentralNameLength = 28, kCentralExtraLength = 30,
                      kCentralCommentLength = 32, kCentralLocalHeader = 42, kCentralHeaderSize = 46;
static_assert(kCentralLocalHeader + 4 == kCentralHeaderSize);

// A local file header: 30 bytes, then the name, extra field and the data.
constexpr std::uint32_t kLocalSignature = 0x04034B50;
constexpr std::size_t kLocalNameLength = 26, kLocalExtraLength = 28, kLocalHeaderSize = 30;
static_assert(kLocalExtraLength + 2 == kLocalHeaderSize);

constexpr std::uint16_t kStored = 0, kDeflated = 8;
constexpr std::uint16_t kEncrypted = 0x0001;
constexpr std::uint32_t kZip64Marker = 0xFFFFFFFF;

std::uint16_t u16(const std::uint8_t* p) { return static_cast<std::uint16_t>(p[0] | (p[1] << 8)); }
std::uint32_t u32(const std::uint8_t* p) {
  return std::uint32_t{p[0]} | (std::uint32_t{p[1]} << 8) | (std::uint32_t{p[2]} << 16) |
         (std::uint32_t{p[3]} << 24);
}

// `length` bytes at `offset` lie inside `size`.
bool inside(std::uint64_t offset, std::uint64_t length, std::size_t size) {
  return offset <= size && length <= size - offset;
}

}  // namespace

std::optional<ZipIndex> ZipIndex::open(const std::uint8_t* data, std::size_t size) {
  if (data == nullptr || size < kEndSize) return std::nullopt;
  // The end record is the last one: it may be followed only by its comment.
  std::optional<std::size_t> end;
  const std::size_t earliest = size - kEndSize > 0xFFFF ? size - kEndSize - 0xFFFF : 0;
  for (std::size_t at = size - kEndSize + 1; at-- > earliest;) {
    if (u32(data + at) == kEndSignature && at + kEndSize + u16(data + at + kEndCommentLength) == size) {
      end = at;
      break;
    }
  }
  if (!end) return std::nullopt;
  const std::uint8_t* e = data + *end;
  if (u16(e + kEndDisk) != 0 || u16(e + kEndDirectoryDisk) != 0) return std::nullopt;
  const std::uint32_t directorySize = u32(e + kEndDirectorySize), directory = u32(e + kEndDirectoryOffset);
  if (directory == kZip64Marker || directorySize == kZip64Marker || u16(e + kEndEntries) == 0xFFFF)
    return std::nullopt;
  if (!inside(directory, directorySize, *end)) return std::nullopt;

  ZipIndex index;
  index.data_ = data;
  index.size_ = size;
  const std::size_t entries = u16(e + kEndEntries);
  index.members_.reserve(entries);
  std::size_t at = directory;
  for (std::size_t i = 0; i < entries; ++i) {
    if (!inside(at, kCentralHeaderSize, directory + std::size_t{directorySize})) return std::nullopt;
    const std::uint8_t* h = data + at;
    if (u32(h) != kCentralSignature) return std::nullopt;
    const std::size_t nameLength = u16(h + kCentralNameLength);
    const std::size_t recordSize =
        kCentralHeaderSize + nameLength + u16(h + kCentralExtraLength) + u16(h + kCentralCommentLength);
    if (!inside(at, recordSize, directory + std::size_t{directorySize})) return std::nullopt;
    Member m;
    m.name.assign(reinterpret_cast<const char*>(h + kCentralHeaderSize), nameLength);
    m.flags = u16(h + kCentralFlags);
    m.method = u16(h + kCentralMethod);
    m.crc = u32(h + kCentralCrc);
    m.packedSize = u32(h + kCentralPackedSize);
    m.size = u32(h + kCentralSize);
    m.localHeader = u32(h + kCentralLocalHeader);
    index.members_.push_back(std::move(m));
    at += recordSize;
  }
  return index;
}

std::optional<std::vector<std::uint8_t>> ZipIndex::extract(const Member& m, std::uint64_t limit) const {
  if ((m.flags & kEncrypted) != 0 || (m.method != kStored && m.method != kDeflated)) return std::nullopt;
  if (m.size > limit || m.packedSize == kZip64Marker || m.size == kZip64Marker) return std::nullopt;
  if (!inside(m.localHeader, kLocalHeaderSize, size_)) return std::nullopt;
  const std::uint8_t* local = data_ + m.localHeader;
  if (u32(local) != kLocalSignature) return std::nullopt;
  const std::uint64_t start =
      std::uint64_t{m.localHeader} + kLocalHeaderSize + u16(local + kLocalNameLength) + u16(local + kLocalExtraLength);
  if (!inside(start, m.packedSize, size_)) return std::nullopt;
  const std::uint8_t* packed = data_ + start;

  std::vector<std::uint8_t> out(m.size);
  if (m.method == kStored) {
    if (m.packedSize != m.size) return std::nullopt;
    std::copy(packed, packed + m.size, out.begin());
  } else {
    z_stream z{};
    if (inflateInit2(&z, -MAX_WBITS) != Z_OK) return std::nullopt;
    z.next_in = const_cast<Bytef*>(packed);
    z.avail_in = m.packedSize;
    z.next_out = out.data();
    z.avail_out = m.size;
    const int rc = inflate(&z, Z_FINISH);
    const bool whole = rc == Z_STREAM_END && z.total_out == m.size;
    inflateEnd(&z);
    if (!whole) return std::nullopt;
  }
  const uLong crc = crc32(crc32(0L, Z_NULL, 0), out.data(), static_cast<uInt>(out.size()));
  if (crc != m.crc) return std::nullopt;
  return out;
}

}  // namespace tk::detail
