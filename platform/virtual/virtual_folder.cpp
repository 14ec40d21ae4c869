#include "platform/virtual/virtual_folder.h"

#include "platform/adapter_identity.h"

namespace korvex::platform {
namespace {

constexpr std::size_t kMaxFileName = kMaxVirtualFileName;

}  // namespace

std::string virtualSocketFileName(std::uint16_t productId, long pid) {
  return usbIdentifier(kAdapterVendorId, productId) + "-" + std::to_string(pid);
}

std::string virtualLockFileName(std::string_view socketFileName) {
  return "." + std::string(socketFileName) + ".lock";
}

bool isVirtualSocketFileName(std::string_view fileName) {
  if (fileName.empty() || fileName.size() > kMaxFileName) return false;
  for (char c : fileName) {
    const bool ok = (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '&' || c == '-';
    if (!ok) return false;
  }
  return true;
}

std::string virtualDeviceName(std::string_view fileName) {
  return std::string(kVirtualPrefix) + std::string(fileName);
}

bool hasVirtualPrefix(std::string_view name) {
  return name.size() >= kVirtualPrefix.size() && upperCase(name.substr(0, kVirtualPrefix.size())) == upperCase(kVirtualPrefix);
}

std::optional<std::string> virtualFileNameOf(std::string_view deviceName) {
  if (!hasVirtualPrefix(deviceName)) return std::nullopt;
  std::string file = upperCase(deviceName.substr(kVirtualPrefix.size()));
  if (!isVirtualSocketFileName(file)) return std::nullopt;
  return file;
}

}  // namespace korvex::platform
