#pragma once
// The UI thread's receiver of posted window messages and close requests.

#include <string>

namespace tk::detail {
// Makes the receiver (on the calling thread, which must be the UI thread).
void ensureDispatcher();
void destroyDispatcher();
void layoutError(const std::string& message);
// Starts following which keys are held (input.cpp).
void installKeyStateTracker();
}  // namespace tk::detail
