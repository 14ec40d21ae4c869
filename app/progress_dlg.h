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

#include "toolkit/window.h"

namespace tk {
class CLabelUI;
class CTextUI;
}  // namespace tk

namespace korvex::app {

class CMyProgressUI;

namespace progress_mode {
inline constexpr int kSave = 1;
inline constexpr int kPrepareUpgrade = 5;
inline constexpr int kUpgrade = 6;
}  // namespace progress_mode

// Modal results.
inline constexpr int kProgressDone = 6;    // the task reached 100
inline constexpr int kProgressFailed = 7;  // the worker reported an error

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
  tk::CControlUI* createControl(std::string_view className) override;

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

}  // namespace korvex::app
