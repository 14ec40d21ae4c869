/*
 * Sorts the arguments into one action and a list of files in a single pass, and looks in the
 * environment for a display.
 */
#include "app/command_line.h"

#include <cstdlib>

namespace korvex::app {

CommandLine parseCommandLine(const std::vector<std::string>& args) {
  CommandLine line;
  bool options = true;
  for (const std::string& arg : args) {
    if (options && arg == "--") {
      options = false;
    } else if (options && (arg == "--help" || arg == "-h") && args.size() == 1) {
      line.action = CommandLine::Action::Help;
    } else if (options && arg == "--version" && args.size() == 1) {
      line.action = CommandLine::Action::Version;
    } else if (options && arg.size() > 1 && arg[0] == '-') {
      // Help and version options get here only with other arguments beside them; a lone "-" is too
      // short and becomes a file.
      line.action = CommandLine::Action::Error;
      line.error = (arg == "--help" || arg == "-h" || arg == "--version") ? arg + " takes no other argument"
                                                                          : "unknown option " + arg;
      // Files gathered before the mistake are dropped, so "a.kxc --help" yields none.
      line.files.clear();
      return line;
    } else {
      line.files.push_back(arg);
    }
  }
  return line;
}

bool displayAvailable() {
  for (const char* name : {"QT_QPA_PLATFORM", "DISPLAY", "WAYLAND_DISPLAY"}) {
    const char* value = std::getenv(name);
    // A variable set to an empty string counts as unset.
    if (value != nullptr && *value != '\0') return true;
  }
  return false;
}

}  // namespace korvex::app
