#pragma once
// Test scaffolding of the Home page: the shipped skin with two test layouts
// added, a main window that hosts the page through the page seam, a
// progress dialog that ends on the worker's messages, and the emulated
// adapter behind the worker.

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "app/page.h"
#include "device/device_link.h"
#include "device/usb_messages.h"
#include "device/usb_worker.h"
#include "sim/adapter_emulator.h"
#include "sim/emulator_transport.h"
#include "skin/skin_data.h"
#include "toolkit/builder.h"
#include "toolkit/containers.h"
#include "toolkit/controls.h"
#include "toolkit/skin_archive.h"
#include "toolkit/testing/ui_driver.h"
#include "toolkit/window.h"
#include "ui/common/message_box.h"
#include "ui/home/home_page.h"

namespace korvex::ui::testing {

namespace fs = std::filesystem;

// The archive's members copied out to a folder, with the test layouts; the
// folder goes when the test program ends.
inline std::string homeTestSkinFolder() {
  struct Removed {
    std::string dir;
    ~Removed() {
      std::error_code ignored;
      if (!dir.empty()) fs::remove_all(dir, ignored);
    }
  };
  static const Removed folder{[] {
    const fs::path dir = fs::temp_directory_path() / ("korvex_ui_home_skin_" + std::to_string(::getpid()));
    const auto bytes = skin::archive();
    if (!tk::registerSkinArchive(bytes.data(), bytes.size())) return std::string();
    for (const std::string& member : tk::skinMembers()) {
      const auto data = tk::readSkinFile(member);
      if (!data) continue;
      fs::create_directories((dir / member).parent_path());
      std::ofstream(dir / member, std::ios::binary)
          .write(reinterpret_cast<const char*>(data->data()), static_cast<std::streamsize>(data->size()));
    }
    tk::unregisterSkin();
    fs::create_directories(dir / "xml");
    for (const char* file : {"home_test_main.xml", "home_test_progress.xml"}) {
      fs::copy_file(fs::path(KORVEX_UI_HOME_TESTDATA) / file, dir / "xml" / file,
                    fs::copy_options::overwrite_existing);
    }
    return dir.string();
  }()};
  return folder.dir;
}

// Ends with 6 when the worker reports 100 percent and with 7 on its error,
// like the program's progress dialog.
class TestProgressDlg : public tk::WindowImplBase {
 public:
  std::string getWindowClassName() const override { return "ProgressDlg"; }
  std::string getSkinFile() const override { return "home_test_progress.xml"; }
  std::intptr_t handleMessage(std::uint32_t uMsg, std::uintptr_t wParam, std::intptr_t lParam) override {
    if (uMsg == device::code(device::UsbResult::TaskProgress) && wParam >= 100) close(tk::IDYES);
    if (uMsg == device::code(device::UsbResult::UsbError)) close(tk::IDNO);
    return tk::WindowImplBase::handleMessage(uMsg, wParam, lParam);
  }
};

class TestMainWnd : public tk::WindowImplBase, public app::MainFrame {
 public:
  explicit TestMainWnd(device::DeviceLink& link) : link_(link), worker_(link, sink_) {}
  ~TestMainWnd() override {
    worker_.stop();
    worker_.join();
  }

  void addPage(std::unique_ptr<app::Page> page) { page_ = std::move(page); }

  std::string getWindowClassName() const override { return "MainWnd"; }
  std::string getSkinFile() const override { return "home_test_main.xml"; }
  void initWindow() override {
    tab_ = findControl<tk::CTabLayoutUI>("tabLayoutWnd");
    if (page_) {
      if (auto* container = findControl<tk::CContainerUI>("layHome")) {
        tk::CDialogBuilder builder;
        builder.create(page_->layoutFile(), nullptr, this, container);
      }
      page_->bind(*this);
    }
    worker_.startWorker(getId());
  }
  tk::CControlUI* createControl(std::string_view className) override {
    return page_ ? page_->createControl(className) : nullptr;
  }
  void notify(tk::TNotifyUI& msg) override {
    if (page_) page_->notify(msg);
    tk::WindowImplBase::notify(msg);
  }
  std::intptr_t handleMessage(std::uint32_t uMsg, std::uintptr_t wParam, std::intptr_t lParam) override {
    if (uMsg == device::code(device::UsbResult::UsbError)) ++usbErrors;
    return tk::WindowImplBase::handleMessage(uMsg, wParam, lParam);
  }

  // MainFrame.
  void selectPage(int index) override {
    if (tab_ != nullptr) tab_->selectItem(index);
  }
  int currentPage() const override { return tab_ != nullptr ? tab_->getCurSel() : -1; }
  void setResultText(std::string) override {}
  tk::WindowImplBase& window() override { return *this; }
  device::DeviceLink& link() override { return link_; }
  device::UsbWorker& worker() override { return worker_; }
  int runJobWithProgress(int mode) override {
    lastProgressMode = mode;
    TestProgressDlg dlg;
    if (!dlg.create(this, "ProgressDlg")) return 0;
    worker_.postTask(device::UsbTask::WriteJob, dlg.getId());
    return dlg.showModal();
  }
  void postUsbError() override { tk::postMessage(getId(), device::code(device::UsbResult::UsbError), 0, 0); }

  int usbErrors = 0;
  int lastProgressMode = 0;

 private:
  device::DeviceLink& link_;
  tk::PostingMessageSink sink_;
  device::UsbWorker worker_;
  std::unique_ptr<app::Page> page_;
  tk::CTabLayoutUI* tab_ = nullptr;
};

// The title and text a message box showed, and the answer it got.
struct BoxSeen {
  std::string title;
  std::string text;
};

inline std::string controlText(tk::WindowImplBase& w, const char* name) {
  tk::CControlUI* c = w.findControl(name);
  return c != nullptr ? c->getText() : std::string("<missing " + std::string(name) + ">");
}

// Answers the next message box with `answer` and records what it said.
inline void answerBox(tk::testing::UiDriver& ui, BoxSeen& seen, int answer, const char* className = "MessageBoxDlg") {
  ui.expectDialog(className, [&seen, answer](tk::WindowImplBase& w) {
    seen.title = controlText(w, "TitleLabel");
    seen.text = controlText(w, "ContentText");
    w.close(answer);
  });
}

}  // namespace korvex::ui::testing
