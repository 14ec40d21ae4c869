#pragma once
// The transport for a device name: a virtual adapter (socket, or named pipe
// on Windows) for "virtual:..." names, a hidraw node (a HID interface on
// Windows) for everything else.

#include <optional>
#include <string>

#include "device/hid_transport.h"

namespace korvex::platform {

class SystemTransportFactory final : public device::TransportFactory {
 public:
  // With no folder, virtual adapters are looked up in the user's folder.
  explicit SystemTransportFactory(std::optional<std::string> virtualFolder = std::nullopt)
      : virtualFolder_(std::move(virtualFolder)) {}
  std::unique_ptr<device::HidTransport> create(const std::string& path) override;

 private:
  std::optional<std::string> virtualFolder_;
};

}  // namespace korvex::platform
