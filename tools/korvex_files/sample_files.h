#pragma once
// Sample files for the tests and the fuzz seed corpora: one tidy file of
// each kind, and one whose every byte is arbitrary (where the kind allows),
// so round trips prove that no byte is lost.

#include <cstdint>
#include <string>
#include <vector>

namespace korvex::files::samples {

struct Sample {
  std::string fileName;  // e.g. "tidy.kxc"
  std::vector<std::uint8_t> bytes;
};

std::vector<Sample> allSamples();

// A backup (.kxb) of a small library: three configurations on two consoles
// and two macros. Kept apart from allSamples, whose files also go through
// JSON and back.
Sample sampleBackup();

}  // namespace korvex::files::samples
