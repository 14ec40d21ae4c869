#include "platform/device_watcher.h"

namespace korvex::platform {

std::vector<std::string> CompositeWatcher::enumerate() {
  std::vector<std::string> names;
  for (auto& part : parts_) {
    auto more = part->enumerate();
    names.insert(names.end(), more.begin(), more.end());
  }
  return names;
}

std::vector<DeviceChange> CompositeWatcher::processParts() {
  std::vector<DeviceChange> changes;
  for (auto& part : parts_) {
    auto more = part->process();
    changes.insert(changes.end(), more.begin(), more.end());
  }
  return changes;
}

InstallState CompositeWatcher::installState(const std::string& name) {
  for (auto& part : parts_) {
    if (part->owns(name)) return part->installState(name);
  }
  return InstallState::Failed;
}

bool CompositeWatcher::owns(const std::string& name) const {
  for (const auto& part : parts_) {
    if (part->owns(name)) return true;
  }
  return false;
}

}  // namespace korvex::platform
