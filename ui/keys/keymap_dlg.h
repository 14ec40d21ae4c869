#pragma once
// CKeyMapDlg: the small modal dialog that waits for the key, mouse button or
// wheel step a controller input, hot key or global key is to be mapped to.
//
// While it waits, the toolkit's input grab (toolkit/input.h) takes every
// key and mouse event of the program away from its windows, and on X11 the
// whole desktop's keyboard and pointer as well; the pointer is hidden. The
// first key release, button release or wheel step ends the dialog with its
// key code (capture_codes.h); presses and pointer motion give nothing, and
// Escape is a key like any other (41), it does not cancel. A release counts
// only when its press came while the dialog waited, so the Space or button
// that opened the dialog is not taken for the answer.
//
// With the adapter in its key capture work mode the adapter's own key can
// answer instead: the dialog posts ReadKeyCode to the USB worker when it
// opens, and the worker's KeyCode message ends it with that code. A PC key
// posts StopKeyCode, which ends the worker's poll; so does any other end of
// the dialog (a close from the system) while the poll may still run. The
// worker's UsbError ends it with 2 and leaves the code alone.
//
// If the desktop's grab cannot be taken (another program holds it, or a
// Wayland session), the dialog works the same from the input that reaches
// the program's own windows; holdsDesktopInput() tells which case holds.
//
// Use it through runKeyMapDlg; callers act only on the result 1.

#include <bitset>
#include <cstdint>
#include <memory>
#include <string>

#include "toolkit/input.h"
#include "toolkit/window.h"

namespace korvex::device {
class UsbWorker;
}

namespace tk {
class CControlUI;
class CTextUI;
}

namespace korvex::ui {

inline constexpr char kKeyMapClassName[] = "KeyMapDlg";
inline constexpr char kKeyMapLayout[] = "keymap_dlg.xml";
inline constexpr char kKeyMapPrompt[] = "waiting  . . .\r\nplease press any key.";
// Shown while only the program's own windows give the dialog their input
// (a Wayland session, or another program holding the desktop's grab).
inline constexpr char kKeyMapFocusNote[] = "Keys reach this window only while it has the focus: keep it in front.";
// How often the dialog looks whether the desktop's grab is held.
inline constexpr unsigned kKeyMapGrabCheckTimer = 7;
inline constexpr unsigned kKeyMapGrabCheckMs = 250;

// Posted by the dialog to itself for each code of the PC's input:
// wParam the source (1 mouse, 2 keyboard), lParam the key code in its low
// byte.
inline constexpr std::uint32_t kCaptureKeyMessage = 1324;
inline constexpr std::uintptr_t kCaptureFromMouse = 1;
inline constexpr std::uintptr_t kCaptureFromKeyboard = 2;

// The dialog's results.
inline constexpr int kKeyMapCaptured = 1;  // the code byte holds the key code (0 for an unlisted key)
inline constexpr int kKeyMapUsbError = 2;  // the adapter link failed; the byte is unchanged

class CKeyMapDlg : public tk::WindowImplBase, private tk::InputSink {
 public:
  // `result` receives the captured code; `worker` may be null (no adapter
  // link: only the PC's input can answer).
  CKeyMapDlg(std::uint8_t& result, device::UsbWorker* worker);
  ~CKeyMapDlg() override;

  std::string getWindowClassName() const override { return kKeyMapClassName; }
  std::string getSkinFile() const override { return kKeyMapLayout; }
  void initWindow() override;
  std::intptr_t handleMessage(std::uint32_t uMsg, std::uintptr_t wParam, std::intptr_t lParam) override;
  std::intptr_t messageHandler(std::uint32_t uMsg, std::uintptr_t wParam, std::intptr_t lParam,
                               bool& handled) override;

  // True from the opening until the first code or error arrives.
  bool waiting() const { return waiting_; }
  // True while the desktop's keyboard and pointer are held for the dialog.
  bool holdsDesktopInput() const;

 private:
  void onKey(const tk::KeyInput& key) override;
  void onMouse(const tk::MouseInput& mouse) override;
  // Turns one code of the PC's input into the CaptureKey message; only the
  // first one is posted.
  void capture(std::uintptr_t source, std::uint8_t code);
  // The grab and the hidden pointer end; the worker's poll is told to stop
  // when `stopPoll`.
  void release(bool stopPoll);
  void finish(int result, bool stopPoll);
  // The focus note shows while the desktop's input is not held.
  void showFocusNote();

  std::uint8_t& result_;
  device::UsbWorker* worker_;
  tk::CTextUI* prompt_ = nullptr;
  tk::CControlUI* focusNote_ = nullptr;
  std::unique_ptr<tk::InputGrab> grab_;
  bool waiting_ = false;     // input becomes codes
  bool posted_ = false;      // a CaptureKey is on its way
  bool ended_ = false;       // the first code or error has been handled
  bool cursorHidden_ = false;
  bool pollMayRun_ = false;  // ReadKeyCode posted and not known to have ended
  std::bitset<256> keysDown_;     // pressed while waiting, by virtual-key code
  std::bitset<16> buttonsDown_;   // left, right, middle, extra 1..13
};

// Runs the dialog modally, owned by `owner` (may be null), with `code` set
// to 0 first. 1: `code` holds the key code; 2: the adapter link failed; 0:
// the dialog was closed otherwise or could not be built.
int runKeyMapDlg(tk::WindowImplBase* owner, device::UsbWorker* worker, std::uint8_t& code);

}  // namespace korvex::ui
