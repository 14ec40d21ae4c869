#include "ui/editor/config_editor_page.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "model/catalogue/catalogue.h"
#include "model/config_library.h"
#include "model/dirty_bits.h"
#include "model/key_codes.h"
#include "model/text_codec.h"
#include "toolkit/containers.h"
#include "toolkit/controls.h"
#include "toolkit/edit.h"
#include "toolkit/list.h"
#include "ui/common/message_box.h"
#include "ui/curve/curve_dlg.h"
#include "ui/editor/controller_layout.h"
#include "ui/frame/notify_table.h"
#include "ui/home/file_dialogs.h"

namespace korvex::ui {

namespace {

using model::GameConfig;
using model::HostConsole;
namespace layout = editor_layout;

constexpr char kWarning[] = "Warning";
// Opening a record gives these to values that would leave its controller
// without a deadzone or its key map without the console's inputs.
constexpr std::uint8_t kDefaultStickDeadzone = 16;
constexpr std::uint8_t kMinButtonCount = 26;
constexpr std::uint8_t kAnyGameWheelFollowsId = 90;  // "Expert Mode Beta" takes a wheel's sensitivity always

// The text's leading decimal number, as the edits' values are read: blanks,
// an optional sign, digits; 0 when no digit follows. Nothing for an empty
// text, which keeps the stored value.
std::optional<long> leadingNumber(const std::string& text) {
  if (text.empty()) return std::nullopt;
  std::size_t i = 0;
  while (i < text.size() && std::isspace(static_cast<unsigned char>(text[i]))) ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == '-' || text[i] == '+')) negative = text[i++] == '-';
  long value = 0;
  for (; i < text.size() && std::isdigit(static_cast<unsigned char>(text[i])); ++i) {
    if (value < 100000) value = value * 10 + (text[i] - '0');  // far beyond every field, and no overflow
  }
  return negative ? -value : value;
}

void showNumber(tk::CEditUI* edit, long value) {
  if (edit != nullptr) edit->setText(std::to_string(value));
}

// Each edit's value goes into its field in the field's width.
template <class Field>
void takeNumber(const tk::CEditUI* edit, Field& field) {
  if (edit == nullptr) return;
  if (const auto v = leadingNumber(edit->getText())) field = static_cast<Field>(*v);
}
void takeNumber(const tk::CEditUI* edit, model::LeU16& field) {
  if (edit == nullptr) return;
  if (const auto v = leadingNumber(edit->getText())) field = static_cast<std::uint16_t>(*v);
}

int macrosOwnedBy(const model::MacroLibrary& macros, const GameConfig& record) {
  int n = 0;
  for (int i = 0; i < macros.count(); ++i) {
    const model::MacroRecord& m = macros.macro(i);
    if (m.macroConsole == record.consoleValue() && m.ownerNameText() == record.nameText()) ++n;
  }
  return n;
}

}  // namespace

ConfigEditorPage::ConfigEditorPage() = default;
ConfigEditorPage::~ConfigEditorPage() = default;

void ConfigEditorPage::addHandlers(NotifyRouter& router) {
  router_ = &router;
  router.on(Handler::EditorClick, [this](tk::TNotifyUI& msg) { onClick(msg); });
  router.on(Handler::EditorKeyRightClick, [this](tk::TNotifyUI& msg) { onRightClick(msg); });
  router.on(Handler::EditorLostFocus, [this](tk::TNotifyUI& msg) { onLostFocus(msg); });
  router.on(Handler::EditorWheelModel, [this](tk::TNotifyUI&) { chooseWheelModel(); });
}

