#include <windows.h>

#include <atomic>
#include <vector>

#include "platform/waitable.h"

namespace korvex::platform {

int waitAny(std::span<const Waitable> items, int timeoutMs) {
  std::vector<HANDLE> handles;
  std::vector<int> indices;
  for (std::size_t i = 0; i < items.size(); ++i) {
    if (items[i] == kNoWaitable) continue;
    handles.push_back(items[i]);
    indices.push_back(static_cast<int>(i));
  }
  const DWORD timeout = timeoutMs < 0 ? INFINITE : static_cast<DWORD>(timeoutMs);
  if (handles.empty()) {
    Sleep(timeout);
    return -1;
  }
  const DWORD w = WaitForMultipleObjects(static_cast<DWORD>(handles.size()), handles.data(), FALSE, timeout);
  if (w >= WAIT_OBJECT_0 && w < WAIT_OBJECT_0 + handles.size()) return indices[w - WAIT_OBJECT_0];
  return -1;
}

WakeEvent::WakeEvent() { waitable_ = CreateEventW(nullptr, TRUE, FALSE, nullptr); }

WakeEvent::~WakeEvent() {
  if (waitable_) CloseHandle(waitable_);
}

void WakeEvent::raise() { SetEvent(waitable_); }

void WakeEvent::clear() { ResetEvent(waitable_); }

namespace {

// The console's control handler runs on a thread of its own; the event it
// sets is the process's one stop request.
std::atomic<HANDLE> gStopEvent{nullptr};

BOOL WINAPI onConsoleControl(DWORD type) {
  switch (type) {
    case CTRL_C_EVENT:
    case CTRL_BREAK_EVENT:
    case CTRL_CLOSE_EVENT:
    case CTRL_LOGOFF_EVENT:
    case CTRL_SHUTDOWN_EVENT:
      if (HANDLE e = gStopEvent.load()) SetEvent(e);
      // For a close, the system ends the process once the handler returns:
      // give the main loop a moment to take its adapter away cleanly.
      if (type != CTRL_C_EVENT && type != CTRL_BREAK_EVENT) Sleep(2000);
      return TRUE;
    default:
      return FALSE;
  }
}

}  // namespace

StopRequest::StopRequest(bool) {
  waitable_ = CreateEventW(nullptr, TRUE, FALSE, nullptr);
  gStopEvent.store(waitable_);
  SetConsoleCtrlHandler(onConsoleControl, TRUE);
}

StopRequest::~StopRequest() {
  SetConsoleCtrlHandler(onConsoleControl, FALSE);
  gStopEvent.store(nullptr);
  if (waitable_) CloseHandle(waitable_);
}

bool StopRequest::requested() const { return waitable_ && WaitForSingleObject(waitable_, 0) == WAIT_OBJECT_0; }

void StopRequest::take() {
  if (waitable_) ResetEvent(waitable_);
}

}  // namespace korvex::platform
