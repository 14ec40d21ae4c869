#include "ui/home/home_page.h"

#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "device/device_link.h"
#include "device/flash_image.h"
#include "device/library_blocks.h"
#include "files/backup_file.h"
#include "files/exchange.h"
#include "files/file_io.h"
#include "model/library_check.h"
#include "model/key_codes.h"
#include "model/text_codec.h"
#include "toolkit/containers.h"
#include "toolkit/input.h"
#include "toolkit/win_defs.h"
#include "toolkit/controls.h"
#include "toolkit/list.h"
#include "ui/common/list_ctrl.h"
#include "ui/common/message_box.h"
#include "ui/common/plain_sentences.h"
#include "ui/frame/library_tasks.h"
#include "ui/frame/notify_table.h"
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

}  // namespace

HomePage::~HomePage() = default;

void HomePage::addHandlers(NotifyRouter& router) {
  router.on(Handler::HomeClick, [this](tk::TNotifyUI& msg) { onClick(msg); });
  router.on(Handler::HomeEdit, [this](tk::TNotifyUI&) { onEdit(); });
  router.on(Handler::HomeNews, [this](tk::TNotifyUI&) { onNews(); });
  router.on(Handler::HomeSelection, [this](tk::TNotifyUI&) { showSelectionButtons(); });
  router.on(Handler::HomeLibrary, [this](tk::TNotifyUI& msg) {
    const std::string& name = msg.sender->getName();
    if (name == "btnReload") onReload();
    else if (name == "btnBackup") onBackup();
    else if (name == "btnRestore") onRestore();
  });
}

void HomePage::bind() {
  list_ = bindControl<CListCtrlUI>("listConfigs");
  saveIndicator_ = bindControl<tk::CButtonUI>("btnSave");
  ps4Only_ = bindControl("layPs4Only");
  switchOnly_ = bindControl("laySwitchOnly");
  hostPicture_ = bindControl("imgHost");
  messageButton_ = bindControl<tk::CButtonUI>("btnMessage");
  consoleName_ = bindControl<tk::CLabelUI>("lblConsoleName");
  countLabel_ = bindControl<tk::CLabelUI>("lblConfigCount");
  emptyHint_ = bindControl("lblEmptyList");
  tools_ = bindControl("layHomeTools");
  libraryNote_ = bindControl("lblLibraryNote");
  showLibraryNote(libraryUnreadable_);
  for (const char* name : {"btnCopy", "btnDelete", "btnEdit", "btnStartUp", "btnExportConfig"}) {
    if (auto* button = bindControl<tk::CButtonUI>(name)) selectionButtons_.push_back(button);
  }
  // The indicator keeps the layout's look until the mask first changes.
  state().addDirtyObserver([this](std::uint8_t mask) { showDirty(mask); });
  if (state().isDirty()) showDirty(state().dirtyMask());
}

void HomePage::onClick(tk::TNotifyUI& msg) {
  const std::string& name = msg.sender->getName();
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
}

// ---- dirty mask, console, hint ----------------------------------------------

void HomePage::showDirty(std::uint8_t mask) {
  if (saveIndicator_ == nullptr) return;
  const bool dirty = mask != 0;
  saveIndicator_->setText(dirty ? kSaveDirty : kSaveClean);
  saveIndicator_->setTextColor(dirty ? kSaveDirtyColor : kSaveCleanColor);
  saveIndicator_->setEnabled(dirty);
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
  }
  if (list_ == nullptr) return;
  // A rebuild of the same console's list keeps the chosen item and the
  // scroll position, so the user finds the list as it was.
  std::string selected;
  const bool sameConsole = shownConsole_ == console;
  const tk::TSize scroll = list_->getScrollPos();
  if (sameConsole) selectedName(selected);
  list_->removeAll();
  const model::ConfigLibrary& lib = library();
  int shown = 0;
  int reselect = -1;
  for (int i = 0; i < lib.count(); ++i) {
    const model::GameConfig& record = lib.config(i);
    if (record.consoleValue() != console) continue;
    if (!selected.empty() && record.nameText() == selected) reselect = shown;
    addItemFor(record);
    ++shown;
  }
  shownConsole_ = console;
  if (reselect >= 0) list_->selectItem(reselect);
  if (sameConsole) list_->setScrollPos(scroll);
  showCount();
  if (emptyHint_ != nullptr) emptyHint_->setVisible(shown == 0);
  showSelectionButtons();
}

void HomePage::showSelectionButtons() {
  const bool selected = list_ != nullptr && list_->getCurSel() >= 0;
  for (tk::CButtonUI* button : selectionButtons_) button->setEnabled(selected);
}

