// A virtual adapter on Windows: instances of one message-mode named pipe,
// one per connected host plus one waiting for the next, each with its own
// overlapped read. ERROR_MORE_DATA tells a message longer than the buffer,
// as MSG_TRUNC does for a socket.

#include <windows.h>

#include <algorithm>
#include <random>

#include "platform/virtual/virtual_adapter_server.h"
#include "platform/virtual/virtual_folder.h"
#include "platform/windows/virtual_pipe.h"
#include "platform/windows/wide.h"

namespace korvex::platform {

namespace {

// A busy manager and a korvexctl at the same time is the most we expect.
constexpr DWORD kMaxClients = 16;
// Room for a report and a little more, to see packets that are too long.
constexpr DWORD kPacketRoom = 128;
constexpr DWORD kReplyTimeoutMs = 1000;

std::string randomToken() {
  std::random_device rd;
  char text[17];
  std::snprintf(text, sizeof text, "%08x%08x", rd(), rd());
  return text;
}

// Waits for an overlapped operation to end after it was cancelled, so the
// record may be reused or freed.
void cancelAndWait(HANDLE h, OVERLAPPED& ov) {
  DWORD n = 0;
  if (CancelIoEx(h, &ov) || GetLastError() != ERROR_NOT_FOUND) GetOverlappedResult(h, &ov, &n, TRUE);
}

}  // namespace

struct VirtualAdapterServer::Pipes {
  struct Instance {
    HANDLE pipe = INVALID_HANDLE_VALUE;
    OVERLAPPED ov{};
    bool connected = false;  // false: waiting for a host to connect
    bool pending = false;    // an overlapped connect or read is under way
    std::uint8_t buf[kPacketRoom];
  };
  std::wstring pipeName;
  std::vector<std::unique_ptr<Instance>> instances;

  ~Pipes() { closeAll(); }

  void closeAll() {
    for (auto& i : instances) close(*i);
    instances.clear();
  }

  static void close(Instance& i) {
    if (i.pending) cancelAndWait(i.pipe, i.ov);
    i.pending = false;
    if (i.connected) DisconnectNamedPipe(i.pipe);
    if (i.pipe != INVALID_HANDLE_VALUE) CloseHandle(i.pipe);
    i.pipe = INVALID_HANDLE_VALUE;
    if (i.ov.hEvent) CloseHandle(i.ov.hEvent);
    i.ov.hEvent = nullptr;
  }

  // A new instance waiting for a host; false when none can be made.
  bool listen(bool first, DWORD* error) {
    auto i = std::make_unique<Instance>();
    const DWORD openMode = PIPE_ACCESS_DUPLEX | FILE_FLAG_OVERLAPPED | (first ? FILE_FLAG_FIRST_PIPE_INSTANCE : 0);
    i->pipe = CreateNamedPipeW(pipeName.c_str(), openMode, PIPE_TYPE_MESSAGE | PIPE_READMODE_MESSAGE | PIPE_WAIT | PIPE_REJECT_REMOTE_CLIENTS,
                               kMaxClients, 4096, 4096, 0, nullptr);
    if (i->pipe == INVALID_HANDLE_VALUE) {
      if (error) *error = GetLastError();
      return false;
    }
    i->ov.hEvent = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    startConnect(*i);
    instances.push_back(std::move(i));
    return true;
  }

  static void startConnect(Instance& i) {
    ResetEvent(i.ov.hEvent);
    if (ConnectNamedPipe(i.pipe, &i.ov)) {
      i.connected = true;
      SetEvent(i.ov.hEvent);
      return;
    }
    const DWORD e = GetLastError();
    if (e == ERROR_IO_PENDING) {
      i.pending = true;
    } else if (e == ERROR_PIPE_CONNECTED) {
      i.connected = true;  // the host came between create and connect
      SetEvent(i.ov.hEvent);
    }
  }

  // Starts the next read; false when the host has gone.
  static bool startRead(Instance& i) {
    ResetEvent(i.ov.hEvent);
    i.ov.Offset = i.ov.OffsetHigh = 0;
    if (ReadFile(i.pipe, i.buf, kPacketRoom, nullptr, &i.ov) || GetLastError() == ERROR_IO_PENDING ||
        GetLastError() == ERROR_MORE_DATA) {
      i.pending = true;
      return true;
    }
    return false;
  }

