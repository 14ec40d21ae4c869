#pragma once
// The host the page tests carry any set of pages in: the program's own
// main window layout ("Main_dlg.xml") and progress dialog, a real worker
// with the emulated adapter behind it, the shared state, and the same page
// host as the program's main window. Offscreen, driven with tk::testing's
// UiDriver.
//
//   PageTestHost host;                       // skin, emulator, link
//   host.add(std::make_unique<HomePage>());
//   ASSERT_TRUE(host.create());
//   host.wnd().selectPage(page_index::kHome);

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>

#include "device/device_link.h"
#include "device/usb_worker.h"
#include "sim/adapter_emulator.h"
#include "toolkit/testing/ui_driver.h"
#include "toolkit/window.h"
#include "ui/frame/manager_state.h"
#include "ui/frame/page.h"
#include "ui/frame/page_host.h"

namespace korvex::ui::testing {

class TestMainWnd : public tk::WindowImplBase, public MainFrame {
 public:
  TestMainWnd(device::DeviceLink& link, ManagerState& state);
  ~TestMainWnd() override;

  void addPage(std::unique_ptr<Page> page) { host_.addPage(std::move(page)); }
  PageHost& pages() { return host_; }

  std::string getWindowClassName() const override { return "MainWnd"; }
  std::string getSkinFile() const override { return "Main_dlg.xml"; }
  void initWindow() override;
  void notify(tk::TNotifyUI& msg) override;
  std::intptr_t handleMessage(std::uint32_t uMsg, std::uintptr_t wParam, std::intptr_t lParam) override;
  std::intptr_t messageHandler(std::uint32_t uMsg, std::uintptr_t wParam, std::intptr_t lParam,
                               bool& handled) override;
  void dropFiles(const std::vector<std::string>& paths) override { host_.dropFiles(paths); }

  // MainFrame.
  void selectPage(int index) override { host_.selectPage(index); }
  int currentPage() const override { return host_.currentPage(); }
  void commitPage(int index) override { host_.commitPage(index); }
  void setResultText(std::string) override {}
  void setPageTitle(const std::string& title) override { host_.setPageTitle(title); }
  void setBackground(const std::string& image) override { host_.setBackground(image); }
  tk::WindowImplBase& window() override { return *this; }
  device::DeviceLink& link() override { return link_; }
  device::UsbWorker& worker() override { return worker_; }
  ManagerState& state() override { return state_; }
  ProgressResult runJobWithProgress(int mode) override;
  void postUsbError() override;

  // What the host saw: UsbError messages (those a page took apart), the
  // last progress mode.
  int usbErrors = 0;
  int usbErrorsTaken = 0;
  int lastProgressMode = 0;

 private:
  device::DeviceLink& link_;
  ManagerState& state_;
  tk::PostingMessageSink sink_;
  device::UsbWorker worker_;
  PageHost host_;
};

class PageTestHost {
 public:
  // A fresh scratch folder named after the running test, the shipped skin,
  // an emulated adapter behind the link and an empty state.
  PageTestHost();
  ~PageTestHost();

  void add(std::unique_ptr<Page> page);
  // Builds the main window; the pages are built when first shown.
  bool create();

  TestMainWnd& wnd() { return *wnd_; }
  ManagerState& state() { return *state_; }
  model::ConfigLibrary& library() { return state_->library; }
  sim::AdapterEmulator& emulator() { return *emulator_; }
  device::DeviceLink& link() { return link_; }
  tk::testing::UiDriver& ui() { return ui_; }
  const std::filesystem::path& work() const { return work_; }
  // As if a Save had just written the state's library: the three blocks go
  // straight into the emulated adapter's flash (no requests are counted)
  // and the state knows the adapter holds them.
  void adapterHoldsLibrary();

 private:
  tk::testing::UiDriver ui_;
  std::filesystem::path work_;
  std::shared_ptr<sim::AdapterEmulator> emulator_;
  device::DeviceLink link_;
  std::unique_ptr<ManagerState> state_;
  std::unique_ptr<TestMainWnd> wnd_;
};

// The program's skin archive and control classes, for tests of dialogs
// without a host window.
bool useProgramSkin();

// The title and text a message box showed.
struct BoxSeen {
  std::string title;
  std::string text;
};

// A control's text, or "<missing NAME>".
std::string controlText(tk::WindowImplBase& w, const char* name);

// Answers the next message box with `answer` and records what it said.
void answerBox(tk::testing::UiDriver& ui, BoxSeen& seen, int answer, const char* className = "MessageBoxDlg");

}  // namespace korvex::ui::testing
