#include <signal.h>
#include <unistd.h>
#ifdef __linux__
#include <sys/prctl.h>
#endif

#include "platform/process.h"

namespace korvex::platform {

long currentProcessId() { return static_cast<long>(::getpid()); }

bool standardInputIsTerminal() { return ::isatty(STDIN_FILENO) == 1; }

bool standardOutputIsTerminal() { return ::isatty(STDOUT_FILENO) == 1; }

void prepareServingProcess() {
  ::signal(SIGPIPE, SIG_IGN);
#ifdef __linux__
  // Sleeps end within microseconds, not the default 50.
  ::prctl(PR_SET_TIMERSLACK, 1UL, 0UL, 0UL, 0UL);
#endif
}

}  // namespace korvex::platform
