#include "app/main_wnd.h"

#include <cstdio>
#include <cstdlib>
#include <utility>

#include "app/my_progress_ui.h"
#include "app/progress_dlg.h"
#include "device/upgrade.h"
#include "device/usb_messages.h"
#include "toolkit/builder.h"
#include "toolkit/containers.h"
#include "toolkit/controls.h"
#include "toolkit/fd_watch.h"
#include "toolkit/skin_archive.h"
#include "toolkit/win_defs.h"
#include "ui/common/list_ctrl.h"
#include "ui/common/message_box.h"

namespace korvex::app {

namespace {

// The tab pages that later pages fill, by index.
const char* pageContainerName(int index) {
  switch (index) {
    case page_index::kHome: return "layHome";
    case page_index::kConfigEditor: return "layConfigEditor";
    case page_index::kMacroManager: return "layMacroManager";
    case page_index::kMacroEditor: return "layMacroEditor";
    default: return nullptr;
  }
}

}  // namespace

void CMainWnd::WindowTimers::setTimer(int id, std::uint32_t ms) { window_.setTimer(static_cast<unsigned>(id), ms); }
void CMainWnd::WindowTimers::killTimer(int id) { window_.killTimer(static_cast<unsigned>(id)); }

CMainWnd::CMainWnd(MainWndServices services)
    : services_(std::move(services)),
      link_(services_.link),
      timers_(*this),
      worker_(link_, sink_, services_.sleeper),
      discovery_(link_, services_.watcher, timers_, sink_,
                 platform::DiscoveryHooks{
                     [this](device::WindowId owner) { worker_.postTask(device::UsbTask::ReadDeviceInfo, owner); },
                     [this] { return std::exchange(resultHoldMs_, 0); }}) {}

CMainWnd::~CMainWnd() {
  deviceWatch_.reset();
  worker_.stop();
  worker_.join();
}

void CMainWnd::addPage(std::unique_ptr<Page> page) {
  if (page) pages_.push_back(std::move(page));
}

void CMainWnd::initWindow() {
  // Centred on the screen by the toolkit before this runs.
  textResult_ = bindControl<tk::CTextUI>("textResult");
  tabLayout_ = bindControl<tk::CTabLayoutUI>("tabLayoutWnd");
  // The later pages put their own title and background up; the frame pages
  // bring the layout's back.
  title_ = findControl<tk::CLabelUI>("btnTitle");
  background_ = findControl("layWndBackground");
  if (title_ != nullptr) frameTitle_ = title_->getText();
  if (background_ != nullptr) frameBackground_ = background_->getBkImage();
  selectPage(page_index::kNoAdapter);

  buildPageLayouts();
  for (auto& page : pages_) page->bind(*this);

  // Arrivals and removals come from the watcher's descriptor; without one
  // only the start-up scan can find an adapter.
  const int fd = services_.watcher.fd();
  if (fd >= 0) deviceWatch_ = std::make_unique<tk::FdWatch>(fd, [this] { discovery_.processWatcher(); });

  worker_.startWorker(getId());
  discovery_.enumerateAdapters();
}

void CMainWnd::buildPageLayouts() {
  for (auto& page : pages_) {
    const std::string file = page->layoutFile();
    const char* containerName = pageContainerName(page->pageIndex());
    if (file.empty() || containerName == nullptr) continue;
    auto* container = findControl<tk::CContainerUI>(containerName);
    if (container == nullptr) continue;
    tk::CDialogBuilder builder;
    builder.create(file, nullptr, this, container);
  }
  getPaintManager().needUpdate();
}

void CMainWnd::selectPage(int index) {
  if (tabLayout_ == nullptr || !tabLayout_->selectItem(index)) return;
  if (index <= page_index::kBlank) {
    if (title_ != nullptr && title_->getText() != frameTitle_) title_->setText(frameTitle_);
    if (background_ != nullptr && background_->getBkImage() != frameBackground_) {
      background_->setBkImage(frameBackground_);
    }
  }
}

int CMainWnd::currentPage() const { return tabLayout_ != nullptr ? tabLayout_->getCurSel() : -1; }

void CMainWnd::setResultText(std::string text) {
  if (textResult_ != nullptr) textResult_->setText(std::move(text));
}

std::string CMainWnd::resultText() const { return textResult_ != nullptr ? textResult_->getText() : std::string(); }

std::intptr_t CMainWnd::handleMessage(std::uint32_t uMsg, std::uintptr_t wParam, std::intptr_t lParam) {
  using device::UsbResult;
  if (uMsg == device::code(UsbResult::AdapterRemoved)) {
    selectPage(page_index::kNoAdapter);
  } else if (uMsg == device::code(UsbResult::UsbError)) {
    showUsbError();
  } else if (uMsg == device::code(UsbResult::DeviceResult)) {
    onDeviceResult(wParam, lParam);
  } else if (uMsg == tk::WM_TIMER &&
             (wParam == platform::kArrivalTimerId || wParam == platform::kRemovalHoldTimerId)) {
    discovery_.onTimer(static_cast<int>(wParam));
  } else {
    for (auto& page : pages_) page->onMessage(uMsg, wParam, lParam);
  }
  return tk::WindowImplBase::handleMessage(uMsg, wParam, lParam);
}

void CMainWnd::showUsbError() {
  const std::string text = std::string(kUsbErrorLead) + link_.lastError();
  ui::showMessageBox(kUsbErrorTitle, this, text, ui::MB_OK);
}

void CMainWnd::postUsbError() { tk::postMessage(getId(), device::code(device::UsbResult::UsbError), 0, 0); }

void CMainWnd::notify(tk::TNotifyUI& msg) {
  const std::string& name = msg.sender != nullptr ? msg.sender->getName() : std::string();
  bool handled = false;
  if (msg.type == "click" && name == "btnYes") {
    prepareUpgrade();
    handled = true;
  } else if (msg.type == "click" && name == "btnNo") {
    // Declining the upgrade ends the program at once; the worker and the
    // window go with the process.
    std::fflush(nullptr);
    if (services_.exitProcess) {
      services_.exitProcess(0);
    } else {
      std::_Exit(0);
    }
    handled = true;
  } else {
    for (auto& page : pages_) {
      if (page->notify(msg)) {
        handled = true;
        break;
      }
    }
  }
  // Without a Home page of its own the frame still leads "btnHome" there.
  if (!handled && msg.type == "click" && name == "btnHome") selectPage(page_index::kHome);
  tk::WindowImplBase::notify(msg);
}

std::intptr_t CMainWnd::messageHandler(std::uint32_t uMsg, std::uintptr_t wParam, std::intptr_t /*lParam*/,
                                       bool& handled) {
  // A double click on the caption neither maximises nor restores. Escape
  // is taken here so that it does not close the main window as it closes a
  // dialog; the system's close is answered and left to close the window.
  if (uMsg == tk::WM_NCLBUTTONDBLCLK) {
    handled = true;
    return 0;
  }
  if (uMsg == tk::WM_KEYDOWN && wParam == tk::VK_ESCAPE) {
    handled = true;
    return 1;
  }
  if (uMsg == tk::WM_SYSCOMMAND && wParam == tk::SC_CLOSE) return 1;
  return 0;
}

tk::CControlUI* CMainWnd::createControl(std::string_view className) {
  for (auto& page : pages_) {
    if (tk::CControlUI* control = page->createControl(className)) return control;
  }
  if (tk::CControlUI* list = ui::createListCtrl(className, &getPaintManager())) return list;
  return createMyProgress(className);
}

int CMainWnd::runJobWithProgress(int mode) {
  CProgressDlg dlg(mode);
  if (!dlg.create(this, "ProgressDlg")) {
    link_.setLastError("The progress dialog could not be shown.");
    return 0;
  }
  postTaskFor(dlg, device::UsbTask::WriteJob);
  return dlg.showModal();
}

void CMainWnd::postTaskFor(CProgressDlg& dlg, device::UsbTask task) {
  if (worker_.postTask(task, dlg.getId())) return;
  // Nothing will ever report on this task: end the dialog as failed
  // instead of leaving it waiting.
  link_.setLastError("The USB worker is not running.");
  dlg.close(kProgressFailed);
}

int CMainWnd::prepareUpgrade() {
  selectPage(page_index::kBlank);
  const auto boot = tk::readSkinFile(device::kBootImageName);
  const auto update = tk::readSkinFile(device::kBootUpdateImageName);
  if (!boot || !update) return device::kPrepareMissingImage;
  if (device::prepareUpgradeJob(link_.job(), *boot, *update) != device::kPrepareReady) {
    return device::kPrepareMissingImage;
  }
  const int result = runJobWithProgress(progress_mode::kPrepareUpgrade);
  if (result != kProgressDone) {
    // The blank page stays: re-plugging the adapter judges it afresh and
    // brings the warning page back.
    postUsbError();
    return device::kPrepareFailed;
  }
  setResultText(device::kTextReplug);
  selectPage(page_index::kResult);
  return 0;
}

void CMainWnd::onDeviceResult(std::uintptr_t verdict, std::intptr_t detail) {
  using device::DeviceResult;
  switch (verdict) {
    case device::code(DeviceResult::Unsupported):
      setResultText(device::kTextUnsupported);
      selectPage(page_index::kResult);
      break;
    case device::code(DeviceResult::NeedsUpgrade):
      selectPage(page_index::kUpgradeWarning);
      break;
    case device::code(DeviceResult::ResumeUpgrade):
      selectPage(page_index::kBlank);
      runSecondPhase();
      break;
    case device::code(DeviceResult::UpgradeFinished):
      setResultText(device::upgradeOutcomeText(detail));
      selectPage(page_index::kResult);
      resultHoldMs_ = device::kUpgradeResultHoldMs;
      break;
    case device::code(DeviceResult::Damaged):
      setResultText(device::kTextDamaged);
      selectPage(page_index::kResult);
      break;
    case device::code(DeviceResult::WrongWorkMode):
      setResultText(device::kTextWrongWorkMode);
      selectPage(page_index::kResult);
      break;
    default:
      break;
  }
}

void CMainWnd::runSecondPhase() {
  // The adapter now upgrades itself; the worker follows its run state and
  // answers with the outcome as a DeviceResult. When the link breaks off
  // instead there is no outcome to show, so the USB error box says what
  // went wrong rather than leaving the user before an empty page.
  CProgressDlg dlg(progress_mode::kUpgrade);
  if (!dlg.create(this, "ProgressDlg")) return;
  postTaskFor(dlg, device::UsbTask::RunUpgrade);
  if (dlg.showModal() == kProgressFailed) postUsbError();
}

}  // namespace korvex::app
