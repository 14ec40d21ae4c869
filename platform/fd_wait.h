#pragma once
// Waiting on a descriptor with a time-out, and sending one report, shared
// by the transports.

#include <sys/types.h>

#include <cstddef>
#include <cstdint>

#include "device/hid_transport.h"

namespace korvex::platform {

// 0 when `fd` is ready for `events` (or has hung up / failed, which the
// following read or write reports), 258 when `timeoutMs` passed first, else
// an errno. Interrupted waits resume with the time that is left.
std::int32_t waitReady(int fd, short events, int timeoutMs);

// How a report leaves: write(2) on a hidraw node, send(2) on a socket.
using SendFn = ssize_t (*)(int fd, const void* data, std::size_t size);

// Sends one report on the non-blocking `fd` once it is writable: 0 when all
// 65 bytes went out, -3 for fewer, 258 when it stays busy, ENODEV when the
// other end is gone, else the errno.
std::int32_t sendReport(int fd, const device::Report& report, int timeoutMs, SendFn send);

}  // namespace korvex::platform
