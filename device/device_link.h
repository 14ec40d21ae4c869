#pragma once
// DeviceLink: the one link to the adapter for the whole program. It holds
// the adapter's path, the opened transport, the last failure text, the flash
// job and the two blocks the worker reads back, and runs the adapter's
// commands. Transfers and commands run on the worker thread only; the path,
// the failure text and the blocks may be read from any thread.

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>

#include "device/flash_image.h"
#include "device/hid_transport.h"
#include "device/le32.h"
#include "device/library_blocks.h"
#include "device/message_sink.h"
#include "device/transfer_progress.h"

namespace korvex::device {

// Command codes carried in byte 1 of a request and of a good reply.
namespace command {
inline constexpr std::uint8_t kEraseFlash = 0x55;
inline constexpr std::uint8_t kReadFlash = 0x56;
inline constexpr std::uint8_t kWriteFlash = 0x57;
inline constexpr std::uint8_t kFlashReply = 0x58;
inline constexpr std::uint8_t kEraseReply = 0x59;
inline constexpr std::uint8_t kGetSysRunStatus = 0x5D;
inline constexpr std::uint8_t kSetRunState = 0x5E;
inline constexpr std::uint8_t kGetRunState = 0x5F;
inline constexpr std::uint8_t kGetKeyCode = 0x63;
inline constexpr std::uint8_t kKeyCodeReply = 0x64;
}  // namespace command

// Layout of a request and of a reply (little-endian fields).
namespace report_layout {
inline constexpr std::size_t kReportIdOffset = 0;
inline constexpr std::size_t kCommandOffset = 1;
inline constexpr std::size_t kAddressOffset = 5;
inline constexpr std::size_t kLengthOffset = 9;
inline constexpr std::size_t kDataOffset = 13;
inline constexpr std::size_t kDataSize = 52;
static_assert(kCommandOffset == kReportIdOffset + 1);
static_assert(kAddressOffset == kCommandOffset + 4);
static_assert(kLengthOffset == kAddressOffset + 4);
static_assert(kDataOffset == kLengthOffset + 4);
static_assert(kDataOffset + kDataSize == kReportSize);
}  // namespace report_layout

// Command result codes beyond the transport's.
namespace command_code {
inline constexpr std::int32_t kVerifyFailed = -2;
inline constexpr std::int32_t kEraseMismatch = -1;
}  // namespace command_code

// Which chunks of a job's regions a write or a read-back covers. A verified
// save writes every region but its head chunk (the first 52 bytes, which
// hold the block's counts and console), reads that back, and only then
// writes and reads back the head chunks: until the last head is stored, an
// erased head makes what the adapter holds fail the library checks, so a
// job cut off part-way can never read back as a sound library.
enum class ChunkPart : std::uint8_t {
  All,    // every chunk, in order
  Body,   // every chunk but each region's first
  Heads,  // each region's first chunk only
};

// A transfer stopped between chunks by cancelTransfers() fails with this
// code (ECANCELED).
inline constexpr std::int32_t kTransferStopped = 125;

// Time-outs per transfer, in milliseconds.
namespace timeout_ms {
inline constexpr int kDefault = 1000;
inline constexpr int kEraseRead = 5000;
inline constexpr int kRunState = 3000;
}  // namespace timeout_ms

class DeviceLink {
 public:
  explicit DeviceLink(std::shared_ptr<TransportFactory> factory = nullptr);
  ~DeviceLink();
  DeviceLink(const DeviceLink&) = delete;
  DeviceLink& operator=(const DeviceLink&) = delete;

  // The adapter to talk to; empty when there is none. Kept as given.
  std::string devicePath() const;
  void setDevicePath(std::string path);

  // The text of the most recent failure of a transfer or command.
  std::string lastError() const;
  void setLastError(std::string text);

  void setTransportFactory(std::shared_ptr<TransportFactory> factory);

  // The window that receives DeviceResult; set when the worker starts.
  WindowId owner() const;
  void setOwner(WindowId owner);
  // Where WriteFlash posts its progress; set when the worker starts.
  void setMessageSink(MessageSink* sink);

  // Worker thread only. 0 or a transport code / system error number.
  std::int32_t openDevice();
  std::int32_t closeDevice();
  bool isOpen() const;
  std::int32_t readReport(Report& report, int timeoutMs);
  std::int32_t writeReport(const Report& report, int timeoutMs);

