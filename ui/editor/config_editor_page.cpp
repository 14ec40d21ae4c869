#include "ui/editor/config_editor_page.h"

#include <algorithm>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "model/catalogue/catalogue.h"
#include "model/config_library.h"
#include "model/dirty_bits.h"
#include "model/key_codes.h"
#include "model/record_bounds.h"
#include "model/text_codec.h"
#include "toolkit/containers.h"
#include "toolkit/controls.h"
#include "toolkit/edit.h"
#include "toolkit/list.h"
#include "ui/common/message_box.h"
#include "ui/common/number_edit.h"
#include "ui/curve/curve_dlg.h"
#include "ui/common/console_ui_facts.h"
#include "ui/editor/controller_layout.h"
#include "ui/frame/notify_router.h"
#include "ui/common/file_dialogs.h"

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

}  // namespace

ConfigEditorPage::ConfigEditorPage() = default;
ConfigEditorPage::~ConfigEditorPage() = default;

void ConfigEditorPage::addHandlers(NotifyRouter& router) {
  router_ = &router;
  // The page's own views, whatever the record.
  const auto view = [&](std::string_view button, void (*action)(ConfigEditorPage&)) {
    router.on(route("click", {button}), [this, action](tk::TNotifyUI&) {
      if (!isBound()) return;
      // The adapter's poll for Try keys ends before any action of the page.
      tryKeys_->end();
      action(*this);
    });
  };
  view("btnMappingGroupSwith", [](ConfigEditorPage& p) { p.switchMappingGroup(); });
  view("btnNext", [](ConfigEditorPage& p) { p.stepControllerPage(1); });
  view("btnPrevious", [](ConfigEditorPage& p) { p.stepControllerPage(-1); });
  view("btnColor", [](ConfigEditorPage& p) { p.stepColor(); });
  // What changes the current record.
  using Change = void (*)(ConfigEditorPage&, GameConfig&, tk::CControlUI&);
  const auto change = [&](NotifyRoute r, Change action) {
    router.on(std::move(r), [this, action](tk::TNotifyUI& msg) {
      GameConfig* rec = record();
      if (!isBound() || rec == nullptr) return;
      // A capture or a dialog asks the USB worker: the adapter's poll for
      // Try keys ends first; the conflicts follow the change.
      tryKeys_->end();
      action(*this, *rec, *msg.sender);
      tryKeys_->refreshConflicts();
    });
  };
  // The switch key first: it is a key button too, but not one of the slots.
  change(route("click", {"btnHotMapKey"}), [](ConfigEditorPage& p, GameConfig& rec, tk::CControlUI&) {
    captureSwitchKey(p.frame_->window(), p.switchKeyButton_, rec, p.bindingContext());
  });
  change(routeByUserData("click", kKeyButtonUserData), [](ConfigEditorPage& p, GameConfig& rec, tk::CControlUI& key) {
    if (isKeyButton(&key)) captureSlotKey(p.frame_->window(), &key, rec, p.bindingContext());
  });
  for (std::string_view button : dialogs_.buttons()) {
    change(route("click", {button}),
           [](ConfigEditorPage& p, GameConfig&, tk::CControlUI& sender) { p.openDialog(sender.getName()); });
  }
  change(route("rclick", {"btnHotMapKey"}), [](ConfigEditorPage& p, GameConfig& rec, tk::CControlUI&) {
    clearKeyField(p.switchKeyButton_, rec.switchKey);
  });
  change(routeByUserData("rclick", kKeyButtonUserData), [](ConfigEditorPage& p, GameConfig& rec, tk::CControlUI& key) {
    if (isKeyButton(&key)) clearSlotKey(&key, rec, p.keyMap_);
  });
  // The name and the number edits take their text when they lose the focus.
  router.on(route("killfocus", {"editSterringDeadzone", "editSteeringAngle", "editHipSensitivity", "editADSSensitivity",
                                "editVibrationStrength", "editSW_VibrationStrength", "editJoystickSensitivity",
                                "editJoystickDeadzone", "editstickDeadzone", "editPlayName"}),
            [this](tk::TNotifyUI& msg) { onLostFocus(msg); });
  router.on(route("itemselect", {"listWheelModel"}), [this](tk::TNotifyUI&) { chooseWheelModel(); });
  // Try keys and its conflicts list.
  router.on(route("selectchanged", {"optTryKeys"}), [this](tk::TNotifyUI& msg) { onTryKeys(msg); });
  router.on(route("itemselect", {"comboKeyConflicts"}), [this](tk::TNotifyUI& msg) { onTryKeys(msg); });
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
  for (std::string_view button : dialogs_.buttons()) {
    if (tk::CButtonUI* b = bindControl<tk::CButtonUI>(button)) b->setEnabled(dialogs_.find(button) != nullptr);
  }
  if (macroButton_ != nullptr) macroButton_->setEnabled(router_ != nullptr && router_->handles("click", "btnMacro"));
  tryKeys_ = std::make_unique<TryKeys>(*frame_, keyMap_);
  TryKeysControls tryControls{bindControl<tk::COptionUI>("optTryKeys"), bindControl("layKeyMap"),
                              bindControl<tk::CTextUI>("txtTryKeys"), bindControl<tk::CComboUI>("comboKeyConflicts"),
                              switchKeyButton_, macroButton_};
  // In SettingKey's order: the dialogs that bind each of those keys.
  tryControls.settings = {bindControl<tk::CButtonUI>("btnMoreSetting"), bindControl<tk::CButtonUI>("btnLeftStickSettings"),
                          bindControl<tk::CButtonUI>("btnRightStickSettings"), bindControl<tk::CButtonUI>("btnAdvanced"),
                          touchPadSettings_};
  tryKeys_->bind(tryControls);
}

