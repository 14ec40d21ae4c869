#pragma once
// CPaintManagerUI: one per window. Holds the window's control tree, its
// font table and window attributes from the layout root, the focus, hot and
// captured controls, the option groups and the per-control timers; turns
// the window's input into control events and controls' notifications into
// calls of the window's Notify.

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "toolkit/control.h"

namespace tk {

class WindowImplBase;
namespace detail {
class HostWidget;
}

struct TNotifyUI {
  std::string type;
  // The sender may be gone once a handler has run (a row's remove button
  // removes its row); code after the handlers uses `senderName`.
  CControlUI* sender = nullptr;
  std::string senderName;
  std::uint64_t timestamp = 0;
  TPoint ptMouse;
  std::uintptr_t wParam = 0;
  std::intptr_t lParam = 0;
};

class INotifyUI {
 public:
  virtual ~INotifyUI() = default;
  virtual void notify(TNotifyUI& msg) = 0;
};

class IMessageFilterUI {
 public:
  virtual ~IMessageFilterUI() = default;
  // Runs before the window's own handling; setting `handled` claims it.
  virtual std::intptr_t messageHandler(std::uint32_t uMsg, std::uintptr_t wParam, std::intptr_t lParam,
                                       bool& handled) = 0;
};

struct TFontInfo {
  std::string name;  // the face the layout names
  int size = 12;     // pixel height
  bool bold = false;
  bool underline = false;
  bool italic = false;
};

class CPaintManagerUI {
 public:
  CPaintManagerUI();
  ~CPaintManagerUI();
  CPaintManagerUI(const CPaintManagerUI&) = delete;
  CPaintManagerUI& operator=(const CPaintManagerUI&) = delete;

  // Window attributes of the layout's root element.
  TSize getInitSize() const { return initSize_; }
  void setInitSize(TSize s) { initSize_ = s; }
  TSize getMinInfo() const { return minInfo_; }
  void setMinInfo(TSize s) { minInfo_ = s; }
  TSize getMaxInfo() const { return maxInfo_; }
  void setMaxInfo(TSize s) { maxInfo_ = s; }
  // left, top, right, bottom: the caption band is the client area between
  // `left` and width-`right`, from `top` down to `bottom`.
  TRect getCaptionRect() const { return caption_; }
  void setCaptionRect(TRect rc) { caption_ = rc; }
  TRect getSizeBox() const { return sizeBox_; }
  void setSizeBox(TRect rc) { sizeBox_ = rc; }
  ARGB getDefaultFontColor() const { return defaultFontColor_; }
  void setDefaultFontColor(ARGB c) { defaultFontColor_ = c; }
  ARGB getDefaultDisabledColor() const { return defaultDisabledColor_; }
  void setDefaultDisabledColor(ARGB c) { defaultDisabledColor_ = c; }

  // The ring around the focused control, drawn while the focus came from
  // the keyboard (Tab, Shift+Tab) and not from the pointer or the program.
  ARGB getFocusRingColor() const { return focusRingColor_; }
  void setFocusRingColor(ARGB c) { focusRingColor_ = c; }
  bool isFocusFromKeyboard() const { return focusFromKeyboard_; }
  // Whether the ring is drawn now (keyboard focus, not held for a modal).
  bool isFocusRingShown() const;
  // The button Enter presses (the layout root's "defaultbutton"): its name,
  // empty for none.
  const std::string& getDefaultButton() const { return defaultButton_; }
  void setDefaultButton(std::string name) { defaultButton_ = std::move(name); }

  // Fonts by index; index -1 (or an unknown one) is the default font.
  void setFont(int index, TFontInfo font);
  const TFontInfo& getFont(int index) const;
  int getFontCount() const { return static_cast<int>(fonts_.size()); }
  void setDefaultFont(TFontInfo font) { defaultFont_ = std::move(font); }

  // The control tree; the manager owns the root.
  bool attachDialog(CControlUI* root);
  CControlUI* getRoot() const { return root_; }
  CControlUI* findControl(std::string_view name) const;
  CControlUI* findControl(TPoint pt) const;
  template <class T>
  T* find(std::string_view name) const {
    return as<T>(findControl(name));
  }

  // Notifications go to every notifier. While input is being dispatched
  // they are held until the control's event handling is over, so a handler
  // may remove the sending control.
  void addNotifier(INotifyUI* notifier);
  void removeNotifier(INotifyUI* notifier);
  void sendNotify(CControlUI* sender, std::string_view type, std::uintptr_t wParam = 0, std::intptr_t lParam = 0);
  void sendNotify(TNotifyUI& msg);
  void addMessageFilter(IMessageFilterUI* filter);
  void removeMessageFilter(IMessageFilterUI* filter);
  // Runs the filters; true when one claimed the message.
  bool preMessageHandler(std::uint32_t uMsg, std::uintptr_t wParam, std::intptr_t lParam, std::intptr_t& result);

