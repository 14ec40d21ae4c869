#include "platform/transport_factory.h"

#include "platform/linux/hidraw_transport.h"
#include "platform/virtual/virtual_folder.h"
#include "platform/virtual/virtual_transport.h"

namespace korvex::platform {

std::unique_ptr<device::HidTransport> SystemTransportFactory::create(const std::string& path) {
  // The prefix alone decides, so a malformed virtual name fails to open as
  // a virtual adapter instead of being tried as a file.
  if (hasVirtualPrefix(path)) {
    return std::make_unique<VirtualTransport>(virtualFolder_);
  }
  return std::make_unique<HidrawTransport>();
}

}  // namespace korvex::platform