void HomePage::selectRecord(int index) {
  if (list_ == nullptr || index < 0 || index >= library().count()) return;
  const std::uint8_t console = library().config(index).consoleValue();
  int item = 0;
  for (int i = 0; i < index; ++i) item += library().config(i).consoleValue() == console ? 1 : 0;
  list_->selectItem(item);
  list_->scrollIntoView(list_->getItemAt(item));
  showSelectionButtons();
}

void HomePage::showCount() {
  if (countLabel_ == nullptr) return;
  countLabel_->setText(std::to_string(library().count()) + " of " + std::to_string(model::kMaxConfigs) + " in all");
}

void HomePage::addItemFor(const model::GameConfig& record) {
  if (list_ == nullptr) return;
  ListItemData item;
  item.logo = std::string(state().catalogue.presetPicture(record.gameId));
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
  const std::string_view hint = state().catalogue.presetHint(id);
  if (hint.empty()) return;
  const std::string text = std::string(files::kHintIntro) + std::string(hint);
  showPrompt(state().catalogue.presetDisplayName(id), &frame_->window(), text);
}

void HomePage::goHome() {
  if (frame_ != nullptr) frame_->selectPage(page_index::kHome);
}

void HomePage::shown() {
  frame_->setPageTitle(kHomeTitle);
  showConsole(library().block().currentConsole);
  frame_->setBackground(kMainBackground);
  if (tools_ != nullptr) tools_->setVisible(true);
  // The list takes the keys first: arrows, type-ahead, Enter.
  if (list_ != nullptr) list_->setFocus();
}

void HomePage::onMessage(std::uint32_t msg, std::uintptr_t wParam, std::intptr_t lParam) {
  // An adapter that runs normally arrived: show what it holds, unless that
  // would throw away changes not yet saved.
  if (msg == kMsgAdapterReady) {
    if (!state().isDirty()) loadFromKorvex(false);
    return;
  }
  if (msg != tk::WM_KEYDOWN || frame_ == nullptr || frame_->currentPage() != page_index::kHome) return;
  // The key event's own modifiers (a held-key record may be stale after a
  // file dialog took the releases).
  const auto modifiers = static_cast<unsigned>(lParam);
  const bool ctrl = (modifiers & tk::MK_CONTROL) != 0;
  const bool shift = (modifiers & tk::MK_SHIFT) != 0;
  switch (wParam) {
    case 'S': if (ctrl) onSave(); break;
    case 'N': if (ctrl) onNew(); break;
    case 'I': if (ctrl) onImport(); break;
    case 'E':
      if (ctrl && shift) onExport();
      else if (ctrl) onEdit();
      break;
    case tk::VK_DELETE: onDelete(); break;
    case tk::VK_F1: onHelp(); break;
    case tk::VK_RETURN: {
      // Enter edits unless the focus is on a button, which Space presses.
      tk::CControlUI* focus = frame_->window().getPaintManager().getFocus();
      if (focus == nullptr || focus == list_ || (list_ != nullptr && focus->getParent() == list_)) onEdit();
      break;
    }
    default: break;
  }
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
  CPlaySelectDlg dlg(lib, state().catalogue);
  if (!dlg.create(&frame_->window(), kPlaySelectClassName)) return;
  const int result = dlg.showModal();
  // Escape also answers 1 but adds nothing; only an added record counts.
  if (result != tk::IDOK || dlg.chosenGame() < 0) return;
  state().markDirty(files::kDirtyConfigBlock | files::kDirtyEngineBlock);
  showConsole(lib.block().currentConsole);
  selectRecord(lib.count() - 1);  // a new record joins the library at its end
  showGameHint(dlg.chosenGame());
}

