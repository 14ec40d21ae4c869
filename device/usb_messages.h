#pragma once
// The messages between the user interface and the USB worker: tasks go to
// the worker's queue, results come back as window messages through the
// MessageSink.

#include <cstdint>

namespace korvex::device {

// Posted to the worker with the window that receives the task's progress,
// errors and key codes. Any other code reaching the worker is ignored.
enum class UsbTask : std::uint32_t {
  StopKeyCode = 1224,     // the key capture dialog saw a key on the PC; never answered
  ReadDeviceInfo = 1225,  // window: the main window
  WriteJob = 1228,        // window: the progress dialog
  ReadKeyCode = 1229,     // window: the key capture dialog
  RunUpgrade = 1230,      // window: the progress dialog
  ReadLibrary = 1231,     // window: the progress dialog; the blocks land in DeviceLink::libraryBlocks()
  ReadLibraryHeads = 1232,  // window: the asking window; the heads land in DeviceLink::libraryHeads()
  ReadLibraryTwice = 1233,  // as ReadLibrary, handing the blocks over only when two reads agree (backups)
};

// Window messages posted by the device layer (wParam, lParam as noted).
enum class UsbResult : std::uint32_t {
  AdapterRemoved = 1325,  // 0, 0; posted by the discovery logic to the owner window
  TaskProgress = 1330,    // WriteJob, ReadLibrary, ReadLibraryHeads: percent 1..100, 0; RunUpgrade: poll count 1..100, run state
  UsbError = 1331,        // 0, 0; the failure text is in DeviceLink::lastError()
  KeyCode = 1332,         // key code 1..255, 0
  DeviceResult = 1333,    // verdict, detail; always to the owner window
};

constexpr std::uint32_t code(UsbTask task) { return static_cast<std::uint32_t>(task); }
constexpr std::uint32_t code(UsbResult result) { return static_cast<std::uint32_t>(result); }

// The verdict carried in DeviceResult's wParam.
enum class DeviceResult : std::uint32_t {
  Unsupported = 0,      // lParam: an unsupported_detail value
  NeedsUpgrade = 1,     // lParam 0
  ResumeUpgrade = 2,    // lParam 0
  UpgradeFinished = 3,  // lParam: the final run state 3, 5, 7 or 8
  Damaged = 4,          // lParam 0
  WrongWorkMode = 5,    // lParam 0
};

constexpr std::uint32_t code(DeviceResult verdict) { return static_cast<std::uint32_t>(verdict); }

// Why an adapter is not offered the upgrade. One whose boot loader is newer
// than the upgrade's runs normally and needs nothing; one with an older boot
// loader on hardware the upgrade was not made for cannot be served by it.
namespace unsupported_detail {
inline constexpr std::intptr_t kOtherHardware = 0;
inline constexpr std::intptr_t kUpToDate = 1;
}  // namespace unsupported_detail

// "Unsupported", "NeedsUpgrade", ...; "" for a value outside the table.
constexpr const char* verdictName(std::uint32_t verdict) {
  switch (verdict) {
    case 0: return "Unsupported";
    case 1: return "NeedsUpgrade";
    case 2: return "ResumeUpgrade";
    case 3: return "UpgradeFinished";
    case 4: return "Damaged";
    case 5: return "WrongWorkMode";
    default: return "";
  }
}
constexpr const char* verdictName(DeviceResult verdict) { return verdictName(code(verdict)); }

// The adapter's run state during its own boot loader upgrade.
namespace run_state {
inline constexpr std::uint8_t kWaiting = 0;        // waiting for the host to start it
inline constexpr std::uint8_t kStart = 1;          // written by the host to start
inline constexpr std::uint8_t kPowerFailed = 3;    // ended, failed (power)
inline constexpr std::uint8_t kSucceeded = 5;      // ended, succeeded
inline constexpr std::uint8_t kAcknowledged = 6;   // written by the host after success
inline constexpr std::uint8_t kVerifyFailed = 7;   // ended, failed (flash verification)
inline constexpr std::uint8_t kTimedOut = 8;       // the worker's own: no end state within 100 polls
}  // namespace run_state

}  // namespace korvex::device
