#pragma once
// CProgressDlg: the modal dialog that every flash task runs under. The
// worker moves its bar with TaskProgress and ends it: a count of 100 closes
// it with 6, a UsbError with 7.
//
// While the task runs the dialog cannot be dismissed: Escape and close
// requests from the system are refused until the worker has reported 100 or
// an error, since the worker goes on writing the adapter's flash whatever
// the dialog does. Should the worker fall silent for kSilenceLimitMs, the
// dialog becomes dismissible again, so a lost task cannot trap the user.

#include <cstdint>
#include <string>

#include "device/usb_messages.h"
#include "toolkit/window.h"

namespace korvex::device {
class DeviceLink;
class UsbWorker;
}  // namespace korvex::device

namespace tk {
class CLabelUI;
class CTextUI;
}  // namespace tk

namespace korvex::ui {

class CMyProgressUI;

namespace progress_mode {
inline constexpr int kSave = 1;
inline constexpr int kPrepareUpgrade = 5;
inline constexpr int kUpgrade = 6;
inline constexpr int kReadLibrary = 7;  // what the adapter holds, read back
}  // namespace progress_mode

// The dialog's modal results.
inline constexpr int kProgressDone = 6;    // the task reached 100
inline constexpr int kProgressFailed = 7;  // the worker reported an error

// How a task run under the dialog ended, for its caller.
enum class ProgressResult {
  Done,       // the task reached 100 percent
  Failed,     // the worker reported an error (the link's lastError says which)
  Dismissed,  // the user closed the dialog after the worker fell silent
  NotShown,   // the dialog could not be shown; nothing was posted
};

inline constexpr const char* kProgressContent = "Please wait  .  .  .\n Do not unplug your Korvex !";

// The title for a progress mode; "" for a mode the program does not use.
const char* progressTitle(int mode);

class CProgressDlg : public tk::WindowImplBase {
 public:
  static constexpr unsigned kSilenceTimerId = 1;
  static constexpr unsigned kSilenceLimitMs = 60000;

  explicit CProgressDlg(int mode = 0) : mode_(mode) {}

  void setProgressMode(int mode) { mode_ = mode; }
  int progressMode() const { return mode_; }

  std::string getWindowClassName() const override { return "ProgressDlg"; }
  std::string getSkinFile() const override { return "progress_dlg.xml"; }
  void initWindow() override;
  std::intptr_t handleMessage(std::uint32_t uMsg, std::uintptr_t wParam, std::intptr_t lParam) override;
  std::intptr_t messageHandler(std::uint32_t uMsg, std::uintptr_t wParam, std::intptr_t lParam,
                               bool& handled) override;

  // True once the worker has reported the end of the task (or fell silent):
  // from then on Escape and the system's close work as in every dialog.
  bool dismissible() const { return dismissible_; }
  CMyProgressUI* bar() const { return bar_; }

 private:
  int mode_ = 0;
  tk::CLabelUI* title_ = nullptr;
  CMyProgressUI* bar_ = nullptr;
  tk::CTextUI* content_ = nullptr;
  bool dismissible_ = false;
};

// Runs `task` on the worker under a progress dialog of `mode` owned by
// `owner`, modally. With no worker to take the task the dialog ends at once
// as failed with "The USB worker is not running." in the link's lastError,
// so no caller ever waits on a task nobody serves.
ProgressResult runTaskWithProgress(tk::WindowImplBase& owner, device::UsbWorker& worker, device::DeviceLink& link,
                                   int mode, device::UsbTask task);

}  // namespace korvex::ui
