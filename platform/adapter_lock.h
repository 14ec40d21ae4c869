#pragma once
// One writer per adapter. Linux lets several programs open a hidraw node,
// and a virtual adapter accepts several connections, so the transports take
// an exclusive advisory lock (flock) when they open an adapter: on the
// hidraw node itself, and on a lock file beside a virtual adapter's socket
// (a socket file cannot be opened). The lock goes with the descriptor, so
// closing the adapter or the end of the process, however it ends, gives the
// adapter back. On Windows a real adapter is opened without sharing, and a
// virtual adapter's lock file is locked with LockFileEx, which the system
// releases with the handle in the same way.

#include <cstdint>
#include <string>

namespace korvex::platform {

#ifdef _WIN32
// Opens (creating it when missing) and locks the lock file at `path`
// without waiting: 0 with `*handle` set to the file's handle, kInUse when
// another handle holds the lock, else the system error.
std::int32_t lockFileExclusive(const std::string& path, void** handle);
#else

// Takes the exclusive lock on `fd` without waiting: 0, kInUse when another
// open description holds it, else the errno.
std::int32_t lockExclusive(int fd);

// Opens (creating it 0600 when missing) and locks the lock file at `path`:
// the descriptor, or -kInUse / -errno. A symbolic link is refused.
int openLockFile(const std::string& path);

#endif

}  // namespace korvex::platform
