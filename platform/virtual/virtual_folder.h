#pragma once
// The folder where virtual adapters (korvex-sim processes) put their
// sockets, and the names of those sockets.
//
// The folder is $XDG_RUNTIME_DIR/korvex, or /tmp/korvex-<uid> when no
// usable runtime folder is set. It is created 0700 and must belong to the
// user and be closed to others: a folder someone else could write to would
// let them pose as an adapter and receive the flash writes. On Windows it
// is %LOCALAPPDATA%\korvex, private to the user by the profile's rights, and
// holds one marker file per adapter in place of the socket, naming the
// adapter's pipe.
//
// A socket's file name is its adapter's identifier, a dash and the
// simulator's process id ("VID_0E3A&PID_B370-1234"); the device name is
// "virtual:" followed by the file name. Only upper-case letters, digits,
// '_', '&' and '-' are allowed, so upper-casing a name keeps it openable and
// a name can never reach outside the folder.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace korvex::platform {

inline constexpr std::string_view kVirtualPrefix = "virtual:";
// The longest socket file name: room for the folder, a slash and the name
// in sockaddr_un::sun_path.
inline constexpr std::size_t kMaxVirtualFileName = 48;

// The folder for the current user, or nothing with `error` set. With
// `create`, a missing folder is made (0700); otherwise a missing one is an
// error too.
std::optional<std::string> virtualAdapterFolder(bool create, std::string* error);
// The same checks on an explicit folder (tests, tools).
bool checkVirtualFolder(const std::string& folder, bool create, std::string* error);

// "VID_0E3A&PID_B370-1234".
std::string virtualSocketFileName(std::uint16_t productId, long pid);
// Whether a file in the folder is named like a virtual adapter socket.
bool isVirtualSocketFileName(std::string_view fileName);
// The hidden lock file beside an adapter's socket that the one task talking
// to it holds (".VID_0E3A&PID_B370-1234.lock"); watchers ignore it.
std::string virtualLockFileName(std::string_view socketFileName);
// Whether `name` starts with "virtual:" (in any case).
bool hasVirtualPrefix(std::string_view name);
// "virtual:<fileName>".
std::string virtualDeviceName(std::string_view fileName);
// The socket's file name in a device name (prefix compared without regard
// to case, the rest upper-cased), or nothing when it is not a valid virtual
// device name.
std::optional<std::string> virtualFileNameOf(std::string_view deviceName);

}  // namespace korvex::platform
