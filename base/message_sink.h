#pragma once
// How the adapter link answers the user interface: messages posted to a
// window, addressed by an opaque id. The window toolkit implements this with
// its thread-safe posting; core tests implement it with a recording queue.
// Posting to a window that no longer exists drops the message. The device
// layer and the toolkit both use it and neither owns the other, so it sits
// below both.

#include <cstdint>

namespace korvex {

using WindowId = std::uint64_t;
inline constexpr WindowId kNoWindow = 0;

class MessageSink {
 public:
  virtual ~MessageSink() = default;
  // Thread-safe; never blocks for long.
  virtual void post(WindowId window, std::uint32_t message, std::uintptr_t wParam, std::intptr_t lParam) = 0;
};

}  // namespace korvex
