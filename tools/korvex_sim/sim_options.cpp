#include "tools/korvex_sim/sim_options.h"

#include <charconv>

#include "device/version.h"

namespace korvex::sim {

const char* const kSimUsage =
    "usage: korvex-sim [options]\n"
    "Serves one emulated Korvex adapter as a virtual adapter until ended\n"
    "(Ctrl-C); ending it is the adapter's removal.\n"
    "\n"
    "  --hardware X.Y.Z    hardware version (default 1.7.6)\n"
    "  --boot X.Y.Z        boot loader version (default 1.9.9); 2.0.0 without a\n"
    "                      first phase asks for the upgrade's second phase,\n"
    "                      which ends in a flash verification failure (no boot\n"
    "                      update image was written)\n"
    "  --mode N            work mode, 0..255 (default 3; 7 captures key codes)\n"
    "  --serial HEX24      serial number, 24 hex digits\n"
    "  --product ID        product id B370, B371 or B372 (default B370)\n"
    "  --flash FILE        keep the flash in FILE across runs (its device\n"
    "                      information wins over the options above); a run\n"
    "                      started on the file of a finished first phase is\n"
    "                      the re-plug and reports the new boot loader\n"
    "  --latency-ms N      milliseconds per transfer (a request and its reply\n"
    "                      are two transfers)\n"
    "  --fault FAULTS      faults, separated by commas: silence, late:MS,\n"
    "                      bad-header, bad-data, report-id, short,\n"
    "                      remove-after:N, drop-write, power-fail,\n"
    "                      verify-fail, stuck; each with @REQUEST and +N,\n"
    "                      e.g. silence@read, late:1500@erase, bad-data@write+3\n"
    "  --keys CODES        key codes captured in work mode 7, e.g. 0x04@10,5\n"
    "  --replug            re-plug by itself after the upgrade's first phase\n"
    "  --upgrade-polls N   run-state reads the own upgrade stays in progress\n"
    "  --help              this text\n"
    "  --version           the program's version\n";

namespace {

std::optional<std::uint32_t> number(const std::string& text, std::uint32_t max) {
  std::uint32_t value = 0;
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value, 10);
  if (text.empty() || ec != std::errc() || end != text.data() + text.size() || value > max) return std::nullopt;
  return value;
}

std::optional<std::uint8_t> hexDigit(char c) {
  if (c >= '0' && c <= '9') return static_cast<std::uint8_t>(c - '0');
  if (c >= 'a' && c <= 'f') return static_cast<std::uint8_t>(c - 'a' + 10);
  if (c >= 'A' && c <= 'F') return static_cast<std::uint8_t>(c - 'A' + 10);
  return std::nullopt;
}

}  // namespace

std::optional<SimOptions> parseSimOptions(const std::vector<std::string>& args, std::string& error) {
  SimOptions options;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    if (arg == "--help" || arg == "-h") {
      options.help = true;
      continue;
    }
    if (arg == "--version") {
      options.version = true;
      continue;
    }
    if (arg == "--replug") {
      options.replug = true;
      continue;
    }
    static const char* const kWithValue[] = {"--hardware", "--boot", "--mode", "--serial", "--product", "--flash",
                                             "--latency-ms", "--fault", "--keys", "--upgrade-polls"};
    bool known = false;
    for (const char* name : kWithValue) known |= arg == name;
    if (!known) {
      error = "unknown option '" + arg + "'";
      return std::nullopt;
    }
    if (i + 1 >= args.size()) {
      error = arg + " needs a value";
      return std::nullopt;
    }
    const std::string& value = args[++i];
    const auto bad = [&](const std::string& why) {
      error = arg + " " + value + ": " + why;
      return std::nullopt;
    };

    if (arg == "--hardware" || arg == "--boot") {
      const auto v = device::parseVersion(value);
      if (!v) return bad("expected a version X.Y.Z with parts 0..255");
      (arg == "--hardware" ? options.emulator.hardware : options.emulator.boot) = *v;
    } else if (arg == "--mode") {
      const auto v = number(value, 255);
      if (!v) return bad("expected a work mode 0..255");
      options.emulator.workMode = static_cast<std::uint8_t>(*v);
    } else if (arg == "--serial") {
      if (value.size() != 24) return bad("expected 24 hex digits");
      for (std::size_t k = 0; k < 12; ++k) {
        const auto hi = hexDigit(value[2 * k]);
        const auto lo = hexDigit(value[2 * k + 1]);
        if (!hi || !lo) return bad("expected 24 hex digits");
        options.emulator.serial[k] = static_cast<std::uint8_t>(*hi << 4 | *lo);
      }
    } else if (arg == "--product") {
      std::string id = value;
      if (id.size() > 2 && id[0] == '0' && (id[1] == 'x' || id[1] == 'X')) id = id.substr(2);
      for (char& c : id) c = static_cast<char>(c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c);
      if (id == "B370") {
        options.productId = 0xB370;
      } else if (id == "B371") {
        options.productId = 0xB371;
      } else if (id == "B372") {
        options.productId = 0xB372;
      } else {
        return bad("expected B370, B371 or B372");
      }
    } else if (arg == "--flash") {
      if (value.empty()) return bad("expected a file name");
      options.flashFile = value;
    } else if (arg == "--latency-ms") {
      const auto v = number(value, 60000);
      if (!v) return bad("expected milliseconds 0..60000");
      options.latencyMs = *v;
    } else if (arg == "--fault") {
      std::string why;
      auto faults = parseFaults(value, why);
      if (!faults) return bad(why);
      options.emulator.faults.insert(options.emulator.faults.end(), faults->begin(), faults->end());
    } else if (arg == "--keys") {
      std::string why;
      auto keys = parseKeys(value, why);
      if (!keys) return bad(why);
      options.emulator.keys = std::move(*keys);
    } else if (arg == "--upgrade-polls") {
      const auto v = number(value, 100000);
      if (!v) return bad("expected a count 0..100000");
      options.emulator.upgradePolls = *v;
    }
  }
  return options;
}

}  // namespace korvex::sim
