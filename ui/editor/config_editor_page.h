#pragma once
// ConfigEditorPage: tab page 5 of the main window, "Edit Configuration".
// It edits the shared current configuration (ManagerState::currentConfig)
// in place: its name, list colour and switch key, the key map of the
// console's controller (one key button per input, in two key sets), and
// the settings of the five controller pages (Mouse, Third Party
// Controller, Steering Wheel, Original Controller, Flight Stick). It opens
// the settings dialogs that edit further fields of the same record.
//
// Key captures, right-click clears, the colour, the name, a wheel model
// choice and the settings dialogs reach the record at once; the number edits
// and the two drop lists are written by commit() (commitEditor), which the
// Home page runs before it takes over. Nothing is marked: what is unsaved
// follows from the record's bytes against what the adapter holds
// (ManagerState). Every number edit hands the record only what the one
// table of field bounds holds (model/record_bounds.h).

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "model/game_config.h"
#include "model/record_bounds.h"
#include "ui/editor/editor_dialogs.h"
#include "ui/editor/try_keys.h"
#include "ui/frame/manager_state.h"
#include "ui/frame/page.h"
#include "ui/keys/key_buttons.h"

namespace tk {
class CButtonUI;
class CComboUI;
class CControlUI;
class CEditUI;
class CLabelUI;
class CTabLayoutUI;
}  // namespace tk

namespace korvex::ui {

inline constexpr char kEditorLayout[] = "config_editor_page.xml";
inline constexpr char kEditorTitle[] = "Edit Configuration";
inline constexpr char kEditorBackground[] = "play_edit_background.png";
inline constexpr char kMsgAngleRange[] = "Angle should be 40~900.";
inline constexpr char kRenameWarningTitle[] = "Warning ";  // with its trailing blank
inline constexpr int kControllerPageCount = 5;
// The controller pages, in the order "btnNext" walks them.
inline constexpr std::array<std::string_view, kControllerPageCount> kControllerPageTitles = {
    "Mouse", "Third Party Controller", "Steering Wheel", "Original Controller", "Flight Stick"};
inline constexpr int kSteeringWheelPage = 2;
// The names "btnMappingGroupSwith" shows for key-map groups 0 to 3 (the
// editor shows only groups 0 and 1).
inline constexpr std::array<std::string_view, 4> kMappingGroupNames = {"Primary keys", "Secondary keys",
                                                                       "Key set 3", "Key set 4"};
// Angles of the wheel model with the two-way choice (Logitech DFP).
inline constexpr std::uint8_t kAngleChoiceModel = 3;
inline constexpr std::uint16_t kAngleChoices[2] = {200, 900};
inline constexpr std::uint16_t kMinSteeringAngle = 40;
inline constexpr std::uint16_t kMaxSteeringAngle = 900;

class ConfigEditorPage : public Page {
 public:
  ConfigEditorPage();
  ~ConfigEditorPage() override;

  // Page.
  int pageIndex() const override { return page_index::kConfigEditor; }
  std::string layoutFile() const override { return kEditorLayout; }
  void addHandlers(NotifyRouter& router) override;
  void bind() override;
  // openConfigEditor for the shared current configuration.
  void shown() override;
  // commitEditor.
  void commit() override;
  // Try keys ends with the page.
  void hidden() override;
  // The adapter's keys and the Try keys chord.
  void onMessage(std::uint32_t msg, std::uintptr_t wParam, std::intptr_t lParam) override;
  // A failed poll of Try keys ends it quietly.
  bool takeUsbError() override;
  // A dropped .kxl file opens the curve editor with it imported.
  bool dropFile(const std::string& path) override;

  // The key buttons' shared state: the slot table and the key set shown.
  // The stick and touch-pad dialogs register their own buttons in it.
  KeyMapState& keyMap() { return keyMap_; }
  // The settings dialogs the editor opens, by the button that opens them
  // (editor_dialogs.h); a test may put its own in.
  EditorDialogTable& dialogs() { return dialogs_; }
  // Try keys and the conflicts list (try_keys.h); there once the page is bound.
  TryKeys* tryKeys() { return tryKeys_.get(); }

