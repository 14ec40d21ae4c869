/*
 * Hosts pages in a real main window whose device work reaches an emulated adapter. A message goes
 * to the page host first and then to the toolkit's base class, while jobs run on the window's
 * worker over the shared link. PageTestHost owns the link and the state the window refers to, so
 * it builds the window last and takes it down first. Dialogs are answered by handlers queued on
 * the UiDriver beforehand.
 */
#include "ui/testing/page_test_host.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <fstream>

#include "device/flash_image.h"
#include "device/usb_messages.h"
#include "model/library_check.h"
#include "sim/emulator_transport.h"
#include "skin/skin_data.h"
#include "toolkit/skin_archive.h"
#include "toolkit/win_defs.h"
#include "ui/frame/control_classes.h"

namespace korvex::ui::testing {

namespace fs = std::filesystem;

TestMainWnd::TestMainWnd(device::DeviceLink& link, ManagerState& state)
    : link_(link), state_(state), worker_(link, sink_), host_(*this) {}

TestMainWnd::~TestMainWnd() {
  // Ended here because members go only after this body: sink_, host_ and the link are still alive
  // while the worker finishes.
  worker_.stop();
  worker_.join();
}

void TestMainWnd::initWindow() {
  host_.bindFrame();
  worker_.startWorker(getId());
}

void TestMainWnd::notify(tk::TNotifyUI& msg) {
  host_.dispatch(msg);
  tk::WindowImplBase::notify(msg);
}

std::intptr_t TestMainWnd::handleMessage(std::uint32_t uMsg, std::uintptr_t wParam, std::intptr_t lParam) {
  if (uMsg == device::code(device::UsbResult::UsbError)) {
    // Each UsbError adds to exactly one counter and skips onMessage: of two errors with one taken
    // by a page, both counters read 1. The base class still gets the message below.
    if (host_.takeUsbError()) ++usbErrorsTaken;
    else ++usbErrors;
  } else {
    host_.onMessage(uMsg, wParam, lParam);
  }
  return tk::WindowImplBase::handleMessage(uMsg, wParam, lParam);
}

std::intptr_t TestMainWnd::messageHandler(std::uint32_t uMsg, std::uintptr_t wParam, std::intptr_t /*lParam*/,
                                          bool& handled) {
  // As the program's main window: Escape does not close it.
  if (uMsg == tk::WM_KEYDOWN && wParam == tk::VK_ESCAPE) {
    handled = true;
    return 1;
  }
  return 0;
}

ProgressResult TestMainWnd::runJobWithProgress(int mode) {
  // Recorded before the job runs, so it can be read while the progress dialog is still up.
  lastProgressMode = mode;
  return runTaskWithProgress(*this, worker_, link_, mode, device::UsbTask::WriteJob);
}

// Posted, not called: the counters change only once the message loop delivers it.
void TestMainWnd::postUsbError() { tk::postMessage(getId(), device::code(device::UsbResult::UsbError), 0, 0); }

PageTestHost::PageTestHost() {
  const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
  std::string name = "korvex_pages_" + std::to_string(::getpid());
  if (info != nullptr) name += std::string("_") + info->test_suite_name() + "_" + info->name();
  for (char& c : name) {
    // Parameterised tests have slashes in their names, which would nest folders: "Pages/HomeTest"
    // and "Shows/0" end as "Pages_HomeTest_Shows_0".
    if (c == '/') c = '_';
  }
  work_ = fs::temp_directory_path() / name;
  fs::create_directories(work_);
  EXPECT_TRUE(useProgramSkin());
  emulator_ = std::make_shared<sim::AdapterEmulator>();
  // The factory shares this emulator, so what a test changes in it is what the link talks to.
  link_.setTransportFactory(std::make_shared<sim::EmulatorTransportFactory>(emulator_));
  link_.setDevicePath("emulated");
  state_ = std::make_unique<ManagerState>(work_.string());
  wnd_ = std::make_unique<TestMainWnd>(link_, *state_);
}

PageTestHost::~PageTestHost() {
  EXPECT_TRUE(ui_.unexpectedDialogs().empty());
  EXPECT_EQ(ui_.unansweredDialogs(), 0u);
  // Stops the worker before the scratch folder is removed.
  wnd_.reset();
  // With an error code, a failed removal cannot throw out of the destructor.
  std::error_code ignored;
  fs::remove_all(work_, ignored);
}

void PageTestHost::add(std::unique_ptr<Page> page) { wnd_->addPage(std::move(page)); }

bool PageTestHost::create() { return wnd_->create(nullptr); }

void PageTestHost::adapterHoldsLibrary() {
  // Starts from the current flash, so bytes outside the three blocks keep their values.
  std::vector<std::uint8_t> image = emulator_->readFlash(device::kFlashBase, sim::kFlashSize);
  const model::ConfigLibrary& lib = state_->library;
  const std::pair<std::uint32_t, std::span<const std::uint8_t>> blocks[] = {
      {device::kMacroBlockAddress, model::bytesOf(lib.macros().block())},
      {device::kConfigBlockAddress, model::bytesOf(lib.block())},
      {device::kEngineBlockAddress, model::bytesOf(lib.engineBlock())}};
  // Addresses are absolute: a block at kFlashBase + 0x400 starts at image byte 0x400.
  for (const auto& [address, bytes] : blocks) std::copy(bytes.begin(), bytes.end(), image.begin() + (address - device::kFlashBase));
  const fs::path file = work_ / "adapter-flash.bin";
  // The temporary stream closes at the end of this statement, so the file is complete before
  // loadFlash reads it.
  std::ofstream(file, std::ios::binary).write(reinterpret_cast<const char*>(image.data()),
                                              static_cast<std::streamsize>(image.size()));
  std::string error;
  EXPECT_TRUE(emulator_->loadFlash(file.string(), error)) << error;
  state_->adapterWrote(model::kAllBlocks);
}

bool useProgramSkin() {
  registerControlClasses();
  const auto archive = skin::archive();
  return tk::registerSkinArchive(archive.data(), archive.size());
}

std::string controlText(tk::WindowImplBase& w, const char* name) {
  tk::CControlUI* c = w.findControl(name);
  return c != nullptr ? c->getText() : std::string("<missing " + std::string(name) + ">");
}

void answerBox(tk::testing::UiDriver& ui, BoxSeen& seen, int answer, const char* className) {
  // The handler runs later and writes through a reference, so `seen` must outlive the dialog.
  ui.expectDialog(className, [&seen, answer](tk::WindowImplBase& w) {
    seen.title = controlText(w, "TitleLabel");
    seen.text = controlText(w, "ContentText");
    w.close(answer);
  });
}

}  // namespace korvex::ui::testing
