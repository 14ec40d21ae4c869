#pragma once
// CControlUI: the base of every control. A control is drawn by our own code
// into its window (it has no system window of its own, except that text
// entry uses a native line edit placed over the control). It carries the
// common attributes of the layout language, paints itself in a fixed order
// of virtual steps (background colour, background image, status image,
// text, border) and receives input through the virtual doEvent; events it
// does not use bubble to its parent.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "toolkit/attributes.h"
#include "toolkit/types.h"

namespace tk {

class CPaintManagerUI;
class Painter;
class CControlUI;

enum class EventType {
  MouseMove,
  MouseLeave,
  MouseEnter,
  ButtonDown,   // left button pressed
  ButtonUp,     // left button released
  DblClick,     // left button double-clicked (follows a ButtonDown/ButtonUp pair)
  RButtonDown,
  RButtonUp,
  ScrollWheel,  // wParam 0 up / 1 down; lParam the signed delta (120 a step, positive up)
  SetCursor,    // sent only to controls whose flags include UIFLAG_SETCURSOR
  SetFocus,
  KillFocus,
  KeyDown,      // wParam: the virtual-key code, keyState: the modifiers held with it
  Timer,        // wParam: the timer id
};

// Modifier and button bits of TEventUI::keyState.
inline constexpr unsigned MK_LBUTTON = 0x0001;
inline constexpr unsigned MK_RBUTTON = 0x0002;
inline constexpr unsigned MK_SHIFT = 0x0004;
inline constexpr unsigned MK_CONTROL = 0x0008;
inline constexpr unsigned MK_MBUTTON = 0x0010;
// The toolkit's own bit: Alt held with a key (key events only).
inline constexpr unsigned MK_ALT = 0x0100;

// Control flags (getControlFlags).
inline constexpr unsigned UIFLAG_TABSTOP = 0x0001;
inline constexpr unsigned UIFLAG_SETCURSOR = 0x0002;

enum class CursorKind { Arrow, Hand, IBeam };

struct TEventUI {
  EventType type = EventType::MouseMove;
  CControlUI* sender = nullptr;
  std::uint64_t timestamp = 0;
  TPoint ptMouse;  // window client coordinates
  unsigned keyState = 0;
  std::uintptr_t wParam = 0;
  std::intptr_t lParam = 0;
};

class CControlUI {
 public:
  CControlUI();
  virtual ~CControlUI();
  CControlUI(const CControlUI&) = delete;
  CControlUI& operator=(const CControlUI&) = delete;

  // Identity. getClass gives the class name ("ControlUI", "ButtonUI", ...);
  // getInterface answers a kind name ("Control", "Button", "ListItem", ...)
  // with the matching object or nullptr.
  virtual std::string_view getClass() const;
  virtual void* getInterface(std::string_view name);
  virtual unsigned getControlFlags() const;

  // Layout attributes. Unknown names give AttrResult::Unknown.
  virtual AttrResult setAttribute(std::string_view name, std::string_view value);
  virtual std::optional<std::string> getAttribute(std::string_view name) const;

  // Tree.
  CControlUI* getParent() const { return parent_; }
  CPaintManagerUI* getManager() const { return manager_; }
  virtual void setManager(CPaintManagerUI* manager, CControlUI* parent);
  // This control or the first descendant (depth first) with that name.
  virtual CControlUI* findSubControl(std::string_view name);
  // The topmost visible control at `pt` that takes mouse input, or nullptr.
  virtual CControlUI* findControlAt(TPoint pt);

