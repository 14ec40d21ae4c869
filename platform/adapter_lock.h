#pragma once
// One writer per adapter. Linux lets several programs open a hidraw node,
// and a virtual adapter accepts several connections, so the transports take
// an exclusive advisory lock (flock) when they open an adapter: on the
// hidraw node itself, and on a lock file beside a virtual adapter's socket
// (a socket file cannot be opened). The lock goes with the descriptor, so
// closing the adapter or the end of the process, however it ends, gives the
// adapter back.

#include <cstdint>
#include <string>

namespace korvex::platform {

// Takes the exclusive lock on `fd` without waiting: 0, kInUse when another
// open description holds it, else the errno.
std::int32_t lockExclusive(int fd);

// Opens (creating it 0600 when missing) and locks the lock file at `path`:
// the descriptor, or -kInUse / -errno. A symbolic link is refused.
int openLockFile(const std::string& path);

}  // namespace korvex::platform
