#pragma once
// Try keys: the configuration editor's way of answering "what does this key
// do here?" on the drawing of the controller, and its list of the keys that
// do two things at once.
//
// While Try keys is on, every key the editor's window receives, and every
// mouse button and wheel step over the drawing, is taken away from the
// controls (the toolkit's InputTap: no grab of the desktop) and turned into
// its key code by the key capture dialog's own translation
// (ui/keys/capture_codes.h). What the code drives (key_drives.h) lights up:
// the key buttons of the key set shown; the buttons of the other set, their
// text marked with the set ("2nd: F"); the switch key; the Macros button
// for a macro's hot key; the button of the settings dialog that binds one
// of the configuration's other keys. The line under the drawing says it in words, also
// for global keys and other configurations' switch keys. Releasing the key
// or button clears the light; a wheel step and a key of the Korvex (which
// have no release) stay lit until the next input. Nothing is written into
// the record, and nothing counts as a change.
//
// With the adapter in its key capture work mode, the adapter's own keyboard
// answers too: the USB worker polls the adapter (ReadKeyCode, answered by
// KeyCode to the main window) as it does for the capture dialog, polling
// again after every key. Turning Try keys off, leaving the page, or any of
// the editor's own actions (which may post tasks of their own) ends the
// poll with StopKeyCode first.
//
// Ctrl+T turns Try keys on and off; while it is on, Ctrl+T is the one chord
// not tried.
//
// The conflicts list ("comboKeyConflicts") names every code that conflicts
// (key_drives.h) with the sentence of that code; its first item counts
// them ("2 conflicts") or says there are none. Choosing an entry lights its places as a
// key would, until the next input or choice.
//
// Lit places and the line are told to assistive technology
// (tk::noticeAccessible): the line's text, and each lit or cleared button's
// state and tool tip, which names the key that lit it.

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "toolkit/input.h"
#include "toolkit/types.h"
#include "ui/editor/key_drives.h"

namespace tk {
class CButtonUI;
class CComboUI;
class CControlUI;
class COptionUI;
class CTextUI;
}  // namespace tk

namespace korvex::ui {

class MainFrame;
struct KeyMapState;

inline constexpr char kTryKeysIdle[] =
    "Press a key, or a mouse button over the controller, or turn the wheel: what it drives lights up here.";
inline constexpr char kNoConflicts[] = "No conflicts";
inline constexpr char kPollFailed[] = "The Korvex stopped answering: only this PC's keys are tried now.";
// Lit places: the key set shown, and the other set.
inline constexpr tk::ARGB kLitColor = 0xFFFFB020;
inline constexpr tk::ARGB kLitOtherSetColor = 0xFF35C8FF;
inline constexpr int kLitBorder = 3;

struct TryKeysControls {
  tk::COptionUI* toggle = nullptr;
  tk::CControlUI* area = nullptr;  // the drawing: the mouse over it is tried
  tk::CTextUI* line = nullptr;
  tk::CComboUI* conflicts = nullptr;
  tk::CButtonUI* switchKey = nullptr;
  tk::CButtonUI* macros = nullptr;
  // The buttons of the dialogs that bind each SettingKey.
  std::array<tk::CButtonUI*, kSettingKeyCount> settings{};
};

class TryKeys : public tk::InputSink {
 public:
  TryKeys(MainFrame& frame, KeyMapState& keyMap);
  ~TryKeys() override;

  void bind(const TryKeysControls& controls);

  bool isOn() const { return on_; }
  // Turns Try keys on or off; the toggle shows it.
  void setOn(bool on);
  // The toggle's own change ("selectchanged").
  void followToggle();
  // The page left, or one of the editor's own actions is about to run.
  void end() { setOn(false); }

  // The conflicts list rebuilt from the record; a chosen entry's light goes.
  void refreshConflicts();
  // An entry of the conflicts list chosen ("itemselect"); 0 is the count.
  void chooseConflict(int item);
  // The codes the conflicts list names, in its order after the count.
  const std::vector<KeyDrives>& conflicts() const { return conflicts_; }

  // KeyCode from the adapter's poll, and the Ctrl+T chord while off.
  void onMessage(std::uint32_t msg, std::uintptr_t wParam, std::intptr_t lParam);
  // UsbError reached the main window: true when it is the failure of a
  // poll of its own (the link's failure text says so), which has ended;
  // the line says so instead of a box, as the capture dialog ends without
  // one.
  bool takePollFailure();

  // The input, as the tap hands it over (tests feed it directly).
  void onKey(const tk::KeyInput& key) override;
  void onMouse(const tk::MouseInput& mouse) override;

  // What is lit now: the code (0 none), the controls, the line.
  std::uint8_t litCode() const { return litCode_; }
  std::vector<tk::CControlUI*> litControls() const;
  bool isPolling() const { return polling_; }

 private:
  struct Lit {
    tk::CControlUI* control;
    tk::ARGB border;
    int borderSize;
    std::string text;
    std::string toolTip;
  };

  void light(std::uint8_t code);
  void clearLight();
  void lightControl(tk::CControlUI* control, tk::ARGB color, const std::string& text, const std::string& why);
  void showLine(const std::string& text);
  void startPoll();
  void stopPoll();
  bool adapterCapturesKeys() const;
  bool isToggleChord(const tk::KeyInput& key) const;

  MainFrame& frame_;
  KeyMapState& keyMap_;
  TryKeysControls controls_;
  std::unique_ptr<tk::InputTap> tap_;
  bool on_ = false;
  bool polling_ = false;
  // A poll was posted and is not known to have ended: its failure may
  // still arrive, also after StopKeyCode (the poll may fail before it
  // reads the stop).
  bool pollOutstanding_ = false;
  std::uint8_t litCode_ = 0;
  std::optional<std::uint32_t> heldVk_;  // the key whose press lit the places
  bool heldButton_ = false;   // a mouse button lit them
  bool ctrlDown_[2] = {false, false};
  bool filling_ = false;      // the conflicts list is being rebuilt
  std::vector<Lit> lit_;
  std::vector<KeyDrives> conflicts_;
};

}  // namespace korvex::ui
