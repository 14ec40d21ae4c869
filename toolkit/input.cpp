#include "toolkit/input.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QGuiApplication>
#include <array>
#include <QEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QObject>
#include <QPointer>
#include <QTimer>
#include <QWindow>
#include <QWheelEvent>

#include "toolkit/control.h"
#include "toolkit/detail/host_widget.h"
#include "toolkit/win_defs.h"
#include "toolkit/window.h"

namespace tk {

namespace {

struct Vk {
  std::uint8_t vk;
  bool extended;
};

// Keypad keys that carry a navigation meaning with Num Lock off:
// their digit code, and the navigation code Windows reports instead.
struct KeypadKey {
  std::uint32_t evdev;
  std::uint8_t numpad;
  std::uint8_t nav;
};
constexpr KeypadKey kKeypad[] = {
    {71, 0x67, 0x24}, {72, 0x68, 0x26}, {73, 0x69, 0x21}, {75, 0x64, 0x25}, {76, 0x65, 0x0C}, {77, 0x66, 0x27},
    {79, 0x61, 0x23}, {80, 0x62, 0x28}, {81, 0x63, 0x22}, {82, 0x60, 0x2D}, {83, 0x6E, 0x2E},
};

// Physical keys by Linux input code (the X key code less 8).
std::optional<Vk> byEvdev(std::uint32_t code) {
  static const std::uint8_t row1[] = {0x51, 0x57, 0x45, 0x52, 0x54, 0x59, 0x55, 0x49, 0x4F, 0x50};  // 16..25
  static const std::uint8_t row2[] = {0x41, 0x53, 0x44, 0x46, 0x47, 0x48, 0x4A, 0x4B, 0x4C};        // 30..38
  static const std::uint8_t row3[] = {0x5A, 0x58, 0x43, 0x56, 0x42, 0x4E, 0x4D};                    // 44..50
  if (code >= 2 && code <= 10) return Vk{static_cast<std::uint8_t>(0x31 + code - 2), false};
  if (code >= 16 && code <= 25) return Vk{row1[code - 16], false};
  if (code >= 30 && code <= 38) return Vk{row2[code - 30], false};
  if (code >= 44 && code <= 50) return Vk{row3[code - 44], false};
  if (code >= 59 && code <= 68) return Vk{static_cast<std::uint8_t>(0x70 + code - 59), false};
  if (code >= 183 && code <= 194) return Vk{static_cast<std::uint8_t>(0x7C + code - 183), false};
  switch (code) {
    case 1: return Vk{0x1B, false};
    case 11: return Vk{0x30, false};
    case 12: return Vk{0xBD, false};
    case 13: return Vk{0xBB, false};
    case 14: return Vk{0x08, false};
    case 15: return Vk{0x09, false};
    case 26: return Vk{0xDB, false};
    case 27: return Vk{0xDD, false};
    case 28: return Vk{0x0D, false};
    case 29: return Vk{0xA2, false};
    case 39: return Vk{0xBA, false};
    case 40: return Vk{0xDE, false};
    case 41: return Vk{0xC0, false};
    case 42: return Vk{0xA0, false};
    case 43: return Vk{0xDC, false};
    case 51: return Vk{0xBC, false};
    case 52: return Vk{0xBE, false};
    case 53: return Vk{0xBF, false};
    case 54: return Vk{0xA1, false};
    case 55: return Vk{0x6A, false};
    case 56: return Vk{0xA4, false};
    case 57: return Vk{0x20, false};
    case 58: return Vk{0x14, false};
    case 69: return Vk{0x90, true};
    case 70: return Vk{0x91, false};
    case 74: return Vk{0x6D, false};
    case 78: return Vk{0x6B, false};
    case 86: return Vk{0xE2, false};
    // Keys of Korean and Japanese keyboards, by the codes Windows gives them.
    case 89: return Vk{0xC1, false};   // RO
    case 90: return Vk{0xF1, false};   // Katakana
    case 91: return Vk{0xF2, false};   // Hiragana
    case 92: return Vk{0x1C, false};   // Henkan (convert)
    case 93: return Vk{0xF2, false};   // Katakana/Hiragana
    case 94: return Vk{0x1D, false};   // Muhenkan (no convert)
    case 117: return Vk{0x92, false};  // keypad =
    case 122: return Vk{0x15, false};  // Hangul/Kana
    case 123: return Vk{0x19, false};  // Hanja
    case 124: return Vk{0xDF, false};  // Yen
    case 87: return Vk{0x7A, false};
    case 88: return Vk{0x7B, false};
    case 96: return Vk{0x0D, true};  // keypad Enter
    case 97: return Vk{0xA3, true};
    case 98: return Vk{0x6F, true};
    case 99: return Vk{0x2C, true};
    case 100: return Vk{0xA5, true};
    case 102: return Vk{0x24, true};
    case 103: return Vk{0x26, true};
    case 104: return Vk{0x21, true};
    case 105: return Vk{0x25, true};
    case 106: return Vk{0x27, true};
    case 107: return Vk{0x23, true};
    case 108: return Vk{0x28, true};
    case 109: return Vk{0x22, true};
    case 110: return Vk{0x2D, true};
    case 111: return Vk{0x2E, true};
    case 113: return Vk{0xAD, true};
    case 114: return Vk{0xAE, true};
    case 115: return Vk{0xAF, true};
    case 119: return Vk{0x13, false};
    case 125: return Vk{0x5B, true};
    case 126: return Vk{0x5C, true};
    case 127: return Vk{0x5D, true};
    default: return std::nullopt;
  }
}

bool isKeypadNavKeysym(std::uint32_t ks) { return ks >= 0xff95 && ks <= 0xff9f; }
bool isKeypadDigitKeysym(std::uint32_t ks) { return (ks >= 0xffb0 && ks <= 0xffb9) || ks == 0xffae || ks == 0xffac; }

std::optional<Vk> byKeysym(std::uint32_t ks) {
  if (ks >= 'a' && ks <= 'z') return Vk{static_cast<std::uint8_t>(ks - 'a' + 0x41), false};
  if (ks >= 'A' && ks <= 'Z') return Vk{static_cast<std::uint8_t>(ks), false};
  if (ks >= '0' && ks <= '9') return Vk{static_cast<std::uint8_t>(ks), false};
  if (ks >= 0xffbe && ks <= 0xffd5) return Vk{static_cast<std::uint8_t>(0x70 + ks - 0xffbe), false};  // F1..F24
  if (ks >= 0xffb0 && ks <= 0xffb9) return Vk{static_cast<std::uint8_t>(0x60 + ks - 0xffb0), false};  // KP_0..9
  switch (ks) {
    case 0xff0d: return Vk{0x0D, false};
    case 0xff1b: return Vk{0x1B, false};
    case 0xff08: return Vk{0x08, false};
    case 0xff09: case 0xfe20: return Vk{0x09, false};
    case 0x20: return Vk{0x20, false};
    case 0x2d: return Vk{0xBD, false};
    case 0x3d: return Vk{0xBB, false};
    case 0x5b: return Vk{0xDB, false};
    case 0x5d: return Vk{0xDD, false};
    case 0x5c: return Vk{0xDC, false};
    case 0x3b: return Vk{0xBA, false};
    case 0x27: return Vk{0xDE, false};
    case 0x60: return Vk{0xC0, false};
    case 0x2c: return Vk{0xBC, false};
    case 0x2e: return Vk{0xBE, false};
    case 0x2f: return Vk{0xBF, false};
    case 0xffe5: return Vk{0x14, false};
    case 0xff61: return Vk{0x2C, true};
    case 0xff14: return Vk{0x91, false};
    case 0xff13: return Vk{0x13, false};
    case 0xff63: return Vk{0x2D, true};
    case 0xff50: return Vk{0x24, true};
    case 0xff55: return Vk{0x21, true};
    case 0xffff: return Vk{0x2E, true};
    case 0xff57: return Vk{0x23, true};
    case 0xff56: return Vk{0x22, true};
    case 0xff53: return Vk{0x27, true};
    case 0xff51: return Vk{0x25, true};
    case 0xff54: return Vk{0x28, true};
    case 0xff52: return Vk{0x26, true};
    case 0xff7f: return Vk{0x90, true};
    case 0xffaf: return Vk{0x6F, true};
    case 0xffaa: return Vk{0x6A, false};
    case 0xffad: return Vk{0x6D, false};
    case 0xffab: return Vk{0x6B, false};
    case 0xff8d: return Vk{0x0D, true};
    case 0xffae: case 0xffac: return Vk{0x6E, false};
    case 0xff95: return Vk{0x24, false};
    case 0xff96: return Vk{0x25, false};
    case 0xff97: return Vk{0x26, false};
    case 0xff98: return Vk{0x27, false};
    case 0xff99: return Vk{0x28, false};
    case 0xff9a: return Vk{0x21, false};
    case 0xff9b: return Vk{0x22, false};
    case 0xff9c: return Vk{0x23, false};
    case 0xff9d: return Vk{0x0C, false};
    case 0xff9e: return Vk{0x2D, false};
    case 0xff9f: return Vk{0x2E, false};
    case 0xff67: return Vk{0x5D, true};
    case 0xffbd: return Vk{0x92, false};  // keypad =
    case 0xff31: case 0xff2d: return Vk{0x15, false};  // Hangul, Kana lock
    case 0xff34: return Vk{0x19, false};               // Hangul_Hanja
    case 0xff26: return Vk{0xF1, false};               // Katakana
    case 0xff25: case 0xff27: return Vk{0xF2, false};  // Hiragana, Hiragana_Katakana
    case 0xff23: return Vk{0x1C, false};               // Henkan
    case 0xff22: return Vk{0x1D, false};               // Muhenkan
    case 0xa5: return Vk{0xDF, false};                 // yen
    case 0xffe1: return Vk{0xA0, false};
    case 0xffe2: return Vk{0xA1, false};
    case 0xffe3: return Vk{0xA2, false};
    case 0xffe4: return Vk{0xA3, true};
    case 0xffe9: return Vk{0xA4, false};
    case 0xffea: case 0xfe03: return Vk{0xA5, true};
    case 0xffeb: case 0xffe7: return Vk{0x5B, true};
    case 0xffec: case 0xffe8: return Vk{0x5C, true};
    default: return std::nullopt;
  }
}

std::optional<Vk> byQtKey(int key, bool keypad) {
  if (key >= Qt::Key_A && key <= Qt::Key_Z) return Vk{static_cast<std::uint8_t>(key), false};
  if (key >= Qt::Key_0 && key <= Qt::Key_9)
    return keypad ? Vk{static_cast<std::uint8_t>(0x60 + key - Qt::Key_0), false} : Vk{static_cast<std::uint8_t>(key), false};
  if (key >= Qt::Key_F1 && key <= Qt::Key_F24) return Vk{static_cast<std::uint8_t>(0x70 + key - Qt::Key_F1), false};
  // Navigation keys: on the keypad they come without the extended flag.
  auto nav = [keypad](std::uint8_t vk) { return Vk{vk, !keypad}; };
  switch (key) {
    case Qt::Key_Escape: return Vk{0x1B, false};
    case Qt::Key_Tab: case Qt::Key_Backtab: return Vk{0x09, false};
    case Qt::Key_Backspace: return Vk{0x08, false};
    case Qt::Key_Return: return Vk{0x0D, false};
    case Qt::Key_Enter: return Vk{0x0D, true};
    case Qt::Key_Insert: return nav(0x2D);
    case Qt::Key_Delete: return nav(0x2E);
    case Qt::Key_Home: return nav(0x24);
    case Qt::Key_End: return nav(0x23);
    case Qt::Key_Left: return nav(0x25);
    case Qt::Key_Up: return nav(0x26);
    case Qt::Key_Right: return nav(0x27);
    case Qt::Key_Down: return nav(0x28);
    case Qt::Key_PageUp: return nav(0x21);
    case Qt::Key_PageDown: return nav(0x22);
    case Qt::Key_Clear: return Vk{0x0C, false};
    case Qt::Key_Pause: return Vk{0x13, false};
    case Qt::Key_Print: return Vk{0x2C, true};
    case Qt::Key_Shift: return Vk{0xA0, false};
    case Qt::Key_Control: return Vk{0xA2, false};
    case Qt::Key_Alt: return Vk{0xA4, false};
    case Qt::Key_AltGr: return Vk{0xA5, true};
    case Qt::Key_Meta: case Qt::Key_Super_L: return Vk{0x5B, true};
    case Qt::Key_Super_R: return Vk{0x5C, true};
    case Qt::Key_Menu: return Vk{0x5D, true};
    case Qt::Key_CapsLock: return Vk{0x14, false};
    case Qt::Key_NumLock: return Vk{0x90, true};
    case Qt::Key_ScrollLock: return Vk{0x91, false};
    case Qt::Key_Space: return Vk{0x20, false};
    case Qt::Key_Minus: return Vk{static_cast<std::uint8_t>(keypad ? 0x6D : 0xBD), false};
    case Qt::Key_Plus: return Vk{static_cast<std::uint8_t>(keypad ? 0x6B : 0xBB), false};
    case Qt::Key_Equal: return Vk{static_cast<std::uint8_t>(keypad ? 0x92 : 0xBB), false};
    case Qt::Key_Asterisk: return Vk{static_cast<std::uint8_t>(keypad ? 0x6A : 0x38), false};
    case Qt::Key_Slash: return keypad ? Vk{0x6F, true} : Vk{0xBF, false};
    case Qt::Key_Period: return Vk{static_cast<std::uint8_t>(keypad ? 0x6E : 0xBE), false};
    case Qt::Key_Comma: return Vk{0xBC, false};
    case Qt::Key_BracketLeft: return Vk{0xDB, false};
    case Qt::Key_BracketRight: return Vk{0xDD, false};
    case Qt::Key_Backslash: return Vk{0xDC, false};
    case Qt::Key_Semicolon: return Vk{0xBA, false};
    case Qt::Key_Apostrophe: return Vk{0xDE, false};
    case Qt::Key_QuoteLeft: return Vk{0xC0, false};
    default: return std::nullopt;
  }
}

}  // namespace

std::optional<KeyInput> translateKey(const DesktopKey& key, bool released) {
  std::optional<Vk> vk;
  if (key.scanCode > 8) {
    std::uint32_t code = key.scanCode - 8;
    for (const auto& k : kKeypad) {
      if (k.evdev != code) continue;
      // Num Lock decides between the digit and the navigation meaning; the
      // keysym tells which one the desktop applied.
      bool navigation;
      if (isKeypadNavKeysym(key.keysym))
        navigation = true;
      else if (isKeypadDigitKeysym(key.keysym))
        navigation = false;
      else
        navigation = !(key.qtKey >= Qt::Key_0 && key.qtKey <= Qt::Key_9) && key.qtKey != Qt::Key_Period;
      vk = Vk{navigation ? k.nav : k.numpad, false};
      break;
    }
    if (!vk) vk = byEvdev(code);
  }
  if (!vk && key.keysym != 0) vk = byKeysym(key.keysym);
  if (!vk) vk = byQtKey(key.qtKey, key.keypad);
  if (!vk) return std::nullopt;
  return KeyInput{released, vk->vk, vk->extended};
}

KeyInput keyInputOf(const DesktopKey& key, bool released) {
  if (auto in = translateKey(key, released)) return *in;
  return KeyInput{released, kVkUnnamed, false};
}

std::optional<MouseInput> translateMouse(const DesktopMouse& m) {
  switch (m.kind) {
    case DesktopMouse::Move:
      return MouseInput{WM_MOUSEMOVE, 0, 0};
    case DesktopMouse::Wheel:
      if (m.angleDeltaY != 0) return MouseInput{WM_MOUSEWHEEL, 0, m.angleDeltaY};
      // The desktop counts a tilt to the right as negative.
      if (m.angleDeltaX != 0) return MouseInput{WM_MOUSEHWHEEL, 0, -m.angleDeltaX};
      return std::nullopt;
    case DesktopMouse::Press:
    case DesktopMouse::Release: {
      bool down = m.kind == DesktopMouse::Press;
      switch (m.qtButton) {
        case Qt::LeftButton: return MouseInput{down ? WM_LBUTTONDOWN : WM_LBUTTONUP, 0, 0};
        case Qt::RightButton: return MouseInput{down ? WM_RBUTTONDOWN : WM_RBUTTONUP, 0, 0};
        case Qt::MiddleButton: return MouseInput{down ? WM_MBUTTONDOWN : WM_MBUTTONUP, 0, 0};
        default: break;
      }
      unsigned b = static_cast<unsigned>(m.qtButton);
      if (b < Qt::BackButton || (b & (b - 1)) != 0) return std::nullopt;
      std::uint32_t n = 1;
      for (unsigned v = b / Qt::BackButton; v > 1; v >>= 1) ++n;
      return MouseInput{down ? WM_XBUTTONDOWN : WM_XBUTTONUP, n, 0};
    }
  }
  return std::nullopt;
}

namespace {

std::array<bool, 256>& keyState() {
  static std::array<bool, 256> state{};
  return state;
}

DesktopKey desktopKey(const QKeyEvent& k) {
  return DesktopKey{k.key(), (k.modifiers() & Qt::KeypadModifier) != 0, k.nativeScanCode(), k.nativeVirtualKey()};
}

// Keeps the held-key state of isKeyDown, also for the key events a grab
// takes away from the windows.
void noteKeyState(const QKeyEvent& k) {
  const bool down = k.type() == QEvent::KeyPress;
  if (!down && k.isAutoRepeat()) return;
  if (auto in = translateKey(desktopKey(k), !down)) keyState()[in->vk & 0xFF] = down;
}

// The one translation of the program's input events for a sink, shared by
// the desktop's grab and a window's tap.
void feedKey(const QKeyEvent& k, InputSink& sink) {
  noteKeyState(k);
  // Auto-repeat comes as release and press pairs; only the first press and
  // the real release count.
  if (k.isAutoRepeat()) return;
  // Every key reaches the sink, also one the toolkit cannot name.
  sink.onKey(keyInputOf(desktopKey(k), k.type() == QEvent::KeyRelease));
}

void feedMouse(const QMouseEvent& me, InputSink& sink) {
  DesktopMouse m;
  m.kind = me.type() == QEvent::MouseMove            ? DesktopMouse::Move
           : me.type() == QEvent::MouseButtonRelease ? DesktopMouse::Release
                                                     : DesktopMouse::Press;
  m.qtButton = static_cast<int>(me.button());
  if (auto in = translateMouse(m)) sink.onMouse(*in);
}

void feedWheel(const QWheelEvent& we, InputSink& sink) {
  DesktopMouse m;
  m.kind = DesktopMouse::Wheel;
  m.angleDeltaX = we.angleDelta().x();
  m.angleDeltaY = we.angleDelta().y();
  if (auto in = translateMouse(m)) sink.onMouse(*in);
}

class DesktopGrab : public QObject, public InputGrab {
 public:
  DesktopGrab() {
    retry_.setInterval(100);
    QObject::connect(&retry_, &QTimer::timeout, this, [this] { takeDesktop(); });
  }
  ~DesktopGrab() override { stop(); }

