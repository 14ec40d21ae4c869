#pragma once
// The skin archive: a zip of the layouts (xml/<file>.xml), pictures
// (images/<file>.png) and boot images (boot/<file>.bin), linked into the
// program so that nothing is read from disk at run time.
#include <cstdint>
#include <span>

namespace korvex::skin {

// The archive's bytes; valid for the whole run of the program.
std::span<const std::uint8_t> archive();

}  // namespace korvex::skin
