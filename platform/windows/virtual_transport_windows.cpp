#include <windows.h>

#include <algorithm>
#include <array>

#include "platform/adapter_lock.h"
#include "platform/virtual/virtual_folder.h"
#include "platform/virtual/virtual_transport.h"
#include "platform/windows/virtual_pipe.h"
#include "platform/windows/wide.h"

namespace korvex::platform {

namespace code = device::transport_code;

namespace {

constexpr DWORD kPacketRoom = 128;

// The result of an overlapped transfer on `pipe` that was started with
// `started` (the call's own result): 0 with `count` set, 258 after the
// time-out (the transfer cancelled and finished), else the system error;
// ERROR_MORE_DATA for a message longer than the buffer.
std::int32_t finish(HANDLE pipe, OVERLAPPED& ov, BOOL started, int timeoutMs, DWORD& count) {
  count = 0;
  if (!started) {
    const DWORD e = GetLastError();
    if (e != ERROR_IO_PENDING) return static_cast<std::int32_t>(e);
    const DWORD w = WaitForSingleObject(ov.hEvent, timeoutMs < 0 ? 0 : static_cast<DWORD>(timeoutMs));
    if (w != WAIT_OBJECT_0) {
      CancelIoEx(pipe, &ov);
      GetOverlappedResult(pipe, &ov, &count, TRUE);
      return code::kTimeout;
    }
  }
  if (!GetOverlappedResult(pipe, &ov, &count, FALSE)) return static_cast<std::int32_t>(GetLastError());
  return 0;
}

bool isGone(std::int32_t e) { return e == ERROR_BROKEN_PIPE || e == ERROR_PIPE_NOT_CONNECTED || e == ERROR_NO_DATA; }

}  // namespace

std::int32_t VirtualTransport::open(const std::string& path) {
  close();
  const auto file = virtualFileNameOf(path);
  if (!file) return ERROR_FILE_NOT_FOUND;
  std::string folder;
  if (folder_) {
    folder = *folder_;
  } else {
    auto found = virtualAdapterFolder(false, nullptr);
    if (!found) return ERROR_FILE_NOT_FOUND;
    folder = *found;
  }
  const auto pipeName = readVirtualMarker(folder + "\\" + *file);
  if (!pipeName) return ERROR_FILE_NOT_FOUND;
  HANDLE pipe = INVALID_HANDLE_VALUE;
  for (int attempt = 0; attempt < 2 && pipe == INVALID_HANDLE_VALUE; ++attempt) {
    pipe = CreateFileW(pipeName->c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING,
                       FILE_FLAG_OVERLAPPED | SECURITY_SQOS_PRESENT | SECURITY_IDENTIFICATION, nullptr);
    if (pipe == INVALID_HANDLE_VALUE) {
      const DWORD e = GetLastError();
      // Every instance taken for a moment: wait for the next one once.
      if (e != ERROR_PIPE_BUSY || attempt > 0) return static_cast<std::int32_t>(e);
      WaitNamedPipeW(pipeName->c_str(), 1000);
    }
  }
  DWORD mode = PIPE_READMODE_MESSAGE;
  if (!SetNamedPipeHandleState(pipe, &mode, nullptr, nullptr)) {
    const DWORD e = GetLastError();
    CloseHandle(pipe);
    return static_cast<std::int32_t>(e);
  }
  // Connected first, so a marker left by a killed simulator gets no lock
  // file beside it.
  void* lock = nullptr;
  const std::int32_t locked = lockFileExclusive(folder + "\\" + virtualLockFileName(*file), &lock);
  if (locked != 0) {
    CloseHandle(pipe);
    return locked;
  }
  pipe_ = pipe;
  lock_ = lock;
  event_ = CreateEventW(nullptr, TRUE, FALSE, nullptr);
  drain();
  return code::kSuccess;
}

bool VirtualTransport::isOpen() const { return pipe_ != nullptr; }

void VirtualTransport::drain() {
  // As on a real adapter: whatever waits before the first request is no
  // answer to it.
  std::uint8_t junk[kPacketRoom];
  for (int i = 0; i < 1024; ++i) {
    DWORD waiting = 0;
    if (!PeekNamedPipe(pipe_, nullptr, 0, nullptr, &waiting, nullptr) || waiting == 0) break;
    OVERLAPPED ov{};
    ov.hEvent = event_;
    ResetEvent(event_);
    DWORD n = 0;
    const BOOL ok = ReadFile(pipe_, junk, sizeof junk, nullptr, &ov);
    const std::int32_t rc = finish(pipe_, ov, ok, 100, n);
    if (rc != 0 && rc != ERROR_MORE_DATA) break;
  }
}

void VirtualTransport::close() {
  if (pipe_) {
    CloseHandle(pipe_);
    pipe_ = nullptr;
  }
  if (event_) {
    CloseHandle(event_);
    event_ = nullptr;
  }
  if (lock_) {
    CloseHandle(lock_);
    lock_ = nullptr;
  }
}

std::int32_t VirtualTransport::read(device::Report& report, int timeoutMs) {
  if (!pipe_) return ERROR_INVALID_HANDLE;
  std::array<std::uint8_t, kPacketRoom> buf{};
  OVERLAPPED ov{};
  ov.hEvent = event_;
  ResetEvent(event_);
  DWORD n = 0;
  const BOOL ok = ReadFile(pipe_, buf.data(), static_cast<DWORD>(buf.size()), nullptr, &ov);
  std::int32_t rc = finish(pipe_, ov, ok, timeoutMs, n);
  std::size_t length = n;
  if (rc == ERROR_MORE_DATA) {
    // A message longer than any report: read the rest away.
    length = kPacketRoom + 1;
    drain();
    rc = 0;
  }
  if (rc != 0) return isGone(rc) ? ERROR_DEVICE_NOT_CONNECTED : rc;
  if (length == 0) return ERROR_DEVICE_NOT_CONNECTED;
  std::copy_n(buf.begin(), report.size(), report.begin());
  if (report[0] != 0) return code::kBadReportId;
  return length == device::kReportSize ? code::kSuccess : code::kShortTransfer;
}

std::int32_t VirtualTransport::write(const device::Report& report, int timeoutMs) {
  if (!pipe_) return ERROR_INVALID_HANDLE;
  OVERLAPPED ov{};
  ov.hEvent = event_;
  ResetEvent(event_);
  DWORD n = 0;
  const BOOL ok = WriteFile(pipe_, report.data(), static_cast<DWORD>(report.size()), nullptr, &ov);
  const std::int32_t rc = finish(pipe_, ov, ok, timeoutMs, n);
  if (rc != 0) return isGone(rc) ? ERROR_DEVICE_NOT_CONNECTED : rc;
  return n == device::kReportSize ? code::kSuccess : code::kShortTransfer;
}

}  // namespace korvex::platform
