#pragma once
// The lowest layer of the link to an adapter: one opened device that moves
// single 65-byte reports with a time-out per transfer.

#include <array>
#include <cerrno>
#include <cstdint>
#include <memory>
#include <string>

namespace korvex::device {

inline constexpr std::size_t kReportSize = 65;  // byte 0 is the report id, always 0
using Report = std::array<std::uint8_t, kReportSize>;

// Result codes of open, read and write. Anything else is a system error
// number (errno on Linux).
namespace transport_code {
inline constexpr std::int32_t kSuccess = 0;
inline constexpr std::int32_t kShortTransfer = -3;
inline constexpr std::int32_t kBadReportId = -4;
inline constexpr std::int32_t kTimeout = 258;
// open: another program (or another open in this one) holds the adapter.
// Only one task at a time may talk to an adapter: two programs erasing and
// writing in turn would destroy what each of them writes.
inline constexpr std::int32_t kInUse = EBUSY;
}  // namespace transport_code

// The sentence the open failure of a task carries for kInUse.
inline constexpr char kAdapterInUseText[] = "Another program is using the adapter.";

class HidTransport {
 public:
  virtual ~HidTransport() = default;

  // Opens the device at `path` and takes it for this transport alone until
  // close() (or the end of the process). 0, kInUse when it is taken, or a
  // system error number.
  virtual std::int32_t open(const std::string& path) = 0;
  // Closes the device if open; safe to call when closed.
  virtual void close() = 0;
  virtual bool isOpen() const = 0;

  // Reads one report: 0 when 65 bytes with report id 0 arrived, -4 when the
  // report id is not 0, -3 for any other length, 258 when nothing arrived
  // within `timeoutMs` (nothing is left pending), else a system error.
  virtual std::int32_t read(Report& report, int timeoutMs) = 0;
  // Writes one report: 0 when 65 bytes went out, -3 for a short write, 258
  // on a time-out, else a system error.
  virtual std::int32_t write(const Report& report, int timeoutMs) = 0;
};

// Chooses the transport for a device path: hidraw nodes, virtual adapter
// sockets, or an in-process emulator in tests.
class TransportFactory {
 public:
  virtual ~TransportFactory() = default;
  virtual std::unique_ptr<HidTransport> create(const std::string& path) = 0;
};

}  // namespace korvex::device
