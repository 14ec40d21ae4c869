// libFuzzer target: whatever an adapter answers, the commands return a
// code, keep within their buffers and leave a text on failure; the verdict
// accepts any pair of blocks; the emulator's text forms accept any text.

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "device/device_link.h"
#include "device/usb_worker.h"
#include "sim/adapter_emulator.h"

namespace {

using namespace korvex::device;

// Answers every request with the next 66 bytes of the input: one byte for
// the transport's outcome, then the reply.
class FuzzTransport : public HidTransport {
 public:
  FuzzTransport(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}
  std::int32_t open(const std::string&) override { return open_ = true, 0; }
  void close() override { open_ = false; }
  bool isOpen() const override { return open_; }
  std::int32_t write(const Report&, int) override { return size_ == 0 ? transport_code::kTimeout : 0; }
  std::int32_t read(Report& report, int) override {
    if (size_ == 0) return transport_code::kTimeout;
    const std::uint8_t outcome = *data_++;
    --size_;
    const std::size_t n = size_ < kReportSize ? size_ : kReportSize;
    std::memcpy(report.data(), data_, n);
    data_ += n;
    size_ -= n;
    switch (outcome % 8) {
      case 0: return transport_code::kTimeout;
      case 1: return transport_code::kShortTransfer;
      default: return report[0] != 0 ? transport_code::kBadReportId : 0;
    }
  }

 private:
  const std::uint8_t* data_;
  std::size_t size_;
  bool open_ = false;
};

class FuzzFactory : public TransportFactory {
 public:
  FuzzFactory(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}
  std::unique_ptr<HidTransport> create(const std::string&) override {
    return std::make_unique<FuzzTransport>(data_, size_);
  }

 private:
  const std::uint8_t* data_;
  std::size_t size_;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  DeviceLink link(std::make_shared<FuzzFactory>(data, size));
  link.setDevicePath("fuzz");
  const std::vector<std::uint8_t> region(120, 0x5A);
  link.job().addRegion(kMacroBlockAddress, region, kMacroSector);
  if (link.openDevice() != 0) return 0;
  DeviceInfoBlock info;
  StatusBlock status;
  std::uint8_t byte = 0;
  const std::int32_t codes[] = {link.GetSysRunStatus(status), link.ReadFlash(info), link.EraseFlash(),
                                link.WriteFlash(kNoWindow), link.Get_SysRunStatus(byte), link.Set_SysRunStatus(1),
                                link.GetKeyCode(byte)};
  for (std::int32_t rc : codes)
    if (rc != 0 && link.lastError().empty()) __builtin_trap();
  (void)judgeDevice(info, status);

  const std::string text(reinterpret_cast<const char*>(data), size);
  std::string error;
  (void)korvex::sim::parseFaults(text, error);
  (void)korvex::sim::parseKeys(text, error);
  (void)parseVersion(text);
  return 0;
}
