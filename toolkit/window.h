#pragma once
// WindowImplBase: the base of the main window and every dialog.
//
// A subclass names its class and layout, may give its own controls through
// createControl, binds its controls in initWindow, handles posted messages
// and timers in handleMessage and its controls' notifications in notify.
// Each of handleMessage and notify ends by calling the base version, which
// is the toolkit's default handling (notify: a "click" on "closebtn" closes
// with 1). messageHandler runs before handleMessage and may claim a message.
// Enter presses the button the layout names as "defaultbutton" (when it is
// shown and enabled); without one it does nothing.
//
// Windows are frameless: the layout's caption band moves the window (a
// double click on it does nothing) and the size box resizes it. Escape
// closes with 1. close(code) posts a close request; the
// first one that arrives decides the modal result and closes the window. A
// close from the system (the window manager's close, Alt+F4) closes at once
// and leaves the result 0 when no close request came first.
//
// Messages reach a window by its WindowId through postMessage, from any
// thread; a message for a window that has closed is dropped.

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "toolkit/builder.h"
#include "toolkit/manager.h"
#include "toolkit/win_defs.h"

namespace tk {

class WindowImplBase : public INotifyUI, public IMessageFilterUI, public IDialogBuilderCallback {
 public:
  WindowImplBase();
  ~WindowImplBase() override;
  WindowImplBase(const WindowImplBase&) = delete;
  WindowImplBase& operator=(const WindowImplBase&) = delete;

  // What a subclass gives.
  virtual std::string getWindowClassName() const = 0;
  virtual std::string getSkinFolder() const { return "..\\xml"; }
  virtual std::string getSkinFile() const = 0;
  // After the layout is built and the window centred.
  virtual void initWindow() {}
  virtual std::intptr_t handleMessage(std::uint32_t uMsg, std::uintptr_t wParam, std::intptr_t lParam);
  void notify(TNotifyUI& msg) override;
  std::intptr_t messageHandler(std::uint32_t uMsg, std::uintptr_t wParam, std::intptr_t lParam,
                               bool& handled) override;
  CControlUI* createControl(std::string_view className) override;

  // Builds the layout and shows the window, owned by `owner` (nullptr for a
  // top-level window). False when the layout could not be built.
  bool create(WindowImplBase* owner, std::string name = {});
  // Runs a nested event loop until the window closes, with the owner
  // disabled meanwhile; returns the modal result.
  int showModal();
  // Modal loops of owned windows (dialogs) running now: a caller that must
  // not change what a dialog shows waits until this is 0.
  static int openDialogCount();
  void showWindow(bool show = true);
  // Posts a close request with `code` as its result.
  void close(int code = IDOK);
  // Centres on the owner, or on the screen without one.
  void centerWindow();

  // The window's title, for the window manager and screen readers: the
  // text of its title control (the layout's "titlecontrol", "TitleLabel"
  // by default), else the name it was created with, else its class name.
  std::string windowTitle() const;
  WindowId getId() const { return id_; }
  WindowImplBase* getOwner() const { return owner_; }
  const std::string& getName() const { return name_; }
  bool isCreated() const { return created_ && !closed_; }
  bool isClosed() const { return closed_; }
  int getModalResult() const { return result_; }
  CPaintManagerUI& getPaintManager() { return *pm_; }

  // Controls by name: nullptr when absent or of another kind.
  template <class T = CControlUI>
  T* findControl(std::string_view name) const {
    return as<T>(pm_->findControl(name));
  }
  // For controls the window cannot work without: a missing control or one
  // of another kind is a layout error naming the layout file (the window's
  // own, or `layoutFile` for a page's layout built into the window).
  template <class T = CControlUI>
  T* bindControl(std::string_view name, std::string_view layoutFile = {}) const {
    CControlUI* c = pm_->findControl(name);
    T* t = as<T>(c);
    if (t == nullptr) reportBindError(name, c != nullptr, layoutFile);
    return t;
  }

  // Window timers, delivered to handleMessage as WM_TIMER with wParam id.
  bool setTimer(unsigned id, unsigned ms);
  bool killTimer(unsigned id);
  bool hasTimer(unsigned id) const;
  // Delivers one tick now (tests).
  bool fireTimer(unsigned id);

  // Runs the message through messageHandler and handleMessage now (the
  // posted path ends here too).
  std::intptr_t sendMessage(std::uint32_t uMsg, std::uintptr_t wParam = 0, std::intptr_t lParam = 0);

  // A close from the system (the window's own close box, Alt+F4).
  void systemClose();
  // Position and size of the window on the screen.
  TRect getWindowRect() const;
  void moveWindow(TPoint topLeft);
  // Whether the window's caption would be on one of the screens with its
  // top left corner at `topLeft`, so the user can still reach and move it.
  bool captionOnScreen(TPoint topLeft) const;
  void resizeClient(TSize size);

  // Local files dropped on the window, in the order dropped. Nothing by
  // default.
  virtual void dropFiles(const std::vector<std::string>& /*paths*/) {}

  // Internal: called by the posted-message dispatcher and the window widget,
  // and by the manager when the title control's text changes.
  void processCloseRequest(int code);
  void updateTitle();
  // A modal window owned by this one starts or ends: the window is disabled
  // while any runs, its focus held and given back when the last one ends.
  void disableForOwnedModal();
  void enableAfterOwnedModal();
  // A key pressed in the window with the modifiers (MK_SHIFT, MK_CONTROL,
  // MK_ALT) the key event itself carries; they reach handleMessage as
  // WM_KEYDOWN's lParam, so a shortcut never rests on a held-key record
  // that another window's input may have left stale.
  void onKeyDown(std::uint32_t vk, unsigned modifiers = 0);

 private:
  void reportBindError(std::string_view name, bool wrongKind, std::string_view layoutFile) const;
  void finishClose();
  // Key presses the desktop still reports for the closed window are dropped
  // (toolkit/detail/stale_keys.h).
  void noteClosedForKeys();

  std::unique_ptr<CPaintManagerUI> pm_;
  struct Native;
  std::unique_ptr<Native> native_;
  WindowImplBase* owner_ = nullptr;
  std::string name_;
  WindowId id_ = kNoWindow;
  bool created_ = false;
  bool closed_ = false;
  bool closeRequested_ = false;
  int result_ = 0;
  std::uintptr_t closedNativeId_ = 0;
};

// Thread-safe. Queues the message for the window; false when no toolkit is
// running. A message whose window has closed by the time it is delivered
// is dropped.
bool postMessage(WindowId window, std::uint32_t uMsg, std::uintptr_t wParam = 0, std::intptr_t lParam = 0);
// UI thread only: the live window with that id, or nullptr.
WindowImplBase* findWindow(WindowId window);

// A MessageSink for the adapter link that posts to windows.
class PostingMessageSink : public korvex::MessageSink {
 public:
  void post(WindowId window, std::uint32_t message, std::uintptr_t wParam, std::intptr_t lParam) override {
    postMessage(window, message, wParam, lParam);
  }
};

}  // namespace tk
