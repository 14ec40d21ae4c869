/*
 * Turns a key capture into a stored byte and a relabelled button. The three capture functions
 * share one path: reject a sender or button that cannot be used, run the modal capture dialog,
 * compare the code with the byte already held, then let store ask about a conflict, write the byte
 * and redraw. Slot buttons find their byte through KeySlotTable and the current group, while field
 * buttons are handed theirs by the caller. Drawing goes through showKeyOnButton, so text, tool tip
 * and picture change together.
 */
#include "ui/keys/key_buttons.h"

#include <optional>
#include <string>

#include "model/config_library.h"
#include "model/game_config.h"
#include "model/key_codes.h"
#include "toolkit/controls.h"
#include "toolkit/window.h"
#include "ui/common/message_box.h"
#include "ui/keys/keymap_dlg.h"

namespace korvex::ui {

namespace {

constexpr char kWarningTitle[] = "Warning";
constexpr char kKeyFaceCorner[] = "30,4,4,4";

// `image` with its picture file replaced by `file`, its other settings kept.
std::string withPictureFile(const std::string& image, std::string_view file) {
  // In "file='keymap_none.png' corner='30,4,4,4'" the name starts at 6 and its closing quote is at
  // 21; the text on both sides is kept, so the corner survives.
  const std::string::size_type at = image.find("file='");
  if (at != std::string::npos) {
    const std::string::size_type from = at + 6;
    const std::string::size_type to = image.find('\'', from);
    if (to != std::string::npos) return image.substr(0, from) + std::string(file) + image.substr(to);
  }
  if (!image.empty() && image.find('=') == std::string::npos) return std::string(file);  // a bare file name
  // Reached for an empty image, or one with settings but no complete file='...' part; such
  // settings are dropped for the default corner.
  return "file='" + std::string(file) + "' corner='" + kKeyFaceCorner + "'";
}

// The end of every capture: asks when `occupied` and stores `k` into
// `field` unless the answer is No.
KeyBindResult store(tk::WindowImplBase& owner, tk::CControlUI* button, std::uint8_t& field, std::uint8_t k,
                    bool occupied) {
  if (occupied &&
      showMessageBox(kWarningTitle, &owner, model::kMsgKeyOccupied, MB_YESNO) == tk::IDNO) {
    return KeyBindResult::Kept;
  }
  field = k;
  showKeyOnButton(button, k);
  return KeyBindResult::Stored;
}

// Runs the capture dialog; the captured code, or nothing.
std::optional<std::uint8_t> runCapture(tk::WindowImplBase& owner, const KeyBindingContext& context) {
  std::uint8_t k = 0;
  // A captured 0 is still a value, so callers test the optional and not the number.
  if (runKeyMapDlg(&owner, context.worker, k) != kKeyMapCaptured) return std::nullopt;
  return k;
}

// The sender's slot in the record, -1 when it shows none.
int slotOfSender(const tk::CControlUI* sender, const model::GameConfig& record, const KeySlotTable& table) {
  // Slots past the record's count are not searched, so a button registered there counts as showing
  // nothing.
  return table.slotOf(sender, record.slotsInUse());
}

}  // namespace

bool isKeyButton(const tk::CControlUI* control) {
  return control != nullptr && control->getUserData() == kKeyButtonUserData;
}

void KeySlotTable::registerButton(int slot, tk::CButtonUI* button) {
  // The range check comes before the cast, because -1 as size_t would be a huge index. A null
  // button empties the entry, which is how unregister works.
  if (slot >= 0 && slot < kKeySlotTableSize) buttons_[static_cast<std::size_t>(slot)] = button;
}

void KeySlotTable::unregister(int slot) { registerButton(slot, nullptr); }

void KeySlotTable::clear() { buttons_.fill(nullptr); }

tk::CButtonUI* KeySlotTable::button(int slot) const {
  return slot >= 0 && slot < kKeySlotTableSize ? buttons_[static_cast<std::size_t>(slot)] : nullptr;
}

int KeySlotTable::slotOf(const tk::CControlUI* control, int slotLimit) const {
  if (control == nullptr) return -1;
  // The limit comes from a record and may exceed the table: 120 is cut to 100, while 26 stays 26.
  // Zero or less skips the loop and gives -1.
  const int limit = slotLimit < kKeySlotTableSize ? slotLimit : kKeySlotTableSize;
  for (int s = 0; s < limit; ++s) {
    if (buttons_[static_cast<std::size_t>(s)] == control) return s;
  }
  return -1;
}

void showKeyOnButton(tk::CControlUI* button, std::uint8_t code) {
  if (button == nullptr) return;
  const std::string name(model::keyName(code));
  button->setText(name);
  // A long key name is cut on the button; its tool tip ends with the whole
  // name, after what the button is for.
  std::string tip = button->getToolTip();
  if (const auto at = tip.find(kKeyToolTipLead); at != std::string::npos) {
    // Cuts the old key line together with its line break: in "Cross button\nKey: A" the lead is at
    // 13 and the break at 12, so "Cross button" remains. Without this, each new key would add
    // another line.
    tip.erase(at > 0 && tip[at - 1] == '\n' ? at - 1 : at);
  }
  if (code != 0) tip += (tip.empty() ? "" : "\n") + std::string(kKeyToolTipLead) + name;
  button->setToolTip(tip);
  button->setBkImage(withPictureFile(button->getBkImage(), model::keyIcon(model::keyKind(code))));
}

void refreshKeyButtons(const KeySlotTable& table, const model::GameConfig& record, std::uint8_t group) {
  // The group is used as an index into keyMap below, so it is checked first.
  if (group >= model::kKeyGroups) return;
  const int slots = record.slotsInUse();
  for (int s = 0; s < slots && s < kKeySlotTableSize; ++s) {
    if (tk::CButtonUI* b = table.button(s)) showKeyOnButton(b, record.keyMap[group][s]);
  }
}

KeyBindResult captureSlotKey(tk::WindowImplBase& owner, const tk::CControlUI* sender, model::GameConfig& record,
                             const KeyBindingContext& context) {
  // The slot is settled before the dialog runs, so an unknown sender opens nothing.
  const int s = slotOfSender(sender, record, context.state.slots);
  if (s < 0) return KeyBindResult::NotShown;
  const auto k = runCapture(owner, context);
  if (!k) return KeyBindResult::NoCode;
  // Read after the dialog: the group and the record are those of now.
  std::uint8_t& entry = record.keyMap[context.state.group()][s];
  if (*k == entry) return KeyBindResult::Unchanged;
  // The sender is const, so the writable pointer comes from the table. It may be null if the slot
  // was unregistered meanwhile; the key is then stored without a redraw.
  return store(owner, context.state.slots.button(s), entry, *k,
               context.library.slotKeyConflicts(record, *k, entry));
}

KeyBindResult captureSwitchKey(tk::WindowImplBase& owner, tk::CControlUI* button, model::GameConfig& record,
                               const KeyBindingContext& context) {
  if (button == nullptr) return KeyBindResult::NotShown;
  const auto k = runCapture(owner, context);
  if (!k) return KeyBindResult::NoCode;
  if (*k == record.switchKey) return KeyBindResult::Unchanged;
  return store(owner, button, record.switchKey, *k, context.library.switchKeyConflicts(record, *k, record.switchKey));
}

KeyBindResult captureKeyInto(tk::WindowImplBase& owner, tk::CControlUI* button, std::uint8_t& field,
                             const model::GameConfig& record, const KeyBindingContext& context) {
  if (button == nullptr) return KeyBindResult::NotShown;
  const auto k = runCapture(owner, context);
  if (!k) return KeyBindResult::NoCode;
  if (*k == field) return KeyBindResult::Unchanged;
  // The record is const here and the write goes through field alone, so the check sees the old key
  // still in place.
  return store(owner, button, field, *k, context.library.otherKeyConflicts(record, *k, field));
}

bool clearSlotKey(const tk::CControlUI* sender, model::GameConfig& record, const KeyMapState& state) {
  const int s = slotOfSender(sender, record, state.slots);
  if (s < 0) return false;
  record.keyMap[state.group()][s] = 0;
  showKeyOnButton(state.slots.button(s), 0);
  return true;
}

void clearKeyField(tk::CControlUI* button, std::uint8_t& field) {
  field = 0;
  showKeyOnButton(button, 0);
}

}  // namespace korvex::ui
