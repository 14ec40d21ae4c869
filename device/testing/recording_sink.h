#pragma once
// A MessageSink for tests: keeps every posted message and lets a test wait
// until a condition on them holds (with a generous limit against hangs).

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <vector>

#include "device/message_sink.h"

namespace korvex::device::testing {

struct Posted {
  WindowId window;
  std::uint32_t message;
  std::uintptr_t wParam;
  std::intptr_t lParam;
  friend bool operator==(const Posted&, const Posted&) = default;
};

class RecordingSink : public MessageSink {
 public:
  void post(WindowId window, std::uint32_t message, std::uintptr_t wParam, std::intptr_t lParam) override {
    {
      std::lock_guard lock(mutex_);
      posted_.push_back({window, message, wParam, lParam});
    }
    changed_.notify_all();
  }

  void clear() {
    std::lock_guard lock(mutex_);
    posted_.clear();
  }

  std::vector<Posted> posted() const {
    std::lock_guard lock(mutex_);
    return posted_;
  }

  std::vector<Posted> withMessage(std::uint32_t message) const {
    std::vector<Posted> out;
    for (const Posted& p : posted())
      if (p.message == message) out.push_back(p);
    return out;
  }

  // True once `done` holds for the messages so far; false after 10 s.
  bool waitUntil(const std::function<bool(const std::vector<Posted>&)>& done) const {
    std::unique_lock lock(mutex_);
    return changed_.wait_for(lock, std::chrono::seconds(10), [&] { return done(posted_); });
  }

  bool waitForMessage(std::uint32_t message, std::size_t count = 1) const {
    return waitUntil([&](const std::vector<Posted>& all) {
      std::size_t n = 0;
      for (const Posted& p : all) n += p.message == message;
      return n >= count;
    });
  }

 private:
  mutable std::mutex mutex_;
  mutable std::condition_variable changed_;
  std::vector<Posted> posted_;
};

}  // namespace korvex::device::testing
