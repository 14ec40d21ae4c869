#include "device/upgrade.h"

namespace korvex::device {

int prepareUpgradeJob(FlashImage& job, std::span<const std::uint8_t> bootImage,
                      std::span<const std::uint8_t> bootUpdateImage) {
  std::string error;
  return buildPrepareJob(job, bootImage, bootUpdateImage, error) ? kPrepareReady : kPrepareMissingImage;
}

}  // namespace korvex::device
