#include "files/file_io.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <random>

namespace korvex::files {

namespace {

class Fd {
 public:
  explicit Fd(int fd) : fd_(fd) {}
  Fd(const Fd&) = delete;
  Fd& operator=(const Fd&) = delete;
  ~Fd() {
    if (fd_ >= 0) ::close(fd_);
  }
  int get() const { return fd_; }
  // Closes now and reports the close's own failure (a deferred write error).
  int release() {
    int rc = ::close(fd_);
    fd_ = -1;
    return rc;
  }

 private:
  int fd_;
};

// Reads until `size` bytes came or the file ended; -1 on an error.
ssize_t readFully(int fd, std::uint8_t* buf, std::size_t size) {
  std::size_t got = 0;
  while (got < size) {
    ssize_t n = ::read(fd, buf + got, size - got);
    if (n < 0) {
      if (errno == EINTR) continue;
      return -1;
    }
    if (n == 0) break;
    got += static_cast<std::size_t>(n);
  }
  return static_cast<ssize_t>(got);
}

// Writes until all bytes went; returns the count written, -1 on an error
// before anything was written. A short count leaves errno set.
ssize_t writeFully(int fd, const std::uint8_t* buf, std::size_t size) {
  std::size_t put = 0;
  while (put < size) {
    ssize_t n = ::write(fd, buf + put, size - put);
    if (n < 0) {
      if (errno == EINTR) continue;
      return put == 0 ? -1 : static_cast<ssize_t>(put);
    }
    if (n == 0) {
      errno = ENOSPC;
      break;
    }
    put += static_cast<std::size_t>(n);
  }
  return static_cast<ssize_t>(put);
}

IoResult writeAll(int fd, std::span<const std::uint8_t> data) {
  ssize_t n = writeFully(fd, data.data(), data.size());
  if (n < 0) return {kWriteFailed, errno};
  if (static_cast<std::size_t>(n) != data.size()) return {kWriteShort, errno};
  return {kWriteOk, 0};
}

std::string folderOf(const std::string& path) {
  auto slash = path.find_last_of('/');
  if (slash == std::string::npos) return ".";
  if (slash == 0) return "/";
  return path.substr(0, slash);
}

// A folder, FIFO, socket or device node is no user file: a FIFO would block
// the open or the read until someone writes to it, a device might never end.
// The errno the refusal reports.
int specialFileError(mode_t mode) { return S_ISDIR(mode) ? EISDIR : EINVAL; }

// Opens a user file for reading without ever blocking on it: the type is
// looked at before the open (a symbolic link is followed) and again on the
// descriptor, in case the name changed in between. The descriptor, or -1
// with `result` set.
int openRegularForReading(const std::string& path, IoResult& result) {
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0) {
    result = {kReadCannotOpen, errno};
    return -1;
  }
  if (!S_ISREG(st.st_mode)) {
    result = {kReadCannotOpen, specialFileError(st.st_mode)};
    return -1;
  }
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
  if (fd < 0) {
    result = {kReadCannotOpen, errno};
    return -1;
  }
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    result = {kReadCannotOpen, S_ISREG(st.st_mode) ? errno : specialFileError(st.st_mode)};
    ::close(fd);
    return -1;
  }
  return fd;
}

std::string randomSuffix() {
  static constexpr char kChars[] = "abcdefghijklmnopqrstuvwxyz0123456789";
  std::random_device rd;
  std::string s;
  for (int i = 0; i < 8; ++i) s.push_back(kChars[rd() % (sizeof kChars - 1)]);
  return s;
}

}  // namespace