void ConfigEditorPage::bind() {
  picture_ = bindControl("imgController");
  gameName_ = bindControl<tk::CLabelUI>("lblGameName");
  groupButton_ = bindControl<tk::CButtonUI>("btnMappingGroupSwith");
  colorButton_ = bindControl<tk::CButtonUI>("btnColor");
  nameEdit_ = bindControl<tk::CEditUI>("editPlayName");
  switchKeyButton_ = bindControl<tk::CButtonUI>("btnHotMapKey");
  pages_ = bindControl<tk::CTabLayoutUI>("tabControllerPages");
  pageTitle_ = bindControl<tk::CLabelUI>("lblControllerPage");
  angleLayout_ = bindControl<tk::CTabLayoutUI>("tabSteeringAngle");
  joystickDeadzone_ = bindControl<tk::CEditUI>("editJoystickDeadzone");
  vibration_ = bindControl<tk::CEditUI>("editVibrationStrength");
  joystickSensitivity_ = bindControl<tk::CEditUI>("editJoystickSensitivity");
  wheelVibration_ = bindControl<tk::CEditUI>("editSW_VibrationStrength");
  stickDeadzone_ = bindControl<tk::CEditUI>("editstickDeadzone");
  hipSensitivity_ = bindControl<tk::CEditUI>("editHipSensitivity");
  adsSensitivity_ = bindControl<tk::CEditUI>("editADSSensitivity");
  steeringAngle_ = bindControl<tk::CEditUI>("editSteeringAngle");
  steeringDeadzone_ = bindControl<tk::CEditUI>("editSterringDeadzone");
  adapterWheelRows_ = {bindControl("laySW_Sensitivity"), bindControl("laySW_Angle"), bindControl("laySW_Deadzone"),
                       bindControl("laySW_Vibration")};
  nativeWheelNote_ = bindControl("lblNativeWheel");
  wheelModels_ = bindControl<tk::CComboUI>("listWheelModel");
  thirdPartyModes_ = bindControl<tk::CComboUI>("listThirdPartyMode");
  angleChoice_ = bindControl<tk::CComboUI>("listSteeringAngle");
  touchPadSettings_ = bindControl<tk::CButtonUI>("btnPlayKey_Touchpad_Setting");
  macroButton_ = bindControl<tk::CButtonUI>("btnMacro");
  const auto names = layout::keyButtonNames();
  for (std::size_t i = 0; i < names.size(); ++i) {
    keyButtons_[i].button = bindControl<tk::CButtonUI>(names[i]);
    keyButtons_[i].caption = bindControl<tk::CLabelUI>(layout::captionName(names[i]));
  }
  // A dialog still to come, or a macro manager the program does not carry,
  // leaves its button visibly unavailable rather than silent.
  for (std::string_view button : kEditorDialogButtons) {
    if (tk::CButtonUI* b = bindControl<tk::CButtonUI>(button)) b->setEnabled(dialogs_.find(button) != nullptr);
  }
  if (macroButton_ != nullptr) macroButton_->setEnabled(router_ != nullptr && router_->has(Handler::MacroManagerOpen));
}

void ConfigEditorPage::shown() { openConfigEditor(); }

void ConfigEditorPage::commit() {
  if (isBound()) commitEditor();
}

model::GameConfig* ConfigEditorPage::record() const {
  return frame_ != nullptr ? frame_->state().currentConfig() : nullptr;
}

KeyBindingContext ConfigEditorPage::bindingContext() {
  return KeyBindingContext{state().library, keyMap_, &frame_->worker()};
}

int ConfigEditorPage::showBox(const char* title, std::string_view text, int style) {
  return showMessageBox(title, &frame_->window(), text, style);
}

void ConfigEditorPage::noteChange() {
  // Changes that reach the record at once count at once: an adapter that is
  // re-plugged while the editor is open must not reload the library over
  // them as if nothing were unsaved.
  const GameConfig* rec = record();
  if (rec != nullptr && std::memcmp(rec, &opened_, sizeof(GameConfig)) != 0) {
    state().markDirty(model::kDirtyConfigBlock);
  }
}

// ---- opening and leaving -----------------------------------------------------

void ConfigEditorPage::openConfigEditor() {
  GameConfig* rec = record();
  if (rec == nullptr) return;
  if (rec->stickDeadzone == 0) rec->stickDeadzone = kDefaultStickDeadzone;
  if (rec->buttonCount < kMinButtonCount) rec->buttonCount = kMinButtonCount;
  // Taken after the defaults, so that they never count as a change.
  opened_ = *rec;

  frame_->setPageTitle(kEditorTitle);
  frame_->setBackground(kEditorBackground);
  showController(rec->console());
  showKeyOnButton(switchKeyButton_, rec->switchKey);
  showGroupName();
  refreshKeyButtons();
  if (colorButton_ != nullptr) colorButton_->setBkColor(rec->color.get());
  if (gameName_ != nullptr) gameName_->setText(std::string(state().catalogue.presetDisplayName(rec->gameId)));
  if (nameEdit_ != nullptr) nameEdit_->setText(model::fromRecordText(rec->nameText()));
  // Every page holds the record's values; then the first page of its kind.
  for (int page = 0; page < kControllerPageCount; ++page) showControllerPage(page);
  if (rec->wheelGame == 1) showControllerPage(kSteeringWheelPage);
  else if (rec->wheelGame == 0) showControllerPage(0);
}

