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
#include "model/console_facts.h"
#include "model/library_check.h"
#include "model/key_codes.h"
#include "model/text_codec.h"
#include "toolkit/containers.h"
#include "toolkit/input.h"
#include "toolkit/win_defs.h"
#include "toolkit/controls.h"
#include "toolkit/list.h"
#include "ui/common/console_ui_facts.h"
#include "ui/common/list_ctrl.h"
#include "ui/common/message_box.h"
#include "ui/common/plain_sentences.h"
#include "ui/frame/library_tasks.h"
#include "ui/frame/notify_router.h"
#include "ui/common/file_dialogs.h"
#include "ui/home/help_dlg.h"
#include "ui/home/message_dlg.h"
#include "ui/home/play_select_dlg.h"
#include "ui/settings/global_settings_dlg.h"

namespace korvex::ui {

namespace {

constexpr char kWarning[] = "Warning";
constexpr char kPageTitleName[] = "btnTitle";
constexpr char kBackgroundName[] = "layWndBackground";
constexpr char kDefaultGamePicture[] = "game_default.png";


}  // namespace

HomePage::HomePage() {
  // One row per dialog the page opens from a button of its own.
  dialogs_.set("btnSettings", [](MainFrame& frame) {
    return runGlobalSettings(frame.window(), frame.state().library, &frame.worker());
  });
}

HomePage::~HomePage() = default;

void HomePage::addHandlers(NotifyRouter& router) {
  // The page's actions; after each (a dialog it ran has closed by then), an
  // adapter that arrived meanwhile is read.
  const auto click = [&](std::string_view button, void (*action)(HomePage&)) {
    router.on(route("click", {button}), [this, action](tk::TNotifyUI&) {
      action(*this);
      loadArrivalWhenFree();
    });
  };
  click("btnNew", [](HomePage& p) { p.onNew(); });
  click("btnDelete", [](HomePage& p) { p.onDelete(); });
  click("btnCopy", [](HomePage& p) { p.onCopy(); });
  click("btnImportConfig", [](HomePage& p) { p.onImport(); });
  click("btnExportConfig", [](HomePage& p) { p.onExport(); });
  click("btnEdit", [](HomePage& p) { p.onEdit(); });
  click("btnStartUp", [](HomePage& p) { p.onStartUp(); });
  click("btnHostSwith", [](HomePage& p) { p.onSwitchConsole(); });
  click("btnSave", [](HomePage& p) { p.onSave(); });
  click("btnhelp", [](HomePage& p) { p.onHelp(); });
  click("btnSettings", [](HomePage& p) { p.onSettings(); });
  // The frame's own "btnHome" leads here.
  click("btnHome", [](HomePage& p) { p.onHome(); });
  click("btnMessage", [](HomePage& p) { p.onNews(); });
  // The library's own roads (see loadArrivalWhenFree).
  const auto road = [&](std::string_view button, void (*action)(HomePage&)) {
    router.on(route("click", {button}), [this, action](tk::TNotifyUI&) { action(*this); });
  };
  road("btnReload", [](HomePage& p) { p.onReload(); });
  road("btnBackup", [](HomePage& p) { p.onBackup(); });
  road("btnRestore", [](HomePage& p) { p.onRestore(); });
  // A configuration item activated: as "btnEdit".
  router.on(routeByUserData("itemactivate", "ListCtrlItem"), [this](tk::TNotifyUI&) { onEdit(); });
  // The buttons that need a selection follow it.
  router.on(route("itemselect", {"listConfigs"}), [this](tk::TNotifyUI&) { showSelectionButtons(); });
}

void HomePage::bind() {
  list_ = bindControl<CListCtrlUI>("listConfigs");
  saveIndicator_ = bindControl<tk::CButtonUI>("btnSave");
  for (std::size_t i = 0; i < kConsoleUiFacts.size(); ++i) {
    if (!kConsoleUiFacts[i].homeOnlyRow.empty()) consoleOnly_[i] = bindControl(kConsoleUiFacts[i].homeOnlyRow);
  }
  hostPicture_ = bindControl("imgHost");
  messageButton_ = bindControl<tk::CButtonUI>("btnMessage");
  consoleName_ = bindControl<tk::CLabelUI>("lblConsoleName");
  countLabel_ = bindControl<tk::CLabelUI>("lblConfigCount");
  emptyHint_ = bindControl("lblEmptyList");
  tools_ = bindControl("layHomeTools");
  libraryNote_ = bindControl("lblLibraryNote");
  showLibraryNote(libraryUnreadable_, libraryReason_);
  for (const char* name : {"btnCopy", "btnDelete", "btnEdit", "btnStartUp", "btnExportConfig"}) {
    if (auto* button = bindControl<tk::CButtonUI>(name)) selectionButtons_.push_back(button);
  }
  // The indicator keeps the layout's look until the mask first changes.
  state().addDirtyObserver([this](std::uint8_t mask) { showDirty(mask); });
  if (state().isDirty()) showDirty(state().dirtyMask());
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
    const model::ConsoleFacts& look = model::factsOf(static_cast<model::HostConsole>(console));
    // Each picture and console-only control that the layouts carry is set,
    // so the Home page follows the console without the editor's page.
    if (hostPicture_ != nullptr) hostPicture_->setBkImage(std::string(look.hostPicture));
    if (consoleName_ != nullptr) consoleName_->setText(std::string(look.name));
    for (std::size_t i = 0; i < consoleOnly_.size(); ++i) {
      if (consoleOnly_[i] != nullptr) consoleOnly_[i]->setVisible(i == static_cast<std::size_t>(console));
    }
  }
  if (list_ == nullptr) return;
  // A rebuild of the same console's list keeps the chosen item and the
  // scroll position, so the user finds the list as it was.
  const bool sameConsole = shownConsole_ == console;
  const tk::TSize scroll = list_->getScrollPos();
  const int reselect = sameConsole && list_->getCurSel() >= 0 ? list_->getCurSel() : -1;
  list_->removeAll();
  const model::ConfigLibrary& lib = library();
  int shown = 0;
  for (int i = 0; i < lib.count(); ++i) {
    const model::GameConfig& record = lib.config(i);
    if (record.consoleValue() != console) continue;
    addItemFor(record);
    ++shown;
  }
  shownConsole_ = console;
  if (reselect >= 0 && reselect < shown) list_->selectItem(reselect);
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
  // An adapter that arrived while another page was open is read now.
  loadArrivalWhenFree();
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
    arrivalPending_ = true;
    loadArrivalWhenFree();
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

int HomePage::selectedRecord() const {
  if (list_ == nullptr) return -1;
  const int selected = list_->getCurSel();
  if (selected < 0) return -1;
  // Item n is the n-th record of the console shown, in library order; the
  // shown name is never turned back into bytes, which a name the locale
  // cannot show would not survive.
  const model::ConfigLibrary& lib = library();
  int item = 0;
  for (int i = 0; i < lib.count(); ++i) {
    if (lib.config(i).consoleValue() != shownConsole_) continue;
    if (item++ == selected) return i;
  }
  return -1;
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
  showConsole(lib.block().currentConsole);
  selectRecord(lib.count() - 1);  // a new record joins the library at its end
  showGameHint(dlg.chosenGame());
}

void HomePage::onDelete() {
  const int index = list_ != nullptr ? list_->getCurSel() : -1;
  if (selectedRecord() < 0) return;
  if (showBox(kWarning, kMsgDeleteConfirm, MB_YESNO) != tk::IDYES) return;
  // Found again after the question: nothing may have moved it, but the
  // record is the one the item stands for, not one of the same name.
  const int record = selectedRecord();
  if (record < 0) return;
  library().deleteConfigAt(record);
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
  const int source = selectedRecord();
  if (source < 0) return;
  int added = -1;
  switch (lib.copyConfig(source, &added)) {
    case model::AddConfigResult::Added:
      addItemFor(lib.config(added));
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
  const int index = selectedRecord();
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
  showConsole(lib.block().currentConsole);
  selectRecord(out.index);
  showGameHint(lib.config(out.index).gameId);
}

void HomePage::onExport() {
  if (frame_ == nullptr) return;
  const int index = selectedRecord();
  if (index < 0) return;
  runExport(frame_->window(), files::planConfigExport(library().config(index)));
}

void HomePage::onEdit() {
  const int index = selectedRecord();
  if (frame_ == nullptr || index < 0) return;
  state().setCurrentConfig(index);
  frame_->selectPage(page_index::kConfigEditor);
}

void HomePage::onStartUp() {
  const int index = selectedRecord();
  if (index < 0 || !library().setStartupAt(index)) return;
  // The rebuilt list keeps the user's item chosen for the next action.
  showConsole(library().block().currentConsole);
}

void HomePage::onSwitchConsole() {
  library().stepConsole();
  showConsole(library().block().currentConsole);
}

void HomePage::onSave() {
  if (frame_ == nullptr) return;
  bool madeStartup = false;
  std::optional<ReadResult> reloaded;
  const bool saved = saveLibrary(*frame_, &madeStartup, &reloaded);
  // A reload (the adapter held another library) replaced the whole list.
  if (madeStartup || reloaded) showConsole(library().block().currentConsole);
  if (saved || reloaded == ReadResult::Loaded) {
    showLibraryNote(false);
  } else if (reloaded || state().writeCutOff()) {
    showLibraryNote(true);
  }
}

void HomePage::showLibraryNote(bool show, const std::string& reason) {
  libraryUnreadable_ = show;
  libraryReason_ = show ? reason : std::string();
  if (libraryNote_ == nullptr) return;
  if (show) libraryNote_->setText(state().writeCutOff() ? kMsgSaveCutOff : kMsgLibraryUnreadable);
  libraryNote_->setVisible(show);
  // The pointer on the line shows exactly what was wrong.
  libraryNote_->setToolTip(libraryReason_);
}

bool HomePage::loadArrivalWhenFree() {
  // The library is never replaced under an open page or dialog: a dialog
  // or page that holds a record would then edit another one. The read waits
  // until neither the editor nor a macro page is shown and no dialog is
  // open (the Home page and the frame's own pages hold no record).
  if (!arrivalPending_ || frame_ == nullptr || tk::WindowImplBase::openDialogCount() > 0 || fileDialogOpen()) {
    return false;
  }
  const int page = frame_->currentPage();
  if (page == page_index::kConfigEditor || page == page_index::kMacroManager || page == page_index::kMacroEditor) {
    return false;
  }
  arrivalPending_ = false;
  // Unsaved changes are never read over; Reload from Korvex asks first.
  if (state().isDirty()) return false;
  loadFromKorvex(false);
  return true;
}

void HomePage::loadFromKorvex(bool onDemand) {
  if (frame_ == nullptr) return;
  ReadNotes notes;
  // On arrival the adapter that holds what the manager last read or wrote
  // changes nothing; asked for, a reload reads it afresh.
  switch (readLibrary(*frame_, &notes, !onDemand)) {
    case ReadResult::Loaded:
      showLibraryNote(false);
      if (!notes.changes.empty()) {
        std::string text = kMsgLibraryMended;
        for (const std::string& line : notes.changes) text += "\n" + line;
        showBox(kWarning, text, MB_OK);
      }
      break;
    case ReadResult::Unchanged:
      break;
    case ReadResult::Unreadable:
      std::fprintf(stderr, "korvex-manager: the adapter's library was not loaded: %s\n", notes.reason.c_str());
      {
        std::string all;
        for (const std::string& p : notes.problems) all += (all.empty() ? "" : "\n") + p;
        showLibraryNote(true, all);
        // Asked for, the list is shown; on arrival the line carries it.
        if (onDemand) showBox(kWarning, std::string(kMsgLibraryUnreadable) + "\n" + all, MB_OK);
      }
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
  arrivalPending_ = false;
  loadFromKorvex(true);
}

void HomePage::onBackup() {
  if (frame_ == nullptr) return;
  // A backup keeps what Korvex holds, read afresh (twice, and only when
  // both reads agree, so nothing damaged on its way is kept), byte for
  // byte. A library that fails the checks is kept too (it may be all the
  // player had), after a question and under a name that says so; its
  // restore asks again.
  const auto blocks = readAdapterBlocks(*frame_, true);
  if (!blocks) {
    frame_->postUsbError();
    return;
  }
  const model::LibraryVerdict verdict =
      model::checkLibraryBlocks(blocks->macros, blocks->configs, blocks->engine, state().catalogue);
  if (!verdict.loadable() &&
      showBox(kBackupTitle, std::string(kMsgBackupDamagedAsk) + verdict.reason(), MB_YESNO) != tk::IDYES) {
    return;
  }
  const std::vector<std::uint8_t> image = files::buildBackupFile(files::BackupBlocks{blocks->macros, blocks->configs, blocks->engine});
  const std::optional<std::string> path = askSaveExchangeFile(
      frame_->window(), files::FileKind::Backup, kBackupTitle,
      verdict.loadable() ? kBackupDefaultName : kDamagedBackupDefaultName);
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
  if (check.file != files::FileCheck::Ok) {
    showBox(kRestoreTitle, std::string(kMsgBackupRefused) + check.text(), MB_OK);
    return;
  }
  // A damaged backup (what an adapter held that could not be read) goes
  // back only after its own question, and the manager cannot show it.
  const bool damaged = !check.ok();
  if (damaged) {
    if (showBox(kRestoreTitle, std::string(kMsgRestoreDamagedAsk) + check.text(), MB_YESNO) != tk::IDYES) return;
  } else if (showBox(kRestoreTitle, kMsgRestoreConfirm, MB_YESNO) != tk::IDYES) {
    return;
  }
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
    // Cut off after its erase, the adapter holds no whole library; this
    // manager's library is what Save then writes whole.
    if (link.jobReachedFlash()) {
      state().noteWriteCutOff();
      showLibraryNote(true);
    }
    frame_->postUsbError();
    return;
  }
  if (damaged) {
    // The adapter holds the damaged library again; the manager keeps its own.
    state().setAdapterUnreadable(true);
    state().forgetAdapter();
    showLibraryNote(true);
    showBox(kRestoreTitle, kMsgRestoreOk, MB_OK);
    return;
  }
  // The adapter holds the backup now; so does the manager.
  files::loadBackupFile(library(), state().catalogue, image);
  state().clearCurrentConfig();
  state().setAdapterUnreadable(false);
  state().adapterHolds(blocks.macros, blocks.configs, blocks.engine);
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
  const auto* open = dialogs_.find("btnSettings");
  if (open == nullptr || frame_ == nullptr) return;
  model::ConfigLibrary& lib = library();
  const auto saved = std::make_unique<model::ConfigBlock>(lib.block());
  if ((*open)(*frame_) != tk::IDOK) lib.block() = *saved;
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
