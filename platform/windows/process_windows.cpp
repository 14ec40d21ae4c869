#include <windows.h>

#include "platform/process.h"

namespace korvex::platform {

long currentProcessId() { return static_cast<long>(GetCurrentProcessId()); }

bool standardInputIsTerminal() {
  DWORD mode = 0;
  return GetConsoleMode(GetStdHandle(STD_INPUT_HANDLE), &mode) != FALSE;
}

bool standardOutputIsTerminal() {
  DWORD mode = 0;
  return GetConsoleMode(GetStdHandle(STD_OUTPUT_HANDLE), &mode) != FALSE;
}

// Writing to a pipe whose reader has gone fails with ERROR_NO_DATA rather
// than signalling, and waits already take the timer's finest period that
// the system grants; nothing to set.
void prepareServingProcess() {}

}  // namespace korvex::platform
