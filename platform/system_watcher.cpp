#include "platform/device_watcher.h"
#include "platform/real_adapter_watcher.h"
#include "platform/virtual/virtual_folder.h"
#include "platform/virtual/virtual_watcher.h"

namespace korvex::platform {

std::unique_ptr<DeviceWatcher> makeSystemWatcher(std::vector<std::string>* problems) {
  std::vector<std::unique_ptr<DeviceWatcher>> parts;
  std::string error;

  // Even when it cannot follow changes the real part still enumerates.
  parts.push_back(startRealAdapterWatcher(&error));
  if (!error.empty() && problems) problems->push_back("real adapters are not followed: " + error);
  error.clear();

  if (auto folder = virtualAdapterFolder(true, &error)) {
    auto virt = std::make_unique<VirtualWatcher>(*folder);
    if (virt->start(&error)) {
      parts.push_back(std::move(virt));
    } else if (problems) {
      problems->push_back("virtual adapters are not followed: " + error);
    }
  } else if (problems) {
    problems->push_back("virtual adapters are not followed: " + error);
  }
  return std::make_unique<CompositeWatcher>(std::move(parts));
}

}  // namespace korvex::platform
