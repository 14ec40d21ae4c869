#include <windows.h>

#include "platform/process.h"

namespace korvex::platform {

long currentProcessId() { return static_cast<long>(GetCurrentProcessId()); }

// Writing to a pipe whose reader has gone fails with ERROR_NO_DATA rather
// than signalling, and waits already take the timer's finest period that
// the system grants; nothing to set.
void prepareServingProcess() {}

}  // namespace korvex::platform
