#pragma once
// Reports to and from a Linux hidraw node.
//
// The adapter's reports are unnumbered, so hidraw hands them over without
// the report id: a read gives 64 bytes and the transport puts the 0 back in
// front. A write sends all 65 bytes; hidraw takes byte 0 as the report id.

#include <optional>
#include <string>
#include <string_view>

#include "device/hid_transport.h"

namespace korvex::platform {

// The node of a hidraw device name ("/dev/hidraw3?VID_0E3A&PID_B370" or
// "/dev/hidraw3", in any case) or nothing when the name is not one.
std::optional<std::string> hidrawNodeOf(std::string_view deviceName);

class HidrawTransport final : public device::HidTransport {
 public:
  HidrawTransport() = default;
  ~HidrawTransport() override { close(); }
  HidrawTransport(const HidrawTransport&) = delete;
  HidrawTransport& operator=(const HidrawTransport&) = delete;

  // ENOENT for a name that is not a hidraw device name; kInUse when another
  // program has the node open for a task.
  std::int32_t open(const std::string& path) override;
  // Opens the node at the file path `node` the same way (tests give a FIFO).
  std::int32_t openNode(const std::string& node);
  void close() override;
  bool isOpen() const override { return fd_ >= 0; }
  std::int32_t read(device::Report& report, int timeoutMs) override;
  std::int32_t write(const device::Report& report, int timeoutMs) override;

  // Takes over an already open descriptor standing in for the node (a
  // socket of a SOCK_SEQPACKET pair in tests). It is made non-blocking and
  // drained like a freshly opened node.
  void adopt(int fd);

 private:
  void drain();
  int fd_ = -1;
};

}  // namespace korvex::platform
