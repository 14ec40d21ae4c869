#pragma once
// The percentage of one task's flash transfers, posted to the task's window
// as TaskProgress whenever it changes. A task made of several transfers
// (write then read back) shares one meter, so its bar runs once from 1 to
// 100. Percent 0 is never posted.

#include <cstdint>

#include "device/message_sink.h"
#include "device/usb_messages.h"

namespace korvex::device {

class TransferProgress {
 public:
  // Without a sink or a window nothing is posted. With `holdFinal` the
  // meter stops at 99 until finish(): a task whose last step is not a
  // transfer (a comparison, handing the blocks over) says 100 only once
  // that step is done, since 100 is what closes the progress dialog.
  TransferProgress(MessageSink* sink, WindowId window, std::uint32_t total, bool holdFinal = false)
      : sink_(window != kNoWindow ? sink : nullptr), window_(window), total_(total), holdFinal_(holdFinal) {}

  // `bytes` more are done.
  void advance(std::uint32_t bytes) {
    done_ += bytes;
    if (total_ == 0) return;
    std::uint64_t percent = std::uint64_t{done_} * 100u / total_;
    if (percent > 100) percent = 100;
    if (holdFinal_ && percent >= 100) percent = 99;
    post(static_cast<std::uint32_t>(percent));
  }

  // The task has ended well: 100, unless it was posted already.
  void finish() { post(100); }

  std::uint32_t done() const { return done_; }
  std::uint32_t total() const { return total_; }

 private:
  void post(std::uint32_t percent) {
    if (percent == lastPercent_) return;
    lastPercent_ = percent;
    if (sink_ != nullptr) sink_->post(window_, code(UsbResult::TaskProgress), percent, 0);
  }

  MessageSink* sink_;
  WindowId window_;
  std::uint32_t total_;
  bool holdFinal_;
  std::uint32_t done_ = 0;
  std::uint32_t lastPercent_ = 0;
};

}  // namespace korvex::device