  const std::string& getName() const { return name_; }
  void setName(std::string name) { name_ = std::move(name); }
  virtual std::string getText() const { return text_; }
  virtual void setText(std::string text);
  const std::string& getUserData() const { return userData_; }
  void setUserData(std::string data) { userData_ = std::move(data); }
  const std::string& getToolTip() const { return toolTip_; }
  void setToolTip(std::string tip) { toolTip_ = std::move(tip); }
  // What a screen reader is told (toolkit/accessible.h): a name and a
  // description given by the layout or the program, and the label control
  // (by name) whose text says what this control is.
  const std::string& getAccessibleName() const { return accessibleName_; }
  void setAccessibleName(std::string name);
  const std::string& getAccessibleDescription() const { return accessibleDescription_; }
  void setAccessibleDescription(std::string text) { accessibleDescription_ = std::move(text); }
  const std::string& getAccessibleLabel() const { return accessibleLabel_; }
  void setAccessibleLabel(std::string labelName) { accessibleLabel_ = std::move(labelName); }
  // Parts the control draws itself that a screen reader reaches one by one
  // (a chart's points), each in words; a control with parts is a chart.
  virtual std::vector<std::string> accessibleParts() const { return {}; }
  std::uintptr_t getTag() const { return tag_; }
  void setTag(std::uintptr_t tag) { tag_ = tag; }

  // Visibility: a control is shown when it and every ancestor are visible
  // (tab layouts hide their other pages through the internal flag).
  bool isVisible() const { return visible_ && internVisible_; }
  virtual void setVisible(bool visible = true);
  virtual void setInternVisible(bool visible = true);
  bool isShownInTree() const;
  bool isEnabled() const { return enabled_; }
  virtual void setEnabled(bool enabled = true);
  bool isMouseEnabled() const { return mouseEnabled_; }
  void setMouseEnabled(bool enabled = true) { mouseEnabled_ = enabled; }
  bool isKeyboardEnabled() const { return keyboardEnabled_; }
  void setKeyboardEnabled(bool enabled = true) { keyboardEnabled_ = enabled; }
  bool isFocused() const { return focused_; }
  virtual void setFocus();

  // Geometry.
  const TRect& getPos() const { return rcItem_; }
  virtual void setPos(TRect rc);
  virtual TSize estimateSize(TSize available);
  int getFixedWidth() const { return fixed_.cx; }
  void setFixedWidth(int cx);
  int getFixedHeight() const { return fixed_.cy; }
  void setFixedHeight(int cy);
  int getMinWidth() const { return min_.cx; }
  void setMinWidth(int cx);
  int getMinHeight() const { return min_.cy; }
  void setMinHeight(int cy);
  int getMaxWidth() const { return max_.cx; }
  void setMaxWidth(int cx);
  int getMaxHeight() const { return max_.cy; }
  void setMaxHeight(int cy);
  const TRect& getPadding() const { return padding_; }
  void setPadding(TRect rc);
  bool isFloat() const { return float_; }
  void setFloat(bool f = true);
  // For float controls: the position relative to the parent's top-left.
  const TRect& getFloatPos() const { return floatPos_; }
  void setFloatPos(TRect rc);

  // Look.
  ARGB getBkColor() const { return bkColor_; }
  void setBkColor(ARGB c);
  const std::string& getBkImage() const { return bkImage_; }
  void setBkImage(std::string image);
  ARGB getBorderColor() const { return borderColor_; }
  void setBorderColor(ARGB c);
  ARGB getFocusBorderColor() const { return focusBorderColor_; }
  void setFocusBorderColor(ARGB c);
  int getBorderSize() const { return borderSize_; }
  void setBorderSize(int size);
  const std::string& getNormalImage() const { return normalImage_; }
  void setNormalImage(std::string image);
  const std::string& getHotImage() const { return hotImage_; }
  void setHotImage(std::string image);
  const std::string& getPushedImage() const { return pushedImage_; }
  void setPushedImage(std::string image);
  const std::string& getFocusedImage() const { return focusedImage_; }
  void setFocusedImage(std::string image);
  const std::string& getDisabledImage() const { return disabledImage_; }
  void setDisabledImage(std::string image);
  ARGB getTextColor() const { return textColor_; }
  void setTextColor(ARGB c);
  ARGB getDisabledTextColor() const { return disabledTextColor_; }
  void setDisabledTextColor(ARGB c);
  int getFont() const { return font_; }
  void setFont(int index);
  unsigned getTextStyle() const { return textStyle_; }
  void setTextStyle(unsigned style);
  bool isEndEllipsis() const { return (textStyle_ & DT_END_ELLIPSIS) != 0; }
  void setEndEllipsis(bool on);
  const TRect& getTextPadding() const { return textPadding_; }
  void setTextPadding(TRect rc);

