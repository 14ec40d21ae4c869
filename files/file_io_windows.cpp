// The manager's file reading and writing on Windows. Paths arrive as UTF-8
// and go to the wide functions, so every name the file system takes can be
// opened whatever the ANSI code page. Files are always binary. The system
// error numbers are GetLastError codes, except the refusals the header
// names (EISDIR for a folder, EINVAL for a device or pipe), which keep their
// meaning on every system.

#include <fcntl.h>
#include <io.h>
#include <windows.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <random>

#include "files/file_io.h"
#include "model/text_codec.h"

namespace korvex::files {

namespace {

std::wstring widePath(const std::string& utf8) {
  const std::u16string units = model::utf16FromUtf8(utf8);
  return std::wstring(units.begin(), units.end());
}

std::string utf8Path(const wchar_t* wide, std::size_t length) {
  return model::utf8FromUtf16(std::u16string_view(reinterpret_cast<const char16_t*>(wide), length));
}

int lastError() { return static_cast<int>(GetLastError()); }

class Handle {
 public:
  explicit Handle(HANDLE h) : h_(h) {}
  Handle(const Handle&) = delete;
  Handle& operator=(const Handle&) = delete;
  ~Handle() {
    if (h_ != INVALID_HANDLE_VALUE) CloseHandle(h_);
  }
  HANDLE get() const { return h_; }
  // Closes now and reports the close's own failure.
  bool release() {
    const BOOL ok = CloseHandle(h_);
    h_ = INVALID_HANDLE_VALUE;
    return ok != FALSE;
  }

 private:
  HANDLE h_;
};

// Opens a user file for reading; a folder, device or pipe is refused as a
// file that cannot be opened, without reading from it.
HANDLE openRegularForReading(const std::string& path, IoResult& result) {
  const std::wstring wide = widePath(path);
  const DWORD attributes = GetFileAttributesW(wide.c_str());
  if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY)) {
    result = {kReadCannotOpen, EISDIR};
    return INVALID_HANDLE_VALUE;
  }
  HANDLE h = CreateFileW(wide.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                         OPEN_EXISTING, FILE_FLAG_SEQUENTIAL_SCAN, nullptr);
  if (h == INVALID_HANDLE_VALUE) {
    result = {kReadCannotOpen, lastError()};
    return h;
  }
  if (GetFileType(h) != FILE_TYPE_DISK) {
    CloseHandle(h);
    result = {kReadCannotOpen, EINVAL};
    return INVALID_HANDLE_VALUE;
  }
  return h;
}

// Reads until `size` bytes came or the file ended; false on an error.
bool readFully(HANDLE h, std::uint8_t* buf, std::size_t size, std::size_t& got) {
  got = 0;
  while (got < size) {
    DWORD n = 0;
    const DWORD ask = static_cast<DWORD>(std::min<std::size_t>(size - got, 1u << 20));
    if (!ReadFile(h, buf + got, ask, &n, nullptr)) return false;
    if (n == 0) break;
    got += n;
  }
  return true;
}

std::size_t lastSeparator(const std::string& path) { return path.find_last_of("/\\"); }

std::string folderOf(const std::string& path) {
  const std::size_t slash = lastSeparator(path);
  if (slash == std::string::npos) return ".";
  if (slash == 0 || (slash == 2 && path[1] == ':')) return path.substr(0, slash + 1);
  return path.substr(0, slash);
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
  Handle h(openRegularForReading(path, refused));
  if (h.get() == INVALID_HANDLE_VALUE) return refused;
  LARGE_INTEGER size{};
  if (!GetFileSizeEx(h.get(), &size)) return {kReadCannotOpen, lastError()};
  if (static_cast<std::uint64_t>(size.QuadPart) != expectedSize) return {kReadWrongSize, 0};
  std::size_t got = 0;
  if (!readFully(h.get(), buffer, expectedSize, got)) return {kReadShort, lastError()};
  if (got != expectedSize) return {kReadShort, 0};
  return {kReadOk, 0};
}