  bool start(WindowImplBase& window, InputSink& sink) override {
    stop();
    if (qApp == nullptr || !window.isCreated()) return false;
    host_ = window.getPaintManager().host();
    if (!host_) return false;
    sink_ = &sink;
    qApp->installEventFilter(this);
    active_ = true;
    if (!takeDesktop()) retry_.start();
    return true;
  }

  void stop() override {
    if (!active_) return;
    active_ = false;
    retry_.stop();
    if (qApp) qApp->removeEventFilter(this);
    if (host_ && host_->windowHandle()) {
      if (keyboard_) host_->windowHandle()->setKeyboardGrabEnabled(false);
      if (pointer_) host_->windowHandle()->setMouseGrabEnabled(false);
    }
    keyboard_ = pointer_ = false;
    host_ = nullptr;
    sink_ = nullptr;
  }

  bool isActive() const override { return active_; }
  bool holdsDesktop() const override { return active_ && keyboard_ && pointer_; }

 protected:
  bool eventFilter(QObject* target, QEvent* e) override {
    if (!active_ || sink_ == nullptr) return false;
    switch (e->type()) {
      case QEvent::Expose:
        // The desktop can be taken once the window shows: at once, not at
        // the next retry.
        if (host_ && target == host_->windowHandle() && !holdsDesktop()) takeDesktop();
        return false;
      case QEvent::KeyPress:
      case QEvent::KeyRelease:
        feedKey(*static_cast<QKeyEvent*>(e), *sink_);
        return true;
      case QEvent::ShortcutOverride:
      case QEvent::ContextMenu:
        return true;
      case QEvent::MouseButtonPress:
      case QEvent::MouseButtonDblClick:
      case QEvent::MouseButtonRelease:
      case QEvent::MouseMove:
        feedMouse(*static_cast<QMouseEvent*>(e), *sink_);
        return true;
      case QEvent::Wheel:
        feedWheel(*static_cast<QWheelEvent*>(e), *sink_);
        return true;
      default:
        return false;
    }
  }

