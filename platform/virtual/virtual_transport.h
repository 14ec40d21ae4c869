#pragma once
// Reports to and from a virtual adapter: a local SOCK_SEQPACKET socket in
// the virtual-adapter folder, one whole 65-byte report per packet.

#include <optional>
#include <string>

#include "device/hid_transport.h"

namespace korvex::platform {

class VirtualTransport final : public device::HidTransport {
 public:
  // With no folder, the user's virtual-adapter folder is looked up at open.
  explicit VirtualTransport(std::optional<std::string> folder = std::nullopt) : folder_(std::move(folder)) {}
  ~VirtualTransport() override { close(); }
  VirtualTransport(const VirtualTransport&) = delete;
  VirtualTransport& operator=(const VirtualTransport&) = delete;

  // `path` is a virtual device name ("virtual:VID_0E3A&PID_B370-1234");
  // ENOENT for anything else or a missing folder, else the connect errno.
  std::int32_t open(const std::string& path) override;
  void close() override;
  bool isOpen() const override { return fd_ >= 0; }
  std::int32_t read(device::Report& report, int timeoutMs) override;
  std::int32_t write(const device::Report& report, int timeoutMs) override;

 private:
  std::optional<std::string> folder_;
  int fd_ = -1;
};

// Connects a SOCK_SEQPACKET socket to `socketPath`: the descriptor
// (non-blocking, close-on-exec) or -errno.
int connectSeqPacket(const std::string& socketPath);

// Receives one packet of at most `capacity` bytes into `buf`; returns the
// packet's real length (longer than `capacity` when it was cut), 0 when the
// peer closed, -errno on failure.
long receivePacket(int fd, void* buf, std::size_t capacity);

}  // namespace korvex::platform
