#pragma once
// What the manager is asked on its command line: its usage, its version,
// or files to import once its window is up.

#include <string>
#include <vector>

namespace korvex::app {

inline constexpr const char* kManagerUsage =
    "usage: korvex-manager [FILE...]\n"
    "  FILE        a configuration (.kxc), macro (.kxm), curve (.kxl) or backup (.kxb)\n"
    "              to take in as its Import would; a backup asks before it restores\n"
    "  --help      this text\n"
    "  --version   the program's version\n";

struct CommandLine {
  enum class Action { Run, Help, Version, Error };
  Action action = Action::Run;
  std::vector<std::string> files;  // with Run, in the order given
  std::string error;               // with Error: what was wrong
};

// The arguments after the program's name. "--" ends the options, so a
// file whose name starts with "-" can still be given.
CommandLine parseCommandLine(const std::vector<std::string>& args);

// True when the environment names a display a window can open on (X11 or
// Wayland) or chooses Qt's platform itself (QT_QPA_PLATFORM, for example
// offscreen for tests).
bool displayAvailable();

}  // namespace korvex::app
