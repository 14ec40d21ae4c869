#pragma once
// The seam between the main window and the pages of its tab layout beyond
// the frame pages (the Home page, the configuration editor, the macro
// manager and the macro editor). A page lives in its own files; the main
// window builds the page's layout into its tab page, offers it every
// notification of the window before its own rows, and lends it the frame's
// services through MainFrame.

#include <cstdint>
#include <string>
#include <string_view>

#include "toolkit/manager.h"

namespace tk {
class CControlUI;
class WindowImplBase;
}  // namespace tk

namespace korvex::device {
class DeviceLink;
class UsbWorker;
}  // namespace korvex::device

namespace korvex::app {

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
  virtual void selectPage(int index) = 0;
  virtual int currentPage() const = 0;
  virtual void setResultText(std::string text) = 0;
  // The window that owns every dialog of the program.
  virtual tk::WindowImplBase& window() = 0;
  virtual device::DeviceLink& link() = 0;
  virtual device::UsbWorker& worker() = 0;
  // Runs the flash job just built in link().job() under the progress dialog
  // of `mode` (1 save, 5 upgrade preparation) and returns the dialog's
  // result; 6 means the write reached 100 percent. On any other result the
  // caller posts the USB error (postUsbError) as the save and the upgrade do.
  virtual int runJobWithProgress(int mode) = 0;
  // Posts UsbError to the main window: the "USB Error" box with the link's
  // last failure text.
  virtual void postUsbError() = 0;
};

class Page {
 public:
  virtual ~Page() = default;
  // The tab page this page fills (page_index::kHome ... kMacroEditor).
  virtual int pageIndex() const = 0;
  // Layout file built into the tab page before bind(); empty: none.
  virtual std::string layoutFile() const { return {}; }
  // The page's own control classes ("ListCtrl", "Chart"), asked before the
  // main window's own factory. nullptr: not one of the page's.
  virtual tk::CControlUI* createControl(std::string_view /*className*/) { return nullptr; }
  // Once the window's layout is built: look up controls, fill lists.
  virtual void bind(MainFrame& frame) = 0;
  // A notification of the main window; true when the page acted on it. The
  // toolkit's default handling runs afterwards either way.
  virtual bool notify(tk::TNotifyUI& msg) = 0;
  // A window message of the main window that the frame does not route
  // itself (posted by the page's own workers, for example).
  virtual void onMessage(std::uint32_t /*msg*/, std::uintptr_t /*wParam*/, std::intptr_t /*lParam*/) {}
};

}  // namespace korvex::app
