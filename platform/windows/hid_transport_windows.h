#pragma once
// A real adapter on Windows: its HID interface opened for overlapped reads
// and writes of whole 65-byte reports. The interface is opened without
// sharing, so a second program (or a second task) finds it in use.

#include "device/hid_transport.h"

namespace korvex::platform {

class WindowsHidTransport final : public device::HidTransport {
 public:
  WindowsHidTransport() = default;
  ~WindowsHidTransport() override { close(); }
  WindowsHidTransport(const WindowsHidTransport&) = delete;
  WindowsHidTransport& operator=(const WindowsHidTransport&) = delete;

  // `path` is a device interface path ("\\?\HID#VID_0E3A&PID_B370#..."),
  // in any case. kInUse on a sharing violation, else the system error.
  std::int32_t open(const std::string& path) override;
  void close() override;
  bool isOpen() const override { return handle_ != nullptr; }
  std::int32_t read(device::Report& report, int timeoutMs) override;
  std::int32_t write(const device::Report& report, int timeoutMs) override;

 private:
  void* handle_ = nullptr;
  void* readEvent_ = nullptr;
  void* writeEvent_ = nullptr;
};

}  // namespace korvex::platform
