#pragma once
// The USB worker: one thread that alone talks to the adapter. It serves the
// tasks of its queue one at a time in posting order, opens the adapter for
// each task and closes it after, and answers through the MessageSink.

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <mutex>
#include <string_view>
#include <thread>

#include "device/device_link.h"
#include "device/message_sink.h"
#include "device/usb_messages.h"

namespace korvex::device {

// The pause between run-state polls of RunUpgrade goes through this, so
// tests run at full speed.
class Sleeper {
 public:
  virtual ~Sleeper() = default;
  virtual void sleepMs(std::uint32_t ms) = 0;
};

// A WriteJob whose expected heads the adapter does not hold fails with
// this text, having written nothing.
inline constexpr char kTextLibraryChanged[] =
    "Korvex no longer holds the library last read or saved here; nothing was written.";

inline constexpr std::uint32_t kUpgradePollMs = 280;
inline constexpr std::uint32_t kMaxUpgradePolls = 100;

// The verdict of ReadDeviceInfo from the two blocks.
DeviceResult judgeDevice(const DeviceInfoBlock& info, const StatusBlock& status);
// The lParam that goes with the verdict: for Unsupported whether the
// adapter is up to date or other hardware (unsupported_detail), else 0.
std::intptr_t verdictDetail(DeviceResult verdict, const DeviceInfoBlock& info);

// True for the failure texts a key-code poll (ReadKeyCode) leaves in
// lastError: its open or one of its GetKeyCode requests.
bool isKeyCodePollFailure(std::string_view lastError);

class UsbWorker {
 public:
  // `sleeper` null: real sleeps, cut short by stop().
  UsbWorker(DeviceLink& link, MessageSink& sink, Sleeper* sleeper = nullptr);
  ~UsbWorker();  // stop() and join()
  UsbWorker(const UsbWorker&) = delete;
  UsbWorker& operator=(const UsbWorker&) = delete;

  // Stores the owner window in the link and starts the thread; waits up to
  // `handshake` for the thread to report that it serves. 0, a system error
  // number when the thread could not be made, or 258 when it did not report
  // in time (it still serves then). Only the first call starts a thread.
  std::int32_t startWorker(WindowId owner, std::chrono::milliseconds handshake = std::chrono::milliseconds(100));

  // Thread-safe. Queues a task for `window`; false once the worker has ended
  // (after a finished RunUpgrade, or stop()). Tasks posted before
  // startWorker wait in the queue.
  bool postTask(UsbTask task, WindowId window);
  // The same for any message code; codes that are not tasks are ignored.
  bool postMessage(std::uint32_t message, WindowId window);

  // Ends the worker after the messages already queued (a running key-code
  // poll ends at once; an upgrade poll ends at its next pause).
  void stop();
  // Thread-safe. Stops the task that runs now before its next flash chunk
  // (it fails with its window's UsbError, the text naming where it
  // stopped); a task that has not started yet is not affected.
  void cancelTask();
  void join();
  // True from startWorker until the thread has ended.
  bool running() const;

 private:
  struct Message {
    std::uint32_t code;
    WindowId window;
    bool quit;
  };

  void run();
  bool waitMessage(Message& out);      // blocks; false when told to quit
  bool peekAndRemove(Message& out);    // non-blocking
  bool serve(const Message& message);  // false: the worker ends
  // Opens the adapter for a task; on failure lastError is `failurePattern`
  // filled with the code and the task fails.
  bool openForTask(WindowId window, const char* failurePattern);
  // Ends a task whose failure text is in lastError: the adapter is closed
  // and the task's window gets UsbError.
  void failTask(WindowId window);
  void readDeviceInfo(WindowId window);
  void writeJob(WindowId window);
  // `twice`: ReadLibraryTwice.
  void readLibrary(WindowId window, bool twice);
  // The three blocks into `blocks`; false when the read failed (the task
  // has failed then).
  bool readBlocks(LibraryBlocks& blocks, TransferProgress* progress, WindowId window);
  void readLibraryHeads(WindowId window);
  // The three head chunks into `heads`; false when the read failed.
  bool readHeads(LibraryHeads& heads, TransferProgress* progress, WindowId window);
  // A ReadLibrary failure: "Read Korvex: <the read's text> at 0x...".
  void failRead(WindowId window, std::uint32_t address);
  void readKeyCode(WindowId window);
  bool runUpgrade(WindowId window);  // true when the worker is to end
  void pause(std::uint32_t ms);
  bool quitRequested() const;
  void post(WindowId window, UsbResult result, std::uintptr_t wParam, std::intptr_t lParam);

  DeviceLink& link_;
  MessageSink& sink_;
  Sleeper* sleeper_;

  mutable std::mutex mutex_;
  std::condition_variable wake_;
  std::deque<Message> queue_;
  bool started_ = false;
  bool serving_ = false;  // the thread has reported in
  bool ended_ = false;    // no further tasks are served
  bool quitting_ = false;
  std::thread thread_;
};

}  // namespace korvex::device