 private:
  // Takes what is still missing of the desktop's keyboard and pointer;
  // true once both are held.
  bool takeDesktop() {
    QWindow* w = host_ ? host_->windowHandle() : nullptr;
    if (!active_ || w == nullptr) return false;
    if (w->isExposed()) {
      if (!keyboard_) keyboard_ = w->setKeyboardGrabEnabled(true);
      if (!pointer_) pointer_ = w->setMouseGrabEnabled(true);
    }
    if (keyboard_ && pointer_) retry_.stop();
    return keyboard_ && pointer_;
  }

  bool active_ = false;
  bool keyboard_ = false;
  bool pointer_ = false;
  QPointer<QWidget> host_;
  InputSink* sink_ = nullptr;
  QTimer retry_;
};

class WindowTap : public QObject, public InputTap {
 public:
  ~WindowTap() override { stop(); }

  bool start(WindowImplBase& window, const CControlUI* area, InputSink& sink) override {
    stop();
    if (qApp == nullptr || !window.isCreated()) return false;
    host_ = window.getPaintManager().host();
    if (!host_) return false;
    area_ = area;
    sink_ = &sink;
    qApp->installEventFilter(this);
    active_ = true;
    return true;
  }

  void stop() override {
    if (!active_) return;
    active_ = false;
    if (qApp) qApp->removeEventFilter(this);
    host_ = nullptr;
    area_ = nullptr;
    sink_ = nullptr;
  }

