/*
 * Shows a configuration's further options in check boxes and lists and stores them on Ok.
 * initWindow binds the controls and fills them from copy_, the working copy of the record; onOk
 * reads them back into copy_, and writeBack then passes it on to the record. The stick swap key
 * differs: clicks change it in copy_ at once, so onOk has nothing to read for it. A control that
 * was not found, or a list without a selection, leaves the stored value as it is.
 */
#include "ui/settings/more_settings_dlg.h"

#include "toolkit/controls.h"
#include "toolkit/list.h"
#include "ui/common/console_ui_facts.h"

namespace korvex::ui {

namespace {

constexpr char kStickSwapButton[] = "btnKeyMapStickSwap";

// A box that was not found answers with the stored value, so Ok writes back what was there.
bool ticked(const tk::COptionUI* box, bool stored) { return box != nullptr ? box->isSelected() : stored; }
void tick(tk::COptionUI* box, bool on) {
  if (box != nullptr) box->selected(on, false);
}
// The selected item, or `stored` when nothing is selected.
int selectedOr(const tk::CComboUI* combo, int stored) {
  const int item = combo != nullptr ? combo->getCurSel() : -1;
  return item >= 0 ? item : stored;
}

}  // namespace

void CMoreSettingsDlg::initWindow() {
  speedWarning_ = bindControl<tk::COptionUI>("optSpeedWarning");
  invertMouse_ = bindControl<tk::COptionUI>("optInverMouse");
  adsNotification_ = bindControl<tk::COptionUI>("optADSNotification");
  nToOne_ = bindControl<tk::COptionUI>("optKeyMappingMode");
  adsToggle_ = bindControl<tk::COptionUI>("optADSToogle");
  adsKey_ = bindControl<tk::CComboUI>("comboAdsKey");
  deadzoneType_ = bindControl<tk::CComboUI>("comboDeadzoneType");
  loadBehavior_ = bindControl<tk::CComboUI>("comboLoadBehavior");
  reportRate_ = bindControl<tk::CComboUI>("comboUSBReportRate");
  customGame_ = bindControl<tk::CControlUI>("layCustomGame");
  reportRateRow_ = bindControl<tk::CControlUI>("layUSBRpeortRate");
  stickSwap_ = bindControl<tk::CButtonUI>(kStickSwapButton);

  if (reportRateRow_ != nullptr) {
    // Both conditions must hold: the one game the choice is meant for and a console whose facts
    // offer it.
    reportRateRow_->setVisible(copy_.gameId == kDjmaxRespectGameId && uiFactsOf(copy_.console()).reportRateChoice);
  }
  if (customGame_ != nullptr) customGame_->setVisible(copy_.gameId == model::kCustomGameId);
  // Item 1 is the square deadzone and item 0 the other; onOk relies on the same order.
  selectOrNone(deadzoneType_, copy_.deadzoneSquare() ? 1 : 0);
  selectOrNone(adsKey_, copy_.adsButton);
  for (std::size_t i = 0; i < kReportIntervals.size(); ++i) {
    // Another interval keeps the layout's "125HZ".
    if (copy_.reportIntervalMs() == kReportIntervals[i] && reportRate_ != nullptr) reportRate_->selectItem(static_cast<int>(i));
  }
  selectOrNone(loadBehavior_, copy_.loadBehavior());
  tick(speedWarning_, copy_.speedWarning());
  tick(invertMouse_, copy_.invertMouseY());
  tick(adsNotification_, copy_.adsNotification());
  tick(nToOne_, copy_.nToOneMapping());
  tick(adsToggle_, copy_.adsToggle());
  showKeyOnButton(stickSwap_, copy_.stickSwapKey);
}

void CMoreSettingsDlg::onOk() {
  copy_.setSpeedWarning(ticked(speedWarning_, copy_.speedWarning()));
  copy_.setInvertMouseY(ticked(invertMouse_, copy_.invertMouseY()));
  copy_.setAdsNotification(ticked(adsNotification_, copy_.adsNotification()));
  copy_.setLoadBehavior(static_cast<std::uint8_t>(selectedOr(loadBehavior_, copy_.loadBehavior())));
  copy_.setDeadzoneSquare(selectedOr(deadzoneType_, copy_.deadzoneSquare() ? 1 : 0) == 1);
  copy_.setAdsToggle(ticked(adsToggle_, copy_.adsToggle()));
  copy_.setNToOneMapping(ticked(nToOne_, copy_.nToOneMapping()));
  const int ads = adsKey_ != nullptr ? adsKey_->getCurSel() : -1;
  // The test comes before the cast: -1, no selection, would turn into 255 as an unsigned byte.
  // Only items 0 to 5 are stored.
  if (ads >= 0 && ads <= 5) copy_.adsButton = static_cast<std::uint8_t>(ads);
  const int rate = reportRate_ != nullptr ? reportRate_->getCurSel() : -1;
  // The item is an index into the same table that initWindow searched, so list and table must keep
  // one order. The range test guards the lookup against -1.
  if (rate >= 0 && rate < static_cast<int>(kReportIntervals.size())) copy_.setReportIntervalMs(kReportIntervals[rate]);
  // Has to follow all the setters above, as values put into copy_ after it would not reach the
  // record.
  writeBack();
  close(tk::IDOK);
}

void CMoreSettingsDlg::notify(tk::TNotifyUI& msg) {
  if (msg.sender != nullptr) {
    const std::string& name = msg.sender->getName();
    if (msg.type == "click") {
      if (name == "btnOk") {
        onOk();
      } else if (name.find(kStickSwapButton) != std::string::npos) {
        captureKeyInto(*this, stickSwap_, copy_.stickSwapKey, copy_, keys_);
      }
    } else if (msg.type == "rclick" && name == kStickSwapButton) {
      // Clears the key in copy_ and on the button only; closing without Ok leaves the record's key
      // alone.
      clearKeyField(stickSwap_, copy_.stickSwapKey);
    }
  }
  tk::WindowImplBase::notify(msg);
}

int runMoreSettings(tk::WindowImplBase& owner, model::GameConfig& record, const KeyBindingContext& keys) {
  return runSettingsDialog<CMoreSettingsDlg>(owner, kMoreSettingsWindowName, record, keys);
}

}  // namespace korvex::ui
