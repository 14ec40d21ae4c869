/*
 * Runs the parser over a table of argument lists, comparing action, files and error text, then
 * tries the display check under different environments. The second test changes the process's own
 * environment, so it clears the three variables first and puts them back at the end.
 */
#include "app/command_line.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace korvex::app {
namespace {

using Action = CommandLine::Action;

TEST(CommandLine, OptionsFilesAndMistakes) {
  struct Case {
    std::vector<std::string> args;
    Action action;
    std::vector<std::string> files;
    std::string error;
  };
  const Case cases[] = {
      {{}, Action::Run, {}, ""},
      {{"--help"}, Action::Help, {}, ""},
      {{"-h"}, Action::Help, {}, ""},
      {{"--version"}, Action::Version, {}, ""},
      {{"a.kxc", "b.kxb"}, Action::Run, {"a.kxc", "b.kxb"}, ""},
      {{"--", "-odd.kxc", "--help"}, Action::Run, {"-odd.kxc", "--help"}, ""},
      {{"a.kxc", "--help"}, Action::Error, {}, "--help takes no other argument"},
      {{"--version", "x"}, Action::Error, {}, "--version takes no other argument"},
      {{"--fullscreen"}, Action::Error, {}, "unknown option --fullscreen"},
      {{"-"}, Action::Run, {"-"}, ""},
  };
  for (const Case& c : cases) {
    // An empty argument list has no front() to name the row by.
    SCOPED_TRACE(c.args.empty() ? "(none)" : c.args.front());
    const CommandLine line = parseCommandLine(c.args);
    EXPECT_EQ(line.action, c.action);
    EXPECT_EQ(line.files, c.files);
    EXPECT_EQ(line.error, c.error);
  }
}

TEST(CommandLine, ADisplayIsAnX11OrWaylandOneOrAChosenPlatform) {
  const char* names[] = {"QT_QPA_PLATFORM", "DISPLAY", "WAYLAND_DISPLAY"};
  std::string saved[3];
  bool had[3];
  for (int i = 0; i < 3; ++i) {
    const char* v = std::getenv(names[i]);
    // Kept apart from the value, so that a variable set to an empty string is restored as such and
    // not left unset.
    had[i] = v != nullptr;
    if (had[i]) saved[i] = v;
    ::unsetenv(names[i]);
  }
  EXPECT_FALSE(displayAvailable());
  ::setenv("DISPLAY", "", 1);
  EXPECT_FALSE(displayAvailable()) << "an empty DISPLAY names none";
  // Only one variable holds a value at a time, so each must be enough by itself.
  for (const char* name : names) {
    ::setenv(name, name[0] == 'Q' ? "offscreen" : ":1", 1);
    EXPECT_TRUE(displayAvailable()) << name;
    ::unsetenv(name);
  }
  // The loop above leaves all three unset, so only those that existed before need setting.
  for (int i = 0; i < 3; ++i) {
    if (had[i]) ::setenv(names[i], saved[i].c_str(), 1);
  }
}

}  // namespace
}  // namespace korvex::app
