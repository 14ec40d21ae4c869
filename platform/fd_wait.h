#pragma once
// Waiting on a descriptor with a time-out, shared by the transports.

#include <cstdint>

namespace korvex::platform {

// 0 when `fd` is ready for `events` (or has hung up / failed, which the
// following read or write reports), 258 when `timeoutMs` passed first, else
// an errno. Interrupted waits resume with the time that is left.
std::int32_t waitReady(int fd, short events, int timeoutMs);

}  // namespace korvex::platform
