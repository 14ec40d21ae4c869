#include "platform/windows/hid_transport_windows.h"

#include <windows.h>
extern "C" {
#include <hidsdi.h>
}

#include <algorithm>

#include "platform/windows/wide.h"

namespace korvex::platform {

namespace code = device::transport_code;

namespace {

// Waits for an overlapped transfer begun with result `started`: 0 with
// `count` set, 258 when it did not end in time (it is cancelled, and ended,
// before this returns, so no transfer stays pending), else the system error.
std::int32_t finish(HANDLE h, OVERLAPPED& ov, BOOL started, int timeoutMs, DWORD& count) {
  count = 0;
  if (!started) {
    const DWORD e = GetLastError();
    if (e != ERROR_IO_PENDING) return static_cast<std::int32_t>(e);
  }
  const DWORD w = WaitForSingleObject(ov.hEvent, timeoutMs < 0 ? 0 : static_cast<DWORD>(timeoutMs));
  if (w != WAIT_OBJECT_0) {
    CancelIoEx(h, &ov);
    GetOverlappedResult(h, &ov, &count, TRUE);
    return w == WAIT_TIMEOUT ? code::kTimeout : static_cast<std::int32_t>(GetLastError());
  }
  if (!GetOverlappedResult(h, &ov, &count, FALSE)) return static_cast<std::int32_t>(GetLastError());
  return 0;
}

}  // namespace

std::int32_t WindowsHidTransport::open(const std::string& path) {
  close();
  if (path.empty()) return ERROR_FILE_NOT_FOUND;
  HANDLE h = CreateFileW(widen(path).c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING,
                         FILE_FLAG_OVERLAPPED, nullptr);
  if (h == INVALID_HANDLE_VALUE) {
    const DWORD e = GetLastError();
    return e == ERROR_SHARING_VIOLATION ? code::kInUse : static_cast<std::int32_t>(e);
  }
  handle_ = h;
  readEvent_ = CreateEventW(nullptr, TRUE, FALSE, nullptr);
  writeEvent_ = CreateEventW(nullptr, TRUE, FALSE, nullptr);
  // Input reports queued before this open are no answer to what we send.
  HidD_FlushQueue(h);
  return code::kSuccess;
}

void WindowsHidTransport::close() {
  for (void** h : {&handle_, &readEvent_, &writeEvent_}) {
    if (*h) CloseHandle(*h);
    *h = nullptr;
  }
}

std::int32_t WindowsHidTransport::read(device::Report& report, int timeoutMs) {
  if (!handle_) return ERROR_INVALID_HANDLE;
  // Room for a longer input report than ours, so its length shows.
  std::uint8_t buf[device::kReportSize * 2] = {};
  OVERLAPPED ov{};
  ov.hEvent = readEvent_;
  ResetEvent(readEvent_);
  DWORD n = 0;
  const BOOL ok = ReadFile(handle_, buf, sizeof buf, nullptr, &ov);
  const std::int32_t rc = finish(handle_, ov, ok, timeoutMs, n);
  if (rc != 0) return rc;
  std::copy_n(buf, report.size(), report.begin());
  if (report[0] != 0) return code::kBadReportId;
  return n == device::kReportSize ? code::kSuccess : code::kShortTransfer;
}

std::int32_t WindowsHidTransport::write(const device::Report& report, int timeoutMs) {
  if (!handle_) return ERROR_INVALID_HANDLE;
  OVERLAPPED ov{};
  ov.hEvent = writeEvent_;
  ResetEvent(writeEvent_);
  DWORD n = 0;
  const BOOL ok = WriteFile(handle_, report.data(), static_cast<DWORD>(report.size()), nullptr, &ov);
  const std::int32_t rc = finish(handle_, ov, ok, timeoutMs, n);
  if (rc != 0) return rc;
  return n == device::kReportSize ? code::kSuccess : code::kShortTransfer;
}

}  // namespace korvex::platform
