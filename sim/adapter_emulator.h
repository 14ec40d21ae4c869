#pragma once
// A model of the Korvex adapter's firmware: it answers the command reports
// of the link, keeps a flash that behaves like real NOR flash (erase by
// sector, programming only clears bits), carries the device-information
// block, the work mode and the run state of its own boot loader upgrade, and
// captures key codes in work mode 7. Faults can be injected on demand.
// Thread-safe: every member may be called from any thread.

#include <array>
#include <cstdint>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "device/boot_image.h"
#include "device/flash_image.h"
#include "device/hid_transport.h"
#include "device/version.h"

namespace korvex::sim {

using device::Report;
using device::Version;

using device::kFlashBase;
inline constexpr std::uint32_t kFlashSize = 0x20000;  // boot loader, unused, macro, config, engine

// errno values the emulated link reports once the adapter is gone.
inline constexpr std::int32_t kErrorNoDevice = 19;  // ENODEV: transfer to a vanished adapter
inline constexpr std::int32_t kErrorNoEntry = 2;    // ENOENT: open of a vanished adapter

enum class FaultKind {
  Silence,      // no reply at all
  Late,         // the reply comes `value` ms late
  BadHeader,    // a wrong command, address or length field (`field`)
  BadData,      // the first data byte of the reply changed
  ReportId,     // reply report id 1
  Short,        // a reply of 64 bytes
  RemoveAfter,  // the adapter vanishes after `value` WriteFlash chunks
  PowerFail,    // the own upgrade ends in run state 3
  VerifyFail,   // the own upgrade ends in run state 7
  Stuck,        // the own upgrade never ends
  DropWrite,    // one WriteFlash chunk (the first after `skip`) is answered as stored but never stored
};

enum class HeaderField { Command, Address, Length };

struct Fault {
  FaultKind kind = FaultKind::Silence;
  std::uint8_t command = 0;   // the request code it applies to; 0: every request
  std::uint32_t skip = 0;     // matching requests answered normally before it starts
  std::uint32_t value = 0;    // Late: delay in ms; RemoveAfter: chunk count
  HeaderField field = HeaderField::Command;
};

// Faults in text form, separated by commas:
//   silence | late:MS | bad-header[:command|address|length] | bad-data |
//   report-id | short | remove-after:N | power-fail | verify-fail | stuck |
//   drop-write
// each optionally followed by "@CMD" (erase, read, write, status, get-run,
// set-run, key, or a request code such as 0x57) and "+N" (skip the first N
// matching requests), e.g. "bad-data@write+3", "late:1500@erase",
// "drop-write+300" (drop-write applies to write requests only).
// nullopt with `error` set on a malformed text.
std::optional<std::vector<Fault>> parseFaults(std::string_view text, std::string& error);

// A key code the adapter captures after `afterPolls` GetKeyCode requests
// answered with 0 since the previous key.
struct KeyPress {
  std::uint8_t code = 0;
  std::uint32_t afterPolls = 0;
};
// "CODE[@POLLS],..." with decimal or 0x-hex codes 1..255, e.g. "0x04@10,5".
std::optional<std::vector<KeyPress>> parseKeys(std::string_view text, std::string& error);

struct EmulatorSettings {
  Version hardware{1, 7, 6};
  Version boot{1, 9, 9};
  std::uint8_t workMode = 3;
  std::array<std::uint8_t, 12> serial{0x4B, 0x56, 0x00, 0x01, 0x02, 0x03, 0x04, 0x05, 0x06, 0x07, 0x08, 0x09};
  std::uint32_t upgradePolls = 3;  // run-state reads spent "in progress" after the host starts it
  std::vector<KeyPress> keys;
  std::vector<Fault> faults;
};

// One reply as the adapter sends it.
struct Response {
  std::optional<Report> report;  // nullopt: no reply
  std::size_t length = device::kReportSize;  // bytes actually sent (Short sends 64)
  std::uint32_t delayMs = 0;     // how late the reply is
};

class AdapterEmulator {
 public:
  explicit AdapterEmulator(EmulatorSettings settings = {});

  // Serves one request report.
  Response respond(const Report& request);
  std::optional<Report> handle(const Report& request) { return respond(request).report; }

  void setFaults(std::vector<Fault> faults);
  void addFault(const Fault& fault);
  void setKeys(std::vector<KeyPress> keys);

  // Unplugged: opens and transfers fail until replug().
  void remove();
  bool removed() const;
  // Plugged back in: ends a removal; when a sound boot loader image sits in
  // the engine block's sector, the adapter now reports its version; the run
  // state starts again at 0.
  void replug();
  // True once the host has written a sound boot loader image and a sound
  // boot update image and the adapter has not been re-plugged since.
  bool awaitingReplug() const;

  // Flash access; addresses are the adapter's (kFlashBase..).
  std::vector<std::uint8_t> readFlash(std::uint32_t address, std::size_t length) const;
  // The flash kept in a file of exactly kFlashSize bytes; a wrong size or
  // an unreadable file leaves the flash as it was. Loading is a plug-in: a
  // sound boot loader image in the engine block's sector (a first phase the
  // adapter was unplugged after) gives its version, as replug() does.
  bool loadFlash(const std::string& path, std::string& error);
  bool saveFlash(const std::string& path, std::string& error) const;

  device::DeviceInfoBlock deviceInfo() const;
  std::uint8_t workMode() const;
  void setWorkMode(std::uint8_t mode);
  std::uint8_t runState() const;
  bool upgradeCompleted() const;  // the host acknowledged success with 6
  // Requests served so far with this command code (0: all requests).
  std::uint64_t requestCount(std::uint8_t command = 0) const;
  // Grows with every erase and every programmed chunk.
  std::uint64_t flashGeneration() const;

 private:
  Response serve(const Report& request);
  void applyFaults(const Report& request, Response& response);
  // True when a DropWrite fault takes this WriteFlash request.
  bool dropsWrite(const Report& request);
  void writeDeviceInfo();
  // A sound boot loader image in the engine block's sector becomes the boot
  // loader the device information reports; false when there is none.
  bool takeNewBootLoader();
  // The sound images a prepare job leaves: the new boot loader in the
  // engine block's sector, the boot update in the configuration block's.
  std::optional<device::boot::ImageInfo> bootLoaderImage() const;
  std::optional<device::boot::ImageInfo> bootUpdateImage() const;
  std::uint8_t* flashAt(std::uint32_t address, std::size_t length);

  mutable std::mutex mutex_;
  EmulatorSettings settings_;
  std::vector<std::uint8_t> flash_;
  std::vector<std::uint32_t> faultSeen_;  // matching requests per fault
  std::array<std::uint64_t, 256> requests_{};
  std::uint64_t totalRequests_ = 0;
  std::uint64_t generation_ = 0;
  std::uint64_t writeChunks_ = 0;
  bool removed_ = false;
  bool awaitingReplug_ = false;
  std::uint8_t runState_ = 0;
  std::uint32_t progressPolls_ = 0;
  bool upgradeCompleted_ = false;
  std::size_t nextKey_ = 0;
  std::uint32_t keyPolls_ = 0;
};

}  // namespace korvex::sim
