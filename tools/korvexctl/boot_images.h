#pragma once
// The boot images of the upgrade's first phase, compiled into korvexctl.

#include <cstdint>
#include <span>

namespace korvex::ctl {

std::span<const std::uint8_t> bootLoaderImage();  // "Korvex_Boot.bin"
std::span<const std::uint8_t> bootUpdateImage();  // "Korvex_Boot_Update.bin"

}  // namespace korvex::ctl
