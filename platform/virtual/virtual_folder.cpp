#include "platform/virtual/virtual_folder.h"

#include <sys/stat.h>
#include <sys/types.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "platform/adapter_identity.h"

namespace korvex::platform {
namespace {

bool setError(std::string* error, std::string text) {
  if (error) *error = std::move(text);
  return false;
}

// Room for the folder, a slash and the file name in sockaddr_un::sun_path.
constexpr std::size_t kMaxFileName = 48;

}  // namespace

bool checkVirtualFolder(const std::string& folder, bool create, std::string* error) {
  if (folder.empty() || folder.front() != '/') return setError(error, "virtual adapter folder is not absolute: " + folder);
  if (folder.size() + 1 + kMaxFileName >= sizeof(sockaddr_un{}.sun_path)) {
    return setError(error, "virtual adapter folder path is too long: " + folder);
  }
  struct stat st {};
  if (::lstat(folder.c_str(), &st) != 0) {
    if (errno != ENOENT || !create) {
      return setError(error, "cannot use " + folder + ": " + std::strerror(errno));
    }
    if (::mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST) {
      return setError(error, "cannot create " + folder + ": " + std::strerror(errno));
    }
    if (::lstat(folder.c_str(), &st) != 0) {
      return setError(error, "cannot use " + folder + ": " + std::strerror(errno));
    }
  }
  // lstat: a symbolic link planted in /tmp must not redirect us.
  if (!S_ISDIR(st.st_mode)) return setError(error, folder + " is not a folder");
  if (st.st_uid != ::geteuid()) return setError(error, folder + " belongs to another user; refusing to use it");
  if ((st.st_mode & 022) != 0) return setError(error, folder + " is writable by other users; refusing to use it");
  return true;
}

std::optional<std::string> virtualAdapterFolder(bool create, std::string* error) {
  std::string folder;
  const char* runtime = std::getenv("XDG_RUNTIME_DIR");
  if (runtime && runtime[0] == '/') {
    folder = std::string(runtime);
    while (folder.size() > 1 && folder.back() == '/') folder.pop_back();
    folder += "/korvex";
  } else {
    folder = "/tmp/korvex-" + std::to_string(::geteuid());
  }
  if (!checkVirtualFolder(folder, create, error)) return std::nullopt;
  return folder;
}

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
