#include "ui/settings/mouse_advanced_dlg.h"

#include "toolkit/controls.h"
#include "toolkit/edit.h"
#include "toolkit/list.h"
#include "ui/common/message_box.h"

namespace korvex::ui {

namespace {

struct EditInfo {
  const char* name;
  model::ConfigField field;
  bool ratio;  // warned about on leaving when outside 10..500
};
constexpr std::array<EditInfo, 5> kEdits = {{{"editHip_YX_Ratio", model::ConfigField::HipYxRatio, true},
                                             {"editHip_Deadzone", model::ConfigField::HipMinSpeed, false},
                                             {"editHip_ADS_XY_Ratio", model::ConfigField::AdsYxRatio, true},
                                             {"editADS_Deadzone", model::ConfigField::AdsMinSpeed, false},
                                             {"editADSDelay", model::ConfigField::AdsDelay, false}}};

constexpr char kTurnAssistKeyButton[] = "btnTurnAssistLoadKey";
constexpr char kWarningTitle[] = "Warning";

}  // namespace

model::LeU16& MouseAdvancedDlg::field(int edit) {
  switch (edit) {
    case kHipRatio: return copy_.hipYxRatio;
    case kHipMinSpeed: return copy_.hipMinSpeed;
    case kAdsRatio: return copy_.adsYxRatio;
    case kAdsMinSpeed: return copy_.adsMinSpeed;
    default: return copy_.adsDelay;
  }
}

void MouseAdvancedDlg::initWindow() {
  for (int i = 0; i < kEditCount; ++i) edits_[i] = bindControl<tk::CEditUI>(kEdits[i].name);
  mouseToStick_ = bindControl<tk::COptionUI>("optMouseMappingMode");
  turnAssist_ = bindControl<tk::CComboUI>("comboTurnAssistLoadBehavior");
  turnAssistKey_ = bindControl<tk::CButtonUI>(kTurnAssistKeyButton);

  selectOrNone(turnAssist_, copy_.turnAssistBehavior());
  showKeyOnButton(turnAssistKey_, copy_.turnAssistKey);
  for (int i = 0; i < kEditCount; ++i) restore(i);
  if (mouseToStick_ != nullptr) mouseToStick_->selected(copy_.mouseToLeftStickX() != 0, false);
}

void MouseAdvancedDlg::restore(int edit) { showNumber(edits_[edit], field(edit).get()); }

void MouseAdvancedDlg::onLeave(int edit) {
  tk::CEditUI* e = edits_[edit];
  if (e == nullptr) return;
  const model::FieldRule& rule = model::ruleOf(kEdits[edit].field);
  const bool typedNumber = readNumberEdit(e, rule).hasNumber();
  // The stored value is back before the warning, so the focus loss that the
  // box causes finds nothing more to check.
  if (restoreUnlessHeld(e, field(edit).get(), rule) && typedNumber &&
      kEdits[edit].ratio) {
    showMessageBox(kWarningTitle, this, kMsgYxRatioRange, MB_OK);
  }
}

void MouseAdvancedDlg::onOk() {
  if (turnAssist_ != nullptr && turnAssist_->getCurSel() >= 0) {
    copy_.setTurnAssistBehavior(static_cast<std::uint8_t>(turnAssist_->getCurSel()));
  }
  for (int i = 0; i < kEditCount; ++i) {
    model::LeU16& f = field(i);
    f.set(static_cast<std::uint16_t>(editValueWithin(edits_[i], f.get(), model::ruleOf(kEdits[i].field))));
  }
  if (mouseToStick_ != nullptr) copy_.setMouseToLeftStickX(mouseToStick_->isSelected() ? 1 : 0);
  writeBack();
  close(tk::IDOK);
}

void MouseAdvancedDlg::notify(tk::TNotifyUI& msg) {
  if (msg.sender != nullptr) {
    const std::string& name = msg.sender->getName();
    if (msg.type == "killfocus") {
      for (int i = 0; i < kEditCount; ++i) {
        if (msg.sender == edits_[i]) onLeave(i);
      }
    } else if (msg.type == "click") {
      if (name == "btnOk") {
        onOk();
      } else if (name == "closebtn") {
        close(tk::IDCANCEL);
      } else if (name == kTurnAssistKeyButton) {
        captureKeyInto(*this, turnAssistKey_, copy_.turnAssistKey, copy_, keys_);
      }
    } else if (msg.type == "rclick" && name == kTurnAssistKeyButton) {
      clearKeyField(turnAssistKey_, copy_.turnAssistKey);
    }
  }
  tk::WindowImplBase::notify(msg);
}

int runMouseAdvanced(tk::WindowImplBase& owner, model::GameConfig& record, const KeyBindingContext& keys) {
  return runSettingsDialog<MouseAdvancedDlg>(owner, kMouseAdvancedWindowName, record, keys);
}

}  // namespace korvex::ui
