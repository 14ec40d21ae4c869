#include "platform/windows/virtual_pipe.h"

#include <windows.h>

#include "platform/windows/wide.h"

namespace korvex::platform {

std::optional<std::wstring> readVirtualMarker(const std::string& markerPath) {
  HANDLE h = CreateFileW(widen(markerPath).c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                         nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (h == INVALID_HANDLE_VALUE) return std::nullopt;
  char buf[256];
  DWORD n = 0;
  const BOOL ok = ReadFile(h, buf, sizeof buf, &n, nullptr);
  CloseHandle(h);
  if (!ok || n == 0 || n >= sizeof buf) return std::nullopt;
  const std::string name(buf, n);
  if (!name.starts_with(kVirtualPipePrefix) || name.find_first_of("\r\n/", 4) != std::string::npos) return std::nullopt;
  return widen(name);
}

MarkerProbe probeVirtualMarker(const std::string& markerPath) {
  const auto pipe = readVirtualMarker(markerPath);
  if (!pipe) return MarkerProbe::Foreign;
  // 1 ms: a time-out of 0 would mean the pipe's default wait.
  if (WaitNamedPipeW(pipe->c_str(), 1)) return MarkerProbe::Live;
  const DWORD e = GetLastError();
  // Every instance busy is a busy adapter, not a dead one.
  if (e == ERROR_SEM_TIMEOUT || e == ERROR_PIPE_BUSY) return MarkerProbe::Live;
  if (e == ERROR_FILE_NOT_FOUND || e == ERROR_BAD_PATHNAME || e == ERROR_PATH_NOT_FOUND) return MarkerProbe::Dead;
  return MarkerProbe::Foreign;
}

}  // namespace korvex::platform
