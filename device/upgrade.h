#pragma once
// What the main window shows for each DeviceResult, and the job side of the
// upgrade's first phase.

#include <cstdint>
#include <span>
#include <string>

#include "device/flash_image.h"
#include "device/usb_messages.h"

namespace korvex::device {

inline constexpr const char* kTextUnsupported = "This Korvex is not supported!";
inline constexpr const char* kTextDamaged = "Hardware was damaged.";
inline constexpr const char* kTextWrongWorkMode = "Work Mode Error.";
inline constexpr const char* kTextPowerFailed = "Unstable USB power supply, upgrade failed!";
inline constexpr const char* kTextUpgradeSucceeded = "Upgrade successfully!";
inline constexpr const char* kTextVerifyFailed = "Flash verification error, upgrade failed!";
inline constexpr const char* kTextUpgradeTimedOut = "Upgrade time out!";
inline constexpr const char* kTextReplug = "Unplug Korvex from PC and then plug it back.";

// The skin archive's members that carry the two images.
inline constexpr const char* kBootImageName = "Korvex_Boot.bin";
inline constexpr const char* kBootUpdateImageName = "Korvex_Boot_Update.bin";

// UpgradeFinished's text by the final run state: 3, 5, 7 and 8 have theirs,
// any other value gives "".
constexpr const char* upgradeOutcomeText(std::intptr_t runState) {
  switch (runState) {
    case run_state::kPowerFailed: return kTextPowerFailed;
    case run_state::kSucceeded: return kTextUpgradeSucceeded;
    case run_state::kVerifyFailed: return kTextVerifyFailed;
    case run_state::kTimedOut: return kTextUpgradeTimedOut;
    default: return "";
  }
}

// How long the page with an upgrade outcome stays after the next removal of
// the adapter. The main window sets its resultHoldMs to this when it shows
// UpgradeFinished; the removal handling then keeps the current page for that
// long before it shows the no-adapter page (without blocking the UI thread)
// and sets resultHoldMs back to 0, so only the first removal is held.
inline constexpr std::uint32_t kUpgradeResultHoldMs = 5000;

// Results of prepareUpgradeJob, as the first phase reports them.
inline constexpr int kPrepareReady = 0;
inline constexpr int kPrepareMissingImage = 255;  // nothing is written or shown
inline constexpr int kPrepareFailed = 254;        // the job ran and failed (the UI's result)

// Builds the prepare job from the two images read from the skin archive:
// kPrepareReady, or kPrepareMissingImage when either image is empty (or too
// large for its sector), leaving the job untouched.
int prepareUpgradeJob(FlashImage& job, std::span<const std::uint8_t> bootImage,
                      std::span<const std::uint8_t> bootUpdateImage);

}  // namespace korvex::device
