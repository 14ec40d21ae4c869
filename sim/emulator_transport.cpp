#include "sim/emulator_transport.h"

namespace korvex::sim {

EmulatorTransport::EmulatorTransport(std::shared_ptr<AdapterEmulator> emulator) : emulator_(std::move(emulator)) {}

std::int32_t EmulatorTransport::open(const std::string& path) {
  if (path.empty() || !emulator_ || emulator_->removed()) return kErrorNoEntry;
  open_ = true;
  pending_.reset();
  return device::transport_code::kSuccess;
}

void EmulatorTransport::close() {
  open_ = false;
  pending_.reset();
}

std::int32_t EmulatorTransport::write(const device::Report& report, int /*timeoutMs*/) {
  if (!open_) return kErrorNoDevice;
  if (emulator_->removed()) return kErrorNoDevice;
  pending_ = emulator_->respond(report);
  return device::transport_code::kSuccess;
}

std::int32_t EmulatorTransport::read(device::Report& report, int timeoutMs) {
  if (!open_) return kErrorNoDevice;
  std::optional<Response> response = std::move(pending_);
  pending_.reset();
  if (!response || !response->report) {
    return emulator_->removed() ? kErrorNoDevice : device::transport_code::kTimeout;
  }
  if (timeoutMs >= 0 && response->delayMs > static_cast<std::uint32_t>(timeoutMs)) return device::transport_code::kTimeout;
  report = *response->report;
  if (report[0] != 0) return device::transport_code::kBadReportId;
  if (response->length != device::kReportSize) return device::transport_code::kShortTransfer;
  return device::transport_code::kSuccess;
}

EmulatorTransportFactory::EmulatorTransportFactory(std::shared_ptr<AdapterEmulator> emulator)
    : emulator_(std::move(emulator)) {}

std::unique_ptr<device::HidTransport> EmulatorTransportFactory::create(const std::string& /*path*/) {
  return std::make_unique<EmulatorTransport>(emulator_);
}

}  // namespace korvex::sim
