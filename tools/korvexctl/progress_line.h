#pragma once
// korvexctl's progress line: on a terminal one line redrawn in place; off a
// terminal (a log, a pipe) a line each time the value crosses a multiple of
// `logStep`, and always the last one.


#include <cstdio>

#include "platform/process.h"

namespace korvex::ctl {

class ProgressLine {
 public:
  ProgressLine(const char* title, unsigned logStep) : title_(title), logStep_(logStep), tty_(platform::standardOutputIsTerminal()) {}
  void show(unsigned value, const char* unit) {
    if (tty_) {
      std::printf("\r%s  %3u%s", title_, value, unit);
    } else if (value / logStep_ != last_ / logStep_ || value >= 100) {
      std::printf("%s  %u%s\n", title_, value, unit);
    }
    last_ = value;
    std::fflush(stdout);
  }
  void end() {
    if (tty_) std::printf("\n");
    std::fflush(stdout);
  }

 private:
  const char* title_;
  unsigned logStep_;
  bool tty_;
  unsigned last_ = 0;
};

}  // namespace korvex::ctl
