/*
 * Runs the modal window that waits for one key, mouse button or adapter key and hands back its
 * code. Input from the grab arrives in onKey and onMouse, which post a message to the window; the
 * adapter's worker posts its own, and handleMessage takes the first answer and ends the dialog
 * through finish. Each way out goes through release, which gives back the cursor and the grab and
 * stops the adapter poll where needed, so release must stay harmless when called again.
 */
#include "ui/keys/keymap_dlg.h"

#include <cstdio>

#include "device/usb_messages.h"
#include "device/usb_worker.h"
#include "toolkit/controls.h"
#include "toolkit/services.h"
#include "toolkit/win_defs.h"
#include "ui/keys/capture_codes.h"

namespace korvex::ui {

namespace {

// Where a mouse button's press is remembered; -1 for other messages.
int buttonIndex(const tk::MouseInput& m) {
  switch (m.message) {
    case tk::WM_LBUTTONDOWN: case tk::WM_LBUTTONUP: return 0;
    case tk::WM_RBUTTONDOWN: case tk::WM_RBUTTONUP: return 1;
    case tk::WM_MBUTTONDOWN: case tk::WM_MBUTTONUP: return 2;
    case tk::WM_XBUTTONDOWN: case tk::WM_XBUTTONUP:
      // Extra buttons follow the three main ones: 1 becomes 3 and 13 becomes 15. Numbers outside 1
      // to 13 have no place to be remembered.
      return m.xButton >= 1 && m.xButton <= 13 ? static_cast<int>(2 + m.xButton) : -1;
    default: return -1;
  }
}

bool isButtonPress(std::uint32_t message) {
  return message == tk::WM_LBUTTONDOWN || message == tk::WM_RBUTTONDOWN || message == tk::WM_MBUTTONDOWN ||
         message == tk::WM_XBUTTONDOWN;
}

}  // namespace

CKeyMapDlg::CKeyMapDlg(std::uint8_t& result, device::UsbWorker* worker) : result_(result), worker_(worker) {}

// Covers endings that passed neither finish nor a close message; after those, pollMayRun_ is
// already false and no second stop is sent.
CKeyMapDlg::~CKeyMapDlg() { release(pollMayRun_); }

void CKeyMapDlg::initWindow() {
  grab_ = tk::createInputGrab();
  // A failed start does not end the dialog, since the adapter can still answer.
  if (!grab_->start(*this, *this)) {
    std::fprintf(stderr, "key mapping: the input grab could not start; only the adapter can answer\n");
  }
  prompt_ = bindControl<tk::CTextUI>("txtPrompt");
  if (prompt_ != nullptr) prompt_->setText(kKeyMapPrompt);
  // On X11 the grab may come a moment after the window shows, or once
  // another program lets go: the note waits for the first look.
  focusNote_ = findControl("lblFocusNote");
  if (focusNote_ != nullptr) {
    focusNote_->setText(kKeyMapFocusNote);
    focusNote_->setVisible(false);
  }
  setTimer(kKeyMapGrabCheckTimer, kKeyMapGrabCheckMs);
  waiting_ = true;
  tk::showCursor(false);
  // Remembered so that release shows the cursor once for this one hide.
  cursorHidden_ = true;
  // Set when the worker has accepted the task, so a close asks to stop a poll that was really
  // queued.
  if (worker_ != nullptr && worker_->postTask(device::UsbTask::ReadKeyCode, getId())) pollMayRun_ = true;
}

bool CKeyMapDlg::holdsDesktopInput() const { return grab_ != nullptr && grab_->holdsDesktop(); }

void CKeyMapDlg::showFocusNote() {
  if (focusNote_ != nullptr) focusNote_->setVisible(waiting_ && !holdsDesktopInput());
}

void CKeyMapDlg::onKey(const tk::KeyInput& key) {
  if (!waiting_) return;
  const std::size_t index = key.vk & 0xFF;
  // A press is merely noted; the key is taken on release, so the release cannot land in the window
  // behind.
  if (!key.released) {
    keysDown_.set(index);
    return;
  }
  if (!keysDown_.test(index)) return;  // held before the dialog opened
  keysDown_.reset(index);
  // A key without a code captures nothing and the dialog goes on waiting.
  if (auto code = keyCodeOfKey(key)) capture(kCaptureFromKeyboard, *code);
}

void CKeyMapDlg::onMouse(const tk::MouseInput& mouse) {
  if (!waiting_) return;
  const int button = buttonIndex(mouse);
  if (button >= 0) {
    if (isButtonPress(mouse.message)) {
      buttonsDown_.set(static_cast<std::size_t>(button));
      return;
    }
    if (!buttonsDown_.test(static_cast<std::size_t>(button))) return;  // pressed before the dialog opened
    buttonsDown_.reset(static_cast<std::size_t>(button));
  }
  // Messages with index -1 arrive here without a press to match, because they have no press and
  // release pair to track.
  if (auto code = keyCodeOfMouse(mouse)) capture(kCaptureFromMouse, *code);
}

void CKeyMapDlg::capture(std::uintptr_t source, std::uint8_t code) {
  if (posted_) return;
  // The first input wins. If posting fails, posted_ stays false and the next input can try again.
  posted_ = tk::postMessage(getId(), kCaptureKeyMessage, source, code);
}

std::intptr_t CKeyMapDlg::messageHandler(std::uint32_t uMsg, std::uintptr_t wParam, std::intptr_t lParam,
                                         bool& handled) {
  // Keys reaching the window itself (the grab has not started) are not
  // commands: Escape in particular must not close the dialog as "captured".
  if (uMsg == tk::WM_KEYDOWN) {
    handled = true;
    return 0;
  }
  // Input and cursor are given back before the base class handles the close.
  if (uMsg == tk::WM_CLOSE || (uMsg == tk::WM_SYSCOMMAND && wParam == tk::SC_CLOSE)) release(pollMayRun_);
  return tk::WindowImplBase::messageHandler(uMsg, wParam, lParam, handled);
}

std::intptr_t CKeyMapDlg::handleMessage(std::uint32_t uMsg, std::uintptr_t wParam, std::intptr_t lParam) {
  if (uMsg == tk::WM_TIMER && wParam == kKeyMapGrabCheckTimer) showFocusNote();
  // An answer already in the queue when the dialog ends, such as an adapter key just after a
  // keyboard key, must not overwrite result_.
  if (!ended_) {
    if (uMsg == kCaptureKeyMessage) {
      result_ = static_cast<std::uint8_t>(lParam & 0xFF);
      finish(kKeyMapCaptured, true);
    } else if (uMsg == device::code(device::UsbResult::KeyCode)) {
      // The adapter's message carries the code in wParam, while the dialog's own carries it in
      // lParam.
      result_ = static_cast<std::uint8_t>(wParam & 0xFF);
      finish(kKeyMapCaptured, false);
    } else if (uMsg == device::code(device::UsbResult::UsbError)) {
      finish(kKeyMapUsbError, false);
    }
  }
  return tk::WindowImplBase::handleMessage(uMsg, wParam, lParam);
}

void CKeyMapDlg::finish(int result, bool stopPoll) {
  // Set before release and close, so a message handled during either cannot finish the dialog
  // twice.
  ended_ = true;
  // The adapter's own answers end its poll by themselves.
  if (!stopPoll) pollMayRun_ = false;
  release(stopPoll);
  close(result);
}

void CKeyMapDlg::release(bool stopPoll) {
  waiting_ = false;
  if (cursorHidden_) {
    tk::showCursor(true);
    cursorHidden_ = false;
  }
  if (grab_) grab_->stop();
  if (stopPoll && worker_ != nullptr) worker_->postTask(device::UsbTask::StopKeyCode, getId());
  pollMayRun_ = false;
}

int runKeyMapDlg(tk::WindowImplBase* owner, device::UsbWorker* worker, std::uint8_t& code) {
  // Cleared first, so the caller reads 0 when the dialog ends without a code.
  code = 0;
  CKeyMapDlg dlg(code, worker);
  if (!dlg.create(owner, kKeyMapClassName)) {
    std::fprintf(stderr, "key mapping: the layout %s could not be built\n", kKeyMapLayout);
    // The same result as a plain close, which runCapture reports as no code.
    return 0;
  }
  return dlg.showModal();
}

}  // namespace korvex::ui