  bool isActive() const override { return active_; }

 protected:
  bool eventFilter(QObject* target, QEvent* e) override {
    if (!active_ || sink_ == nullptr || !host_) return false;
    auto* widget = qobject_cast<QWidget*>(target);
    if (widget == nullptr || widget->window() != host_.data()) return false;
    switch (e->type()) {
      case QEvent::KeyPress:
      case QEvent::KeyRelease:
        feedKey(*static_cast<QKeyEvent*>(e), *sink_);
        return true;
      case QEvent::ShortcutOverride:
        return true;
      case QEvent::MouseButtonPress:
      case QEvent::MouseButtonDblClick:
      case QEvent::MouseButtonRelease: {
        auto* me = static_cast<QMouseEvent*>(e);
        if (!overArea(me->globalPosition().toPoint())) return false;
        feedMouse(*me, *sink_);
        return true;
      }
      case QEvent::Wheel: {
        auto* we = static_cast<QWheelEvent*>(e);
        if (!overArea(we->globalPosition().toPoint())) return false;
        feedWheel(*we, *sink_);
        return true;
      }
      case QEvent::ContextMenu:
        return overArea(static_cast<QContextMenuEvent*>(e)->globalPos());
      default:
        return false;
    }
  }

 private:
  bool overArea(QPoint global) const {
    if (area_ == nullptr || !area_->isShownInTree()) return false;
    const QPoint p = host_->mapFromGlobal(global);
    const TRect& r = area_->getPos();
    return p.x() >= r.left && p.x() < r.right && p.y() >= r.top && p.y() < r.bottom;
  }