IoResult readFileExact(const std::string& path, std::uint8_t* buffer, std::size_t expectedSize) {
  IoResult refused;
  Fd fd(openRegularForReading(path, refused));
  if (fd.get() < 0) return refused;
  struct stat st {};
  if (::fstat(fd.get(), &st) != 0) return {kReadCannotOpen, errno};
  // The whole size is compared, so a huge file never passes on its low bits.
  if (static_cast<std::uint64_t>(st.st_size) != expectedSize) return {kReadWrongSize, 0};
  ssize_t n = readFully(fd.get(), buffer, expectedSize);
  if (n < 0) return {kReadShort, errno};
  if (static_cast<std::size_t>(n) != expectedSize) return {kReadShort, 0};
  return {kReadOk, 0};
}

IoResult readWholeFile(const std::string& path, std::vector<std::uint8_t>& out, std::size_t maxSize) {
  out.clear();
  IoResult refused;
  Fd fd(openRegularForReading(path, refused));
  if (fd.get() < 0) return refused;
  return readWholeStream(fd.get(), out, maxSize);
}

IoResult readWholeStream(int fd, std::vector<std::uint8_t>& out, std::size_t maxSize) {
  out.clear();
  // Read in pieces rather than trusting st_size: a file may grow meanwhile,
  // and a stream has no size.
  std::uint8_t chunk[4096];
  for (;;) {
    ssize_t n = readFully(fd, chunk, sizeof chunk);
    if (n < 0) {
      out.clear();
      return {kReadShort, errno};
    }
    if (out.size() + static_cast<std::size_t>(n) > maxSize) {
      out.clear();
      return {kReadWrongSize, 0};
    }
    out.insert(out.end(), chunk, chunk + n);
    if (static_cast<std::size_t>(n) < sizeof chunk) break;
  }
  return {kReadOk, 0};
}

IoResult writeFileAtomic(const std::string& path, std::span<const std::uint8_t> data) {
  std::string target = path;
  struct stat st {};
  if (::lstat(path.c_str(), &st) == 0 && S_ISLNK(st.st_mode)) {
    // Replace the file the link points to, not the link.
    char resolved[PATH_MAX];
    if (::realpath(path.c_str(), resolved) != nullptr) target = resolved;
  }
  bool replacing = ::stat(target.c_str(), &st) == 0;
  // Nothing is opened on a special file: a FIFO would block the open.
  if (replacing && !S_ISREG(st.st_mode)) return {kWriteCannotCreate, specialFileError(st.st_mode)};

  std::string folder = folderOf(target);
  std::string temp;
  int rawFd = -1;
  for (int attempt = 0; attempt < 16 && rawFd < 0; ++attempt) {
    // Short and of its own, not the target's name with more behind it, so
    // that every name the file system takes can be written.
    temp = folder + "/.kx-" + randomSuffix() + ".tmp";
    // 0666 so the new file gets the permissions the user's umask gives.
    rawFd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (rawFd < 0 && errno != EEXIST) return {kWriteCannotCreate, errno};
  }
  if (rawFd < 0) return {kWriteCannotCreate, EEXIST};
  Fd fd(rawFd);

  // A replaced file keeps its permissions.
  if (replacing) ::fchmod(fd.get(), st.st_mode & 07777);
  IoResult r = writeAll(fd.get(), data);
  if (r.ok() && ::fsync(fd.get()) != 0) r = {kWriteFailed, errno};
  if (r.ok() && fd.release() != 0) r = {kWriteFailed, errno};
  if (r.ok() && ::rename(temp.c_str(), target.c_str()) != 0) r = {kWriteFailed, errno};
  if (!r.ok()) {
    ::unlink(temp.c_str());
    return r;
  }
  // Make the rename itself durable; a failure here does not undo the write.
  Fd dir(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (dir.get() >= 0) ::fsync(dir.get());
  return {kWriteOk, 0};
}

std::string executableFolder() {
  char buf[PATH_MAX];
  ssize_t n = ::readlink("/proc/self/exe", buf, sizeof buf - 1);
  if (n <= 0) return ".";
  buf[n] = '\0';
  return folderOf(std::string(buf, static_cast<std::size_t>(n)));
}

void useBinaryStandardStreams() {}

}  // namespace korvex::files
