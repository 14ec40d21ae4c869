#include "ui/macros/macro_manager_page.h"

#include <cstdio>
#include <optional>
#include <string>

#include "files/exchange.h"
#include "model/key_codes.h"
#include "model/macro_library.h"
#include "model/text_codec.h"
#include "toolkit/controls.h"
#include "toolkit/win_defs.h"
#include "ui/common/list_ctrl.h"
#include "ui/common/message_box.h"
#include "ui/frame/notify_router.h"
#include "ui/common/file_dialogs.h"
#include "ui/macros/macro_editor_page.h"

namespace korvex::ui {

namespace {

constexpr char kWarning[] = "Warning";

// A configuration as its macros name it: console and name.
std::string ownerKey(const model::GameConfig& cfg) {
  return std::to_string(cfg.consoleValue()) + ":" + std::string(cfg.nameText());
}

}  // namespace

MacroManagerPage::~MacroManagerPage() = default;

void MacroManagerPage::addHandlers(NotifyRouter& router) {
  // "btnMacro" sits on the configuration editor's page and opens this one.
  router.on(route("click", {"btnMacro"}), [this](tk::TNotifyUI&) { openMacroManager(); });
  const auto click = [&](std::string_view button, void (*action)(MacroManagerPage&)) {
    router.on(route("click", {button}), [this, action](tk::TNotifyUI&) { action(*this); });
  };
  click("btnImportMacro", [](MacroManagerPage& p) { p.onImport(); });
  click("btnExportMacro", [](MacroManagerPage& p) { p.onExport(); });
  click("btnNewMacro", [](MacroManagerPage& p) { p.onNew(); });
  click("btnCopyMacro", [](MacroManagerPage& p) { p.onCopy(); });
  click("btnDeleteMacro", [](MacroManagerPage& p) { p.onDelete(); });
  click("btnEditMacro", [](MacroManagerPage& p) { p.onEdit(); });
  // A macro item activated: as "btnEditMacro".
  router.on(routeByUserData("itemactivate", "ListCtrlMacroItem"), [this](tk::TNotifyUI&) { onEdit(); });
}

void MacroManagerPage::bind() {
  list_ = bindControl<CListCtrlUI>("listMacros");
  ownerName_ = bindControl<tk::CLabelUI>("lblMacroOwner");
  ownerConsole_ = bindControl<tk::CLabelUI>("lblMacroConsole");
  count_ = bindControl<tk::CLabelUI>("lblMacroCount");
  emptyHint_ = bindControl("lblNoMacros");
}

model::GameConfig* MacroManagerPage::owner() const { return frame_ != nullptr ? state().currentConfig() : nullptr; }

void MacroManagerPage::openMacroManager() {
  if (frame_ == nullptr) return;
  // Leaving the configuration editor takes its fields into the record first,
  // so the macros are listed under the name the record holds.
  if (frame_->currentPage() == page_index::kConfigEditor) frame_->commitPage(page_index::kConfigEditor);
  frame_->selectPage(page_index::kMacroManager);
}

void MacroManagerPage::shown() {
  frame_->setPageTitle(kMacroManagerTitle);
  showMacros();
  // The list takes the keys first: arrows, type-ahead, Enter.
  if (list_ != nullptr) list_->setFocus();
}

void MacroManagerPage::onMessage(std::uint32_t msg, std::uintptr_t wParam, std::intptr_t) {
  if (msg != tk::WM_KEYDOWN || wParam != tk::VK_RETURN || frame_ == nullptr ||
      frame_->currentPage() != page_index::kMacroManager || list_ == nullptr) {
    return;
  }
  // Enter on the list opens the chosen macro; on a button, Space presses it.
  const tk::CControlUI* focus = frame_->window().getPaintManager().getFocus();
  if (focus == nullptr || focus == list_ || focus->getParent() == list_) onEdit();
}

void MacroManagerPage::showMacros() {
  const model::GameConfig* cfg = owner();
  if (ownerName_ != nullptr) ownerName_->setText(cfg != nullptr ? model::fromRecordText(cfg->nameText()) : "");
  if (ownerName_ != nullptr && cfg != nullptr) ownerName_->setToolTip(model::fromRecordText(cfg->nameText()));
  if (ownerConsole_ != nullptr) {
    ownerConsole_->setText(cfg != nullptr && model::isValidConsole(cfg->consoleValue())
                               ? std::string(model::consoleName(cfg->console()))
                               : std::string());
  }
  if (list_ == nullptr) return;
  // The macro just edited stays chosen, or else the one chosen before, so
  // the player finds the list as it was.
  const model::MacroRecord* keep = editor_.currentMacro();
  int keepIndex = -1;
  if (keep != nullptr && cfg != nullptr && keep->macroConsole == cfg->consoleValue() &&
      keep->ownerNameText() == cfg->nameText()) {
    keepIndex = static_cast<int>(keep - &state().library.macros().macro(0));
  } else if (cfg != nullptr && shownOwner_ == ownerKey(*cfg)) {
    keepIndex = selectedMacro();
  }
  shownOwner_ = cfg != nullptr ? ownerKey(*cfg) : std::string();
  list_->removeAll();
  int reselect = -1;
  if (cfg != nullptr) {
    const model::MacroLibrary& lib = state().library.macros();
    const std::string_view ownerName = cfg->nameText();
    for (int i = 0; i < lib.count(); ++i) {
      const model::MacroRecord& m = lib.macro(i);
      if (m.macroConsole != cfg->consoleValue() || m.ownerNameText() != ownerName) continue;
      if (i == keepIndex) reselect = list_->getCount();
      addItemFor(m);
    }
  }
  if (reselect >= 0) {
    list_->selectItem(reselect);
    list_->scrollIntoView(list_->getItemAt(reselect));
  }
  showCount();
}

void MacroManagerPage::addItemFor(const model::MacroRecord& m) {
  if (list_ == nullptr) return;
  ListItemData item;
  item.fileName = model::fromRecordText(m.macroNameText());
  item.description = std::string(model::keyName(m.macroHotKey));
  item.startup = std::string(triggerModeName(m.triggerMode));
  item.logo = std::string(model::macroLogo(model::keyKind(m.macroHotKey)));
  if (!list_->addMacroListItem(item)) return;
  if (tk::CControlUI* added = list_->getItemAt(list_->getCount() - 1)) added->setToolTip(item.fileName);
}

void MacroManagerPage::selectLast() {
  if (list_ == nullptr || list_->getCount() == 0) return;
  const int last = list_->getCount() - 1;
  list_->selectItem(last);
  list_->scrollIntoView(list_->getItemAt(last));
}

void MacroManagerPage::showCount() {
  if (count_ != nullptr) {
    count_->setText(std::to_string(state().library.macros().count()) + " of " + std::to_string(model::kMaxMacros) +
                    " in all");
  }
  if (emptyHint_ != nullptr) emptyHint_->setVisible(list_ == nullptr || list_->getCount() == 0);
}

void MacroManagerPage::showLimit() {
  char text[64];
  std::snprintf(text, sizeof text, model::kMsgMacroLimit, model::kMaxMacros);
  showMessageBox(kWarning, &frame_->window(), text, MB_OK);
}

int MacroManagerPage::selectedMacro() const {
  const model::GameConfig* cfg = owner();
  if (cfg == nullptr || list_ == nullptr) return -1;
  const int selected = list_->getCurSel();
  if (selected < 0) return -1;
  // Item n is the owner's n-th macro in library order; the shown name is
  // never turned back into bytes, which a name the locale cannot show would
  // not survive.
  const model::MacroLibrary& lib = state().library.macros();
  int item = 0;
  for (int i = 0; i < lib.count(); ++i) {
    const model::MacroRecord& m = lib.macro(i);
    if (m.macroConsole != cfg->consoleValue() || m.ownerNameText() != cfg->nameText()) continue;
    if (item++ == selected) return i;
  }
  return -1;
}

// ---- the player's actions ----------------------------------------------------

void MacroManagerPage::onNew() {
  const model::GameConfig* cfg = owner();
  if (cfg == nullptr || list_ == nullptr) return;
  model::MacroLibrary& lib = state().library.macros();
  int added = -1;
  // Every "New Macro(n)" taken: nothing happens.
  const model::NewMacroResult result = lib.newMacro(*cfg, &added);
  showAdded(result, added);
}

void MacroManagerPage::showAdded(model::NewMacroResult result, int added) {
  switch (result) {
    case model::NewMacroResult::Added:
      addItemFor(state().library.macros().macro(added));
      selectLast();
      showCount();
      return;
    case model::NewMacroResult::Full:
      showLimit();
      return;
    default:
      return;  // no free name: nothing happens
  }
}

void MacroManagerPage::onCopy() {
  const int source = selectedMacro();
  if (source < 0) return;
  model::MacroLibrary& lib = state().library.macros();
  int added = -1;
  // Every copy name taken: nothing happens.
  const model::NewMacroResult result = lib.copyMacro(source, &added);
  showAdded(result, added);
}

void MacroManagerPage::onDelete() {
  const int index = selectedMacro();
  if (index < 0) return;
  const int item = list_->getCurSel();
  state().library.macros().removeMacroAt(index);
  list_->removeAt(item);
  showCount();
}

bool MacroManagerPage::dropFile(const std::string& path) {
  if (!hasExchangeExtension(path, files::FileKind::Macro)) return false;
  onImport(path);
  return true;
}

void MacroManagerPage::onImport(const std::optional<std::string>& path) {
  if (frame_ == nullptr || owner() == nullptr || list_ == nullptr) return;
  model::ConfigLibrary& lib = state().library;
  if (!model::isValidConsole(lib.block().currentConsole)) return;
  const files::ImportOutcome out = runMacroImport(frame_->window(), lib, state().currentConfigIndex(), path);
  if (out.kind != files::ImportOutcome::Kind::Accepted || out.index < 0) return;
  addItemFor(lib.macros().macro(out.index));
  selectLast();
  showCount();
}

void MacroManagerPage::onExport() {
  const int index = selectedMacro();
  if (frame_ == nullptr || index < 0) return;
  runExport(frame_->window(), files::planMacroExport(state().library.macros().macro(index)));
}

void MacroManagerPage::onEdit() {
  const int index = selectedMacro();
  if (index >= 0) editor_.openMacro(index);
}

}  // namespace korvex::ui
