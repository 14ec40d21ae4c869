#include "device/usb_worker.h"

#include <cstdio>
#include <system_error>

namespace korvex::device {

namespace {

// How the failures of a key-code poll begin: its open, and the GetKeyCode
// requests of the link ("GetKeyCode:Write(%d)" ...).
constexpr char kReadKeyCodeOpenFailure[] = "Read Key Code: OpenDevice(%d)";
constexpr std::string_view kReadKeyCodeOpenLead = "Read Key Code: ";
constexpr std::string_view kGetKeyCodeLead = "GetKeyCode:";

constexpr Version kUpgradeBootVersion{2, 0, 0};
constexpr Version kUpgradableHardware{1, 7, 6};

std::string openFailure(const char* pattern, std::int32_t rc) {
  char text[64];
  std::snprintf(text, sizeof text, pattern, rc);
  return text;
}

}  // namespace

DeviceResult judgeDevice(const DeviceInfoBlock& info, const StatusBlock& status) {
  if (!info.markersSound()) return DeviceResult::Damaged;
  const std::uint8_t mode = status.workMode();
  if (mode != work_mode::kNormal1 && mode != work_mode::kNormal3) return DeviceResult::WrongWorkMode;
  switch (compareVersion(kUpgradeBootVersion, info.bootVersion())) {
    case kVersionNewer: return DeviceResult::Unsupported;
    case kVersionEqual: return DeviceResult::ResumeUpgrade;
    default:
      return compareVersion(kUpgradableHardware, info.hardwareVersion()) == kVersionEqual ? DeviceResult::NeedsUpgrade
                                                                                          : DeviceResult::Unsupported;
  }
}

std::intptr_t verdictDetail(DeviceResult verdict, const DeviceInfoBlock& info) {
  if (verdict != DeviceResult::Unsupported) return 0;
  return compareVersion(kUpgradeBootVersion, info.bootVersion()) == kVersionNewer ? unsupported_detail::kUpToDate
                                                                                   : unsupported_detail::kOtherHardware;
}

UsbWorker::UsbWorker(DeviceLink& link, MessageSink& sink, Sleeper* sleeper)
    : link_(link), sink_(sink), sleeper_(sleeper) {}

UsbWorker::~UsbWorker() {
  stop();
  join();
  link_.setMessageSink(nullptr);
}

std::int32_t UsbWorker::startWorker(WindowId owner, std::chrono::milliseconds handshake) {
  std::unique_lock lock(mutex_);
  if (started_) return 0;
  link_.setOwner(owner);
  link_.setMessageSink(&sink_);
  try {
    thread_ = std::thread(&UsbWorker::run, this);
  } catch (const std::system_error& e) {
    return e.code().value() != 0 ? e.code().value() : EAGAIN;
  }
  started_ = true;
  if (!wake_.wait_for(lock, handshake, [this] { return serving_; })) return transport_code::kTimeout;
  return 0;
}

bool UsbWorker::postTask(UsbTask task, WindowId window) { return postMessage(code(task), window); }

bool UsbWorker::postMessage(std::uint32_t message, WindowId window) {
  {
    std::lock_guard lock(mutex_);
    if (ended_ || quitting_) return false;
    queue_.push_back(Message{message, window, false});
  }
  wake_.notify_all();
  return true;
}

void UsbWorker::stop() {
  {
    std::lock_guard lock(mutex_);
    if (!quitting_) {
      quitting_ = true;
      queue_.push_back(Message{0, kNoWindow, true});
    }
  }
  wake_.notify_all();
}

void UsbWorker::cancelTask() { link_.cancelTransfers(); }

void UsbWorker::join() {
  if (thread_.joinable()) thread_.join();
}

bool UsbWorker::running() const {
  std::lock_guard lock(mutex_);
  return started_ && !ended_;
}

void UsbWorker::run() {
  {
    std::lock_guard lock(mutex_);
    serving_ = true;
  }
  wake_.notify_all();
  Message message{};
  while (waitMessage(message)) {
    if (!serve(message)) break;
  }
  link_.closeDevice();
  std::lock_guard lock(mutex_);
  ended_ = true;
  queue_.clear();
}

bool UsbWorker::waitMessage(Message& out) {
  std::unique_lock lock(mutex_);
  wake_.wait(lock, [this] { return !queue_.empty(); });
  out = queue_.front();
  queue_.pop_front();
  return !out.quit;
}

bool UsbWorker::peekAndRemove(Message& out) {
  std::lock_guard lock(mutex_);
  if (queue_.empty()) return false;
  out = queue_.front();
  queue_.pop_front();
  return true;
}

bool UsbWorker::serve(const Message& message) {
  link_.resumeTransfers();
  switch (message.code) {
    case code(UsbTask::ReadDeviceInfo): readDeviceInfo(message.window); return true;
    case code(UsbTask::WriteJob): writeJob(message.window); return true;
    case code(UsbTask::ReadLibrary): readLibrary(message.window, false); return true;
    case code(UsbTask::ReadLibraryTwice): readLibrary(message.window, true); return true;
    case code(UsbTask::ReadLibraryHeads): readLibraryHeads(message.window); return true;
    case code(UsbTask::ReadKeyCode): readKeyCode(message.window); return !quitRequested();
    case code(UsbTask::RunUpgrade): return !runUpgrade(message.window);
    default: return true;  // StopKeyCode and anything else outside a key-code poll
  }
}

bool UsbWorker::quitRequested() const {
  std::lock_guard lock(mutex_);
  return quitting_;
}

void UsbWorker::post(WindowId window, UsbResult result, std::uintptr_t wParam, std::intptr_t lParam) {
  sink_.post(window, code(result), wParam, lParam);
}

bool UsbWorker::openForTask(WindowId window, const char* failurePattern) {
  const std::int32_t rc = link_.openDevice();
  if (rc == 0) return true;
  std::string text = openFailure(failurePattern, rc);
  if (rc == transport_code::kInUse) text += std::string("\n") + kAdapterInUseText;
  link_.setLastError(std::move(text));
  failTask(window);
  return false;
}

void UsbWorker::failTask(WindowId window) {
  link_.closeDevice();
  post(window, UsbResult::UsbError, 0, 0);
}

void UsbWorker::readDeviceInfo(WindowId window) {
  if (!openForTask(window, "Read Config: OpenDevice(%d)")) return;
  StatusBlock status;
  if (link_.GetSysRunStatus(status) != 0) return failTask(window);
  link_.setStatusBlock(status);
  // Read into a copy so a failed read never leaves a half-filled block.
  DeviceInfoBlock info;
  if (link_.ReadFlash(info) != 0) return failTask(window);
  link_.setBlocks(info, status);
  const DeviceResult verdict = judgeDevice(info, status);
  post(link_.owner(), UsbResult::DeviceResult, code(verdict), verdictDetail(verdict, info));
  link_.closeDevice();
}

void UsbWorker::writeJob(WindowId window) {
  link_.setJobReachedFlash(false);
  if (!openForTask(window, "OpenDevice(%d)")) return;
  const FlashImage& job = link_.job();
  if (const auto& expected = job.expectedHeads()) {
    // Checked in the same opening as the write, under the adapter's lock,
    // so nobody writes between the look and the erase.
    LibraryHeads held;
    if (!readHeads(held, nullptr, window)) return;
    if (held != *expected) {
      link_.setLastError(kTextLibraryChanged);
      return failTask(window);
    }
  }
  const bool verify = job.verifyAfterWrite();
  // A verified job counts its bytes twice, written and read back, and
  // says 100 only after the last comparison.
  TransferProgress progress(&sink_, window, verify ? 2 * job.total() : job.total(), verify);
  link_.setJobReachedFlash(true);
  if (link_.EraseFlash() != 0) return failTask(window);
  if (!verify) {
    if (link_.WriteFlash(progress) != 0) return failTask(window);
  } else {
    // The head chunks go last, once everything behind them is stored and
    // read back equal: they are the library's commit point.
    for (const ChunkPart part : {ChunkPart::Body, ChunkPart::Heads}) {
      if (link_.WriteFlash(progress, part) != 0 || link_.VerifyFlash(progress, part) != 0) return failTask(window);
    }
  }
  link_.closeDevice();
  progress.finish();
}

void UsbWorker::readLibrary(WindowId window, bool twice) {
  link_.setLibraryBlocks(nullptr);
  if (!openForTask(window, "Read Korvex: OpenDevice(%d)")) return;
  const LibraryJudge judge = link_.libraryJudge();
  TransferProgress progress(&sink_, window, twice ? 2 * kLibraryBytes : kLibraryBytes, true);
  auto blocks = std::make_shared<LibraryBlocks>();
  if (!readBlocks(*blocks, &progress, window)) return;
  // The link has no checksum of its own: what the checks refuse is read
  // once more before it is judged (the bar waits at 99 meanwhile), and a
  // backup is taken only from two reads that agree.
  if (twice || (judge && !judge(*blocks))) {
    auto again = std::make_shared<LibraryBlocks>();
    if (!readBlocks(*again, twice ? &progress : nullptr, window)) return;
    if (twice && *again != *blocks) {
      link_.setLastError("Read Korvex: two reads of what the adapter holds differ; the link damaged data on its way");
      return failTask(window);
    }
    blocks = std::move(again);
  }
  // The blocks are in place before the 100 that tells the window to take them.
  link_.setLibraryBlocks(std::move(blocks));
  link_.closeDevice();
  progress.finish();
}

bool UsbWorker::readBlocks(LibraryBlocks& blocks, TransferProgress* progress, WindowId window) {
  for (const LibraryBlockPlace& place : libraryBlockPlaces(blocks)) {
    std::uint32_t failed = place.address;
    if (link_.ReadFlash(place.address, place.bytes, progress, &failed) != 0) {
      failRead(window, failed);
      return false;
    }
  }
  return true;
}

void UsbWorker::readLibraryHeads(WindowId window) {
  link_.setLibraryHeads(nullptr);
  if (!openForTask(window, "Read Korvex: OpenDevice(%d)")) return;
  auto heads = std::make_shared<LibraryHeads>();
  TransferProgress progress(&sink_, window, 3 * kHeadChunkSize, true);
  if (!readHeads(*heads, &progress, window)) return;
  link_.setLibraryHeads(std::move(heads));
  link_.closeDevice();
  progress.finish();
}

bool UsbWorker::readHeads(LibraryHeads& heads, TransferProgress* progress, WindowId window) {
  const std::uint32_t addresses[3] = {kMacroBlockAddress, kConfigBlockAddress, kEngineBlockAddress};
  for (std::size_t i = 0; i < 3; ++i) {
    std::uint32_t failed = addresses[i];
    if (link_.ReadFlash(addresses[i], heads.heads[i], progress, &failed) != 0) {
      failRead(window, failed);
      return false;
    }
  }
  return true;
}

void UsbWorker::failRead(WindowId window, std::uint32_t address) {
  char at[16];
  std::snprintf(at, sizeof at, "0x%08X", address);
  link_.setLastError("Read Korvex: " + link_.lastError() + " at " + at);
  failTask(window);
}

bool isKeyCodePollFailure(std::string_view lastError) {
  return lastError.starts_with(kReadKeyCodeOpenLead) || lastError.starts_with(kGetKeyCodeLead);
}

void UsbWorker::readKeyCode(WindowId window) {
  if (link_.statusBlock().workMode() != work_mode::kKeyCapture) return;
  if (!openForTask(window, kReadKeyCodeOpenFailure)) return;
  for (;;) {
    std::uint8_t key = 0;
    if (link_.GetKeyCode(key) != 0) return failTask(window);
    if (key != 0) {
      post(window, UsbResult::KeyCode, key, 0);
      break;
    }
    // The first message that arrives ends the poll and is dropped: this is
    // how StopKeyCode ends it. A quit request ends the worker as well.
    Message dropped{};
    if (peekAndRemove(dropped)) break;
  }
  link_.closeDevice();
}

bool UsbWorker::runUpgrade(WindowId window) {
  std::uint8_t previous = 255;
  std::uint8_t state = 0;
  std::uint32_t count = 0;
  bool finished = false;
  // The progress dialog closes when its count reaches 100; a failure after
  // that goes to the owner, so it is shown instead of being dropped with
  // the closed dialog.
  WindowId errorWindow = window;
  if (!openForTask(window, "OpenDevice(%d)")) return false;
  for (;;) {
    // A failing command leaves the worker serving, with no DeviceResult.
    if (link_.Get_SysRunStatus(state) != 0) {
      failTask(errorWindow);
      return false;
    }
    if (state != previous) {
      bool setFailed = false;
      switch (state) {
        case run_state::kWaiting: setFailed = link_.Set_SysRunStatus(run_state::kStart) != 0; break;
        case run_state::kPowerFailed:
        case run_state::kVerifyFailed:
          finished = true;
          count = kMaxUpgradePolls - 1;
          break;
        case run_state::kSucceeded:
          setFailed = link_.Set_SysRunStatus(run_state::kAcknowledged) != 0;
          finished = true;
          count = kMaxUpgradePolls - 1;
          break;
        default: break;
      }
      if (setFailed) {
        failTask(errorWindow);
        return false;
      }
      previous = state;
    }
    if (count >= kMaxUpgradePolls) {
      state = run_state::kTimedOut;
      break;
    }
    pause(kUpgradePollMs);
    if (quitRequested()) {
      link_.closeDevice();
      return true;
    }
    ++count;
    post(window, UsbResult::TaskProgress, count, state);
    if (count >= kMaxUpgradePolls) errorWindow = link_.owner();
    if (finished) break;
  }
  link_.closeDevice();
  post(link_.owner(), UsbResult::DeviceResult, code(DeviceResult::UpgradeFinished), state);
  // The adapter restarts after its own upgrade; the worker's life ends here.
  return true;
}

void UsbWorker::pause(std::uint32_t ms) {
  if (sleeper_) {
    sleeper_->sleepMs(ms);
    return;
  }
  std::unique_lock lock(mutex_);
  wake_.wait_for(lock, std::chrono::milliseconds(ms), [this] { return quitting_; });
}

}  // namespace korvex::device
