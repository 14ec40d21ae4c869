#include "device/device_link.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <vector>

#include "device/usb_messages.h"

namespace korvex::device {

namespace {

using namespace report_layout;

constexpr std::int32_t kFlashReadTag = 86;   // 'V', shown in the ReadFlash texts
constexpr std::int32_t kFlashWriteTag = 87;  // 'W', shown in the WriteFlash texts

enum Step : std::int32_t { kStepNone = 0, kStepWrite = 1, kStepRead = 2 };

std::string format1(const char* pattern, std::int32_t a) {
  char text[64];
  std::snprintf(text, sizeof text, pattern, a);
  return text;
}

std::string format2(const char* pattern, std::int32_t a, std::int32_t b) {
  char text[64];
  std::snprintf(text, sizeof text, pattern, a, b);
  return text;
}

void setHeader(Report& r, std::uint8_t command, std::uint32_t address, std::uint32_t length) {
  r[kReportIdOffset] = 0;
  storeLe32(&r[kCommandOffset], command);
  storeLe32(&r[kAddressOffset], address);
  storeLe32(&r[kLengthOffset], length);
}

// A verification names the address it stumbled on, so the "USB Error" box
// says where the adapter's flash went wrong.
std::string verifyReadFailure(const std::string& readText, std::uint32_t address) {
  char text[96];
  std::snprintf(text, sizeof text, "Verify Flash: %s at 0x%08X", readText.c_str(), address);
  return text;
}

std::string verifyMismatch(std::uint32_t address) {
  char text[96];
  std::snprintf(text, sizeof text, "Verify Flash: the adapter does not hold what was written at 0x%08X", address);
  return text;
}

std::string stoppedAt(const char* what, std::uint32_t address) {
  char text[96];
  std::snprintf(text, sizeof text, "%s: stopped before 0x%08X", what, address);
  return text;
}

// The part of a region a transfer covers: [begin, end) in bytes.
struct Span {
  std::uint32_t begin;
  std::uint32_t end;
};
Span partOf(std::uint32_t length, ChunkPart part) {
  const std::uint32_t head = std::min<std::uint32_t>(length, kDataSize);
  switch (part) {
    case ChunkPart::Body: return {head, length};
    case ChunkPart::Heads: return {0, head};
    case ChunkPart::All: break;
  }
  return {0, length};
}

std::uint32_t commandOf(const Report& r) { return loadLe32(&r[kCommandOffset]); }
std::uint32_t addressOf(const Report& r) { return loadLe32(&r[kAddressOffset]); }
std::uint32_t lengthOf(const Report& r) { return loadLe32(&r[kLengthOffset]); }

// One request and its reply, the reply read into 65 zero bytes. 0, or the
// code of the failing transfer with `step` saying which one failed.
std::int32_t exchange(DeviceLink& link, const Report& request, Report& reply, int writeTimeoutMs, int readTimeoutMs,
                      Step& step) {
  std::int32_t rc = link.writeReport(request, writeTimeoutMs);
  if (rc != 0) {
    step = kStepWrite;
    return rc;
  }
  reply.fill(0);
  rc = link.readReport(reply, readTimeoutMs);
  step = rc != 0 ? kStepRead : kStepNone;
  return rc;
}

}  // namespace

DeviceLink::DeviceLink(std::shared_ptr<TransportFactory> factory)
    : factory_(std::move(factory)), job_(std::make_unique<FlashImage>()) {}

DeviceLink::~DeviceLink() { closeDevice(); }

std::string DeviceLink::devicePath() const {
  std::lock_guard lock(mutex_);
  return devicePath_;
}

void DeviceLink::setDevicePath(std::string path) {
  std::lock_guard lock(mutex_);
  devicePath_ = std::move(path);
}

std::string DeviceLink::lastError() const {
  std::lock_guard lock(mutex_);
  return lastError_;
}

void DeviceLink::setLastError(std::string text) {
  std::lock_guard lock(mutex_);
  lastError_ = std::move(text);
}

void DeviceLink::setTransportFactory(std::shared_ptr<TransportFactory> factory) {
  std::lock_guard lock(mutex_);
  factory_ = std::move(factory);
}

WindowId DeviceLink::owner() const {
  std::lock_guard lock(mutex_);
  return owner_;
}

void DeviceLink::setOwner(WindowId owner) {
  std::lock_guard lock(mutex_);
  owner_ = owner;
}

void DeviceLink::setMessageSink(MessageSink* sink) {
  std::lock_guard lock(mutex_);
  sink_ = sink;
}

DeviceInfoBlock DeviceLink::deviceInfo() const {
  std::lock_guard lock(mutex_);
  return deviceInfo_;
}

StatusBlock DeviceLink::statusBlock() const {
  std::lock_guard lock(mutex_);
  return status_;
}

void DeviceLink::setBlocks(const DeviceInfoBlock& info, const StatusBlock& status) {
  std::lock_guard lock(mutex_);
  deviceInfo_ = info;
  status_ = status;
}

void DeviceLink::setStatusBlock(const StatusBlock& status) {
  std::lock_guard lock(mutex_);
  status_ = status;
}

std::shared_ptr<const LibraryBlocks> DeviceLink::libraryBlocks() const {
  std::lock_guard lock(mutex_);
  return libraryBlocks_;
}

void DeviceLink::setLibraryBlocks(std::shared_ptr<const LibraryBlocks> blocks) {
  std::lock_guard lock(mutex_);
  libraryBlocks_ = std::move(blocks);
}

LibraryJudge DeviceLink::libraryJudge() const {
  std::lock_guard lock(mutex_);
  return libraryJudge_;
}

void DeviceLink::setLibraryJudge(LibraryJudge judge) {
  std::lock_guard lock(mutex_);
  libraryJudge_ = std::move(judge);
}

std::shared_ptr<const LibraryHeads> DeviceLink::libraryHeads() const {
  std::lock_guard lock(mutex_);
  return libraryHeads_;
}

void DeviceLink::setLibraryHeads(std::shared_ptr<const LibraryHeads> heads) {
  std::lock_guard lock(mutex_);
  libraryHeads_ = std::move(heads);
}

std::int32_t DeviceLink::openDevice() {
  std::string path;
  std::shared_ptr<TransportFactory> factory;
  {
    std::lock_guard lock(mutex_);
    path = devicePath_;
    factory = factory_;
  }
  closeDevice();
  if (path.empty()) return ENOENT;
  if (!factory) return ENXIO;
  transport_ = factory->create(path);
  if (!transport_) return ENXIO;
  return transport_->open(path);
}

std::int32_t DeviceLink::closeDevice() {
  if (transport_) {
    transport_->close();
    transport_.reset();
  }
  return 0;
}

bool DeviceLink::isOpen() const { return transport_ && transport_->isOpen(); }

std::int32_t DeviceLink::readReport(Report& report, int timeoutMs) {
  if (!isOpen()) return EBADF;
  return transport_->read(report, timeoutMs);
}

std::int32_t DeviceLink::writeReport(const Report& report, int timeoutMs) {
  if (!isOpen()) return EBADF;
  return transport_->write(report, timeoutMs);
}

std::int32_t DeviceLink::ReadFlash(DeviceInfoBlock& destination) {
  return ReadFlash(kDeviceInfoAddress, destination.bytes);
}

std::int32_t DeviceLink::ReadFlash(std::uint32_t address, std::span<std::uint8_t> destination,
                                   TransferProgress* progress, std::uint32_t* failedAddress) {
  Report request{};
  Report reply{};
  std::size_t remaining = destination.size();
  std::size_t offset = 0;
  while (remaining != 0) {
    const std::uint32_t length = static_cast<std::uint32_t>(std::min<std::size_t>(remaining, kDataSize));
    if (transfersCancelled()) {
      setLastError(stoppedAt("ReadFlash", address));
      if (failedAddress != nullptr) *failedAddress = address;
      return kTransferStopped;
    }
    setHeader(request, command::kReadFlash, address, length);
    Step step = kStepNone;
    std::int32_t rc = exchange(*this, request, reply, timeout_ms::kDefault, timeout_ms::kDefault, step);
    if (rc != 0) {
      setLastError(format2(step == kStepWrite ? "ReadFlash:Write(%d,%d)" : "ReadFlash:Read(%d,%d)", kFlashReadTag, rc));
    } else if (reply[kReportIdOffset] != 0 || commandOf(reply) != command::kFlashReply || addressOf(reply) != address ||
               lengthOf(reply) != length) {
      setLastError(format2("ReadFlash:Verify(%d,%d)", kFlashReadTag, command_code::kVerifyFailed));
      rc = command_code::kVerifyFailed;
    }
    if (rc != 0) {
      if (failedAddress != nullptr) *failedAddress = address;
      return rc;
    }
    std::memcpy(destination.data() + offset, &reply[kDataOffset], length);
    address += length;
    offset += length;
    remaining -= length;
    if (progress != nullptr) progress->advance(length);
  }
  return 0;
}

std::int32_t DeviceLink::WriteFlash(WindowId progressWindow) {
  MessageSink* sink;
  {
    std::lock_guard lock(mutex_);
    sink = sink_;
  }
  TransferProgress progress(sink, progressWindow, job_->total());
  const std::int32_t rc = WriteFlash(progress);
  // A job with nothing to write is complete at once; without this the
  // progress dialog that waits for 100 would never close.
  if (rc == 0) progress.finish();
  return rc;
}

std::int32_t DeviceLink::WriteFlash(TransferProgress& progress, ChunkPart part) {
  const FlashImage& image = *job_;
  // The request keeps what the previous chunk left beyond a short chunk's
  // length; those bytes are not significant to the adapter.
  Report request{};
  Report reply{};
  for (std::size_t i = 0; i < FlashImage::kMaxRegions; ++i) {
    const FlashRegion& region = image.region(i);
    if (region.length == 0) break;
    const Span covered = partOf(region.length, part);
    const std::uint8_t* source = image.regionBytes(i).data() + covered.begin;
    std::uint32_t address = region.address + covered.begin;
    std::uint32_t remaining = covered.end - covered.begin;
    while (remaining != 0) {
      const std::uint32_t length = std::min<std::uint32_t>(remaining, kDataSize);
      if (transfersCancelled()) {
        setLastError(stoppedAt("WriteFlash", address));
        return kTransferStopped;
      }
      setHeader(request, command::kWriteFlash, address, length);
      std::memcpy(&request[kDataOffset], source, length);
      Step step = kStepNone;
      const std::int32_t rc = exchange(*this, request, reply, timeout_ms::kDefault, timeout_ms::kDefault, step);
      if (rc != 0) {
        setLastError(
            format2(step == kStepWrite ? "WriteFlash: Write(%d,%d)" : "WriteFlash: Read(%d,%d)", kFlashWriteTag, rc));
        return rc;
      }
      if (reply[kReportIdOffset] != 0 || commandOf(reply) != command::kFlashReply || addressOf(reply) != address ||
          lengthOf(reply) != length) {
        setLastError(format2("WriteFlash:Verify2(%d,%d)", kFlashWriteTag, command_code::kVerifyFailed));
        return command_code::kVerifyFailed;
      }
      if (std::memcmp(&reply[kDataOffset], &request[kDataOffset], length) != 0) {
        setLastError(format2("WriteFlash:Verify1(%d,%d)", kFlashWriteTag, command_code::kVerifyFailed));
        return command_code::kVerifyFailed;
      }
      address += length;
      source += length;
      remaining -= length;
      progress.advance(length);
    }
  }
  return 0;
}

std::int32_t DeviceLink::VerifyFlash(TransferProgress& progress, ChunkPart part) {
  const FlashImage& image = *job_;
  std::vector<std::uint8_t> back;
  for (std::size_t i = 0; i < FlashImage::kMaxRegions; ++i) {
    const FlashRegion& region = image.region(i);
    if (region.length == 0) break;
    const Span covered = partOf(region.length, part);
    if (covered.end == covered.begin) continue;
    const std::uint32_t start = region.address + covered.begin;
    back.assign(covered.end - covered.begin, 0);
    std::uint32_t failed = start;
    if (const std::int32_t rc = ReadFlash(start, back, &progress, &failed); rc != 0) {
      setLastError(verifyReadFailure(lastError(), failed));
      return rc;
    }
    const std::span<const std::uint8_t> written = image.regionBytes(i).subspan(covered.begin, back.size());
    const auto [at, unused] = std::mismatch(written.begin(), written.end(), back.begin());
    if (at != written.end()) {
      setLastError(verifyMismatch(start + static_cast<std::uint32_t>(at - written.begin())));
      return command_code::kVerifyFailed;
    }
  }
  return 0;
}

std::int32_t DeviceLink::EraseFlash() {
  const FlashImage& image = *job_;
  Report request{};
  Report reply{};
  setHeader(request, command::kEraseFlash, 0, image.count());
  const auto sectors = image.sectors();
  std::copy(sectors.begin(), sectors.end(), request.begin() + kDataOffset);
  Step step = kStepNone;
  const std::int32_t rc = exchange(*this, request, reply, timeout_ms::kDefault, timeout_ms::kEraseRead, step);
  if (rc != 0) {
    setLastError(format1(step == kStepWrite ? "Erase Flash:Write(%d)" : "Erase Flash:Read(%d)", rc));
    return rc;
  }
  if (commandOf(reply) != command::kEraseReply) {
    setLastError(format1("Erase Flash:Verify(%d)", command_code::kEraseMismatch));
    return command_code::kEraseMismatch;
  }
  return 0;
}

namespace {

// The texts of one command for its three ways of failing.
struct Texts {
  const char* write;
  const char* read;
  const char* verify;
};

// The shape shared by the four one-request commands: the good reply has
// `replyCommand` and `replyLength`, and `extra` compares anything more.
template <typename Extra>
std::int32_t simpleCommand(DeviceLink& link, const Report& request, Report& reply, int timeoutMs,
                           std::uint8_t replyCommand, std::uint32_t replyLength, const Texts& texts, Extra extra) {
  Step step = kStepNone;
  const std::int32_t rc = exchange(link, request, reply, timeoutMs, timeoutMs, step);
  if (rc != 0) {
    link.setLastError(format1(step == kStepWrite ? texts.write : texts.read, rc));
    return rc;
  }
  if (commandOf(reply) != replyCommand || lengthOf(reply) != replyLength || !extra(reply)) {
    link.setLastError(format1(texts.verify, command_code::kVerifyFailed));
    return command_code::kVerifyFailed;
  }
  return 0;
}

constexpr auto kAnyData = [](const Report&) { return true; };

}  // namespace

std::int32_t DeviceLink::GetSysRunStatus(StatusBlock& destination) {
  Report request{};
  Report reply{};
  setHeader(request, command::kGetSysRunStatus, 0, StatusBlock::kSize);
  const std::int32_t rc = simpleCommand(
      *this, request, reply, timeout_ms::kDefault, command::kGetSysRunStatus, StatusBlock::kSize,
      {"GetSysRunStatus:Write(%d)", "GetSysRunStatus:Read(%d)", "GetSysRunStatus:Verify(%d)"}, kAnyData);
  if (rc == 0) std::memcpy(destination.bytes.data(), &reply[kDataOffset], StatusBlock::kSize);
  return rc;
}

std::int32_t DeviceLink::Get_SysRunStatus(std::uint8_t& state) {
  Report request{};
  Report reply{};
  setHeader(request, command::kGetRunState, 0, 1);
  const std::int32_t rc = simpleCommand(
      *this, request, reply, timeout_ms::kRunState, command::kGetRunState, 1,
      {"Get_SysRunStatus:Write(%d)", "Get_SysRunStatus:Read(%d)", "Get_SysRunStatus:Verify(%d)"}, kAnyData);
  if (rc == 0) state = reply[kDataOffset];
  return rc;
}

std::int32_t DeviceLink::Set_SysRunStatus(std::uint8_t state) {
  Report request{};
  Report reply{};
  setHeader(request, command::kSetRunState, 0, 1);
  request[kDataOffset] = state;
  return simpleCommand(
      *this, request, reply, timeout_ms::kDefault, command::kSetRunState, 1,
      {"Set_SysRunStatus:Write(%d)", "Set_SysRunStatus:Read(%d)", "Set_SysRunStatus:Verify(%d)"},
      [state](const Report& r) { return r[kDataOffset] == state; });
}

std::int32_t DeviceLink::GetKeyCode(std::uint8_t& code) {
  Report request{};
  Report reply{};
  setHeader(request, command::kGetKeyCode, 0, 1);
  const std::int32_t rc = simpleCommand(*this, request, reply, timeout_ms::kDefault, command::kKeyCodeReply, 1,
                                        {"GetKeyCode:Write(%d)", "GetKeyCode:Read(%d)", "GetKeyCode:Verify(%d)"},
                                        kAnyData);
  if (rc == 0) code = reply[kDataOffset];
  return rc;
}

}  // namespace korvex::device
