#include "platform/windows/hid_watcher.h"

#include <windows.h>
#include <setupapi.h>
extern "C" {
#include <hidsdi.h>
}

#include <algorithm>
#include <cstddef>
#include <utility>
#include <vector>

#include "platform/adapter_identity.h"
#include "platform/real_adapter_watcher.h"
#include "platform/windows/wide.h"

namespace korvex::platform {

namespace {

// The configuration manager's notification interface, as documented for
// cfgmgr32.dll (Windows 8 and later); mingw's headers do not declare it.
struct NotifyFilter {
  DWORD cbSize;
  DWORD flags;
  DWORD filterType;  // 0: device interfaces of one class
  DWORD reserved;
  union {
    GUID classGuid;
    WCHAR instanceId[200];
  } u;
};
static_assert(sizeof(NotifyFilter) == 416, "CM_NOTIFY_FILTER");
static_assert(offsetof(NotifyFilter, cbSize) == 0 && offsetof(NotifyFilter, flags) == 4 &&
                  offsetof(NotifyFilter, filterType) == 8 && offsetof(NotifyFilter, reserved) == 12 &&
                  offsetof(NotifyFilter, u) == 16,
              "CM_NOTIFY_FILTER fields");
constexpr DWORD kFilterDeviceInterface = 0;
using NotifyCallback = DWORD(WINAPI*)(void* notification, void* context, DWORD action, void* data, DWORD size);
using RegisterNotification = DWORD(WINAPI*)(NotifyFilter* filter, void* context, NotifyCallback callback,
                                            void** notification);
using UnregisterNotification = DWORD(WINAPI*)(void* notification);
using WaitNoPendingInstallEvents = DWORD(WINAPI*)(DWORD timeoutMs);

FARPROC cfgmgr(const char* name) {
  HMODULE module = LoadLibraryW(L"cfgmgr32.dll");
  return module ? GetProcAddress(module, name) : nullptr;
}

// Wine aborts the process inside CM_Register_Notification.
bool underWine() {
  HMODULE ntdll = GetModuleHandleW(L"ntdll.dll");
  return ntdll && GetProcAddress(ntdll, "wine_get_version") != nullptr;
}

DWORD WINAPI onInterfaceChange(void*, void* context, DWORD, void*, DWORD) {
  SetEvent(static_cast<HANDLE>(context));
  return ERROR_SUCCESS;
}

template <typename F>
F function(FARPROC p) {
  return reinterpret_cast<F>(reinterpret_cast<void*>(p));
}

}  // namespace

std::vector<std::string> presentHidInterfaces() {
  GUID hid;
  HidD_GetHidGuid(&hid);
  std::vector<std::string> paths;
  HDEVINFO set = SetupDiGetClassDevsW(&hid, nullptr, nullptr, DIGCF_PRESENT | DIGCF_DEVICEINTERFACE);
  if (set == INVALID_HANDLE_VALUE) return paths;
  for (DWORD index = 0;; ++index) {
    SP_DEVICE_INTERFACE_DATA data{};
    data.cbSize = sizeof data;
    if (!SetupDiEnumDeviceInterfaces(set, nullptr, &hid, index, &data)) break;
    DWORD size = 0;
    SetupDiGetDeviceInterfaceDetailW(set, &data, nullptr, 0, &size, nullptr);
    if (size < sizeof(SP_DEVICE_INTERFACE_DETAIL_DATA_W)) continue;
    std::vector<std::uint8_t> buf(size);
    auto* detail = reinterpret_cast<SP_DEVICE_INTERFACE_DETAIL_DATA_W*>(buf.data());
    detail->cbSize = sizeof(SP_DEVICE_INTERFACE_DETAIL_DATA_W);
    if (!SetupDiGetDeviceInterfaceDetailW(set, &data, detail, size, nullptr, nullptr)) continue;
    paths.push_back(narrow(detail->DevicePath));
  }
  SetupDiDestroyDeviceInfoList(set);
  return paths;
}

HidWatcher::HidWatcher() = default;

HidWatcher::~HidWatcher() {
  if (notification_) {
    if (auto unregister = function<UnregisterNotification>(cfgmgr("CM_Unregister_Notification"))) unregister(notification_);
  }
  if (signal_) CloseHandle(signal_);
}

bool HidWatcher::start(std::string* error) {
  if (signal_) return true;
  if (!underWine()) {
    if (auto registerNotification = function<RegisterNotification>(cfgmgr("CM_Register_Notification"))) {
      HANDLE event = CreateEventW(nullptr, FALSE, FALSE, nullptr);
      NotifyFilter filter{};
      filter.cbSize = sizeof filter;
      filter.filterType = kFilterDeviceInterface;
      HidD_GetHidGuid(&filter.u.classGuid);
      void* notification = nullptr;
      if (event && registerNotification(&filter, event, onInterfaceChange, &notification) == 0) {
        signal_ = event;
        notification_ = notification;
        return true;
      }
      if (event) CloseHandle(event);
    }
  }
  // The check once a second, on a periodic waitable timer.
  HANDLE timer = CreateWaitableTimerW(nullptr, FALSE, nullptr);
  LARGE_INTEGER due{};
  due.QuadPart = -10'000'000LL;  // one second from now, in 100 ns units
  if (!timer || !SetWaitableTimer(timer, &due, 1000, nullptr, nullptr, FALSE)) {
    if (error) *error = "cannot follow HID devices: " + systemErrorText(GetLastError());
    if (timer) CloseHandle(timer);
    return false;
  }
  signal_ = timer;
  return true;
}

std::vector<std::string> HidWatcher::enumerate() {
  std::vector<std::string> names = presentHidInterfaces();
  present_.insert(names.begin(), names.end());
  return names;
}

std::vector<DeviceChange> HidWatcher::process() {
  const std::set<std::string> before = std::exchange(present_, {});
  enumerate();
  std::vector<DeviceChange> changes;
  for (const auto& name : before) {
    if (!present_.count(name)) changes.push_back({name, DeviceEvent::Removal});
  }
  for (const auto& name : present_) {
    if (!before.count(name)) changes.push_back({name, DeviceEvent::Arrival});
  }
  return changes;
}

InstallState HidWatcher::installState(const std::string& name) {
  const std::vector<std::string> present = presentHidInterfaces();
  const std::string upper = upperCase(name);
  const bool there = std::any_of(present.begin(), present.end(), [&](const std::string& p) { return upperCase(p) == upper; });
  if (!there) return InstallState::Failed;
  auto wait = function<WaitNoPendingInstallEvents>(cfgmgr("CMP_WaitNoPendingInstallEvents"));
  if (!wait) return InstallState::Ready;
  switch (wait(1)) {
    case WAIT_OBJECT_0: return InstallState::Ready;
    case WAIT_TIMEOUT: return InstallState::Pending;
    default: return InstallState::Failed;
  }
}

bool HidWatcher::owns(const std::string& name) const {
  // Interface paths start with "\\?\" and are all the real devices there are.
  return name.starts_with("\\\\?\\") || name.starts_with("\\\\.\\");
}

std::unique_ptr<DeviceWatcher> startRealAdapterWatcher(std::string* error) {
  auto watcher = std::make_unique<HidWatcher>();
  watcher->start(error);
  return watcher;
}

}  // namespace korvex::platform
