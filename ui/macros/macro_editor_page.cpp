#include "ui/macros/macro_editor_page.h"

#include <cstring>
#include <string>

#include "model/console_buttons.h"
#include "model/macro_library.h"
#include "model/record_bounds.h"
#include "model/text_codec.h"
#include "toolkit/controls.h"
#include "toolkit/edit.h"
#include "toolkit/list.h"
#include "ui/common/message_box.h"
#include "ui/common/number_edit.h"
#include "ui/frame/notify_router.h"

namespace korvex::ui {

namespace {

constexpr char kWarning[] = "Warning";
constexpr int kNamedButtonsBeforeShift = 12;  // items up to 12 keep their index
constexpr const char* kComboNames[model::kButtonsPerStep] = {"button0_combo", "button1_combo", "button2_combo",
                                                            "button3_combo", "button4_combo"};

bool shiftsAboveTwelve(model::HostConsole console) { return model::buttonCountOf(console) == 26; }

// "buttonN_combo" gives N; any other name -1.
int comboIndexOf(const std::string& name) {
  for (int c = 0; c < model::kButtonsPerStep; ++c) {
    if (name == kComboNames[c]) return c;
  }
  return -1;
}

}  // namespace

std::string_view triggerModeName(std::uint8_t mode) {
  return mode < kTriggerModeNames.size() ? kTriggerModeNames[mode] : std::string_view();
}

int comboItemOfButton(model::HostConsole console, std::uint8_t button) {
  const int items = model::buttonCountOf(console);
  const int item = shiftsAboveTwelve(console) && button > kNamedButtonsBeforeShift ? button - 1 : button;
  return item < items ? item : -1;
}

std::uint8_t buttonOfComboItem(model::HostConsole console, int item) {
  if (item < 0 || item >= model::buttonCountOf(console)) return 0;
  // Item 12 is what both 12 and 13 show; 12 is its own index, so 13 is never
  // stored and every later item keeps the one-higher index the rule reads.
  if (shiftsAboveTwelve(console) && item > kNamedButtonsBeforeShift) return static_cast<std::uint8_t>(item + 1);
  return static_cast<std::uint8_t>(item);
}

model::MacroStep defaultMacroStep() {
  model::MacroStep step{};
  step.holdMs = model::kDefaultHoldMs;
  return step;
}

MacroEditorPage::~MacroEditorPage() = default;

void MacroEditorPage::buryRemovedRows() { removedRows_.clear(); }

void MacroEditorPage::addHandlers(NotifyRouter& router) {
  // Every step row has its own add and remove buttons of these names.
  const auto click = [&](std::string_view button, void (*action)(MacroEditorPage&, tk::CControlUI*)) {
    router.on(route("click", {button}), [this, action](tk::TNotifyUI& msg) {
      buryRemovedRows();
      action(*this, msg.sender);
    });
  };
  click("item_addbtn", [](MacroEditorPage& p, tk::CControlUI* sender) { p.onAddRow(sender); });
  click("item_subbtn", [](MacroEditorPage& p, tk::CControlUI* sender) { p.onRemoveRow(sender); });
  click("btnMacroHotMapKey", [](MacroEditorPage& p, tk::CControlUI*) { p.onHotKeyClicked(); });
  router.on(route("rclick", {"btnMacroHotMapKey"}), [this](tk::TNotifyUI&) { onHotKeyCleared(); });
  router.on(route("killfocus", {"hold_time_edit", "editMacroName"}), [this](tk::TNotifyUI& msg) { onLostFocus(msg); });
  // The step rows' combos and the trigger mode list write their choice into
  // the macro at once.
  router.on(route("itemselect",
                  {"button0_combo", "button1_combo", "button2_combo", "button3_combo", "button4_combo", "listTriggerMode"}),
            [this](tk::TNotifyUI& msg) { onStepChosen(msg); });
}

void MacroEditorPage::bind() {
  nameEdit_ = bindControl<tk::CEditUI>("editMacroName");
  hotKey_ = bindControl<tk::CButtonUI>("btnMacroHotMapKey");
  triggerList_ = bindControl<tk::CListUI>("listTriggerMode");
  steps_ = bindControl<tk::CListUI>(kStepListName);
  if (triggerList_ != nullptr) {
    filling_ = true;
    triggerList_->removeAll();
    for (std::size_t i = 0; i < kTriggerModeNames.size(); ++i) {
      if (tk::CListLabelElementUI* item = triggerList_->addTextItem(std::string(kTriggerModeNames[i]))) {
        item->setToolTip(std::string(kTriggerModeTips[i]));
      }
    }
    filling_ = false;
  }
}

void MacroEditorPage::shown() { frame_->setPageTitle(kMacroEditorTitle); }

void MacroEditorPage::commit() {
  if (frame_ == nullptr) return;
  tk::CControlUI* focus = frame_->window().getPaintManager().getFocus();
  if (focus == nullptr) return;
  if (focus == nameEdit_) {
    onName();
  } else if (auto* edit = tk::as<tk::CEditUI>(focus); edit != nullptr && edit->getName() == "hold_time_edit") {
    onHoldTime(edit);
  }
}

// ---- the open macro ----------------------------------------------------------

model::MacroRecord* MacroEditorPage::currentMacro() {
  if (index_ < 0 || frame_ == nullptr) return nullptr;
  model::MacroLibrary& lib = state().library.macros();
  const auto same = [&](const model::MacroRecord& m) {
    return m.macroConsole == console_ && m.ownerNameText() == owner_ && m.macroNameText() == name_;
  };
  if (index_ < lib.count() && same(lib.macro(index_))) return &lib.macro(index_);
  // Deleting an earlier macro moves this one down a slot.
  const int moved = lib.indexOfMacro(owner_, name_, static_cast<model::HostConsole>(console_));
  if (moved < 0) {
    index_ = -1;
    return nullptr;
  }
  index_ = moved;
  return &lib.macro(index_);
}

bool MacroEditorPage::openMacro(int libraryIndex) {
  if (frame_ == nullptr) return false;
  model::MacroLibrary& lib = state().library.macros();
  if (libraryIndex < 0 || libraryIndex >= lib.count()) return false;
  frame_->selectPage(page_index::kMacroEditor);
  const model::MacroRecord& m = lib.macro(libraryIndex);
  index_ = libraryIndex;
  console_ = m.macroConsole;
  owner_ = std::string(m.ownerNameText());
  name_ = std::string(m.macroNameText());
  showMacro(m);
  return true;
}

void MacroEditorPage::showMacro(const model::MacroRecord& m) {
  buryRemovedRows();
  filling_ = true;
  clearRows();
  rowConsole_ = static_cast<model::HostConsole>(m.macroConsole);
  if (m.stepCount == 0) {
    insertStepRow(0, defaultMacroStep());
  } else {
    for (int i = 0; i < m.stepsInUse(); ++i) insertStepRow(i, m.steps[i]);
  }
  showKeyOnButton(hotKey_, m.macroHotKey);
  if (nameEdit_ != nullptr) nameEdit_->setText(model::fromRecordText(m.macroNameText()));
  if (triggerList_ != nullptr) {
    triggerList_->selectItem(m.triggerMode < kTriggerModeNames.size() ? m.triggerMode : -1);
  }
  filling_ = false;
}


// ---- rows --------------------------------------------------------------------

int MacroEditorPage::rowCount() const { return steps_ != nullptr ? steps_->getCount() : 0; }

tk::CControlUI* MacroEditorPage::rowAt(int row) const { return steps_ != nullptr ? steps_->getItemAt(row) : nullptr; }

int MacroEditorPage::rowOf(const tk::CControlUI* control) const {
  if (steps_ == nullptr) return -1;
  for (const tk::CControlUI* c = control; c != nullptr; c = c->getParent()) {
    if (c->getParent() == steps_) return steps_->getItemIndex(const_cast<tk::CControlUI*>(c));
  }
  return -1;
}

void MacroEditorPage::clearRows() {
  if (steps_ != nullptr) steps_->removeAll();
}

void MacroEditorPage::renumberFrom(int row) {
  for (int r = row < 0 ? 0 : row; r < rowCount(); ++r) {
    if (tk::CControlUI* label = rowAt(r)->findSubControl("item_index")) label->setText(std::to_string(r + 1));
  }
}

void MacroEditorPage::insertStepRow(int index, const model::MacroStep& step) {
  if (steps_ == nullptr || frame_ == nullptr) return;
  if (rowCount() >= model::kMaxMacroSteps) return;
  if (index < 0 || index > rowCount()) index = rowCount();
  tk::WindowImplBase& w = frame_->window();
  tk::CPaintManagerUI* pm = &w.getPaintManager();
  tk::CControlUI* row = rowBuilder_.isLoaded() ? rowBuilder_.create(&w, pm) : rowBuilder_.create(kMacroStepLayout, pm, &w);
  if (row == nullptr) return;

  const bool wasFilling = filling_;
  filling_ = true;
  const int items = model::buttonCountOf(rowConsole_);
  for (int c = 0; c < model::kButtonsPerStep; ++c) {
    auto* combo = tk::as<tk::CComboUI>(row->findSubControl(kComboNames[c]));
    if (combo == nullptr) continue;
    for (int i = 0; i < items; ++i) {
      combo->addTextItem(std::string(model::buttonName(rowConsole_, static_cast<std::uint8_t>(i))));
    }
    combo->selectItem(comboItemOfButton(rowConsole_, step.stepButtons[c]));
  }
  if (tk::CControlUI* hold = row->findSubControl("hold_time_edit")) hold->setText(std::to_string(step.holdMs.get()));
  if (!steps_->addAt(row, index)) {
    delete row;
  } else {
    renumberFrom(index);
  }
  filling_ = wasFilling;
}

void MacroEditorPage::removeStepRow(int row) {
  if (steps_ == nullptr || row < 0 || row >= rowCount()) return;
  // The row's own "item_subbtn" is the sender of the click being handled,
  // and the window's default handling still reads it after this page.
  tk::CControlUI* removed = rowAt(row);
  removed->setVisible(false);
  if (!steps_->removeAt(row, true)) return;
  removedRows_.emplace_back(removed);
  renumberFrom(row);
}

model::MacroStep MacroEditorPage::rowStep(const model::MacroRecord& m, int row) const {
  if (row >= 0 && row < m.stepsInUse()) return m.steps[row];
  return defaultMacroStep();
}

void MacroEditorPage::takeRows(model::MacroRecord& m) const {
  const int rows = rowCount();
  if (m.stepCount == rows) return;
  // The one row of a macro without steps becomes its first step.
  if (m.stepCount == 0 && rows == 1) m.steps[0] = defaultMacroStep();
  m.stepCount = static_cast<std::uint8_t>(rows);
}

// ---- the player's actions ----------------------------------------------------

void MacroEditorPage::onAddRow(tk::CControlUI* sender) {
  model::MacroRecord* m = currentMacro();
  const int row = rowOf(sender);
  if (m == nullptr || row < 0 || rowCount() >= model::kMaxMacroSteps) return;
  takeRows(*m);
  const int at = row + 1;
  const int count = m->stepCount;
  std::memmove(&m->steps[at + 1], &m->steps[at], sizeof(model::MacroStep) * static_cast<std::size_t>(count - at));
  m->steps[at] = defaultMacroStep();
  m->stepCount = static_cast<std::uint8_t>(count + 1);
  insertStepRow(at, m->steps[at]);
  // "+" on the last row shown adds a row below the view: bring it in.
  if (steps_ != nullptr && at < rowCount()) steps_->scrollIntoView(rowAt(at));
}

void MacroEditorPage::onRemoveRow(tk::CControlUI* sender) {
  model::MacroRecord* m = currentMacro();
  const int row = rowOf(sender);
  // The last row stays: a macro is never shown without a step.
  if (m == nullptr || row < 0 || rowCount() < 2) return;
  takeRows(*m);
  const int count = m->stepCount;
  std::memmove(&m->steps[row], &m->steps[row + 1], sizeof(model::MacroStep) * static_cast<std::size_t>(count - row - 1));
  std::memset(&m->steps[count - 1], 0, sizeof(model::MacroStep));
  m->stepCount = static_cast<std::uint8_t>(count - 1);
  removeStepRow(row);
}

void MacroEditorPage::onStepChosen(tk::TNotifyUI& msg) {
  buryRemovedRows();
  if (filling_) return;
  if (msg.sender == triggerList_) {
    onTriggerMode(triggerList_->getCurSel());
    return;
  }
  const int c = comboIndexOf(msg.sender->getName());
  auto* combo = tk::as<tk::CComboUI>(msg.sender);
  model::MacroRecord* m = currentMacro();
  const int row = rowOf(msg.sender);
  if (c < 0 || combo == nullptr || m == nullptr || row < 0 || combo->getCurSel() < 0) return;
  const std::uint8_t button = buttonOfComboItem(rowConsole_, combo->getCurSel());
  if (rowStep(*m, row).stepButtons[c] == button) return;
  takeRows(*m);
  m->steps[row].stepButtons[c] = button;
}

void MacroEditorPage::onTriggerMode(int index) {
  model::MacroRecord* m = currentMacro();
  if (m == nullptr || index < 0 || index >= static_cast<int>(kTriggerModeNames.size())) return;
  if (m->triggerMode == index) return;
  m->triggerMode = static_cast<std::uint8_t>(index);
}

void MacroEditorPage::onLostFocus(tk::TNotifyUI& msg) {
  buryRemovedRows();
  if (filling_) return;
  if (msg.sender == nameEdit_) {
    onName();
  } else if (auto* edit = tk::as<tk::CEditUI>(msg.sender); edit != nullptr && edit->getName() == "hold_time_edit") {
    onHoldTime(edit);
  }
}

void MacroEditorPage::onHoldTime(tk::CEditUI* edit) {
  model::MacroRecord* m = currentMacro();
  const int row = rowOf(edit);
  if (m == nullptr || row < 0) return;
  const std::uint16_t stored = rowStep(*m, row).holdMs.get();
  const model::FieldRule& rule = model::ruleOf(model::MacroField::HoldMs);
  const model::FieldEntry entry = readNumberEdit(edit, rule);
  long value = entry.value;
  bool warn = false;
  if (!entry.hasNumber()) {
    value = rule.holds(stored) ? stored : model::kDefaultHoldMs;
  } else if (value > rule.hi) {
    // Not a hold time the record can hold: the stored one comes back.
    value = stored;
  } else if (value < rule.lo) {
    value = rule.lo;
    warn = true;
  }
  // The edit holds what the record will before any warning, so the focus
  // loss that the box causes (or that follows a commit) finds nothing more
  // to check: one warning for one edit.
  edit->setText(std::to_string(value));
  if (value != stored) {
    takeRows(*m);
    m->steps[row].holdMs = static_cast<std::uint16_t>(value);
  }
  if (warn) showMessageBox(kWarning, &frame_->window(), model::kMsgHoldTime, MB_OK);
}

void MacroEditorPage::onName() {
  model::MacroRecord* m = currentMacro();
  if (m == nullptr || nameEdit_ == nullptr) return;
  model::MacroLibrary& lib = state().library.macros();
  // The name as shown, untouched, is no rename: a name whose bytes are not
  // text in the locale is shown with stand-ins that are not its bytes.
  if (nameEdit_->getText() == model::fromRecordText(m->macroNameText())) return;
  const model::MacroRenameResult result = lib.renameMacro(index_, nameEdit_->getText());
  if (result == model::MacroRenameResult::Renamed) name_ = std::string(m->macroNameText());
  // The name as stored first, as for the hold time: the box's focus loss
  // then finds the edit unchanged.
  nameEdit_->setText(model::fromRecordText(m->macroNameText()));
  if (result == model::MacroRenameResult::SameName) {
    showMessageBox(kMacroNameWarningTitle, &frame_->window(), model::kMsgMacroSameName, MB_OK);
  }
}

void MacroEditorPage::onHotKeyCleared() {
  buryRemovedRows();
  model::MacroRecord* m = currentMacro();
  if (m == nullptr) return;
  if (m->macroHotKey == 0) {
    showKeyOnButton(hotKey_, 0);
    return;
  }
  clearKeyField(hotKey_, m->macroHotKey);
}

void MacroEditorPage::onHotKeyClicked() {
  model::MacroRecord* m = currentMacro();
  if (m == nullptr || hotKey_ == nullptr) return;
  const model::GameConfig* owner =
      state().library.findConfig(m->ownerNameText(), static_cast<model::HostConsole>(m->macroConsole));
  if (owner == nullptr) return;
  // The key is checked against the macro's own configuration, whose macros'
  // hot keys count as its keys; the macro's present key is the one replaced.
  std::uint8_t key = m->macroHotKey;
  const KeyBindingContext context{state().library, keyState_, &frame_->worker()};
  if (captureKeyInto(frame_->window(), hotKey_, key, *owner, context) != KeyBindResult::Stored) return;
  // The capture ran a dialog of its own: look the macro up again.
  if ((m = currentMacro()) == nullptr || m->macroHotKey == key) return;
  m->macroHotKey = key;
}

}  // namespace korvex::ui