  // The adapter's commands: worker thread, device open. Each returns 0, a
  // transport code, or -2 (-1 for EraseFlash) on a mismatching reply, and
  // leaves the failure text in lastError().
  std::int32_t ReadFlash(DeviceInfoBlock& destination);
  std::int32_t WriteFlash(WindowId progressWindow);  // writes job(); kNoWindow: no progress
  std::int32_t EraseFlash();                          // the sectors of job()
  std::int32_t GetSysRunStatus(StatusBlock& destination);
  std::int32_t Get_SysRunStatus(std::uint8_t& state);
  std::int32_t Set_SysRunStatus(std::uint8_t state);
  std::int32_t GetKeyCode(std::uint8_t& code);

  // Reading and checking flash beyond the device information, in chunks
  // of at most 52 bytes with the ReadFlash texts. `progress` (may be null)
  // advances by every chunk; on a failure `failedAddress` (may be null)
  // receives the failing chunk's address.
  std::int32_t ReadFlash(std::uint32_t address, std::span<std::uint8_t> destination,
                         TransferProgress* progress = nullptr, std::uint32_t* failedAddress = nullptr);
  std::int32_t WriteFlash(TransferProgress& progress, ChunkPart part = ChunkPart::All);
  // Reads `part` of every region of job() back and compares it with what
  // was written. A read failure or a difference fails with -2 or the read's
  // code and a text naming the address.
  std::int32_t VerifyFlash(TransferProgress& progress, ChunkPart part = ChunkPart::All);

  // Whether the last WriteJob got as far as its erase: false when it
  // failed before (open, head check), so the adapter holds what it held.
  bool jobReachedFlash() const { return jobReachedFlash_.load(); }
  void setJobReachedFlash(bool reached) { jobReachedFlash_.store(reached); }

  // Any thread. From now on the flash transfers (ReadFlash of a range,
  // WriteFlash, VerifyFlash) stop before their next chunk with
  // kTransferStopped and a text naming the address, until
  // resumeTransfers(); the worker calls that when a task starts.
  void cancelTransfers() { cancelled_.store(true); }
  void resumeTransfers() { cancelled_.store(false); }
  bool transfersCancelled() const { return cancelled_.load(); }

  // The flash job: built on the UI thread before WriteJob is posted and not
  // touched until the task has ended.
  FlashImage& job() { return *job_; }
  const FlashImage& job() const { return *job_; }

  // The blocks as last read by ReadDeviceInfo (zero before the first).
  DeviceInfoBlock deviceInfo() const;
  StatusBlock statusBlock() const;
  void setBlocks(const DeviceInfoBlock& info, const StatusBlock& status);
  void setStatusBlock(const StatusBlock& status);

  // The blocks as last read by ReadLibrary: set by the worker just before
  // its final TaskProgress (100), null from the start of a ReadLibrary
  // until then and after a failed one.
  std::shared_ptr<const LibraryBlocks> libraryBlocks() const;
  void setLibraryBlocks(std::shared_ptr<const LibraryBlocks> blocks);
  // Set on the UI thread before ReadLibrary is posted; none: no re-read.
  LibraryJudge libraryJudge() const;
  void setLibraryJudge(LibraryJudge judge);
  // The same for ReadLibraryHeads.
  std::shared_ptr<const LibraryHeads> libraryHeads() const;
  void setLibraryHeads(std::shared_ptr<const LibraryHeads> heads);

 private:
  mutable std::mutex mutex_;  // guards the fields below up to transport_
  std::string devicePath_;
  std::string lastError_;
  std::shared_ptr<TransportFactory> factory_;
  WindowId owner_ = kNoWindow;
  MessageSink* sink_ = nullptr;
  DeviceInfoBlock deviceInfo_;
  StatusBlock status_;
  std::shared_ptr<const LibraryBlocks> libraryBlocks_;
  std::shared_ptr<const LibraryHeads> libraryHeads_;
  LibraryJudge libraryJudge_;

  std::atomic<bool> cancelled_{false};
  std::atomic<bool> jobReachedFlash_{false};
  std::unique_ptr<HidTransport> transport_;  // worker thread only
  std::unique_ptr<FlashImage> job_;
};

}  // namespace korvex::device
