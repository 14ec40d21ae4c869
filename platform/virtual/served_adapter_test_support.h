#pragma once
// Test helpers for virtual adapters: a private temporary folder and an
// adapter served on its own thread by a handler under test.

#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <thread>

#include "platform/virtual/virtual_adapter_server.h"

namespace korvex::platform::testing {

class TempDir {
 public:
  TempDir() {
    char tmpl[] = "/tmp/korvex-test-XXXXXX";
    path_ = ::mkdtemp(tmpl);
  }
  ~TempDir() { std::filesystem::remove_all(path_); }
  const std::string& path() const { return path_; }

 private:
  std::string path_;
};

// A virtual adapter served on its own thread by a handler under test.
class ServedAdapter {
 public:
  ServedAdapter(const std::string& folder, const std::string& file, VirtualAdapterServer::Handler handler)
      : server_(folder, file), handler_(std::move(handler)) {
    if (::pipe2(wake_, O_CLOEXEC) != 0) wake_[0] = wake_[1] = -1;
  }
  ~ServedAdapter() { stop(); }
  bool start() {
    std::string error;
    if (!server_.publish(&error)) return false;
    thread_ = std::thread([this] {
      while (server_.serveOnce(-1, handler_, wake_[0])) {
      }
    });
    return true;
  }
  void stop() {
    if (thread_.joinable()) {
      [[maybe_unused]] const ssize_t n = ::write(wake_[1], "x", 1);
      thread_.join();
    }
    server_.withdraw();
    for (int& fd : wake_) {
      if (fd >= 0) ::close(fd);
      fd = -1;
    }
  }

 private:
  VirtualAdapterServer server_;
  VirtualAdapterServer::Handler handler_;
  int wake_[2] = {-1, -1};
  std::thread thread_;
};

}  // namespace korvex::platform::testing
