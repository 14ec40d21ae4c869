#pragma once
// A HidTransport backed by an in-process AdapterEmulator, and a factory that
// hands such transports out, for tests and benchmarks. The link's time-outs
// are honoured without waiting: a reply later than the read's time-out (or
// none at all) gives 258 at once and is dropped.

#include <memory>
#include <optional>

#include "device/hid_transport.h"
#include "sim/adapter_emulator.h"

namespace korvex::sim {

class EmulatorTransport : public device::HidTransport {
 public:
  explicit EmulatorTransport(std::shared_ptr<AdapterEmulator> emulator);

  // An empty path or a removed adapter fails with ENOENT.
  std::int32_t open(const std::string& path) override;
  void close() override;
  bool isOpen() const override { return open_; }
  std::int32_t read(device::Report& report, int timeoutMs) override;
  std::int32_t write(const device::Report& report, int timeoutMs) override;

 private:
  std::shared_ptr<AdapterEmulator> emulator_;
  bool open_ = false;
  std::optional<Response> pending_;
};

class EmulatorTransportFactory : public device::TransportFactory {
 public:
  explicit EmulatorTransportFactory(std::shared_ptr<AdapterEmulator> emulator);
  std::unique_ptr<device::HidTransport> create(const std::string& path) override;

 private:
  std::shared_ptr<AdapterEmulator> emulator_;
};

}  // namespace korvex::sim
