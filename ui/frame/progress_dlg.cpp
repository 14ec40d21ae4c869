#include "ui/frame/progress_dlg.h"

#include "device/device_link.h"
#include "device/usb_worker.h"
#include "toolkit/controls.h"
#include "ui/frame/my_progress_ui.h"

namespace korvex::ui {

const char* progressTitle(int mode) {
  switch (mode) {
    case progress_mode::kSave: return "Save Configuration";
    case progress_mode::kPrepareUpgrade: return "Preparing Korvex for update";
    case progress_mode::kUpgrade: return "Upgrading";
    case progress_mode::kReadLibrary: return "Reading Korvex";
    default: return "";
  }
}

void CProgressDlg::initWindow() {
  title_ = bindControl<tk::CLabelUI>("btnTitle");
  bar_ = bindControl<CMyProgressUI>("myProgressUSB_Task");
  content_ = bindControl<tk::CTextUI>("ContentText");
  const char* title = progressTitle(mode_);
  if (title_ != nullptr) title_->setText(title);
  if (content_ != nullptr && *title != '\0') content_->setText(kProgressContent);
  setTimer(kSilenceTimerId, kSilenceLimitMs);
}

std::intptr_t CProgressDlg::handleMessage(std::uint32_t uMsg, std::uintptr_t wParam, std::intptr_t lParam) {
  using device::UsbResult;
  if (uMsg == device::code(UsbResult::TaskProgress)) {
    if (bar_ != nullptr) bar_->setValue(static_cast<int>(wParam > 0x7FFFFFFF ? 0x7FFFFFFF : wParam));
    // The worker is alive: the silence count starts again.
    setTimer(kSilenceTimerId, kSilenceLimitMs);
    if (wParam >= 100) {
      dismissible_ = true;
      close(kProgressDone);
    }
  } else if (uMsg == device::code(UsbResult::UsbError)) {
    dismissible_ = true;
    close(kProgressFailed);
  } else if (uMsg == tk::WM_TIMER && wParam == kSilenceTimerId) {
    killTimer(kSilenceTimerId);
    dismissible_ = true;
  }
  return tk::WindowImplBase::handleMessage(uMsg, wParam, lParam);
}

std::intptr_t CProgressDlg::messageHandler(std::uint32_t uMsg, std::uintptr_t wParam, std::intptr_t lParam,
                                           bool& handled) {
  const bool dismissRequest = (uMsg == tk::WM_KEYDOWN && wParam == tk::VK_ESCAPE) ||
                              (uMsg == tk::WM_SYSCOMMAND && wParam == tk::SC_CLOSE);
  if (dismissRequest && !dismissible_) {
    handled = true;
    return 0;
  }
  return tk::WindowImplBase::messageHandler(uMsg, wParam, lParam, handled);
}

ProgressResult runTaskWithProgress(tk::WindowImplBase& owner, device::UsbWorker& worker, device::DeviceLink& link,
                                   int mode, device::UsbTask task) {
  CProgressDlg dlg(mode);
  if (!dlg.create(&owner, "ProgressDlg")) {
    link.setLastError("The progress dialog could not be shown.");
    return ProgressResult::NotShown;
  }
  if (!worker.postTask(task, dlg.getId())) {
    link.setLastError("The USB worker is not running.");
    dlg.close(kProgressFailed);
  }
  switch (dlg.showModal()) {
    case kProgressDone: return ProgressResult::Done;
    case kProgressFailed: return ProgressResult::Failed;
    default: return ProgressResult::Dismissed;
  }
}

}  // namespace korvex::ui