  bool hasListener() const {
    return std::any_of(instances.begin(), instances.end(), [](const auto& i) { return !i->connected; });
  }
};

VirtualAdapterServer::VirtualAdapterServer(std::string folder, std::string fileName)
    : folder_(std::move(folder)), fileName_(std::move(fileName)) {}

VirtualAdapterServer::~VirtualAdapterServer() { withdraw(); }

bool VirtualAdapterServer::published() const { return pipes_ != nullptr; }

std::size_t VirtualAdapterServer::connections() const {
  if (!pipes_) return 0;
  return static_cast<std::size_t>(
      std::count_if(pipes_->instances.begin(), pipes_->instances.end(), [](const auto& i) { return i->connected; }));
}

std::string VirtualAdapterServer::socketPath() const { return folder_ + "\\" + fileName_; }

bool VirtualAdapterServer::publish(std::string* error) {
  if (pipes_) return true;
  auto pipes = std::make_unique<Pipes>();
  const std::string pipeName = kVirtualPipePrefix + fileName_ + "-" + randomToken();
  pipes->pipeName = widen(pipeName);
  DWORD e = 0;
  if (!pipes->listen(true, &e)) {
    if (error) *error = "cannot create the pipe " + pipeName + ": " + systemErrorText(e);
    return false;
  }
  // The marker is written under a hidden name and renamed into place, so
  // whoever sees it appear finds it whole and the pipe served.
  const std::wstring hidden = widen(folder_ + "\\." + fileName_);
  const std::wstring marker = widen(socketPath());
  HANDLE h = CreateFileW(hidden.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  bool written = false;
  if (h != INVALID_HANDLE_VALUE) {
    DWORD n = 0;
    written = WriteFile(h, pipeName.data(), static_cast<DWORD>(pipeName.size()), &n, nullptr) && n == pipeName.size();
    written = CloseHandle(h) && written;
  }
  if (!written || !MoveFileExW(hidden.c_str(), marker.c_str(), MOVEFILE_REPLACE_EXISTING)) {
    if (error) *error = "cannot publish " + socketPath() + ": " + systemErrorText(GetLastError());
    DeleteFileW(hidden.c_str());
    return false;
  }
  pipes_ = std::move(pipes);
  return true;
}

void VirtualAdapterServer::withdraw() {
  if (!pipes_) return;
  DeleteFileW(widen(socketPath()).c_str());
  // A task still holding the lock talks to a connection that ends below.
  DeleteFileW(widen(folder_ + "\\" + virtualLockFileName(fileName_)).c_str());
  pipes_.reset();
}

std::vector<std::string> VirtualAdapterServer::removeDeadSockets(const std::string& folder) {
  std::vector<std::string> files;
  WIN32_FIND_DATAW found;
  HANDLE find = FindFirstFileW(widen(folder + "\\*").c_str(), &found);
  if (find != INVALID_HANDLE_VALUE) {
    do {
      files.push_back(narrow(found.cFileName));
    } while (FindNextFileW(find, &found));
    FindClose(find);
  }
  std::vector<std::string> removed;
  for (const std::string& file : files) {
    if (!isVirtualSocketFileName(file)) continue;
    if (probeVirtualMarker(folder + "\\" + file) != MarkerProbe::Dead) continue;
    if (DeleteFileW(widen(folder + "\\" + file).c_str())) removed.push_back(file);
  }
  for (const std::string& file : files) {
    constexpr std::string_view kSuffix = ".lock";
    if (file.size() <= 1 + kSuffix.size() || file[0] != '.' || !file.ends_with(kSuffix)) continue;
    const std::string socket = file.substr(1, file.size() - 1 - kSuffix.size());
    if (!isVirtualSocketFileName(socket) || virtualLockFileName(socket) != file) continue;
    if (GetFileAttributesW(widen(folder + "\\" + socket).c_str()) == INVALID_FILE_ATTRIBUTES) {
      DeleteFileW(widen(folder + "\\" + file).c_str());  // fails while a task still holds it
    }
  }
  std::sort(removed.begin(), removed.end());
  return removed;
}

bool VirtualAdapterServer::serveOnce(int timeoutMs, const Handler& handler, Waitable wake) {
  std::vector<HANDLE> handles;
  if (wake != kNoWaitable) handles.push_back(wake);
  if (pipes_) {
    for (const auto& i : pipes_->instances) handles.push_back(i->ov.hEvent);
  }
  const DWORD timeout = timeoutMs < 0 ? INFINITE : static_cast<DWORD>(timeoutMs);
  if (handles.empty()) {
    Sleep(timeout);
    return true;
  }
  const DWORD w = WaitForMultipleObjects(static_cast<DWORD>(handles.size()), handles.data(), FALSE, timeout);
  if (wake != kNoWaitable && w == WAIT_OBJECT_0) return false;
  if (w == WAIT_TIMEOUT || w == WAIT_FAILED || !pipes_) return true;

  auto& instances = pipes_->instances;
  for (std::size_t k = 0; k < instances.size(); ++k) {
    Pipes::Instance& i = *instances[k];
    if (WaitForSingleObject(i.ov.hEvent, 0) != WAIT_OBJECT_0) continue;
    DWORD n = 0;
    bool gone = false;
    if (!i.connected) {
      // A connect finished.
      i.pending = false;
      if (GetOverlappedResult(i.pipe, &i.ov, &n, FALSE) || GetLastError() == ERROR_PIPE_CONNECTED) {
        i.connected = true;
        gone = !Pipes::startRead(i);
      } else {
        gone = true;
      }
    } else {
      i.pending = false;
      const std::chrono::steady_clock::time_point sent = std::chrono::steady_clock::now();
      std::size_t length = 0;
      if (GetOverlappedResult(i.pipe, &i.ov, &n, FALSE)) {
        length = n;
      } else if (GetLastError() == ERROR_MORE_DATA) {
        // Longer than a report: read the rest away and give its real size.
        length = n;
        std::uint8_t rest[kPacketRoom];
        for (;;) {
          DWORD more = 0;
          OVERLAPPED ov{};
          ov.hEvent = CreateEventW(nullptr, TRUE, FALSE, nullptr);
          BOOL ok = ReadFile(i.pipe, rest, sizeof rest, nullptr, &ov);
          if (!ok && GetLastError() == ERROR_IO_PENDING) ok = GetOverlappedResult(i.pipe, &ov, &more, TRUE);
          else GetOverlappedResult(i.pipe, &ov, &more, FALSE);
          const DWORD e = GetLastError();
          CloseHandle(ov.hEvent);
          length += more;
          if (ok || e != ERROR_MORE_DATA) break;
        }
      } else {
        gone = true;
      }
      if (!gone && length > 0) {
        const std::vector<std::uint8_t> reply = handler(i.buf, std::min<std::size_t>(length, kPacketRoom), sent);
        if (!reply.empty()) {
          OVERLAPPED ov{};
          ov.hEvent = CreateEventW(nullptr, TRUE, FALSE, nullptr);
          DWORD put = 0;
          BOOL ok = WriteFile(i.pipe, reply.data(), static_cast<DWORD>(reply.size()), nullptr, &ov);
          if (!ok && GetLastError() == ERROR_IO_PENDING) {
            if (WaitForSingleObject(ov.hEvent, kReplyTimeoutMs) != WAIT_OBJECT_0) cancelAndWait(i.pipe, ov);
            ok = GetOverlappedResult(i.pipe, &ov, &put, FALSE);
          }
          CloseHandle(ov.hEvent);
          if (!ok) gone = true;
        }
      }
      if (!gone) gone = !Pipes::startRead(i);
    }
    if (gone) {
      Pipes::close(i);
      instances.erase(instances.begin() + static_cast<std::ptrdiff_t>(k));
      --k;
    }
  }
  // Always one instance waiting for the next host, while there is room.
  if (!pipes_->hasListener() && instances.size() < kMaxClients) pipes_->listen(false, nullptr);
  return true;
}

}  // namespace korvex::platform