  // Hot (pointer over it) and pushed (left button held on it) states, kept
  // by controls that track them (buttons, options, list items).
  bool isHot() const { return hot_; }
  bool isPushed() const { return pushed_; }

  // Repaint and relayout requests.
  void invalidate();
  void needUpdate();
  void needParentUpdate();

  // Per-control timers, delivered to doEvent as EventType::Timer.
  bool setTimer(unsigned id, unsigned ms);
  bool killTimer(unsigned id);

  // Input. The base handles focus and cursor events and passes everything
  // else to the parent control.
  virtual void doEvent(TEventUI& event);
  // Painting: calls the five steps in order when the control intersects
  // `paintRect`. Containers paint their children after them.
  virtual void doPaint(Painter& painter, const TRect& paintRect);
  virtual void paintBkColor(Painter& painter);
  virtual void paintBkImage(Painter& painter);
  virtual void paintStatusImage(Painter& painter);
  virtual void paintText(Painter& painter);
  virtual void paintBorder(Painter& painter);
  // Draws `image` over the control's rectangle (dest= places it inside).
  bool drawImage(Painter& painter, std::string_view image);

  // Performs the control's action (buttons: "click"); false when disabled.
  virtual bool activate();
  // Controls that act on the pointer keep the window's caption area from
  // dragging the window when pressed.
  virtual bool isInteractive() const { return false; }
  // Called for controls registered with the manager's addNative after every
  // layout pass (controls with a native part keep it in place and shown
  // only while the control is shown).
  virtual void afterLayout() {}

 protected:
  static const AttributeTable<CControlUI>& attributeTable();
  // Text colour for the current state (disabled colour when disabled).
  ARGB currentTextColor() const;
  void setHot(bool hot);
  void setPushed(bool pushed);

  CPaintManagerUI* manager_ = nullptr;
  CControlUI* parent_ = nullptr;
  std::string name_;
  std::string text_;
  std::string userData_;
  std::string toolTip_;
  std::string accessibleName_;
  std::string accessibleDescription_;
  std::string accessibleLabel_;
  std::uintptr_t tag_ = 0;
  bool visible_ = true;
  bool internVisible_ = true;
  bool enabled_ = true;
  bool mouseEnabled_ = true;
  bool keyboardEnabled_ = true;
  bool focused_ = false;
  bool float_ = false;
  bool hot_ = false;
  bool pushed_ = false;
  TRect rcItem_;
  TRect floatPos_;
  TRect padding_;
  TSize fixed_;
  TSize min_;
  TSize max_{9999, 9999};
  ARGB bkColor_ = 0;
  ARGB borderColor_ = 0;
  ARGB focusBorderColor_ = 0;
  int borderSize_ = 0;
  std::string bkImage_;
  std::string normalImage_;
  std::string hotImage_;
  std::string pushedImage_;
  std::string focusedImage_;
  std::string disabledImage_;
  ARGB textColor_ = 0;          // 0: the window's default text colour
  ARGB disabledTextColor_ = 0;  // 0: the window's default disabled colour
  int font_ = -1;
  unsigned textStyle_ = DT_VCENTER | DT_SINGLELINE;
  TRect textPadding_;
};

// Typed access: `as<CButtonUI>(control)` gives nullptr for another kind.
template <class T>
T* as(CControlUI* control) {
  return dynamic_cast<T*>(control);
}

}  // namespace tk
