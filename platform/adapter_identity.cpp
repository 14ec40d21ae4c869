#include "platform/adapter_identity.h"

#include <cstdio>

namespace korvex::platform {

std::string upperCase(std::string_view text) {
  std::string out(text);
  for (char& c : out) {
    // ASCII only: the identifiers are ASCII, and a locale-dependent
    // conversion could change the length of multi-byte names.
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  return out;
}

std::optional<std::string_view> adapterIdentifier(std::string_view name) {
  const std::string upper = upperCase(name);
  for (std::string_view id : kAdapterIdentifiers) {
    if (upper.find(id) != std::string::npos) return id;
  }
  return std::nullopt;
}

std::string usbIdentifier(std::uint16_t vendorId, std::uint16_t productId) {
  char text[24];
  std::snprintf(text, sizeof text, "VID_%04X&PID_%04X", vendorId, productId);
  return text;
}

}  // namespace korvex::platform
