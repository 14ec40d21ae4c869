#pragma once
// Reports to and from a virtual adapter: a local SOCK_SEQPACKET socket in
// the virtual-adapter folder, one whole 65-byte report per packet; on
// Windows the message-mode pipe that the adapter's marker file names, one
// report per message (virtual_transport_windows.cpp).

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
  // ENOENT for anything else or a missing folder, kInUse when another task
  // holds the adapter's lock file, 258 when the simulator does not accept
  // within kConnectTimeoutMs, else the connect errno. Packets already
  // waiting on the new connection are dropped.
  std::int32_t open(const std::string& path) override;
#ifndef _WIN32
  // Takes over a connected descriptor (one end of a SOCK_SEQPACKET pair in
  // tests), made non-blocking and drained like a fresh connection.
  void adopt(int fd);
#endif
  void close() override;
  bool isOpen() const override;
  std::int32_t read(device::Report& report, int timeoutMs) override;
  std::int32_t write(const device::Report& report, int timeoutMs) override;

 private:
  void drain();
  std::optional<std::string> folder_;
#ifdef _WIN32
  void* pipe_ = nullptr;   // HANDLE of the connected pipe
  void* event_ = nullptr;  // the transfers' overlapped event
  void* lock_ = nullptr;   // the adapter's lock file, held while open
#else
  int fd_ = -1;
  int lockFd_ = -1;  // the adapter's lock file, held while open
#endif
};

#ifndef _WIN32

// What a file in the virtual-adapter folder is, found without blocking.
enum class SocketProbe {
  Live,     // a virtual adapter listens on it
  Dead,     // a socket nobody listens on: its simulator was killed
  Foreign,  // missing, not a socket, or not a SOCK_SEQPACKET one
};
SocketProbe probeVirtualSocket(const std::string& socketPath);

// How long opening a virtual adapter may wait for its simulator to accept.
inline constexpr int kConnectTimeoutMs = 1000;

// Connects a SOCK_SEQPACKET socket to `socketPath` without ever blocking
// longer than `timeoutMs`: the descriptor (non-blocking, close-on-exec),
// -258 when the listener did not accept in time (its backlog stayed full),
// or -errno.
int connectSeqPacket(const std::string& socketPath, int timeoutMs = kConnectTimeoutMs);

// Receives one packet of at most `capacity` bytes into `buf`; returns the
// packet's real length (longer than `capacity` when it was cut), 0 when the
// peer closed, -errno on failure.
long receivePacket(int fd, void* buf, std::size_t capacity);

#endif

}  // namespace korvex::platform
