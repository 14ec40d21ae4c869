#pragma once
// How a device name is recognised as a Korvex adapter, and how device names
// are built so that they carry the adapter's identifier.
//
// Device names are what the watchers report, what DeviceLink keeps as its
// path and what the transport factory opens. They are built so that
// upper-casing them loses nothing:
//   real adapter:    "/dev/hidraw3?VID_0E3A&PID_B370"
//   virtual adapter: "virtual:VID_0E3A&PID_B370-1234"
// The transport factory reads both forms without regard to case.

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace korvex::platform {

inline constexpr std::uint16_t kAdapterVendorId = 0x0E3A;

// The three identifiers, in the order they are tried. An adapter of any of
// the three is treated alike.
inline constexpr std::array<std::string_view, 3> kAdapterIdentifiers = {
    "VID_0E3A&PID_B372", "VID_0E3A&PID_B370", "VID_0E3A&PID_B371"};

std::string upperCase(std::string_view text);

// The first identifier (in the order above) that the upper-case form of
// `name` contains, or nothing when the name does not name an adapter.
std::optional<std::string_view> adapterIdentifier(std::string_view name);
inline bool namesAdapter(std::string_view name) { return adapterIdentifier(name).has_value(); }

// "VID_0E3A&PID_B370" for the given ids (upper-case hex, four digits each).
std::string usbIdentifier(std::uint16_t vendorId, std::uint16_t productId);

}  // namespace korvex::platform