void ConfigEditorPage::shown() { openConfigEditor(); }

void ConfigEditorPage::commit() {
  if (isBound()) commitEditor();
}

void ConfigEditorPage::hidden() {
  if (tryKeys_) tryKeys_->end();
}

void ConfigEditorPage::onMessage(std::uint32_t msg, std::uintptr_t wParam, std::intptr_t lParam) {
  if (tryKeys_) tryKeys_->onMessage(msg, wParam, lParam);
}

bool ConfigEditorPage::takeUsbError() { return tryKeys_ && tryKeys_->takePollFailure(); }

model::GameConfig* ConfigEditorPage::record() const {
  return frame_ != nullptr ? frame_->state().currentConfig() : nullptr;
}

KeyBindingContext ConfigEditorPage::bindingContext() {
  return KeyBindingContext{state().library, keyMap_, &frame_->worker()};
}

int ConfigEditorPage::showBox(const char* title, std::string_view text, int style) {
  return showMessageBox(title, &frame_->window(), text, style);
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
  if (tryKeys_) tryKeys_->refreshConflicts();
}

void ConfigEditorPage::commitEditor() {
  GameConfig* rec = record();
  if (rec == nullptr) return;
  if (colorButton_ != nullptr) rec->color = colorButton_->getBkColor();
  if (nameEdit_ != nullptr) {
    // Through the rename, so that the name keeps its rules (never another
    // configuration's name, its macros following) however the page is left.
    // The name as shown, untouched, is no rename (a name that is not text in
    // the locale is shown with stand-ins that are not its bytes).
    if (nameEdit_->getText() != model::fromRecordText(rec->nameText())) {
      state().library.renameConfig(state().currentConfigIndex(), nameEdit_->getText());
    }
    nameEdit_->setText(model::fromRecordText(rec->nameText()));
  }
  takeNumber(joystickDeadzone_);
  if (rec->wheelGame == 1) takeNumber(wheelVibration_);
  else if (rec->wheelGame == 0) takeNumber(vibration_);
  if (rec->wheelModel() == kAngleChoiceModel) {
    const int choice = angleChoice_ != nullptr ? angleChoice_->getCurSel() : -1;
    if (choice == 0 || choice == 1) rec->steeringAngle = kAngleChoices[choice];
  } else {
    takeNumber(steeringAngle_);
  }
  takeNumber(joystickSensitivity_);
  if (thirdPartyModes_ != nullptr && thirdPartyModes_->getCurSel() >= 0) {
    rec->setThirdPartyMode(static_cast<std::uint8_t>(thirdPartyModes_->getCurSel() & 0x03));
  }
  takeNumber(steeringDeadzone_);
  takeNumber(stickDeadzone_);
  takeNumber(adsSensitivity_);
  takeNumber(hipSensitivity_);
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
        // A screen reader says the input before the key: "Cross button: SpaceBar".
        button->setAccessibleName(layout::slotToolTip(console, place.slot));
        button->setVisible(true);
      }
      if (tk::CLabelUI* caption = keyButtons_[i].caption) {
        caption->setFloatPos({c.left, c.top, c.right, c.bottom});
        caption->setText(layout::slotCaption(console, place.slot));
        caption->setVisible(true);
      }
    }
  }
  if (touchPadSettings_ != nullptr) touchPadSettings_->setVisible(uiFactsOf(console).touchPadSettings);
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
  // A light of the other set would read the wrong way round.
  if (tryKeys_) tryKeys_->end();
  keyMap_.switchGroup();
  showGroupName();
  refreshKeyButtons();
  if (tryKeys_) tryKeys_->refreshConflicts();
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
  if (tryKeys_) tryKeys_->refreshConflicts();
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
}

