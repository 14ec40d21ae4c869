#pragma once
// The seam between the main window and the pages of its tab layout beyond
// the frame pages: the Home page, the configuration editor, the macro
// manager and the macro editor. A page lives in a folder of its own under
// ui/; it supplies its layout, the notifications it handles with their
// senders (notify_router.h) and what it does when it is shown.
// The main window (or a test host) lends it the frame's services through
// MainFrame, and every page shares one ManagerState.
//
// A page's layout is built into its tab page the first time the page is
// shown, so start-up pays for no page the user has not opened.

#include <cstdint>
#include <string>
#include <string_view>

#include "toolkit/window.h"
#include "ui/frame/progress_dlg.h"

namespace korvex::device {
class DeviceLink;
class UsbWorker;
}  // namespace korvex::device

namespace korvex::ui {

class ManagerState;
class NotifyRouter;

// Tab pages of "tabLayoutWnd".
namespace page_index {
inline constexpr int kResult = 0;
inline constexpr int kUpgradeWarning = 1;
inline constexpr int kNoAdapter = 2;
inline constexpr int kBlank = 3;
inline constexpr int kHome = 4;
inline constexpr int kConfigEditor = 5;
inline constexpr int kMacroManager = 6;
inline constexpr int kMacroEditor = 7;
inline constexpr int kCount = 8;
}  // namespace page_index

// What the main window offers its pages.
class MainFrame {
 public:
  virtual ~MainFrame() = default;
  // Shows tab page `index`. A page of 4 to 7 is built and bound the first
  // time, and its shown() runs every time. The frame pages 0 to 3 bring the
  // frame's own title and background back.
  virtual void selectPage(int index) = 0;
  virtual int currentPage() const = 0;
  // Runs commit() of the page of tab page `index`, when there is one.
  virtual void commitPage(int index) = 0;
  virtual void setResultText(std::string text) = 0;
  // The title above the pages ("btnTitle", shown) and the window's
  // background picture.
  virtual void setPageTitle(const std::string& title) = 0;
  virtual void setBackground(const std::string& image) = 0;
  // The window that owns every dialog of the program.
  virtual tk::WindowImplBase& window() = 0;
  virtual device::DeviceLink& link() = 0;
  virtual device::UsbWorker& worker() = 0;
  virtual ManagerState& state() = 0;
  // Runs the flash job just built in link().job() under the progress dialog
  // of `mode` (progress_mode). On any result but Done the caller posts the
  // USB error (postUsbError), as the save and the upgrade do.
  virtual ProgressResult runJobWithProgress(int mode) = 0;
  // Posts UsbError to the main window: the "USB Error" box with the link's
  // last failure text.
  virtual void postUsbError() = 0;
};

class Page {
 public:
  virtual ~Page() = default;
  // The tab page this page fills (page_index::kHome ... kMacroEditor).
  virtual int pageIndex() const = 0;
  // The layout file built into the tab page before bind(); empty: none.
  virtual std::string layoutFile() const = 0;
  // Once, when the page joins the frame and before its layout exists: the
  // notifications the page handles, each with its senders and handler
  // (router.on(route, handler)). A handler may run before the
  // page was ever shown (the frame's "btnHome"), so it checks what it uses.
  virtual void addHandlers(NotifyRouter& router) = 0;
  // Once, after the layout is built: look up controls with bindControl.
  virtual void bind() = 0;
  // Every time the page is shown, after bind().
  virtual void shown() {}
  // Every time another tab page takes the place of this one once shown.
  virtual void hidden() {}
  // The page's edits written back into the library before another page
  // takes over (the configuration editor's commitEditor).
  virtual void commit() {}
  // A file dropped on the main window while this page is shown: true when
  // the page took it (imported it as its Import would).
  virtual bool dropFile(const std::string& /*path*/) { return false; }
  // A window message of the main window that the frame does not route
  // itself (posted by the page's own tasks, for example).
  virtual void onMessage(std::uint32_t /*msg*/, std::uintptr_t /*wParam*/, std::intptr_t /*lParam*/) {}
  // UsbError reached the main window: true when it ended a task of this
  // page's own that answers it by itself, so the frame shows no box. Asked
  // also of pages not shown: a task may fail after its page was left.
  virtual bool takeUsbError() { return false; }

  // Called by the host when the page joins it.
  void attach(MainFrame& frame) { frame_ = &frame; }
  MainFrame* frame() const { return frame_; }
  bool isBound() const { return bound_; }
  void markBound() { bound_ = true; }

 protected:
  // A control of the page's layout. A missing control, or one of another
  // kind, is a layout error naming the page's layout file and the control:
  // fatal in debug builds and tests, reported once in release builds.
  template <class T = tk::CControlUI>
  T* bindControl(std::string_view name) const {
    return frame_->window().template bindControl<T>(name, layoutFile());
  }

  MainFrame* frame_ = nullptr;

 private:
  bool bound_ = false;
};

}  // namespace korvex::ui
