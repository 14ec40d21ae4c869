// CompositeWatcher's one handle on Windows. A handle cannot join others the
// way an epoll set does, so a relay thread waits on the parts' handles and
// sets the composite's event; it waits again only after process() has let
// every part re-arm its own handle, so a part whose handle stays signalled
// until it is processed does not make the relay spin.

#include <windows.h>

#include <thread>

#include "platform/device_watcher.h"

namespace korvex::platform {

struct CompositeWatcher::Joined {
  HANDLE ready = nullptr;    // manual reset: the composite's waitable
  HANDLE drained = nullptr;  // auto reset: process() has run
  HANDLE stop = nullptr;     // manual reset: the watcher is going away
  std::thread relay;
};

CompositeWatcher::CompositeWatcher(std::vector<std::unique_ptr<DeviceWatcher>> parts)
    : parts_(std::move(parts)), joined_(std::make_unique<Joined>()) {
  joined_->ready = CreateEventW(nullptr, TRUE, FALSE, nullptr);
  joined_->drained = CreateEventW(nullptr, FALSE, FALSE, nullptr);
  joined_->stop = CreateEventW(nullptr, TRUE, FALSE, nullptr);
  std::vector<HANDLE> handles = {joined_->stop};
  for (auto& part : parts_) {
    if (part->fd() != kNoWaitable && handles.size() < MAXIMUM_WAIT_OBJECTS) handles.push_back(part->fd());
  }
  if (handles.size() == 1) return;  // nothing to follow
  Joined* joined = joined_.get();
  joined_->relay = std::thread([joined, handles] {
    const HANDLE afterReady[2] = {joined->stop, joined->drained};
    for (;;) {
      const DWORD w = WaitForMultipleObjects(static_cast<DWORD>(handles.size()), handles.data(), FALSE, INFINITE);
      if (w == WAIT_OBJECT_0 || w == WAIT_FAILED) return;
      SetEvent(joined->ready);
      if (WaitForMultipleObjects(2, afterReady, FALSE, INFINITE) != WAIT_OBJECT_0 + 1) return;
    }
  });
}

CompositeWatcher::~CompositeWatcher() {
  SetEvent(joined_->stop);
  if (joined_->relay.joinable()) joined_->relay.join();
  for (HANDLE h : {joined_->ready, joined_->drained, joined_->stop}) {
    if (h) CloseHandle(h);
  }
}

Waitable CompositeWatcher::fd() const { return joined_->ready; }

std::vector<DeviceChange> CompositeWatcher::process() {
  ResetEvent(joined_->ready);
  std::vector<DeviceChange> changes = processParts();
  SetEvent(joined_->drained);
  return changes;
}

}  // namespace korvex::platform
