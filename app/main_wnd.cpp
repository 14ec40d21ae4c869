#include "app/main_wnd.h"

#include <cstdio>
#include <cstdlib>
#include <utility>

#include "device/upgrade.h"
#include "device/usb_messages.h"
#include "toolkit/containers.h"
#include "toolkit/controls.h"
#include "toolkit/fd_watch.h"
#include "toolkit/skin_archive.h"
#include "toolkit/win_defs.h"
#include "files/file_io.h"
#include "ui/common/message_box.h"
#include "ui/common/plain_sentences.h"
#include "ui/common/user_settings.h"
#include "ui/frame/library_tasks.h"
#include "ui/frame/progress_dlg.h"

namespace korvex::app {

namespace {
constexpr char kPlaceSetting[] = "window.place";
// Posted to itself once the Home page shows with files still to open.
constexpr std::uint32_t kMsgOpenPendingFiles = 0x0400 + 250;
}  // namespace

void CMainWnd::WindowTimers::setTimer(int id, std::uint32_t ms) { window_.setTimer(static_cast<unsigned>(id), ms); }
void CMainWnd::WindowTimers::killTimer(int id) { window_.killTimer(static_cast<unsigned>(id)); }

CMainWnd::CMainWnd(MainWndServices services, std::unique_ptr<ui::ManagerState> state)
    : services_(std::move(services)),
      state_(state ? std::move(state) : std::make_unique<ui::ManagerState>(files::executableFolder())),
      link_(services_.link),
      timers_(*this),
      worker_(std::make_unique<device::UsbWorker>(link_, sink_, services_.sleeper)),
      discovery_(link_, services_.watcher, timers_, sink_,
                 platform::DiscoveryHooks{
                     [this](device::WindowId owner) { worker_->postTask(device::UsbTask::ReadDeviceInfo, owner); },
                     [this] { return std::exchange(resultHoldMs_, 0); }}),
      pages_(*this) {
  // The frame's own notifications go before any page's: the upgrade
  // warning's answers.
  pages_.router().on(ui::route("click", {"btnYes"}), [this](tk::TNotifyUI&) { prepareUpgrade(); });
  pages_.router().on(ui::route("click", {"btnNo"}), [this](tk::TNotifyUI&) { declineUpgrade(); });
}

void CMainWnd::restartWorker() {
  // The old worker goes first: its end clears the link's message sink,
  // which the new one then sets again.
  worker_->stop();
  worker_->join();
  worker_.reset();
  worker_ = std::make_unique<device::UsbWorker>(link_, sink_, services_.sleeper);
  worker_->startWorker(getId());
}

bool CMainWnd::mayClose() {
  bool close = true;
  if (state_->isDirty()) {
    switch (ui::askSaveBeforeClosing(this)) {
      case tk::IDYES: close = ui::saveLibrary(*this); break;
      case tk::IDNO: break;
      default: close = false; break;
    }
  }
  if (close) {
    const tk::TRect place = getWindowRect();
    ui::setUserSetting(kPlaceSetting, std::to_string(place.left) + "," + std::to_string(place.top));
  }
  return close;
}

CMainWnd::~CMainWnd() {
  deviceWatch_.reset();
  worker_->stop();
  worker_->join();
}

void CMainWnd::addPage(std::unique_ptr<Page> page) { pages_.addPage(std::move(page)); }

void CMainWnd::openFiles(std::vector<std::string> paths) {
  pendingFiles_.insert(pendingFiles_.end(), std::make_move_iterator(paths.begin()), std::make_move_iterator(paths.end()));
  if (!pendingFiles_.empty() && currentPage() == page_index::kHome) {
    tk::postMessage(getId(), kMsgOpenPendingFiles, 0, 0);
  }
}

void CMainWnd::selectPage(int index) {
  pages_.selectPage(index);
  // Posted, so that the page has shown before its first file asks anything.
  if (index == page_index::kHome && !pendingFiles_.empty()) tk::postMessage(getId(), kMsgOpenPendingFiles, 0, 0);
}

void CMainWnd::initWindow() {
  // Centred on the screen by the toolkit before this runs.
  textResult_ = bindControl<tk::CTextUI>("textResult");
  pages_.bindFrame();
  // Where the player left the window, while that place is still on a screen.
  if (const auto place = ui::userSetting(kPlaceSetting)) {
    int x = 0, y = 0;
    if (std::sscanf(place->c_str(), "%d,%d", &x, &y) == 2 && captionOnScreen({x, y})) moveWindow({x, y});
  }
  // The pages' layouts are built when they are first shown.
  selectPage(page_index::kNoAdapter);

  // Arrivals and removals come from the watcher's descriptor; without one
  // only the start-up scan can find an adapter.
  const int fd = services_.watcher.fd();
  if (fd >= 0) deviceWatch_ = std::make_unique<tk::FdWatch>(fd, [this] { discovery_.processWatcher(); });

  worker_->startWorker(getId());
  discovery_.enumerateAdapters();
}

void CMainWnd::setResultText(std::string text) {
  if (textResult_ != nullptr) textResult_->setText(std::move(text));
}

std::string CMainWnd::resultText() const { return textResult_ != nullptr ? textResult_->getText() : std::string(); }

std::intptr_t CMainWnd::handleMessage(std::uint32_t uMsg, std::uintptr_t wParam, std::intptr_t lParam) {
  using device::UsbResult;
  if (uMsg == device::code(UsbResult::AdapterRemoved)) {
    // What the editor holds in its edits goes into the library first, so
    // nothing typed is lost with the page.
    const int page = currentPage();
    if (page == page_index::kMacroManager || page == page_index::kMacroEditor) commitPage(page);
    if (page == page_index::kConfigEditor || page == page_index::kMacroManager || page == page_index::kMacroEditor) {
      commitPage(page_index::kConfigEditor);
    }
    selectPage(page_index::kNoAdapter);
  } else if (uMsg == device::code(UsbResult::UsbError)) {
    if (!pages_.takeUsbError()) showUsbError();
  } else if (uMsg == device::code(UsbResult::DeviceResult)) {
    onDeviceResult(wParam, lParam);
  } else if (uMsg == kMsgOpenPendingFiles) {
    if (currentPage() == page_index::kHome && pages_.page(page_index::kHome) != nullptr) {
      const std::vector<std::string> files = std::exchange(pendingFiles_, {});
      for (const std::string& path : files) {
        // Each file starts from the Home page, as a drop there would.
        if (currentPage() != page_index::kHome) pages_.selectPage(page_index::kHome);
        if (!pages_.page(page_index::kHome)->dropFile(path)) {
          ui::showMessageBox(kOpenFileTitle, this, std::string(kMsgNotAKorvexFile) + path, ui::MB_OK);
        }
      }
    }
  } else if (uMsg == tk::WM_TIMER &&
             (wParam == platform::kArrivalTimerId || wParam == platform::kRemovalHoldTimerId)) {
    discovery_.onTimer(static_cast<int>(wParam));
  } else {
    pages_.onMessage(uMsg, wParam, lParam);
    // The pages have read what an up-to-date adapter holds; unless it has
    // gone (or another page was chosen) meanwhile, the Home page shows it.
    if (uMsg == ui::kMsgAdapterReady && wParam == ui::kAdapterReadyGoHome && currentPage() == page_index::kBlank) {
      selectPage(page_index::kHome);
    }
  }
  return tk::WindowImplBase::handleMessage(uMsg, wParam, lParam);
}

void CMainWnd::showUsbError() {
  const std::string text = std::string(kUsbErrorLead) + link_.lastError();
  ui::showMessageBox(kUsbErrorTitle, this, text, ui::MB_OK, ui::linkFailureSentence(link_.lastError()));
}

void CMainWnd::postUsbError() { tk::postMessage(getId(), device::code(device::UsbResult::UsbError), 0, 0); }

void CMainWnd::notify(tk::TNotifyUI& msg) {
  // "closebtn" closes through the toolkit's default handling, unless the
  // user keeps the window for changes not yet saved.
  if (msg.type == "click" && msg.senderName == "closebtn" && !mayClose()) return;
  const bool handled = pages_.dispatch(msg);
  // Without a Home page of its own the frame still leads "btnHome" there.
  // (The sender may be gone after a handler: only its name is used.)
  if (!handled && msg.type == "click" && msg.senderName == "btnHome") {
    selectPage(page_index::kHome);
  }
  tk::WindowImplBase::notify(msg);
}

void CMainWnd::declineUpgrade() {
  // Declining the upgrade ends the program at once; the worker and the
  // window go with the process.
  std::fflush(nullptr);
  if (services_.exitProcess) {
    services_.exitProcess(0);
  } else {
    std::_Exit(0);
  }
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
  if (uMsg == tk::WM_SYSCOMMAND && wParam == tk::SC_CLOSE) {
    // The system's close (Alt+F4, the window manager, a session ending)
    // asks like "closebtn"; claimed, it is refused.
    if (!mayClose()) handled = true;
    return 1;
  }
  return 0;
}

ui::ProgressResult CMainWnd::runJobWithProgress(int mode) {
  return ui::runTaskWithProgress(*this, *worker_, link_, mode, device::UsbTask::WriteJob);
}

int CMainWnd::prepareUpgrade() {
  selectPage(page_index::kBlank);
  const auto boot = tk::readSkinFile(device::kBootImageName);
  const auto update = tk::readSkinFile(device::kBootUpdateImageName);
  if (!boot || !update) return device::kPrepareMissingImage;
  if (device::prepareUpgradeJob(link_.job(), *boot, *update) != device::kPrepareReady) {
    return device::kPrepareMissingImage;
  }
  if (runJobWithProgress(ui::progress_mode::kPrepareUpgrade) != ui::ProgressResult::Done) {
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
      // Both kinds run normally, so the pages may read what the adapter
      // holds. One whose boot loader is newer than the upgrade's needs
      // nothing from it: the player goes on to the Home page once the read
      // is done; the blank page stands while the read runs.
      if (detail == device::unsupported_detail::kUpToDate) {
        selectPage(page_index::kBlank);
        tk::postMessage(getId(), ui::kMsgAdapterReady, ui::kAdapterReadyGoHome, 0);
      } else {
        setResultText(device::kTextUnsupported);
        selectPage(page_index::kResult);
        tk::postMessage(getId(), ui::kMsgAdapterReady, 0, 0);
      }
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
      // The adapter is judged again only when it next arrives.
      restartWorker();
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
  const ui::ProgressResult result =
      ui::runTaskWithProgress(*this, *worker_, link_, ui::progress_mode::kUpgrade, device::UsbTask::RunUpgrade);
  if (result == ui::ProgressResult::Failed) postUsbError();
}

}  // namespace korvex::app
