/*
 * Turns key, mouse and adapter input, or a chosen entry of the conflicts list, into one key code
 * and shows on the editor's controls what that code drives. setOn starts and stops both sources,
 * the window's input tap and the adapter's poll, and their handlers do nothing with a key while
 * on_ is false. Every code goes through light(), which first calls clearLight() and then looks the
 * code up in the current configuration. lit_ holds the earlier look of each lit control, so a
 * light must be cleared before the next is set.
 */
#include "ui/editor/try_keys.h"

#include <algorithm>

#include "device/device_link.h"
#include "device/flash_image.h"
#include "device/usb_messages.h"
#include "device/usb_worker.h"
#include "model/key_codes.h"
#include "toolkit/accessible_notice.h"
#include "toolkit/controls.h"
#include "toolkit/list.h"
#include "toolkit/win_defs.h"
#include "ui/frame/manager_state.h"
#include "ui/frame/page.h"
#include "ui/keys/capture_codes.h"
#include "ui/keys/key_buttons.h"

namespace korvex::ui {

namespace {

// Letter keys have their capital's ASCII code as virtual key code. The two Control codes are those
// of the left and right key, so each side can be followed by itself.
constexpr std::uint32_t kVkToggle = 'T';
constexpr std::uint32_t kVkLeftControl = 0xA2;
constexpr std::uint32_t kVkRightControl = 0xA3;

// A wheel message is no press here, and onMouse relies on that to leave heldButton_ false after a
// wheel step.
bool isButtonPress(std::uint32_t message) {
  return message == tk::WM_LBUTTONDOWN || message == tk::WM_RBUTTONDOWN || message == tk::WM_MBUTTONDOWN ||
         message == tk::WM_XBUTTONDOWN;
}

bool isButtonRelease(std::uint32_t message) {
  return message == tk::WM_LBUTTONUP || message == tk::WM_RBUTTONUP || message == tk::WM_MBUTTONUP ||
         message == tk::WM_XBUTTONUP;
}

}  // namespace

TryKeys::TryKeys(MainFrame& frame, KeyMapState& keyMap) : frame_(frame), keyMap_(keyMap) {}

TryKeys::~TryKeys() {
  // The tap was started with this object as its sink, so it is stopped before the members go.
  if (tap_) tap_->stop();
}

void TryKeys::bind(const TryKeysControls& controls) { controls_ = controls; }

// ---- on and off ----------------------------------------------------------------

void TryKeys::setOn(bool on) {
  // The toggle is matched before the early return, so a call that repeats the present state still
  // corrects it.
  if (controls_.toggle != nullptr && controls_.toggle->isSelected() != on) controls_.toggle->selected(on, false);
  if (on == on_) return;
  // Set before the calls below, because clearLight() reads on_ to choose between the idle text and
  // an empty line.
  on_ = on;
  if (on) {
    if (!tap_) tap_ = tk::createInputTap();
    if (!tap_->start(frame_.window(), controls_.area, *this)) {
      // Without the window's input only the adapter's keys can be tried.
      tap_->stop();
    }
    // Control presses are not followed while off. After Ctrl+T has turned this on, another T
    // counts as the chord only once a new Control press is seen.
    ctrlDown_[0] = ctrlDown_[1] = false;
    clearLight();
    startPoll();
  } else {
    if (tap_) tap_->stop();
    stopPoll();
    clearLight();
  }
}

void TryKeys::followToggle() {
  if (controls_.toggle != nullptr) setOn(controls_.toggle->isSelected());
}

// ---- the adapter's poll --------------------------------------------------------------

bool TryKeys::adapterCapturesKeys() const {
  return frame_.link().statusBlock().workMode() == device::work_mode::kKeyCapture;
}

void TryKeys::startPoll() {
  if (polling_ || !adapterCapturesKeys()) return;
  polling_ = frame_.worker().postTask(device::UsbTask::ReadKeyCode, frame_.window().getId());
  // When the post is refused the flag keeps its value, since an earlier poll may still have a
  // failure on its way.
  if (polling_) pollOutstanding_ = true;
}

void TryKeys::stopPoll() {
  if (!polling_) return;
  // Any message ends a running poll; this one does nothing else.
  frame_.worker().postTask(device::UsbTask::StopKeyCode, frame_.window().getId());
  // Only polling_ falls here. pollOutstanding_ stays set so that takePollFailure() can still claim
  // a late failure.
  polling_ = false;
}

void TryKeys::onMessage(std::uint32_t msg, std::uintptr_t wParam, std::intptr_t lParam) {
  if (msg == device::code(device::UsbResult::KeyCode)) {
    pollOutstanding_ = false;
    // A key of a poll ended meanwhile is no answer any more.
    if (!polling_ || !on_) return;
    // Must fall before startPoll(), which returns at once while polling_ is set.
    polling_ = false;
    light(static_cast<std::uint8_t>(wParam & 0xFF));
    startPoll();
    return;
  }
  // The key event's own modifiers come with WM_KEYDOWN.
  const bool ctrl = (static_cast<unsigned>(lParam) & tk::MK_CONTROL) != 0;
  // Handles only turning on. While on, the chord comes through onKey() and turns it off there.
  if (msg == tk::WM_KEYDOWN && !on_ && wParam == kVkToggle && ctrl && frame_.currentPage() == page_index::kConfigEditor) {
    setOn(true);
  }
}

bool TryKeys::takePollFailure() {
  // False leaves the error to the caller. A poll stopped by leaving the page still passes this
  // test, and its failure is then taken without writing to the line.
  if (!pollOutstanding_ || !device::isKeyCodePollFailure(frame_.link().lastError())) return false;
  pollOutstanding_ = false;
  polling_ = false;
  if (on_) {
    // Comes before showLine(), as clearLight() writes the idle text to the same line.
    clearLight();
    showLine(kPollFailed);
  }
  return true;
}

// ---- the PC's input -------------------------------------------------------------------

bool TryKeys::isToggleChord(const tk::KeyInput& key) const {
  return !key.released && key.vk == kVkToggle && (ctrlDown_[0] || ctrlDown_[1]);
}

void TryKeys::onKey(const tk::KeyInput& key) {
  if (!on_) return;
  // The comparison is the index: 0 for left, 1 for right. It is updated before the chord test,
  // which reads it; a Control key then goes on to be tried like any other.
  if (key.vk == kVkLeftControl || key.vk == kVkRightControl) ctrlDown_[key.vk == kVkRightControl] = !key.released;
  if (isToggleChord(key)) {
    setOn(false);
    return;
  }
  if (key.released) {
    // Only the key that lit the places clears them: press Q, press F, release Q, and F stays lit
    // until its own release.
    if (heldVk_ && *heldVk_ == key.vk) clearLight();
    return;
  }
  if (const auto code = keyCodeOfHeldKey(key)) {
    light(*code);
    // Set after light(), whose clearLight() resets heldVk_.
    heldVk_ = key.vk;
  }
}

void TryKeys::onMouse(const tk::MouseInput& mouse) {
  if (!on_) return;
  if (isButtonRelease(mouse.message)) {
    // The button itself is not remembered, so the release of any button ends a light made by a
    // button press.
    if (heldButton_) clearLight();
    return;
  }
  const auto code = keyCodeOfHeldButton(mouse);
  if (!code) return;
  light(*code);
  // Set after light() for the same reason as heldVk_; false for a wheel step, so no later release
  // clears it.
  heldButton_ = isButtonPress(mouse.message);
}

// ---- the conflicts list -------------------------------------------------------------

void TryKeys::refreshConflicts() {
  const model::GameConfig* rec = frame_.state().currentConfig();
  conflicts_ = rec != nullptr ? findKeyConflicts(frame_.state().library, *rec) : std::vector<KeyDrives>{};
  if (!on_) clearLight();
  tk::CComboUI* list = controls_.conflicts;
  if (list == nullptr) return;
  // While this is set chooseConflict() returns at once, so a selection reported during the rebuild
  // cannot change the light.
  filling_ = true;
  list->removeAll();
  const std::size_t n = conflicts_.size();
  list->addTextItem(n == 0 ? std::string(kNoConflicts) : n == 1 ? std::string("1 conflict")
                                                              : std::to_string(n) + " conflicts");
  // Without a record conflicts_ is empty, so rec is not read here when it is null.
  for (const KeyDrives& d : conflicts_) list->addTextItem(describeKeyDrives(d, rec->console(), keyMap_.group()));
  list->selectItem(0);
  filling_ = false;
}

void TryKeys::chooseConflict(int item) {
  if (filling_) return;
  // Item 0 is the count, so item n stands for conflicts_[n - 1]; with two conflicts, 1 and 2 are
  // valid.
  if (item <= 0 || item > static_cast<int>(conflicts_.size())) {
    clearLight();
    return;
  }
  light(conflicts_[static_cast<std::size_t>(item - 1)].code);
}

// ---- lighting -------------------------------------------------------------------------

void TryKeys::light(std::uint8_t code) {
  clearLight();
  const model::GameConfig* rec = frame_.state().currentConfig();
  if (rec == nullptr) return;
  const KeyDrives d = whatKeyDrives(frame_.state().library, *rec, code);
  // Any group other than 1 counts as the primary set, which keeps both shown and 1 - shown within
  // the two sets.
  const int shown = keyMap_.group() == 1 ? 1 : 0;
  const std::string key(model::keyName(code));
  for (int slot : d.slots[shown]) {
    tk::CButtonUI* b = keyMap_.slots.button(slot);
    if (b != nullptr && b->isVisible()) lightControl(b, kLitColor, b->getText(), key + " drives it");
  }
  const char* otherSet = shown == 0 ? "2nd: " : "1st: ";
  const char* otherSetName = shown == 0 ? "secondary" : "primary";
  for (int slot : d.slots[1 - shown]) {
    // A slot that holds the code in both sets keeps the colour and text of the shown set.
    if (std::find(d.slots[shown].begin(), d.slots[shown].end(), slot) != d.slots[shown].end()) continue;
    tk::CButtonUI* b = keyMap_.slots.button(slot);
    if (b != nullptr && b->isVisible()) {
      lightControl(b, kLitOtherSetColor, otherSet + key, key + " drives it in the " + otherSetName + " key set");
    }
  }
  if (d.switchKey) lightControl(controls_.switchKey, kLitColor, "", key + " is the switch key");
  if (!d.macros.empty()) lightControl(controls_.macros, kLitColor, "", key + " starts a macro");
  // The enum value is the index into settings. If two keys share a button, the first one found
  // gives the reason in its tool tip.
  for (SettingKey k : d.settingKeys) {
    lightControl(controls_.settings[static_cast<std::size_t>(k)], kLitColor, "",
                 key + " is the " + std::string(settingKeyName(k)));
  }
  litCode_ = code;
  showLine(describeKeyDrives(d, rec->console(), shown));
}

void TryKeys::lightControl(tk::CControlUI* control, tk::ARGB color, const std::string& text, const std::string& why) {
  if (control == nullptr) return;
  // A second entry for the same control would save the lit look as the original, and clearLight()
  // would then restore that.
  for (const Lit& l : lit_) {
    if (l.control == control) return;
  }
  lit_.push_back({control, control->getBorderColor(), control->getBorderSize(), control->getText(),
                  control->getToolTip()});
  control->setBorderColor(color);
  control->setBorderSize(kLitBorder);
  if (!text.empty() && text != control->getText()) {
    control->setText(text);
    tk::noticeAccessible(control, tk::AccessibleNotice::NameChanged);
  }
  // Built from the saved tip: "Circle" becomes "Circle (lit: F drives it)", and an empty tip
  // becomes "Lit: F drives it".
  control->setToolTip(lit_.back().toolTip.empty() ? "Lit: " + why : lit_.back().toolTip + " (lit: " + why + ")");
  tk::noticeAccessible(control, tk::AccessibleNotice::DescriptionChanged);
  tk::noticeAccessible(control, tk::AccessibleNotice::StateChanged);
}

void TryKeys::clearLight() {
  for (const Lit& l : lit_) {
    l.control->setBorderColor(l.border);
    l.control->setBorderSize(l.borderSize);
    // The name notice is sent only where lighting had changed the text, as with "2nd: F".
    if (l.control->getText() != l.text) {
      l.control->setText(l.text);
      tk::noticeAccessible(l.control, tk::AccessibleNotice::NameChanged);
    }
    l.control->setToolTip(l.toolTip);
    tk::noticeAccessible(l.control, tk::AccessibleNotice::DescriptionChanged);
    tk::noticeAccessible(l.control, tk::AccessibleNotice::StateChanged);
  }
  lit_.clear();
  litCode_ = 0;
  heldVk_.reset();
  heldButton_ = false;
  showLine(on_ ? kTryKeysIdle : "");
}

void TryKeys::showLine(const std::string& text) {
  tk::CTextUI* line = controls_.line;
  if (line == nullptr) return;
  const bool visible = !text.empty();
  // An unchanged line is not announced again.
  if (line->getText() == text && line->isVisible() == visible) return;
  line->setText(text);
  line->setVisible(visible);
  tk::noticeAccessible(line, tk::AccessibleNotice::NameChanged);
}

std::vector<tk::CControlUI*> TryKeys::litControls() const {
  std::vector<tk::CControlUI*> out;
  for (const Lit& l : lit_) out.push_back(l.control);
  return out;
}

}  // namespace korvex::ui
