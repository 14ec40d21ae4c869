#include <windows.h>

#include "device/hid_transport.h"
#include "platform/adapter_lock.h"
#include "platform/windows/wide.h"

namespace korvex::platform {

std::int32_t lockFileExclusive(const std::string& path, void** handle) {
  *handle = nullptr;
  // Shared opening, so that the lock alone decides who holds the adapter.
  HANDLE h = CreateFileW(widen(path).c_str(), GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                         nullptr, OPEN_ALWAYS, FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_NOT_CONTENT_INDEXED, nullptr);
  if (h == INVALID_HANDLE_VALUE) return static_cast<std::int32_t>(GetLastError());
  OVERLAPPED at{};
  if (!LockFileEx(h, LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY, 0, 1, 0, &at)) {
    const DWORD e = GetLastError();
    CloseHandle(h);
    return e == ERROR_LOCK_VIOLATION || e == ERROR_IO_PENDING ? device::transport_code::kInUse
                                                              : static_cast<std::int32_t>(e);
  }
  *handle = h;
  return 0;
}

}  // namespace korvex::platform
