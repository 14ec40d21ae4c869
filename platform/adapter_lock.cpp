#include "platform/adapter_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>

#include "device/hid_transport.h"

namespace korvex::platform {

std::int32_t lockExclusive(int fd) {
  for (;;) {
    if (::flock(fd, LOCK_EX | LOCK_NB) == 0) return 0;
    if (errno == EINTR) continue;
    return errno == EWOULDBLOCK ? device::transport_code::kInUse : errno;
  }
}

int openLockFile(const std::string& path) {
  const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK, 0600);
  if (fd < 0) return -errno;
  const std::int32_t rc = lockExclusive(fd);
  if (rc != 0) {
    ::close(fd);
    return -rc;
  }
  return fd;
}

}  // namespace korvex::platform