IoResult readWholeFile(const std::string& path, std::vector<std::uint8_t>& out, std::size_t maxSize) {
  out.clear();
  IoResult refused;
  Handle h(openRegularForReading(path, refused));
  if (h.get() == INVALID_HANDLE_VALUE) return refused;
  std::uint8_t chunk[4096];
  for (;;) {
    std::size_t got = 0;
    if (!readFully(h.get(), chunk, sizeof chunk, got)) {
      out.clear();
      return {kReadShort, lastError()};
    }
    if (out.size() + got > maxSize) {
      out.clear();
      return {kReadWrongSize, 0};
    }
    out.insert(out.end(), chunk, chunk + got);
    if (got < sizeof chunk) break;
  }
  return {kReadOk, 0};
}

IoResult readWholeStream(int fd, std::vector<std::uint8_t>& out, std::size_t maxSize) {
  out.clear();
  // A text-mode stream would turn CR LF into LF and stop at Ctrl-Z.
  _setmode(fd, _O_BINARY);
  std::uint8_t chunk[4096];
  for (;;) {
    const int n = _read(fd, chunk, sizeof chunk);
    if (n < 0) {
      out.clear();
      return {kReadShort, errno};
    }
    if (n == 0) break;
    if (out.size() + static_cast<std::size_t>(n) > maxSize) {
      out.clear();
      return {kReadWrongSize, 0};
    }
    out.insert(out.end(), chunk, chunk + n);
  }
  return {kReadOk, 0};
}

IoResult writeFileAtomic(const std::string& path, std::span<const std::uint8_t> data) {
  const std::wstring target = widePath(path);
  const DWORD attributes = GetFileAttributesW(target.c_str());
  if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY)) {
    return {kWriteCannotCreate, EISDIR};
  }
  const std::string folder = folderOf(path);
  const std::string separator = folder.ends_with('/') || folder.ends_with('\\') ? "" : "\\";
  std::wstring temp;
  HANDLE raw = INVALID_HANDLE_VALUE;
  for (int attempt = 0; attempt < 16 && raw == INVALID_HANDLE_VALUE; ++attempt) {
    temp = widePath(folder + separator + ".kx-" + randomSuffix() + ".tmp");
    raw = CreateFileW(temp.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (raw == INVALID_HANDLE_VALUE && GetLastError() != ERROR_FILE_EXISTS) return {kWriteCannotCreate, lastError()};
  }
  if (raw == INVALID_HANDLE_VALUE) return {kWriteCannotCreate, ERROR_FILE_EXISTS};
  Handle h(raw);

  IoResult r{kWriteOk, 0};
  std::size_t put = 0;
  while (put < data.size()) {
    DWORD n = 0;
    const DWORD ask = static_cast<DWORD>(std::min<std::size_t>(data.size() - put, 1u << 20));
    if (!WriteFile(h.get(), data.data() + put, ask, &n, nullptr)) {
      r = {put == 0 ? kWriteFailed : kWriteShort, lastError()};
      break;
    }
    if (n == 0) {
      r = {kWriteShort, ERROR_DISK_FULL};
      break;
    }
    put += n;
  }
  if (r.ok() && !FlushFileBuffers(h.get())) r = {kWriteFailed, lastError()};
  if (r.ok() && !h.release()) r = {kWriteFailed, lastError()};
  // Replaces the target in one step; write-through returns once the
  // rename itself is on the disk.
  if (r.ok() && !MoveFileExW(temp.c_str(), target.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
    r = {kWriteFailed, lastError()};
  }
  if (!r.ok()) {
    if (h.get() != INVALID_HANDLE_VALUE) h.release();
    DeleteFileW(temp.c_str());
  }
  return r;
}

std::string executableFolder() {
  std::wstring buf(MAX_PATH, L'\0');
  for (;;) {
    const DWORD n = GetModuleFileNameW(nullptr, buf.data(), static_cast<DWORD>(buf.size()));
    if (n == 0) return ".";
    if (n < buf.size()) {
      const std::string path = utf8Path(buf.data(), n);
      const std::size_t slash = lastSeparator(path);
      return slash == std::string::npos ? "." : path.substr(0, slash);
    }
    buf.resize(buf.size() * 2);  // the path was cut: ask again with more room
  }
}

void useBinaryStandardStreams() {
  _setmode(_fileno(stdin), _O_BINARY);
  _setmode(_fileno(stdout), _O_BINARY);
}

}  // namespace korvex::files