void HomePage::onDelete() {
  std::string name;
  int index = -1;
  if (!selectedName(name, &index)) return;
  if (showBox(kWarning, kMsgDeleteConfirm, MB_YESNO) != tk::IDYES) return;
  const int macrosRemoved = library().deleteConfig(name);
  state().markDirty(macrosRemoved > 0 ? files::kDirtyConfigBlock | files::kDirtyMacroBlock | files::kDirtyEngineBlock
                              : files::kDirtyConfigBlock | files::kDirtyEngineBlock);
  list_->removeAt(index);
  if (emptyHint_ != nullptr) emptyHint_->setVisible(list_->getCount() == 0);
  showCount();
  showSelectionButtons();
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
      state().markDirty(files::kDirtyConfigBlock | files::kDirtyEngineBlock);
      showCount();
      selectRecord(added);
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

bool HomePage::dropFile(const std::string& path) {
  if (frame_ == nullptr) return false;
  if (hasExchangeExtension(path, files::FileKind::Config)) {
    onImport(path);
    return true;
  }
  if (hasExchangeExtension(path, files::FileKind::Backup)) {
    onRestore(path);
    return true;
  }
  const bool macro = hasExchangeExtension(path, files::FileKind::Macro);
  if (!macro && !hasExchangeExtension(path, files::FileKind::Curve)) return false;
  // Macros and curves belong to one configuration: the one chosen here,
  // taken to the page whose Import reads that kind.
  std::string name;
  const int index = selectedName(name) ? library().indexOfConfig(name, library().currentConsole()) : -1;
  if (index < 0) {
    showBox(macro ? files::kTitleImportMacro : files::kTitleImportCurve, kMsgChooseConfigFirst, MB_OK);
    return true;
  }
  state().setCurrentConfig(index);
  frame_->selectPage(macro ? page_index::kMacroManager : page_index::kConfigEditor);
  if (frame_->currentPage() != page_index::kHome) frame_->window().dropFiles({path});
  return true;
}

void HomePage::onImport(const std::optional<std::string>& path) {
  if (frame_ == nullptr) return;
  model::ConfigLibrary& lib = library();
  if (!model::isValidConsole(lib.block().currentConsole)) return;
  const files::ImportOutcome out = runConfigImport(frame_->window(), lib, path);
  if (out.kind != files::ImportOutcome::Kind::Accepted || out.index < 0) return;
  state().markDirty(files::kDirtyConfigBlock | files::kDirtyEngineBlock);
  showConsole(lib.block().currentConsole);
  selectRecord(out.index);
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
  if (frame_ == nullptr || !selectedName(name)) return;
  const int index = library().indexOfConfig(name, library().currentConsole());
  if (index < 0) return;
  state().setCurrentConfig(index);
  frame_->selectPage(page_index::kConfigEditor);
}

void HomePage::onStartUp() {
  std::string name;
  int index = -1;
  if (!selectedName(name, &index)) return;
  if (!library().setStartup(name)) return;
  // The rebuilt list keeps the user's item chosen for the next action.
  showConsole(library().block().currentConsole);
  state().markDirty(files::kDirtyConfigBlock);
}

void HomePage::onSwitchConsole() {
  library().stepConsole();
  showConsole(library().block().currentConsole);
}

void HomePage::onSave() {
  if (frame_ == nullptr) return;
  bool madeStartup = false;
  const bool saved = saveLibrary(*frame_, &madeStartup);
  if (madeStartup) showConsole(library().block().currentConsole);
  if (saved) showLibraryNote(false);
}

void HomePage::showLibraryNote(bool show) {
  libraryUnreadable_ = show;
  if (libraryNote_ != nullptr) libraryNote_->setVisible(show);
}

void HomePage::loadFromKorvex(bool onDemand) {
  if (frame_ == nullptr) return;
  std::string reason;
  switch (readLibrary(*frame_, &reason)) {
    case ReadResult::Loaded:
      showLibraryNote(false);
      break;
    case ReadResult::Unreadable:
      std::fprintf(stderr, "korvex-manager: the adapter's library was not loaded: %s\n", reason.c_str());
      showLibraryNote(true);
      break;
    case ReadResult::Failed:
      showLibraryNote(true);
      // Asked for, a failure says why; on arrival the line says enough.
      if (onDemand) frame_->postUsbError();
      break;
  }
  if (isBound()) showConsole(library().block().currentConsole);
}

void HomePage::onReload() {
  if (frame_ == nullptr) return;
  if (state().isDirty() && showBox(kWarning, kMsgReloadConfirm, MB_YESNO) != tk::IDYES) return;
  loadFromKorvex(true);
}

void HomePage::onBackup() {
  if (frame_ == nullptr) return;
  // A backup keeps what Korvex holds, read afresh, and only when it passes
  // the checks a restore makes.
  const auto blocks = readAdapterBlocks(*frame_);
  if (!blocks) {
    frame_->postUsbError();
    return;
  }
  const model::LibraryVerdict verdict =
      model::checkLibraryBlocks(blocks->macros, blocks->configs, blocks->engine, state().catalogue);
  if (!verdict.loadable()) {
    showBox(kBackupTitle, std::string(kMsgLibraryUnreadable) + "\n" + verdict.reason(), MB_OK);
    return;
  }
  const std::vector<std::uint8_t> image = files::buildBackupFile(files::BackupBlocks{blocks->macros, blocks->configs, blocks->engine});
  const std::optional<std::string> path =
      askSaveExchangeFile(frame_->window(), files::FileKind::Backup, kBackupTitle, kBackupDefaultName);
  if (!path) return;
  const files::IoResult written = files::writeFileAtomic(*path, image);
  if (written.ok()) {
    showBox(kBackupTitle, kMsgBackupOk, MB_OK);
    return;
  }
  char text[96];
  std::snprintf(text, sizeof text, files::kMsgExportErrorFormat, written.code, written.systemError);
  showMessageBox(kBackupTitle, &frame_->window(), text, MB_OK, fileFailureSentence(text));
}

void HomePage::onRestore(const std::optional<std::string>& chosen) {
  if (frame_ == nullptr) return;
  const std::optional<std::string> path =
      chosen ? chosen : askOpenExchangeFile(frame_->window(), files::FileKind::Backup, kRestoreTitle);
  if (!path) return;
  std::vector<std::uint8_t> image(files::kBackupFileSize);
  const files::IoResult read = files::readFileExact(*path, image.data(), image.size());
  if (!read.ok()) {
    char text[96];
    std::snprintf(text, sizeof text, files::kMsgImportErrorFormat, read.code, read.systemError);
    showMessageBox(kRestoreTitle, &frame_->window(), text, MB_OK, fileFailureSentence(text));
    return;
  }
  const files::BackupCheck check = files::checkBackupFile(image, state().catalogue);
  if (!check.ok()) {
    showBox(kRestoreTitle, std::string(kMsgBackupRefused) + check.text(), MB_OK);
    return;
  }
  if (showBox(kRestoreTitle, kMsgRestoreConfirm, MB_YESNO) != tk::IDYES) return;
  const files::BackupBlocks blocks = files::backupBlocksOf(image);
  device::DeviceLink& link = frame_->link();
  std::string error;
  if (!device::buildSaveJob(link.job(), model::kDirtyConfigBlock | model::kDirtyMacroBlock | model::kDirtyEngineBlock,
                            blocks.macros, blocks.configs, blocks.engine, error)) {
    link.setLastError(error);
    frame_->postUsbError();
    return;
  }
  if (frame_->runJobWithProgress(progress_mode::kSave) != ProgressResult::Done) {
    frame_->postUsbError();
    return;
  }
  // The adapter holds the backup now; so does the manager.
  files::loadBackupFile(library(), state().catalogue, image);
  state().clearCurrentConfig();
  state().clearDirty();
  showLibraryNote(false);
  showConsole(library().block().currentConsole);
  showBox(kRestoreTitle, kMsgRestoreOk, MB_OK);
}

void HomePage::onHelp() {
  if (frame_ == nullptr) return;
  HelpInfo info;
  const model::ConfigLibrary& lib = library();
  std::memcpy(info.engineVersion.data(), lib.block().engineVersion, 3);
  std::memcpy(info.macroVersion.data(), lib.macros().block().macroVersion, 3);
  info.firmwareVersion = state().firmwareVersion;
  info.deviceInfo = frame_->link().deviceInfo();
  CHelpDlg dlg(info);
  if (dlg.create(&frame_->window(), kHelpClassName)) dlg.showModal();
}

void HomePage::onSettings() {
  if (!globalSettings_) return;
  model::ConfigLibrary& lib = library();
  const auto saved = std::make_unique<model::ConfigBlock>(lib.block());
  if (globalSettings_() == tk::IDOK) {
    if (std::memcmp(saved.get(), &lib.block(), sizeof(model::ConfigBlock)) != 0) state().markDirty(files::kDirtyConfigBlock);
  } else {
    lib.block() = *saved;
  }
}

void HomePage::onNews() {
  if (frame_ == nullptr) return;
  if (messageButton_ != nullptr) messageButton_->setUserData("");
  CMessageDlg dlg(state().news);
  if (dlg.create(&frame_->window(), kMessageDlgName)) dlg.showModal();
}

void HomePage::onHome() {
  if (frame_ == nullptr) return;
  const int page = frame_->currentPage();
  // A macro page's typed text first, then the editor's commit.
  if (page == page_index::kMacroManager || page == page_index::kMacroEditor) frame_->commitPage(page);
  if (page == page_index::kConfigEditor || page == page_index::kMacroManager || page == page_index::kMacroEditor) {
    frame_->commitPage(page_index::kConfigEditor);
  }
  goHome();
}

files::NewsBuffer::IntakeResult HomePage::deliverNews(std::span<const std::uint8_t> record) {
  const files::NewsBuffer::IntakeResult result = state().news.intake(record);
  if (result.markButton && messageButton_ != nullptr) {
    messageButton_->setVisible(true);
    messageButton_->setUserData(kNewMessageMark);
  }
  return result;
}

}  // namespace korvex::ui