void ConfigEditorPage::commitEditor() {
  GameConfig* rec = record();
  if (rec == nullptr) return;
  if (colorButton_ != nullptr) rec->color = colorButton_->getBkColor();
  if (nameEdit_ != nullptr) {
    // Through the rename, so that the name keeps its rules (never another
    // configuration's name, its macros following) however the page is left.
    const int owned = macrosOwnedBy(state().library.macros(), *rec);
    if (state().library.renameConfig(state().currentConfigIndex(), nameEdit_->getText()) ==
            model::RenameResult::Renamed &&
        owned > 0) {
      state().markDirty(model::kDirtyMacroBlock);
    }
    nameEdit_->setText(model::fromRecordText(rec->nameText()));
  }
  takeNumber(joystickDeadzone_, rec->joystickDeadzone);
  if (rec->wheelGame == 1) takeNumber(wheelVibration_, rec->vibrationStrength);
  else if (rec->wheelGame == 0) takeNumber(vibration_, rec->vibrationStrength);
  if (rec->wheelModel() == kAngleChoiceModel) {
    const int choice = angleChoice_ != nullptr ? angleChoice_->getCurSel() : -1;
    if (choice == 0 || choice == 1) rec->steeringAngle = kAngleChoices[choice];
  } else {
    takeNumber(steeringAngle_, rec->steeringAngle);
  }
  takeNumber(joystickSensitivity_, rec->joystickSensitivity);
  if (thirdPartyModes_ != nullptr && thirdPartyModes_->getCurSel() >= 0) {
    rec->setThirdPartyMode(static_cast<std::uint8_t>(thirdPartyModes_->getCurSel() & 0x03));
  }
  takeNumber(steeringDeadzone_, rec->steeringDeadzone);
  takeNumber(stickDeadzone_, rec->stickDeadzone);
  takeNumber(adsSensitivity_, rec->adsSensitivity);
  takeNumber(hipSensitivity_, rec->hipSensitivity);
  noteChange();
}

// ---- the controller and its key buttons ---------------------------------------

void ConfigEditorPage::showController(HostConsole console) {
  if (picture_ != nullptr) picture_->setBkImage(std::string(layout::controllerPicture(console)));
  for (KeyButton& k : keyButtons_) {
    if (k.button != nullptr) k.button->setVisible(false);
    if (k.caption != nullptr) k.caption->setVisible(false);
  }
  const auto names = layout::keyButtonNames();
  for (const layout::KeyPlace& place : layout::keyPlaces(console)) {
    const std::string_view name = layout::keyButtonName(console, place.slot);
    for (std::size_t i = 0; i < names.size(); ++i) {
      if (names[i] != name) continue;
      const layout::Box b = layout::buttonBox(place);
      const layout::Box c = layout::captionBox(place);
      if (tk::CButtonUI* button = keyButtons_[i].button) {
        button->setFloatPos({b.left, b.top, b.right, b.bottom});
        button->setToolTip(layout::slotToolTip(console, place.slot));
        button->setVisible(true);
      }
      if (tk::CLabelUI* caption = keyButtons_[i].caption) {
        caption->setFloatPos({c.left, c.top, c.right, c.bottom});
        caption->setText(layout::slotCaption(console, place.slot));
        caption->setVisible(true);
      }
    }
  }
  if (touchPadSettings_ != nullptr) touchPadSettings_->setVisible(console == HostConsole::PS4);
  orderKeyButtonsForReading();
  registerKeyButtons(console);
}

