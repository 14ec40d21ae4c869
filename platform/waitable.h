#pragma once
// What an event loop waits on, and the two things the command-line
// programs wait for besides their devices: a wake-up from another thread
// and the user asking the program to end. A waitable is a descriptor on
// POSIX systems (readable when ready) and a handle on Windows (signalled
// when ready); no Windows header is needed to hold one.

#include <cstddef>
#include <span>

namespace korvex::platform {

#ifdef _WIN32
using Waitable = void*;  // HANDLE
inline constexpr Waitable kNoWaitable = nullptr;
#else
using Waitable = int;
inline constexpr Waitable kNoWaitable = -1;
#endif

// Waits at most `timeoutMs` (-1: without limit) until one of `items` is
// ready: its index (the first when several are), or -1 when the time ran
// out. kNoWaitable entries are never ready.
int waitAny(std::span<const Waitable> items, int timeoutMs);

// A flag one thread raises and the waiting thread clears: ready from
// raise() until clear().
class WakeEvent {
 public:
  WakeEvent();
  ~WakeEvent();
  WakeEvent(const WakeEvent&) = delete;
  WakeEvent& operator=(const WakeEvent&) = delete;
  void raise();
  void clear();
  Waitable waitable() const { return waitable_; }

 private:
  Waitable waitable_ = kNoWaitable;
};

// Ready once the user asks the program to end: SIGINT and SIGTERM (and
// SIGHUP with `hangUp`) on POSIX systems, which are then held back from
// their default action; Ctrl-C, Ctrl-Break and closing the console on
// Windows. One per process, made before the program's threads start.
class StopRequest {
 public:
  explicit StopRequest(bool hangUp = false);
  ~StopRequest();
  StopRequest(const StopRequest&) = delete;
  StopRequest& operator=(const StopRequest&) = delete;
  Waitable waitable() const { return waitable_; }
  // Whether the request has come (without consuming it).
  bool requested() const;
  // Consumes the request that came, so that a later wait waits for the
  // next one.
  void take();

 private:
  Waitable waitable_ = kNoWaitable;
};

}  // namespace korvex::platform
