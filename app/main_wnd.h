#pragma once
// CMainWnd: the program's one top-level window. It shows the frame pages
// that report the adapter's state, routes the messages of the adapter link,
// runs the upgrade road (the warning page, the preparation under the
// progress dialog, the re-plug, the adapter's own upgrade and its outcome),
// and hosts the pages of tab pages 4 to 7 through the Page seam.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "device/device_link.h"
#include "device/usb_worker.h"
#include "platform/adapter_discovery.h"
#include "platform/device_watcher.h"
#include "toolkit/window.h"
#include "ui/frame/manager_state.h"
#include "ui/frame/page.h"
#include "ui/frame/page_host.h"

namespace tk {
class CTextUI;
class FdWatch;
}  // namespace tk

namespace korvex::app {

using ui::MainFrame;
using ui::Page;
namespace page_index = ui::page_index;

// The fixed sentence of the "USB Error" box; the link's failure text follows.
inline constexpr const char* kUsbErrorLead = "Please ensure your Korvex is firmly connected to PC.\n\n";
inline constexpr const char* kUsbErrorTitle = "USB Error";
// A file on the command line that is none of the manager's kinds.
inline constexpr const char* kOpenFileTitle = "Open File";
inline constexpr const char* kMsgNotAKorvexFile =
    "Korvex Manager opens configurations (.kxc), macros (.kxm),\ncurves (.kxl) and backups (.kxb):\n";

struct MainWndServices {
  device::DeviceLink& link;
  platform::DeviceWatcher& watcher;
  // The worker's pause between run-state polls; null: real sleeps.
  device::Sleeper* sleeper = nullptr;
  // Ends the process at once ("No" on the warning page). Empty: _Exit(0).
  std::function<void(int code)> exitProcess;
};

class CMainWnd : public tk::WindowImplBase, public MainFrame {
 public:
  // `state`: what the pages share; null gives an empty one whose news file
  // goes to the program's folder.
  explicit CMainWnd(MainWndServices services, std::unique_ptr<ui::ManagerState> state = nullptr);
  ~CMainWnd() override;

  // Pages of tab pages 4 to 7; add them before create().
  void addPage(std::unique_ptr<Page> page);
  ui::NotifyRouter& router() { return pages_.router(); }

  // WindowImplBase.
  std::string getWindowClassName() const override { return "MainWnd"; }
  std::string getSkinFile() const override { return skinFile_; }
  void initWindow() override;
  std::intptr_t handleMessage(std::uint32_t uMsg, std::uintptr_t wParam, std::intptr_t lParam) override;
  void notify(tk::TNotifyUI& msg) override;
  std::intptr_t messageHandler(std::uint32_t uMsg, std::uintptr_t wParam, std::intptr_t lParam,
                               bool& handled) override;
  void dropFiles(const std::vector<std::string>& paths) override { pages_.dropFiles(paths); }

  // Files named on the command line: each is handed to the Home page as if
  // dropped there, the first time the Home page shows (after an adapter's
  // library was read, or when the player goes there), so that they join
  // what the adapter holds rather than a library about to be replaced.
  void openFiles(std::vector<std::string> paths);

  // MainFrame.
  void selectPage(int index) override;
  int currentPage() const override { return pages_.currentPage(); }
  void commitPage(int index) override { pages_.commitPage(index); }
  void setResultText(std::string text) override;
  void setPageTitle(const std::string& title) override { pages_.setPageTitle(title); }
  void setBackground(const std::string& image) override { pages_.setBackground(image); }
  tk::WindowImplBase& window() override { return *this; }
  device::DeviceLink& link() override { return link_; }
  device::UsbWorker& worker() override { return *worker_; }
  ui::ManagerState& state() override { return *state_; }
  ui::ProgressResult runJobWithProgress(int mode) override;
  void postUsbError() override;

  // The upgrade's first phase ("Yes" on the warning page): 0 when the
  // adapter was prepared, 255 when a boot image is missing (nothing written
  // or shown), 254 when the job failed (the USB error box follows and the
  // blank page stays until the adapter is re-plugged).
  int prepareUpgrade();
  // DeviceResult: the verdict's page and text, or the upgrade's second phase.
  void onDeviceResult(std::uintptr_t verdict, std::intptr_t detail);

  std::string resultText() const;
  std::uint32_t resultHoldMs() const { return resultHoldMs_; }
  void setResultHoldMs(std::uint32_t ms) { resultHoldMs_ = ms; }

  platform::AdapterDiscovery& discovery() { return discovery_; }

 private:
  // The discovery's arrival and hold timers, kept on this window.
  class WindowTimers final : public platform::TimerService {
   public:
    explicit WindowTimers(tk::WindowImplBase& window) : window_(window) {}
    void setTimer(int id, std::uint32_t ms) override;
    void killTimer(int id) override;

   private:
    tk::WindowImplBase& window_;
  };

  void runSecondPhase();
  // The worker ends with the adapter's own upgrade; a fresh one serves the
  // tasks that follow (Save, Reload, key capture) without a restart.
  void restartWorker();
  // Closing with changes not yet saved asks first: true when the window
  // may close (saved, or the user chose not to).
  bool mayClose();
  void showUsbError();
  void declineUpgrade();

  MainWndServices services_;
  std::unique_ptr<ui::ManagerState> state_;
  std::string skinFile_ = "Main_dlg.xml";
  tk::CTextUI* textResult_ = nullptr;
  std::vector<std::string> pendingFiles_;
  std::uint32_t resultHoldMs_ = 0;

  device::DeviceLink& link_;
  tk::PostingMessageSink sink_;
  WindowTimers timers_;
  std::unique_ptr<device::UsbWorker> worker_;
  platform::AdapterDiscovery discovery_;
  std::unique_ptr<tk::FdWatch> deviceWatch_;
  ui::PageHost pages_;
};

}  // namespace korvex::app