  // The operations of the page, as the notification handlers run them.
  void openConfigEditor();
  void commitEditor();
  void refreshKeyButtons();
  void showControllerPage(int page);
  void stepControllerPage(int direction);  // +1 "btnNext", -1 "btnPrevious"
  void switchMappingGroup();
  void chooseWheelModel();
  void stepColor();
  void onNameLostFocus();
  void onNumberLostFocus(tk::CControlUI* edit);
  // The record field a number edit holds; nothing for other controls.
  std::optional<model::ConfigField> fieldOf(const tk::CEditUI* edit) const;
  // The edit's value when the record may take it and it differs from the
  // stored one. Otherwise the edit shows the stored value again, after the
  // angle's warning when the angle is out of range.
  std::optional<long> checkedNumber(tk::CEditUI* edit);
  // checkedNumber, stored into the record.
  void takeNumber(tk::CEditUI* edit);
  int currentControllerPage() const { return controllerPage_; }

 private:
  ManagerState& state() const { return frame_->state(); }
  model::GameConfig* record() const;
  KeyBindingContext bindingContext();

  void onLostFocus(tk::TNotifyUI& msg);
  void onTryKeys(tk::TNotifyUI& msg);
  void openDialog(std::string_view button);
  // The console's controller: picture, key buttons and captions in their
  // places, each registered in the slot table at its slot.
  void showController(model::HostConsole console);
  // Puts the shown key buttons into reading order in their container.
  void orderKeyButtonsForReading();
  void registerKeyButtons(model::HostConsole console);
  void fillWheelPage(const model::GameConfig& rec);
  void showAngleChoice(std::uint16_t angle);
  void showGroupName();
  int showBox(const char* title, std::string_view text, int style);

  KeyMapState keyMap_;
  EditorDialogTable dialogs_;
  std::unique_ptr<TryKeys> tryKeys_;
  NotifyRouter* router_ = nullptr;
  // The record as it was when the editor opened it, after the defaults.
  model::GameConfig opened_{};
  int controllerPage_ = 0;

  // Controls of the page's layout, bound once.
  tk::CControlUI* picture_ = nullptr;
  tk::CLabelUI* gameName_ = nullptr;
  tk::CButtonUI* groupButton_ = nullptr;
  tk::CButtonUI* colorButton_ = nullptr;
  tk::CEditUI* nameEdit_ = nullptr;
  tk::CButtonUI* switchKeyButton_ = nullptr;
  tk::CTabLayoutUI* pages_ = nullptr;
  tk::CLabelUI* pageTitle_ = nullptr;
  tk::CTabLayoutUI* angleLayout_ = nullptr;
  tk::CEditUI* joystickDeadzone_ = nullptr;
  tk::CEditUI* vibration_ = nullptr;
  tk::CEditUI* joystickSensitivity_ = nullptr;
  tk::CEditUI* wheelVibration_ = nullptr;
  tk::CEditUI* stickDeadzone_ = nullptr;
  tk::CEditUI* hipSensitivity_ = nullptr;
  tk::CEditUI* adsSensitivity_ = nullptr;
  tk::CEditUI* steeringAngle_ = nullptr;
  tk::CEditUI* steeringDeadzone_ = nullptr;
  // The Steering Wheel page's rows that only a wheel the console does not
  // take as its own uses, and the note shown in their place.
  std::array<tk::CControlUI*, 4> adapterWheelRows_{};
  tk::CControlUI* nativeWheelNote_ = nullptr;
  tk::CComboUI* wheelModels_ = nullptr;
  tk::CComboUI* thirdPartyModes_ = nullptr;
  tk::CComboUI* angleChoice_ = nullptr;
  tk::CButtonUI* touchPadSettings_ = nullptr;
  tk::CButtonUI* macroButton_ = nullptr;
  struct KeyButton {
    tk::CButtonUI* button = nullptr;
    tk::CLabelUI* caption = nullptr;
  };
  std::array<KeyButton, 27> keyButtons_{};
};

}  // namespace korvex::ui