  CControlUI* getFocus() const { return focus_; }
  void setFocus(CControlUI* control);
  void killFocus();
  // The Tab key: moves the focus to the next (or previous) tab stop in
  // layout order, wrapping around. Tab stops are shown, enabled controls
  // whose flags include UIFLAG_TABSTOP. False when the window has none.
  bool moveFocus(bool forward);
  // While a modal window that this window owns runs (the window disabled),
  // the focus stays on its control with its ring hidden, and an edit that
  // loses its native focus to the disabling keeps its place; afterwards the
  // focus goes back to that control, the ring shown only when the focus had
  // come from the keyboard. Nothing goes back to a control that has gone,
  // been hidden or been disabled meanwhile.
  void holdFocusForModal();
  void restoreFocusAfterModal();
  bool isFocusHeldForModal() const { return focusHeld_; }
  CControlUI* getHot() const { return hot_; }
  CControlUI* getCapture() const { return capture_; }
  void setCapture(CControlUI* control) { capture_ = control; }
  void releaseCapture() { capture_ = nullptr; }
  void setCursor(CursorKind cursor);
  CursorKind getCursor() const { return cursor_; }

  // Option groups (all options of one group name in this window).
  void addOptionGroup(const std::string& group, CControlUI* option);
  void removeOptionGroup(const std::string& group, CControlUI* option);
  const std::vector<CControlUI*>* getOptionGroup(const std::string& group) const;

  // Per-control timers.
  bool setTimer(CControlUI* control, unsigned id, unsigned ms);
  bool killTimer(CControlUI* control, unsigned id);
  void killTimers(CControlUI* control);
  bool hasTimer(const CControlUI* control, unsigned id) const;
  // Delivers one tick now (tests drive animations with it).
  bool fireTimer(CControlUI* control, unsigned id);

  // Layout and painting.
  void needUpdate();
  void updateLayout();
  void invalidate(const TRect& rc);
  void invalidate();
  TSize getClientSize() const;
  void setClientSize(TSize size);
  void paint(Painter& painter, const TRect& rc);

  // Input from the window, in client coordinates. These are what the
  // window's widget calls, and what the UI test driver calls.
  void mouseMove(TPoint pt, unsigned keyState);
  void mouseDown(TPoint pt, unsigned keyState, bool right, bool dblclick);
  void mouseUp(TPoint pt, unsigned keyState, bool right);
  void mouseLeave();
  void mouseWheel(TPoint pt, int delta, unsigned keyState);
  // A key pressed in the window: a KeyDown event to the focused control.
  void keyDown(std::uint32_t vk, unsigned modifiers = 0);

  // Called by a control's destructor: forgets every reference to it.
  void controlDestroyed(CControlUI* control);
  // Called when a control leaves the tree (removed or hidden).
  void controlDetached(CControlUI* control);
  // Called when a control's text changes: the window's title follows its
  // title control, and a screen reader hears of it.
  void textChanged(CControlUI* control);
  // The control whose text is the window's title (the layout root's
  // "titlecontrol"; "TitleLabel" unless it names another).
  const std::string& getTitleControl() const { return titleControl_; }
  void setTitleControl(std::string name) { titleControl_ = std::move(name); }

  void addNative(CControlUI* control);
  // Runs afterLayout of the registered controls.
  void syncNatives();
  void removeNative(CControlUI* control);

  WindowImplBase* getWindow() const { return window_; }
  void setWindow(WindowImplBase* window) { window_ = window; }
  detail::HostWidget* host() const { return host_; }
  void setHost(detail::HostWidget* host) { host_ = host; }

 private:
  struct Timer;
  void beginDispatch();
  void endDispatch();
  void sendEvent(CControlUI* control, TEventUI& event);
  bool isAncestorOrSelf(const CControlUI* ancestor, const CControlUI* control) const;
  // Where the ring around `focus_` is drawn.
  TRect focusRingRect() const;

  WindowImplBase* window_ = nullptr;
  detail::HostWidget* host_ = nullptr;
  CControlUI* root_ = nullptr;
  TSize initSize_;
  TSize minInfo_;
  TSize maxInfo_;
  TRect caption_;
  TRect sizeBox_;
  TSize clientSize_;
  ARGB defaultFontColor_ = 0xFF000000;
  ARGB defaultDisabledColor_ = 0xFFA7A6AA;
  ARGB focusRingColor_ = 0xFF2FA4FF;  // the skin's accent
  bool focusFromKeyboard_ = false;
  bool focusHeld_ = false;
  CControlUI* heldFocus_ = nullptr;
  bool heldFromKeyboard_ = false;
  std::string defaultButton_;
  std::string titleControl_ = "TitleLabel";
  std::map<int, TFontInfo> fonts_;
  TFontInfo defaultFont_;
  std::vector<INotifyUI*> notifiers_;
  std::vector<IMessageFilterUI*> filters_;
  std::map<std::string, std::vector<CControlUI*>> optionGroups_;
  std::vector<std::unique_ptr<Timer>> timers_;
  CControlUI* focus_ = nullptr;
  CControlUI* hot_ = nullptr;
  CControlUI* capture_ = nullptr;
  CursorKind cursor_ = CursorKind::Arrow;
  TPoint lastMouse_;
  bool needUpdate_ = true;
  int dispatchDepth_ = 0;
  std::vector<TNotifyUI> pending_;
  std::vector<CControlUI*> natives_;
};

}  // namespace tk
