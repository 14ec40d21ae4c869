#pragma once
// MD5 digests (RFC 1321) of whole file images. Every file kind the manager
// reads or writes carries one, computed with its own digest bytes zeroed.

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

namespace korvex::files {

using Digest = std::array<std::uint8_t, 16>;

// The MD5 of the bytes.
Digest md5(std::span<const std::uint8_t> data);

// The MD5 of the buffer, as the file checks name it.
Digest fileDigest(const std::uint8_t* data, std::size_t size);

// Lowercase hex, two digits a byte.
std::string toHex(std::span<const std::uint8_t> bytes);

// The digest of an image computed as if its `digestOffset` .. +16 bytes were
// zero, without touching the image. The image must hold those 16 bytes.
Digest digestWithFieldZeroed(std::span<const std::uint8_t> image, std::size_t digestOffset);

// True when the 16 bytes at `digestOffset` equal digestWithFieldZeroed.
bool digestMatches(std::span<const std::uint8_t> image, std::size_t digestOffset);

// Zeroes the digest field, computes the digest and stores it there.
void sealImage(std::span<std::uint8_t> image, std::size_t digestOffset);

}  // namespace korvex::files
