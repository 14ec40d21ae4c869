#pragma once
// Command-line options of korvex-sim.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "sim/adapter_emulator.h"

namespace korvex::sim {

struct SimOptions {
  EmulatorSettings emulator;
  std::uint16_t productId = 0xB370;
  std::optional<std::string> flashFile;
  std::uint32_t latencyMs = 0;  // per transfer: a request and its reply are two
  bool replug = false;
  bool help = false;
  bool version = false;
};

// nullopt with `error` set for a bad command line.
std::optional<SimOptions> parseSimOptions(const std::vector<std::string>& args, std::string& error);

extern const char* const kSimUsage;

}  // namespace korvex::sim