  bool active_ = false;
  QPointer<QWidget> host_;
  const CControlUI* area_ = nullptr;
  InputSink* sink_ = nullptr;
};

InputGrabFactory g_grabFactory = nullptr;

// Whether the toolkit draws `w` (one of its windows) rather than Qt itself
// (a file dialog).
bool drawnByToolkit(const QWindow* w) {
  if (w == nullptr) return false;
  for (QWidget* top : QApplication::topLevelWidgets())
    if (top->windowHandle() == w) return dynamic_cast<detail::HostWidget*>(top) != nullptr;
  return false;
}

// Follows key presses and releases of every window of the program. A
// window the toolkit does not draw may take releases that never reach the
// program as key events (Qt drops input for the windows a file dialog
// blocks), so the record starts afresh when the keyboard moves to such a
// window and again when it comes back.
class KeyStateTracker : public QObject {
 public:
  KeyStateTracker() {
    if (auto* gui = qobject_cast<QGuiApplication*>(QCoreApplication::instance())) {
      QObject::connect(gui, &QGuiApplication::focusWindowChanged, this, [this](QWindow* now) {
        const bool ours = drawnByToolkit(now);
        if (!ours || !focusWasOurs_) keyState().fill(false);
        focusWasOurs_ = ours;
      });
    }
  }

