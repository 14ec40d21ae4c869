#pragma once
// Key buttons: how every page and dialog shows a key code on a button,
// binds a key by pressing it, and clears it with a right click.
//
// A key button is a Button whose user data is "ControllerMapKey". It shows
// the display name of its key code as text ("A", "LeftShift", "< None >")
// and the picture of the code's kind as background ("keymap_keyboard.png",
// "keymap_mouse.png", "keymap_joystick.png", "keymap_none.png").
//
// Two kinds of key buttons exist:
// - Slot buttons show one slot of a configuration's key map: slot s of the
//   current mapping group drives the controller input at PS4 button index
//   s + 1 (model/console_buttons.h translates for the other consoles).
//   Which button shows which slot is kept in the KeySlotTable of
//   KeyMapState, shared by the configuration editor and the stick and
//   touch-pad dialogs: the editor registers its buttons whenever it is
//   shown; a dialog registers its own buttons when it opens and
//   unregisters those slots when it closes. The current mapping group (0
//   or 1) lives beside the table and survives opening another
//   configuration.
// - Field buttons show one key byte of a record: the switch key, the stick
//   and touch-pad keys, a macro's hot key. The caller names the byte.
//
// Binding (captureSlotKey, captureSwitchKey, captureKeyInto): the key
// capture dialog (keymap_dlg.h) runs owned by `owner`; when it returns a
// code k other than the key already held, k is checked for occupation and,
// when occupied, the user is asked "This key has been occupied!\r\nAre you
// sure?" (title "Warning", Yes/No); No keeps the old key, any other answer
// stores k. Storing writes the record at once and shows k on the button.
// Nothing is stored when the dialog ends without a code (result 2: the
// adapter link failed; 0: closed otherwise). Occupied means:
// - a slot key: one of the first three global keys, the switch key of any
//   configuration of the record's console, or any key of the record itself
//   (the used slots of all four groups, its stick swap, stick, touch-pad
//   and turning keys, its macros' hot keys);
// - the switch key: a global key, another switch key of the console, or any
//   key of any configuration of the console;
// - another key field: as a slot key.
// Key code 0 (a key without a code) is never occupied.
//
// Clearing (a right click) asks nothing: the slot or field becomes 0 and the
// button shows "< None >" with "keymap_none.png".
//
// Every function checks the references it is given: a null button, a
// sender that is not in the table, or a slot beyond the record's slots in
// use changes nothing. UI thread only.

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace tk {
class CButtonUI;
class CControlUI;
class WindowImplBase;
}  // namespace tk

namespace korvex::device {
class UsbWorker;
}

namespace korvex::model {
class ConfigLibrary;
struct GameConfig;
}  // namespace korvex::model

namespace korvex::ui {

inline constexpr char kKeyButtonUserData[] = "ControllerMapKey";
inline constexpr int kKeySlotTableSize = 100;

// True for a control carrying the key buttons' user data.
bool isKeyButton(const tk::CControlUI* control);

// Which button shows which key-map slot. Entries are not owned; an empty
// entry means no button shows the slot.
class KeySlotTable {
 public:
  // Slots outside 0..99 are ignored.
  void registerButton(int slot, tk::CButtonUI* button);
  void unregister(int slot);
  void clear();
  tk::CButtonUI* button(int slot) const;
  // The first slot below `slotLimit` (and below 100) whose entry is
  // `control`; -1 when none (or `control` is null).
  int slotOf(const tk::CControlUI* control, int slotLimit) const;

 private:
  std::array<tk::CButtonUI*, kKeySlotTableSize> buttons_{};
};

// The key-map state the editor page and its dialogs share: one per main
// window, made before the editor opens.
struct KeyMapState {
  KeySlotTable slots;
  // The mapping group shown and edited: 0 or 1 (groups 2 and 3 of the key
  // map are never shown).
  std::uint8_t group() const { return group_; }
  void setGroup(std::uint8_t group) { group_ = group == 1 ? 1 : 0; }
  // 0 becomes 1 and 1 becomes 0; returns the new group.
  std::uint8_t switchGroup() {
    group_ = group_ == 0 ? 1 : 0;
    return group_;
  }

 private:
  std::uint8_t group_ = 0;
};

// What a binding needs besides the button and the record: the library for
// the occupation checks, the shared state, and the USB worker the capture
// dialog asks for the adapter's own key (null: none).
struct KeyBindingContext {
  model::ConfigLibrary& library;
  KeyMapState& state;
  device::UsbWorker* worker = nullptr;
};

enum class KeyBindResult {
  NotShown,   // the sender shows no slot of the record, or no button: no dialog ran
  NoCode,     // the dialog ended without a code (link error or closed)
  Unchanged,  // the captured key is the one already held: nothing asked
  Kept,       // occupied and the user answered No
  Stored,     // the record holds the new key and the button shows it
};

// The button's text := the display name of `code`, its background := the
// picture of the code's kind. The background keeps the stretching of the
// button's current picture (its corner and source settings); a button
// without one gets the key face's corner 30,4,4,4.
void showKeyOnButton(tk::CControlUI* button, std::uint8_t code);
// What a key button's tool tip adds before the key's whole name.
inline constexpr char kKeyToolTipLead[] = "Key: ";

// Every registered button of the record's slots in use (0..buttonCount-1)
// shows the key of mapping group `group` (0..3; another value does
// nothing).
void refreshKeyButtons(const KeySlotTable& table, const model::GameConfig& record, std::uint8_t group);

// A click on a slot button: binds the key of the slot the sender shows, in
// the current group, into `record`'s key map. The editor passes the main
// window, the clicked button and the current configuration; the stick and
// touch-pad dialogs pass themselves, their button and their own copy.
KeyBindResult captureSlotKey(tk::WindowImplBase& owner, const tk::CControlUI* sender, model::GameConfig& record,
                             const KeyBindingContext& context);

// A click on the switch key button: binds `record`'s switch key.
KeyBindResult captureSwitchKey(tk::WindowImplBase& owner, tk::CControlUI* button, model::GameConfig& record,
                               const KeyBindingContext& context);

// A click on a field button: binds the one-byte key `field`, which belongs
// to `record` (for a macro's hot key, the macro's configuration), shown on
// `button`.
KeyBindResult captureKeyInto(tk::WindowImplBase& owner, tk::CControlUI* button, std::uint8_t& field,
                             const model::GameConfig& record, const KeyBindingContext& context);

// A right click on a slot button: the sender's slot of the current group
// becomes 0. False when the sender shows no slot of the record.
bool clearSlotKey(const tk::CControlUI* sender, model::GameConfig& record, const KeyMapState& state);

// A right click on a field button (the switch key included): `field`
// becomes 0.
void clearKeyField(tk::CControlUI* button, std::uint8_t& field);

}  // namespace korvex::ui