void ConfigEditorPage::orderKeyButtonsForReading() {
  // The Tab key walks the layout's order; the buttons stand in it as the
  // left column from top to bottom, then the right column, as they are read.
  std::vector<tk::CButtonUI*> order;
  for (const KeyButton& k : keyButtons_)
    if (k.button != nullptr && k.button->isVisible()) order.push_back(k.button);
  if (order.empty()) return;
  auto* box = tk::as<tk::CContainerUI>(order.front()->getParent());
  if (box == nullptr) return;
  std::stable_sort(order.begin(), order.end(), [](const tk::CButtonUI* a, const tk::CButtonUI* b) {
    const tk::TRect& pa = a->getFloatPos();
    const tk::TRect& pb = b->getFloatPos();
    return pa.left != pb.left ? pa.left < pb.left : pa.top < pb.top;
  });
  // After the first showing of a console nothing moves (a moved control
  // would lose the focus).
  int slot = box->getItemIndex(order.front());
  for (tk::CButtonUI* button : order) {
    if (button->getParent() != box) continue;
    slot = std::min(slot, box->getItemIndex(button));
  }
  for (tk::CButtonUI* button : order) {
    if (button->getParent() != box) continue;
    if (box->getItemIndex(button) != slot) {
      box->remove(button, true);
      box->addAt(button, slot);
    }
    ++slot;
  }
}

void ConfigEditorPage::registerKeyButtons(HostConsole console) {
  // A dialog that took slots for its own buttons gave them back empty; the
  // page's buttons take every slot of the console again.
  keyMap_.slots.clear();
  const auto names = layout::keyButtonNames();
  for (int slot = 0; slot < model::kSlotsPerGroup; ++slot) {
    const std::string_view name = layout::keyButtonName(console, slot);
    for (std::size_t i = 0; i < names.size(); ++i) {
      if (!name.empty() && names[i] == name) keyMap_.slots.registerButton(slot, keyButtons_[i].button);
    }
  }
}

void ConfigEditorPage::refreshKeyButtons() {
  if (const GameConfig* rec = record()) ui::refreshKeyButtons(keyMap_.slots, *rec, keyMap_.group());
}

void ConfigEditorPage::showGroupName() {
  if (groupButton_ != nullptr) groupButton_->setText(std::string(kMappingGroupNames[keyMap_.group()]));
}

void ConfigEditorPage::switchMappingGroup() {
  keyMap_.switchGroup();
  showGroupName();
  refreshKeyButtons();
}

// ---- controller pages -------------------------------------------------------------

void ConfigEditorPage::showControllerPage(int page) {
  if (page < 0 || page >= kControllerPageCount) return;
  controllerPage_ = page;
  if (pages_ != nullptr) pages_->selectItem(page);
  if (pageTitle_ != nullptr) pageTitle_->setText(std::string(kControllerPageTitles[static_cast<std::size_t>(page)]));
  const GameConfig* rec = record();
  if (rec == nullptr) return;
  switch (page) {
    case 0:
      showNumber(hipSensitivity_, rec->hipSensitivity.get());
      showNumber(adsSensitivity_, rec->adsSensitivity.get());
      break;
    case 1:
      showNumber(joystickDeadzone_, rec->joystickDeadzone);
      showNumber(vibration_, rec->vibrationStrength);
      if (thirdPartyModes_ != nullptr) thirdPartyModes_->selectItem(rec->thirdPartyMode());
      break;
    case kSteeringWheelPage:
      fillWheelPage(*rec);
      break;
    case 3:
      showNumber(stickDeadzone_, rec->stickDeadzone);
      break;
    default:
      break;
  }
}

void ConfigEditorPage::fillWheelPage(const GameConfig& rec) {
  if (wheelModels_ != nullptr) {
    // Without a preset the list is empty, rather than another game's wheels.
    wheelModels_->removeAll();
    if (const model::WheelPreset* preset = state().catalogue.findWheelPreset(rec.gameId, rec.console())) {
      const int count = preset->wheelCount < model::kWheelEntriesPerPreset ? preset->wheelCount
                                                                            : model::kWheelEntriesPerPreset;
      for (int i = 0; i < count; ++i) wheelModels_->addTextItem(model::fromRecordText(preset->entries[i].nameText()));
      // This selection only shows the record's wheel: its notification is
      // no choice of the user's (chooseWheelModel ignores the model in use).
      for (int i = 0; i < count; ++i) {
        if (preset->entries[i].wheelModel == rec.wheelModel()) {
          wheelModels_->selectItem(i);
          break;
        }
      }
    }
  }
  showNumber(joystickSensitivity_, rec.joystickSensitivity);
  showNumber(steeringAngle_, rec.steeringAngle.get());
  showNumber(steeringDeadzone_, rec.steeringDeadzone);
  showNumber(wheelVibration_, rec.vibrationStrength);
  if (angleLayout_ != nullptr) angleLayout_->selectItem(rec.wheelModel() == kAngleChoiceModel ? 1 : 0);
  showAngleChoice(rec.steeringAngle.get());
  // A wheel the console takes as its own gets its angle, deadzone and force
  // from the game; the adapter's values for them would mislead.
  const bool native = rec.nativeWheel() != 0;
  for (tk::CControlUI* row : adapterWheelRows_) {
    if (row != nullptr) row->setVisible(!native);
  }
  if (nativeWheelNote_ != nullptr) nativeWheelNote_->setVisible(native);
}

