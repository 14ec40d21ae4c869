#pragma once
// The adapter side of a virtual adapter: a listening SOCK_SEQPACKET socket
// in the virtual-adapter folder that answers each request packet through a
// handler. Publishing the socket is the adapter's arrival, withdrawing it
// the removal. On Windows the adapter is a message-mode named pipe with a
// name no one can guess, and what appears in the folder is a marker file
// that names the pipe (virtual_adapter_server_windows.cpp).

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/waitable.h"

namespace korvex::platform {

class VirtualAdapterServer {
 public:
  // `folder` must have passed checkVirtualFolder; `fileName` must be a
  // virtual socket file name.
  VirtualAdapterServer(std::string folder, std::string fileName);
  ~VirtualAdapterServer();
  VirtualAdapterServer(const VirtualAdapterServer&) = delete;
  VirtualAdapterServer& operator=(const VirtualAdapterServer&) = delete;

  // Binds under a hidden name, listens, then renames the socket into place,
  // so that whoever sees it appear can connect at once. False with `error`
  // set on failure; a stale socket of the same name is replaced.
  bool publish(std::string* error);
  // Removes the socket (and its lock file) and drops every connection.
  void withdraw();
  bool published() const;
  // The socket (the marker file on Windows).
  std::string socketPath() const;
  std::size_t connections() const;

  // The reply to one request packet (`length` is the packet's real size,
  // `sent` when the host sent it, as near as the kernel tells); an empty
  // reply sends nothing.
  using Handler = std::function<std::vector<std::uint8_t>(const std::uint8_t* data, std::size_t length,
                                                          std::chrono::steady_clock::time_point sent)>;

  // Waits at most `timeoutMs` (-1: without limit) for a connection, a
  // request or `wake` becoming ready, and serves what is there. False when
  // `wake` woke it.
  bool serveOnce(int timeoutMs, const Handler& handler, Waitable wake = kNoWaitable);

  // Removes what killed simulators left in `folder`: adapter sockets (or
  // markers) that nobody listens on, with their lock files, and lock files
  // whose socket is gone. Returns the socket file names removed.
  static std::vector<std::string> removeDeadSockets(const std::string& folder);

 private:
  std::string folder_;
  std::string fileName_;
#ifdef _WIN32
  struct Pipes;
  std::unique_ptr<Pipes> pipes_;
#else
  void acceptAll();
  int listenFd_ = -1;
  std::vector<int> clients_;
#endif
};

}  // namespace korvex::platform
