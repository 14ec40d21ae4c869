// The virtual-adapter folder on POSIX systems: $XDG_RUNTIME_DIR/korvex or
// /tmp/korvex-<uid>, private to the user.

#include <sys/stat.h>
#include <sys/types.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "platform/virtual/virtual_folder.h"

namespace korvex::platform {

namespace {

bool setError(std::string* error, std::string text) {
  if (error) *error = std::move(text);
  return false;
}

}  // namespace

bool checkVirtualFolder(const std::string& folder, bool create, std::string* error) {
  if (folder.empty() || folder.front() != '/') return setError(error, "virtual adapter folder is not absolute: " + folder);
  if (folder.size() + 1 + kMaxVirtualFileName >= sizeof(sockaddr_un{}.sun_path)) {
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

}  // namespace korvex::platform
