#pragma once
// The few facts and settings of the running process that differ between
// systems.

namespace korvex::platform {

// The system's id of this process, as other programs see it.
long currentProcessId();

// Whether standard input is a terminal (a console on Windows) that a
// person answers questions at.
bool standardInputIsTerminal();
// Whether standard output is a terminal (a console), where a progress line
// may redraw itself.
bool standardOutputIsTerminal();

// For a process that serves requests against deadlines: a peer that went
// away is an error of the call that writes to it, never a signal that ends
// the process, and short sleeps end as close to their time as the system
// allows.
void prepareServingProcess();

}  // namespace korvex::platform