void ConfigEditorPage::onNameLostFocus() {
  GameConfig* rec = record();
  if (rec == nullptr || nameEdit_ == nullptr) return;
  const std::string typed = nameEdit_->getText();
  bool sameName = false;
  if (!typed.empty() && typed != model::fromRecordText(rec->nameText())) {
    // A rename moves the macros' owner names too (in the macro block).
    sameName = state().library.renameConfig(state().currentConfigIndex(), typed) == model::RenameResult::SameName;
  }
  // The name as stored: the old one, or the new one as far as it was kept;
  // shown before the warning, so the box's own focus loss finds no change.
  nameEdit_->setText(model::fromRecordText(rec->nameText()));
  if (sameName) showBox(kRenameWarningTitle, model::kMsgSameGameName, MB_OK);
}

std::optional<model::ConfigField> ConfigEditorPage::fieldOf(const tk::CEditUI* edit) const {
  using model::ConfigField;
  if (edit == nullptr) return std::nullopt;
  if (edit == joystickDeadzone_) return ConfigField::JoystickDeadzone;
  if (edit == vibration_ || edit == wheelVibration_) return ConfigField::VibrationStrength;
  if (edit == joystickSensitivity_) return ConfigField::JoystickSensitivity;
  if (edit == stickDeadzone_) return ConfigField::StickDeadzone;
  if (edit == hipSensitivity_) return ConfigField::HipSensitivity;
  if (edit == adsSensitivity_) return ConfigField::AdsSensitivity;
  if (edit == steeringAngle_) return ConfigField::SteeringAngle;
  if (edit == steeringDeadzone_) return ConfigField::SteeringDeadzone;
  return std::nullopt;
}

std::optional<long> ConfigEditorPage::checkedNumber(tk::CEditUI* edit) {
  GameConfig* rec = record();
  const std::optional<model::ConfigField> field = fieldOf(edit);
  if (rec == nullptr || !field) return std::nullopt;
  const long stored = model::fieldValue(*rec, *field);
  // The angle has the editor's own range and warning; every field takes
  // only what a later read of the record accepts (model/record_bounds.h).
  const bool angle = *field == model::ConfigField::SteeringAngle;
  const model::FieldRule rule =
      angle ? model::FieldRule{"steeringAngle", kMinSteeringAngle, kMaxSteeringAngle} : model::ruleOf(*field);
  const model::FieldEntry entry = readNumberEdit(edit, rule);
  // An edit holding no number, and the stored value itself, change nothing.
  if (!entry.hasNumber() || entry.value == stored) {
    showNumber(edit, stored);
    return std::nullopt;
  }
  if (!entry.held()) {
    // The stored value is back before the warning, so the focus loss that
    // the box itself causes finds nothing more to check.
    showNumber(edit, stored);
    if (angle) showBox(kWarning, kMsgAngleRange, MB_OK);
    return std::nullopt;
  }
  return entry.value;
}

void ConfigEditorPage::takeNumber(tk::CEditUI* edit) {
  const std::optional<long> value = checkedNumber(edit);
  GameConfig* rec = record();
  if (value && rec != nullptr) model::setFieldValue(*rec, *fieldOf(edit), *value);
}

void ConfigEditorPage::onNumberLostFocus(tk::CControlUI* control) {
  auto* edit = dynamic_cast<tk::CEditUI*>(control);
  if (record() == nullptr || !fieldOf(edit)) return;
  // A value that passes stays in the edit; commitEditor takes it.
  checkedNumber(edit);
}

// ---- notifications -----------------------------------------------------------------

void ConfigEditorPage::onTryKeys(tk::TNotifyUI& msg) {
  if (!isBound() || msg.sender == nullptr || !tryKeys_) return;
  if (msg.type == "selectchanged") tryKeys_->followToggle();
  else if (msg.type == "itemselect") tryKeys_->chooseConflict(static_cast<int>(msg.wParam));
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