void ConfigEditorPage::showAngleChoice(std::uint16_t angle) {
  if (angleChoice_ == nullptr) return;
  // Another angle than the two offered selects nothing, so that leaving the
  // page keeps the stored angle rather than one the player never chose.
  angleChoice_->selectItem(angle == kAngleChoices[0] ? 0 : angle == kAngleChoices[1] ? 1 : -1);
}

void ConfigEditorPage::stepControllerPage(int direction) {
  const GameConfig* rec = record();
  int page = controllerPage_;
  // The Steering Wheel page is there only for wheel games.
  do {
    page = (page + direction + kControllerPageCount) % kControllerPageCount;
  } while (page == kSteeringWheelPage && (rec == nullptr || rec->wheelGame != 1));
  showControllerPage(page);
}

void ConfigEditorPage::chooseWheelModel() {
  GameConfig* rec = record();
  if (rec == nullptr || wheelModels_ == nullptr) return;
  const tk::CControlUI* item = wheelModels_->getItemAt(wheelModels_->getCurSel());
  if (item == nullptr) return;
  const std::string name = model::toRecordText(item->getText());
  const model::WheelEntry* entry = state().catalogue.findWheelEntry(rec->gameId, rec->console(), name);
  if (entry == nullptr) return;
  // The wheel in use: the page showing it, not a choice.
  if (entry->wheelModel == rec->wheelModel()) return;
  if (opened_.wheelModel() == entry->wheelModel) {
    // The wheel the record had at opening: the record as it was then. The
    // name and the colour stay as the page shows them (leaving the page
    // writes them again), so the name keeps the macros renamed with it.
    GameConfig back = opened_;
    std::memcpy(back.name, rec->name, sizeof back.name);
    back.color = rec->color;
    *rec = back;
  } else {
    std::memcpy(rec->keyMap, entry->keyMap, sizeof rec->keyMap);
    rec->steeringAngle = entry->steeringAngle.get();
    rec->setWheelModel(entry->wheelModel);
    if (rec->nativeWheel() == 0 || rec->gameId == kAnyGameWheelFollowsId) {
      rec->joystickSensitivity = entry->joystickSensitivity;
    }
  }
  if (rec->wheelModel() == kAngleChoiceModel) {
    if (angleLayout_ != nullptr) angleLayout_->selectItem(1);
    showAngleChoice(rec->steeringAngle.get());
  } else {
    if (angleLayout_ != nullptr) angleLayout_->selectItem(0);
    showNumber(steeringAngle_, rec->steeringAngle.get());
  }
  showNumber(joystickSensitivity_, rec->joystickSensitivity);
  showKeyOnButton(switchKeyButton_, rec->switchKey);
  refreshKeyButtons();
  noteChange();
}

// ---- colour, name, numbers -------------------------------------------------------

void ConfigEditorPage::stepColor() {
  GameConfig* rec = record();
  if (rec == nullptr || colorButton_ == nullptr) return;
  const std::uint32_t c = state().library.nextFreeColor(colorButton_->getBkColor());
  if (c == 0) {
    showBox(kWarning, model::kMsgNoUsefulColor, MB_OK);
    return;
  }
  colorButton_->setBkColor(c);
  rec->color = c;
  noteChange();
}

void ConfigEditorPage::onNameLostFocus() {
  GameConfig* rec = record();
  if (rec == nullptr || nameEdit_ == nullptr) return;
  const std::string typed = nameEdit_->getText();
  if (!typed.empty()) {
    const int owned = macrosOwnedBy(state().library.macros(), *rec);
    switch (state().library.renameConfig(state().currentConfigIndex(), typed)) {
      case model::RenameResult::Renamed:
        // The macros' owner names live in the macro block, which must then
        // reach the adapter with the renamed configuration.
        if (owned > 0) state().markDirty(model::kDirtyMacroBlock);
        break;
      case model::RenameResult::SameName:
        showBox(kRenameWarningTitle, model::kMsgSameGameName, MB_OK);
        break;
      case model::RenameResult::Unchanged:
        break;
    }
  }
  // The name as stored: the old one, or the new one as far as it was kept.
  nameEdit_->setText(model::fromRecordText(rec->nameText()));
  noteChange();
}