 private:
  bool focusWasOurs_ = true;

 protected:
  bool eventFilter(QObject*, QEvent* e) override {
    if (e->type() == QEvent::KeyPress || e->type() == QEvent::KeyRelease) {
      noteKeyState(*static_cast<QKeyEvent*>(e));
    } else if (e->type() == QEvent::ApplicationDeactivate) {
      keyState().fill(false);
    }
    return false;
  }
};

}  // namespace

namespace detail {
void installKeyStateTracker() {
  static KeyStateTracker* tracker = nullptr;
  if (tracker != nullptr || qApp == nullptr) return;
  tracker = new KeyStateTracker();
  qApp->installEventFilter(tracker);
}
}  // namespace detail

bool isKeyDown(std::uint32_t vk) {
  const auto& s = keyState();
  switch (vk) {
    case 0x10: return s[0xA0] || s[0xA1];
    case 0x11: return s[0xA2] || s[0xA3];
    case 0x12: return s[0xA4] || s[0xA5];
    default: return vk < 256 && s[vk];
  }
}

std::unique_ptr<InputGrab> createInputGrab() {
  if (g_grabFactory) return g_grabFactory();
  return std::make_unique<DesktopGrab>();
}

void setInputGrabFactory(InputGrabFactory factory) { g_grabFactory = factory; }

std::unique_ptr<InputTap> createInputTap() { return std::make_unique<WindowTap>(); }

}  // namespace tk
