#include "ui/home/home_page.h"

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "app/progress_dlg.h"
#include "device/device_link.h"
#include "device/flash_image.h"
#include "files/exchange.h"
#include "model/key_codes.h"
#include "model/text_codec.h"
#include "toolkit/containers.h"
#include "toolkit/controls.h"
#include "toolkit/list.h"
#include "ui/common/list_ctrl.h"
#include "ui/common/message_box.h"
#include "ui/home/file_dialogs.h"
#include "ui/home/help_dlg.h"
#include "ui/home/message_dlg.h"
#include "ui/home/play_select_dlg.h"

namespace korvex::ui {

namespace {

constexpr char kWarning[] = "Warning";
constexpr char kPageTitleName[] = "btnTitle";
constexpr char kBackgroundName[] = "layWndBackground";
constexpr char kDefaultGamePicture[] = "game_default.png";

struct ConsoleLook {
  const char* hostPicture;
  const char* name;
};
constexpr ConsoleLook kConsoleLooks[model::kConsoleCount] = {
    {"host_ps4.png", "PS4"},           {"host_xboxone.png", "XBOX ONE"}, {"host_ps3.png", "PS3"},
    {"host_xbox360.png", "XBOX 360"}, {"host_switch.png", "SWITCH"},
};

enum class Match { Names, UserData, Kind };

}  // namespace

// One row of the notification table: the type, then the sender by name
// (exact), by user data, or by kind; the first matching row runs.
struct HomePage::Row {
  const char* type;
  Match match;
  std::vector<std::string_view> keys;
  bool (HomePage::*handler)(tk::TNotifyUI&);
};

const HomePage::Row* HomePage::rows(std::size_t& count) {
  static const std::vector<Row> table = [] {
    std::vector<Row> t;
    using H = HomePage;
    t.push_back({"killfocus", Match::Names, {"hold_time_edit", "editMacroName"}, &H::macroEditLostFocus});
    t.push_back({"killfocus", Match::Names,
                 {"editSterringDeadzone", "editSteeringAngle", "editHipSensitivity", "editADSSensitivity",
                  "editVibrationStrength", "editSW_VibrationStrength", "editJoystickSensitivity",
                  "editJoystickDeadzone", "editstickDeadzone", "editPlayName"},
                 &H::editorEditLostFocus});
    t.push_back({"rclick", Match::UserData, {"ControllerMapKey"}, &H::editorKeyRightClick});
    t.push_back({"rclick", Match::Names, {"btnHotMapKey"}, &H::editorKeyRightClick});
    t.push_back({"rclick", Match::Names, {"btnMacroHotMapKey"}, &H::macroHotKeyRightClick});
    t.push_back({"itemactivate", Match::UserData, {"ListCtrlItem"}, nullptr});  // as "btnEdit"
    t.push_back({"itemactivate", Match::UserData, {"ListCtrlMacroItem"}, &H::macroItemActivated});
    t.push_back({"itemselect", Match::Kind, {"List"}, &H::wheelModelSelected});
    t.push_back({"click", Match::Names, {"btnYes", "btnNo"}, &H::upgradeAnswer});
    t.push_back({"click", Match::Names, {"btnMappingGroupSwith", "btnNext", "btnPrevious"}, &H::editorClick});
    t.push_back({"click", Match::Names, {"closebtn"}, &H::closeClick});
    t.push_back({"click", Match::Names,
                 {"btnNew", "btnDelete", "btnCopy", "btnImportConfig", "btnExportConfig", "btnEdit", "btnStartUp",
                  "btnHostSwith", "btnSave", "btnhelp", "btnSettings", "btnHome", "btnMessage"},
                 nullptr});  // the Home page's own actions, by name
    t.push_back({"click", Match::Names, {"btnFlightStickSettings"}, &H::editorClick});
    t.push_back({"click", Match::Names, {"btnColor", "btnHotMapKey", "btnMoreSetting"}, &H::editorClick});
    t.push_back({"click", Match::UserData, {"ControllerMapKey"}, &H::editorClick});
    t.push_back({"click", Match::Names, {"btnMacro"}, &H::macroClick});
    t.push_back({"click", Match::Names,
                 {"btnCurve", "btnAdvanced", "btnPlayKey_Touchpad_Setting", "btnLeftStickSettings",
                  "btnRightStickSettings"},
                 &H::editorClick});
    t.push_back({"click", Match::Names,
                 {"btnImportMacro", "btnExportMacro", "btnNewMacro", "btnCopyMacro", "btnDeleteMacro", "btnEditMacro",
                  "item_addbtn", "item_subbtn", "btnMacroHotMapKey"},
                 &H::macroClick});
    return t;
  }();
  count = table.size();
  return table.data();
}

HomePage::HomePage(std::shared_ptr<ManagerData> data) : data_(std::move(data)) {}
HomePage::~HomePage() = default;

tk::CControlUI* HomePage::createControl(std::string_view className) {
  // Items join the window's manager when they are added to the list.
  return createListCtrl(className, nullptr);
}

void HomePage::bind(app::MainFrame& frame) {
  frame_ = &frame;
  tk::WindowImplBase& w = frame.window();
  list_ = w.findControl<CListCtrlUI>("listConfigs");
  saveIndicator_ = w.findControl<tk::CButtonUI>("btnSave");
  ps4Only_ = w.findControl("layPs4Only");
  switchOnly_ = w.findControl("laySwitchOnly");
  hostPicture_ = w.findControl("imgHost");
  pageTitle_ = w.findControl<tk::CLabelUI>(kPageTitleName);
  messageButton_ = w.findControl<tk::CButtonUI>("btnMessage");
  consoleName_ = w.findControl<tk::CLabelUI>("lblConsoleName");
  countLabel_ = w.findControl<tk::CLabelUI>("lblConfigCount");
  emptyHint_ = w.findControl("lblEmptyList");
  showConsole(library().block().currentConsole);
}

bool HomePage::notify(tk::TNotifyUI& msg) {
  if (frame_ == nullptr || msg.sender == nullptr) return false;
  const std::string& name = msg.sender->getName();
  const std::string& userData = msg.sender->getUserData();
  std::size_t n = 0;
  const Row* table = rows(n);
  for (std::size_t i = 0; i < n; ++i) {
    const Row& row = table[i];
    if (msg.type != row.type) continue;
    bool hit = false;
    for (std::string_view key : row.keys) {
      switch (row.match) {
        case Match::Names: hit = name == key; break;
        case Match::UserData: hit = userData == key; break;
        case Match::Kind: hit = msg.sender->getInterface(key) != nullptr && msg.sender != list_; break;
      }
      if (hit) break;
    }
    if (!hit) continue;
    if (row.handler != nullptr) return (this->*row.handler)(msg);
    if (msg.type == "itemactivate") {
      onEdit();
      return true;
    }
    if (name == "btnNew") onNew();
    else if (name == "btnDelete") onDelete();
    else if (name == "btnCopy") onCopy();
    else if (name == "btnImportConfig") onImport();
    else if (name == "btnExportConfig") onExport();
    else if (name == "btnEdit") onEdit();
    else if (name == "btnStartUp") onStartUp();
    else if (name == "btnHostSwith") onSwitchConsole();
    else if (name == "btnSave") onSave();
    else if (name == "btnhelp") onHelp();
    else if (name == "btnSettings") onSettings();
    else if (name == "btnHome") onHome();
    else if (name == "btnMessage") onNews();
    return true;
  }
  return false;
}

// ---- rows of the other pages ------------------------------------------------

bool HomePage::macroEditLostFocus(tk::TNotifyUI&) { return false; }
bool HomePage::editorEditLostFocus(tk::TNotifyUI&) { return false; }
bool HomePage::editorKeyRightClick(tk::TNotifyUI&) { return false; }
bool HomePage::macroHotKeyRightClick(tk::TNotifyUI&) { return false; }
bool HomePage::macroItemActivated(tk::TNotifyUI&) { return false; }
bool HomePage::wheelModelSelected(tk::TNotifyUI&) { return false; }
// "Yes" and "No" of the upgrade warning are the frame's own.
bool HomePage::upgradeAnswer(tk::TNotifyUI&) { return false; }
bool HomePage::editorClick(tk::TNotifyUI&) { return false; }
bool HomePage::macroClick(tk::TNotifyUI&) { return false; }
// The toolkit's default handling closes the window.
bool HomePage::closeClick(tk::TNotifyUI&) { return false; }

// ---- dirty mask, console, hint ----------------------------------------------

void HomePage::markDirty(std::uint8_t bits) {
  dirty_ = static_cast<std::uint8_t>(dirty_ | bits);
  if (saveIndicator_ == nullptr) return;
  saveIndicator_->setText(kSaveDirty);
  saveIndicator_->setTextColor(kSaveDirtyColor);
  saveIndicator_->setEnabled(true);
}

void HomePage::clearDirty() {
  dirty_ = 0;
  if (saveIndicator_ == nullptr) return;
  saveIndicator_->setText(kSaveClean);
  saveIndicator_->setTextColor(kSaveCleanColor);
  saveIndicator_->setEnabled(false);
}

void HomePage::showConsole(std::uint8_t console) {
  if (model::isValidConsole(console)) {
    const ConsoleLook& look = kConsoleLooks[console];
    // Each picture and console-only control that the layouts carry is set,
    // so the Home page follows the console without the editor's page.
    if (hostPicture_ != nullptr) hostPicture_->setBkImage(look.hostPicture);
    if (consoleName_ != nullptr) consoleName_->setText(look.name);
    if (ps4Only_ != nullptr) ps4Only_->setVisible(console == static_cast<std::uint8_t>(model::HostConsole::PS4));
    if (switchOnly_ != nullptr) {
      switchOnly_->setVisible(console == static_cast<std::uint8_t>(model::HostConsole::Switch));
    }
    if (hooks_.consoleShown) hooks_.consoleShown(static_cast<model::HostConsole>(console));
  }
  if (list_ == nullptr) return;
  list_->removeAll();
  const model::ConfigLibrary& lib = library();
  int shown = 0;
  for (int i = 0; i < lib.count(); ++i) {
    const model::GameConfig& record = lib.config(i);
    if (record.consoleValue() != console) continue;
    addItemFor(record);
    ++shown;
  }
  showCount();
  if (emptyHint_ != nullptr) emptyHint_->setVisible(shown == 0);
}

void HomePage::showCount() {
  if (countLabel_ == nullptr) return;
  countLabel_->setText(std::to_string(library().count()) + " of " + std::to_string(model::kMaxConfigs) + " in all");
}

void HomePage::addItemFor(const model::GameConfig& record) {
  if (list_ == nullptr) return;
  ListItemData item;
  item.logo = std::string(data_->catalogue.presetPicture(record.gameId));
  if (item.logo.empty()) item.logo = kDefaultGamePicture;
  item.fileName = model::fromRecordText(record.nameText());
  item.description = std::string(model::keyName(record.switchKey));
  item.startup = record.startup() ? kStartupText : "";
  item.color = record.color.get();
  if (!list_->addListItem(item)) return;
  // A long name is cut short on the item; the pointer shows it whole.
  if (tk::CControlUI* added = list_->getItemAt(list_->getCount() - 1)) added->setToolTip(item.fileName);
  if (emptyHint_ != nullptr) emptyHint_->setVisible(false);
}

void HomePage::showGameHint(int gameId) {
  if (gameId < 0 || gameId > 255 || frame_ == nullptr) return;
  const auto id = static_cast<std::uint8_t>(gameId);
  const std::string_view hint = data_->catalogue.presetHint(id);
  if (hint.empty()) return;
  const std::string text = std::string(files::kHintIntro) + std::string(hint);
  showPrompt(data_->catalogue.presetDisplayName(id), &frame_->window(), text);
}

void HomePage::setPageTitle(const std::string& title) {
  if (pageTitle_ == nullptr) return;
  pageTitle_->setText(title);
  pageTitle_->setVisible(true);
}

void HomePage::goHome() {
  if (frame_ == nullptr) return;
  frame_->selectPage(app::page_index::kHome);
  setPageTitle(kHomeTitle);
  showConsole(library().block().currentConsole);
  if (auto* background = frame_->window().findControl(kBackgroundName)) background->setBkImage(kMainBackground);
  if (auto* tools = frame_->window().findControl("layHomeTools")) tools->setVisible(true);
}

int HomePage::showBox(const char* title, const std::string& text, int style) {
  return showMessageBox(title, frame_ != nullptr ? &frame_->window() : nullptr, text, style);
}

bool HomePage::selectedName(std::string& name, int* index) const {
  if (list_ == nullptr) return false;
  const int selected = list_->getCurSel();
  if (selected < 0) return false;
  tk::CControlUI* item = list_->getItemAt(selected);
  tk::CControlUI* fileName = item != nullptr ? item->findSubControl("filename") : nullptr;
  if (fileName == nullptr) return false;
  name = model::toRecordText(fileName->getText());
  if (index != nullptr) *index = selected;
  return true;
}

// ---- the Home page's actions ------------------------------------------------

void HomePage::onNew() {
  if (frame_ == nullptr) return;
  model::ConfigLibrary& lib = library();
  if (lib.isFull()) {
    showBox(kWarning, model::kMsgConfigLimit, MB_OK);
    return;
  }
  CPlaySelectDlg dlg(lib, data_->catalogue);
  if (!dlg.create(&frame_->window(), kPlaySelectClassName)) return;
  const int result = dlg.showModal();
  // Escape also answers 1 but adds nothing; only an added record counts.
  if (result != tk::IDOK || dlg.chosenGame() < 0) return;
  markDirty(files::kDirtyConfigBlock | files::kDirtyEngineBlock);
  showConsole(lib.block().currentConsole);
  showGameHint(dlg.chosenGame());
}

void HomePage::onDelete() {
  std::string name;
  int index = -1;
  if (!selectedName(name, &index)) return;
  if (showBox(kWarning, kMsgDeleteConfirm, MB_YESNO) != tk::IDYES) return;
  const int macrosRemoved = library().deleteConfig(name);
  markDirty(macrosRemoved > 0 ? files::kDirtyConfigBlock | files::kDirtyMacroBlock | files::kDirtyEngineBlock
                              : files::kDirtyConfigBlock | files::kDirtyEngineBlock);
  list_->removeAt(index);
  current_ = nullptr;  // the record it pointed at may have moved
  if (emptyHint_ != nullptr) emptyHint_->setVisible(list_->getCount() == 0);
  showCount();
}

void HomePage::onCopy() {
  model::ConfigLibrary& lib = library();
  if (lib.isFull()) {
    showBox(kWarning, model::kMsgConfigLimit, MB_OK);
    return;
  }
  std::string name;
  if (!selectedName(name)) return;
  const int source = lib.indexOfConfig(name, lib.currentConsole());
  if (source < 0) return;
  int added = -1;
  switch (lib.copyConfig(source, &added)) {
    case model::AddConfigResult::Added:
      addItemFor(lib.config(added));
      markDirty(files::kDirtyConfigBlock | files::kDirtyEngineBlock);
      showCount();
      return;
    case model::AddConfigResult::NoFreeColor:
      showBox(kWarning, model::kMsgNoUsefulColor, MB_OK);
      return;
    case model::AddConfigResult::Full:
      showBox(kWarning, model::kMsgMaxGameNumber, MB_OK);
      return;
    default:
      return;  // every copy name taken, or no such record: nothing happens
  }
}

void HomePage::onImport() {
  if (frame_ == nullptr) return;
  model::ConfigLibrary& lib = library();
  if (!model::isValidConsole(lib.block().currentConsole)) return;
  const files::ImportOutcome out = runConfigImport(frame_->window(), lib);
  if (out.kind != files::ImportOutcome::Kind::Accepted || out.index < 0) return;
  markDirty(files::kDirtyConfigBlock | files::kDirtyEngineBlock);
  showConsole(lib.block().currentConsole);
  showGameHint(lib.config(out.index).gameId);
}

void HomePage::onExport() {
  if (frame_ == nullptr) return;
  std::string name;
  if (!selectedName(name)) return;
  const std::optional<files::ExportPlan> plan = files::planConfigExport(library(), name);
  if (!plan) return;
  runExport(frame_->window(), *plan);
}

void HomePage::onEdit() {
  std::string name;
  int index = -1;
  if (!selectedName(name, &index)) return;
  if (hooks_.openConfigEditor) hooks_.openConfigEditor(index);
}

void HomePage::onStartUp() {
  std::string name;
  int index = -1;
  if (!selectedName(name, &index)) return;
  if (!library().setStartup(name)) return;
  showConsole(library().block().currentConsole);
  // The list comes back in the same order, so the user's item stays chosen
  // for the next action.
  list_->selectItem(index);
  markDirty(files::kDirtyConfigBlock);
}

void HomePage::onSwitchConsole() {
  library().stepConsole();
  showConsole(library().block().currentConsole);
}

void HomePage::onSave() {
  if (frame_ == nullptr) return;
  model::ConfigLibrary& lib = library();
  switch (lib.ensureStartupForSave()) {
    case model::StartupCheck::NoStartup:
      showBox(kWarning, model::kMsgNoStartup, MB_OK);
      return;
    case model::StartupCheck::MadeStartup:
      showConsole(lib.block().currentConsole);
      break;
    case model::StartupCheck::Ready:
      break;
  }
  const auto bytes = [](const auto& block) {
    return std::span<const std::uint8_t>(reinterpret_cast<const std::uint8_t*>(&block), sizeof block);
  };
  device::DeviceLink& link = frame_->link();
  std::string error;
  if (!device::buildSaveJob(link.job(), dirty_, bytes(lib.macros().block()), bytes(lib.block()),
                            bytes(lib.engineBlock()), error)) {
    link.setLastError(error);
    frame_->postUsbError();
    return;
  }
  if (frame_->runJobWithProgress(app::progress_mode::kSave) == app::kProgressDone) {
    clearDirty();
    showBox(kSaveTitle, kMsgSaveOk, MB_OK);
  } else {
    frame_->postUsbError();
  }
}

void HomePage::onHelp() {
  if (frame_ == nullptr) return;
  HelpInfo info;
  const model::ConfigLibrary& lib = library();
  std::memcpy(info.engineVersion.data(), lib.block().engineVersion, 3);
  std::memcpy(info.macroVersion.data(), lib.macros().block().macroVersion, 3);
  info.firmwareVersion = data_->firmwareVersion;
  info.deviceInfo = frame_->link().deviceInfo();
  CHelpDlg dlg(info);
  if (dlg.create(&frame_->window(), kHelpClassName)) dlg.showModal();
}

void HomePage::onSettings() {
  if (!hooks_.runGlobalSettings) return;
  model::ConfigLibrary& lib = library();
  const auto saved = std::make_unique<model::ConfigBlock>(lib.block());
  if (hooks_.runGlobalSettings() == tk::IDOK) {
    if (std::memcmp(saved.get(), &lib.block(), sizeof(model::ConfigBlock)) != 0) markDirty(files::kDirtyConfigBlock);
  } else {
    lib.block() = *saved;
  }
}

void HomePage::onNews() {
  if (frame_ == nullptr) return;
  if (messageButton_ != nullptr) messageButton_->setUserData("");
  CMessageDlg dlg(data_->news);
  if (dlg.create(&frame_->window(), kMessageDlgName)) dlg.showModal();
}

void HomePage::onHome() {
  if (frame_ == nullptr) return;
  const int page = frame_->currentPage();
  if (page == app::page_index::kConfigEditor || page == app::page_index::kMacroManager ||
      page == app::page_index::kMacroEditor) {
    if (hooks_.commitEditor) hooks_.commitEditor();
  }
  goHome();
}

files::NewsBuffer::IntakeResult HomePage::deliverNews(std::span<const std::uint8_t> record) {
  const files::NewsBuffer::IntakeResult result = data_->news.intake(record);
  if (result.markButton && messageButton_ != nullptr) {
    messageButton_->setVisible(true);
    messageButton_->setUserData(kNewMessageMark);
  }
  return result;
}

}  // namespace korvex::ui