void ConfigEditorPage::onNumberLostFocus(tk::CControlUI* control) {
  const GameConfig* rec = record();
  auto* edit = dynamic_cast<tk::CEditUI*>(control);
  if (rec == nullptr || edit == nullptr) return;
  long stored = 0;
  if (edit == joystickDeadzone_) stored = rec->joystickDeadzone;
  else if (edit == vibration_ || edit == wheelVibration_) stored = rec->vibrationStrength;
  else if (edit == joystickSensitivity_) stored = rec->joystickSensitivity;
  else if (edit == stickDeadzone_) stored = rec->stickDeadzone;
  else if (edit == hipSensitivity_) stored = rec->hipSensitivity.get();
  else if (edit == adsSensitivity_) stored = rec->adsSensitivity.get();
  else if (edit == steeringAngle_) stored = rec->steeringAngle.get();
  else if (edit == steeringDeadzone_) stored = rec->steeringDeadzone;
  else return;
  const std::optional<long> value = leadingNumber(edit->getText());
  if (!value) {
    showNumber(edit, stored);
    return;
  }
  if (edit == steeringAngle_ && (*value < kMinSteeringAngle || *value > kMaxSteeringAngle)) {
    showBox(kWarning, kMsgAngleRange, MB_OK);
    showNumber(edit, stored);
  }
}

// ---- notifications -----------------------------------------------------------------

void ConfigEditorPage::onClick(tk::TNotifyUI& msg) {
  if (!isBound() || msg.sender == nullptr) return;
  const std::string& name = msg.sender->getName();
  if (name == "btnMappingGroupSwith") return switchMappingGroup();
  if (name == "btnNext") return stepControllerPage(1);
  if (name == "btnPrevious") return stepControllerPage(-1);
  if (name == "btnColor") return stepColor();
  GameConfig* rec = record();
  if (rec == nullptr) return;
  if (name == "btnHotMapKey") {
    captureSwitchKey(frame_->window(), switchKeyButton_, *rec, bindingContext());
  } else if (isKeyButton(msg.sender)) {
    captureSlotKey(frame_->window(), msg.sender, *rec, bindingContext());
  } else if (dialogs_.isDialogButton(name)) {
    openDialog(name);
  }
  noteChange();
}

void ConfigEditorPage::onRightClick(tk::TNotifyUI& msg) {
  GameConfig* rec = record();
  if (!isBound() || rec == nullptr || msg.sender == nullptr) return;
  if (msg.sender->getName() == "btnHotMapKey") {
    clearKeyField(switchKeyButton_, rec->switchKey);
  } else if (isKeyButton(msg.sender)) {
    clearSlotKey(msg.sender, *rec, keyMap_);
  }
  noteChange();
}

void ConfigEditorPage::onLostFocus(tk::TNotifyUI& msg) {
  if (!isBound() || msg.sender == nullptr) return;
  if (msg.sender == nameEdit_) onNameLostFocus();
  else onNumberLostFocus(msg.sender);
}

bool ConfigEditorPage::dropFile(const std::string& path) {
  GameConfig* rec = record();
  if (rec == nullptr || !hasExchangeExtension(path, files::FileKind::Curve)) return false;
  showCurveDlg(&frame_->window(), *rec, path);
  return true;
}

void ConfigEditorPage::openDialog(std::string_view button) {
  GameConfig* rec = record();
  const EditorDialogOpener* open = dialogs_.find(button);
  if (rec == nullptr || open == nullptr) return;
  const KeyBindingContext keys = bindingContext();
  EditorDialogContext context{frame_->window(), *rec, keys};
  (*open)(context);
  // The dialog may have changed keys, and a stick or touch-pad dialog gave
  // its slots back empty: the page's buttons take them and show the record.
  registerKeyButtons(rec->console());
  refreshKeyButtons();
  showKeyOnButton(switchKeyButton_, rec->switchKey);
}

}  // namespace korvex::ui
