#include "platform/transport_factory.h"
#include "platform/virtual/virtual_folder.h"
#include "platform/virtual/virtual_transport.h"
#include "platform/windows/hid_transport_windows.h"

namespace korvex::platform {

std::unique_ptr<device::HidTransport> SystemTransportFactory::create(const std::string& path) {
  // The prefix alone decides, so a malformed virtual name fails to open as
  // a virtual adapter instead of being tried as a device.
  if (hasVirtualPrefix(path)) return std::make_unique<VirtualTransport>(virtualFolder_);
  return std::make_unique<WindowsHidTransport>();
}

}  // namespace korvex::platform
