#pragma once
// Capturing the whole keyboard and mouse for the key capture dialog, and
// translating what the desktop reports into Windows virtual-key codes and
// mouse messages, which the key tables are written against.
//
// Keys: left and right modifiers have their own codes (VK_LSHIFT 0xA0 ...
// VK_RMENU 0xA5, VK_LWIN 0x5B, VK_RWIN 0x5C). `extended` is set as Windows
// sets it: the navigation block, the arrows, right Ctrl and Alt, keypad /
// and keypad Enter, Num Lock, the Windows and menu keys, Print Screen. A
// keypad key with Num Lock off reports its navigation code without
// `extended` (keypad 7 as VK_HOME 0x24), keypad Enter reports VK_RETURN with
// `extended`, so the two stay apart from the navigation block and Enter.
//
// Mouse: WM_LBUTTONUP etc.; X buttons carry their number (1 for the first
// extra button); wheel deltas are +120 a step up or right. The desktop's
// horizontal wheel counts the other way round and is turned over here.

#include <cstdint>
#include <memory>
#include <optional>

namespace tk {

class CControlUI;
class WindowImplBase;

struct KeyInput {
  bool released = false;
  std::uint32_t vk = 0;
  bool extended = false;
};

struct MouseInput {
  std::uint32_t message = 0;  // WM_MOUSEMOVE, WM_LBUTTONDOWN, WM_LBUTTONUP, ..., WM_MOUSEWHEEL, WM_MOUSEHWHEEL
  std::uint32_t xButton = 0;  // for WM_XBUTTONDOWN/UP
  int wheelDelta = 0;         // for the wheel messages
};

// What the desktop says about one key event (the toolkit fills this from Qt's
// key event): Qt's key code, the keypad modifier, the X key code
// (evdev code + 8, 0 when unknown) and the keysym (0 when unknown).
struct DesktopKey {
  int qtKey = 0;
  bool keypad = false;
  std::uint32_t scanCode = 0;
  std::uint32_t keysym = 0;
};
// The virtual-key code and extended flag; nothing for a key with no code.
std::optional<KeyInput> translateKey(const DesktopKey& key, bool released);
// The code of a key the toolkit cannot name (no Windows key has it).
inline constexpr std::uint32_t kVkUnnamed = 0;
// Every key event as a KeyInput: translateKey's answer, or kVkUnnamed for a
// key without a code, so that whoever reads keys hears of every key. The
// input grab hands keys on through this; so may anything else that turns
// desktop keys into key codes.
KeyInput keyInputOf(const DesktopKey& key, bool released);

struct DesktopMouse {
  enum Kind { Move, Press, Release, Wheel } kind = Move;
  int qtButton = 0;  // Qt::MouseButton value of the button that changed
  int angleDeltaX = 0;
  int angleDeltaY = 0;
};
std::optional<MouseInput> translateMouse(const DesktopMouse& mouse);

class InputSink {
 public:
  virtual ~InputSink() = default;
  virtual void onKey(const KeyInput& key) = 0;
  virtual void onMouse(const MouseInput& mouse) = 0;
};

// While started, every key and mouse event of the program goes to the sink
// and to no window. Keys held down by the desktop's auto-repeat report their
// first press and their one real release, as on Windows.
//
// The desktop's grab: on X11 the window also takes an active keyboard and
// pointer grab, so no other program sees the input either. The grab needs
// the window shown (a window manager may map it late) and fails while
// another program holds one; it is tried again every 100 ms for as long as
// the grab runs. Under Wayland no program may take the desktop's input, and
// the grab covers the program's own windows only.
class InputGrab {
 public:
  virtual ~InputGrab() = default;
  // False when the window is not shown or no application runs; the sink
  // then gets nothing.
  virtual bool start(WindowImplBase& window, InputSink& sink) = 0;
  virtual void stop() = 0;
  virtual bool isActive() const = 0;
  // True while the desktop's keyboard and pointer are both held for the
  // window; false while only the program's own windows are covered.
  virtual bool holdsDesktop() const { return false; }
};

// The input one window receives, taken without any grab of the desktop:
// while started, every key event that reaches the window (its edits
// included) goes to the sink and to no control, and so do the mouse button
// presses, releases and wheel steps over `area`, a control of the window.
// Pointer motion, and the mouse anywhere else in the window, reach the
// controls as before; other windows (a dialog over it, another program)
// are untouched. Keys and the mouse are translated as InputGrab translates
// them, auto-repeat included.
class InputTap {
 public:
  virtual ~InputTap() = default;
  // False when the window is not created or no application runs.
  virtual bool start(WindowImplBase& window, const CControlUI* area, InputSink& sink) = 0;
  virtual void stop() = 0;
  virtual bool isActive() const = 0;
};
std::unique_ptr<InputTap> createInputTap();

// Whether a key is held down now, by virtual-key code, as the program's own
// windows have seen it (VK_LCONTROL 0xA2 and VK_RCONTROL 0xA3 apart; the
// side-less VK_SHIFT 0x10, VK_CONTROL 0x11 and VK_MENU 0x12 answer for
// either side). Forgotten when the program loses the keyboard, and when the
// keyboard moves to a window the toolkit does not draw (a file dialog) or
// back from one. Shortcuts test the key event's own modifiers
// (WindowImplBase::onKeyDown); this record only tells the sides apart.
bool isKeyDown(std::uint32_t vk);

// The desktop's grab, or the one set for tests.
std::unique_ptr<InputGrab> createInputGrab();
using InputGrabFactory = std::unique_ptr<InputGrab> (*)();
void setInputGrabFactory(InputGrabFactory factory);  // nullptr restores the desktop's

}  // namespace tk
