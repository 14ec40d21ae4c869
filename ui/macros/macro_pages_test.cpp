// The macro manager and the macro editor in a main window built offscreen,
// driven by control name, with the Home page beside them for Home and Save
// and the emulated adapter behind the worker.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "files/exchange.h"
#include "files/file_formats.h"
#include "files/file_io.h"
#include "model/console_buttons.h"
#include "model/key_codes.h"
#include "model/macro_library.h"
#include "model/text_codec.h"
#include "toolkit/controls.h"
#include "toolkit/edit.h"
#include "toolkit/list.h"
#include "toolkit/win_defs.h"
#include "toolkit/window.h"
#include "ui/common/list_ctrl.h"
#include "ui/frame/library_tasks.h"
#include "ui/home/home_page.h"
#include "ui/keys/keymap_dlg.h"
#include "ui/macros/macro_editor_page.h"
#include "ui/macros/macro_manager_page.h"
#include "ui/testing/page_test_host.h"
// Qt after the program's headers: its "slots" keyword would clash.
#include <QApplication>
#include <QWidget>

namespace korvex::ui {
namespace {

using namespace korvex::ui::testing;
using model::HostConsole;
using model::MacroRecord;
namespace fs = std::filesystem;

constexpr char kLimitText[] = "\nMacros  can not exceed 30.";

MacroRecord makeMacro(HostConsole console, const std::string& owner, const std::string& name,
                      std::uint8_t hotKey = 0) {
  MacroRecord m;
  std::memset(&m, 0, sizeof m);
  m.macroConsole = static_cast<std::uint8_t>(console);
  m.setOwnerNameText(owner);
  m.setMacroNameText(name);
  m.macroHotKey = hotKey;
  return m;
}

void addStep(MacroRecord& m, std::initializer_list<std::uint8_t> buttons, std::uint16_t holdMs) {
  model::MacroStep& s = m.steps[m.stepCount++];
  int c = 0;
  for (std::uint8_t b : buttons) s.stepButtons[c++] = b;
  s.holdMs = holdMs;
}

class MacroPages : public ::testing::Test {
 protected:
  void SetUp() override {
    auto editorOwned = std::make_unique<MacroEditorPage>();
    editor = editorOwned.get();
    auto managerOwned = std::make_unique<MacroManagerPage>(*editor);
    manager = managerOwned.get();
    host.add(std::make_unique<HomePage>());
    host.add(std::move(managerOwned));
    host.add(std::move(editorOwned));
    ASSERT_TRUE(host.create());
    ASSERT_EQ(addConfig(HostConsole::PS4, "Halo"), 0);
  }

  model::ConfigLibrary& lib() { return host.library(); }
  model::MacroLibrary& macros() { return host.library().macros(); }

  // A configuration as the New dialog makes it; its library index.
  int addConfig(HostConsole console, const std::string& name) {
    const HostConsole before = lib().currentConsole();
    lib().setCurrentConsole(console);
    const auto result = lib().newConfig(*data->catalogue.catalogueRecord(console, 0), name);
    lib().setCurrentConsole(before);
    if (result != model::AddConfigResult::Added) return -1;
    return lib().indexOfConfig(name, console);
  }
  // The macro manager for configuration `index`, as "btnMacro" shows it.
  // What the test put into the library counts as what the adapter holds.
  void openManager(int index = 0) {
    host.adapterHoldsLibrary();
    lib().setCurrentConsole(lib().config(index).console());
    data->setCurrentConfig(index);
    wnd->selectPage(page_index::kMacroManager);
  }
  // The editor for list item `item` of the manager, through "btnEditMacro".
  void openEditor(int item) {
    ASSERT_TRUE(ui.selectItem(list(), item));
    ui.click(*wnd, "btnEditMacro");
    ASSERT_EQ(wnd->currentPage(), page_index::kMacroEditor);
  }

  CListCtrlUI* list() { return wnd->findControl<CListCtrlUI>("listMacros"); }
  int items() { return list()->getCount(); }
  std::string itemText(int i, const char* part) {
    tk::CControlUI* c = list()->getItemAt(i)->findSubControl(part);
    return c != nullptr ? c->getText() : std::string("<missing>");
  }
  tk::CControlUI* rowPart(int row, const char* part) {
    tk::CControlUI* r = editor->rowAt(row);
    return r != nullptr ? r->findSubControl(part) : nullptr;
  }
  tk::CComboUI* combo(int row, int c) {
    return tk::as<tk::CComboUI>(rowPart(row, ("button" + std::to_string(c) + "_combo").c_str()));
  }
  tk::CEditUI* hold(int row) { return tk::as<tk::CEditUI>(rowPart(row, "hold_time_edit")); }
  void typeInto(tk::CEditUI* edit, const std::string& text) {
    edit->setText("");
    ui.type(edit, text);
    ui.leave(edit);
  }

  PageTestHost host;
  tk::testing::UiDriver& ui = host.ui();
  const fs::path& work = host.work();
  ManagerState* data = &host.state();
  TestMainWnd* wnd = &host.wnd();
  MacroManagerPage* manager = nullptr;
  MacroEditorPage* editor = nullptr;
};

// ---- the manager -------------------------------------------------------------

TEST_F(MacroPages, TheManagerListsOnlyTheCurrentConfigurationsMacrosInLibraryOrder) {
  ASSERT_EQ(addConfig(HostConsole::XboxOne, "Halo"), 1);
  macros().addMacro(makeMacro(HostConsole::PS4, "Halo", "Reload", 0x15));  // R, keyboard
  macros().addMacro(makeMacro(HostConsole::XboxOne, "Halo", "Other console"));
  macros().addMacro(makeMacro(HostConsole::PS4, "Other", "Other owner"));
  MacroRecord burst = makeMacro(HostConsole::PS4, "Halo", "Burst", 173);  // mouse Left
  burst.triggerMode = 1;
  macros().addMacro(burst);
  macros().addMacro(makeMacro(HostConsole::PS4, "Halo", "Pad", 193));  // J1, joystick
  openManager();

  EXPECT_EQ(controlText(*wnd, "btnTitle"), "Macro Manager");
  EXPECT_EQ(controlText(*wnd, "lblMacroOwner"), "Halo");
  EXPECT_EQ(controlText(*wnd, "lblMacroConsole"), "PS4");
  EXPECT_EQ(controlText(*wnd, "lblMacroCount"), "5 of 30 in all");
  EXPECT_FALSE(wnd->findControl("lblNoMacros")->isVisible());
  ASSERT_EQ(items(), 3);
  struct Item {
    const char* name;
    const char* hotKey;
    const char* mode;
    const char* logo;
  };
  const Item expected[] = {{"Reload", "R", "Once per press", "macro_logo_keyboard.png"},
                           {"Burst", "Left", "Repeat while held", "macro_logo_mouse.png"},
                           {"Pad", "J1", "Once per press", "macor_logo_controller.png"}};
  for (int i = 0; i < 3; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(itemText(i, "macro_name"), expected[i].name);
    EXPECT_EQ(itemText(i, "macro_hotkey"), expected[i].hotKey);
    EXPECT_EQ(itemText(i, "macro_trigger_mode"), expected[i].mode);
    EXPECT_EQ(list()->getItemAt(i)->findSubControl("macro_logo")->getBkImage(), expected[i].logo);
    EXPECT_EQ(list()->getItemAt(i)->getUserData(), "ListCtrlMacroItem");
  }

  // The other console's configuration of the same name has its own.
  openManager(1);
  ASSERT_EQ(items(), 1);
  EXPECT_EQ(itemText(0, "macro_name"), "Other console");
  EXPECT_EQ(data->dirtyMask(), 0);
}

TEST_F(MacroPages, NewTakesTheFirstFreeNameAndTheFullLibraryRefusesWithItsMessage) {
  openManager();
  EXPECT_TRUE(wnd->findControl("lblNoMacros")->isVisible());
  for (const char* name : {"New Macro", "New Macro(1)", "New Macro(2)"}) {
    ui.click(*wnd, "btnNewMacro");
    ASSERT_GE(items(), 1);
    EXPECT_EQ(itemText(items() - 1, "macro_name"), name);
    EXPECT_EQ(itemText(items() - 1, "macro_hotkey"), "< None >");
    EXPECT_EQ(itemText(items() - 1, "macro_trigger_mode"), "Once per press");
  }
  EXPECT_FALSE(wnd->findControl("lblNoMacros")->isVisible());
  EXPECT_EQ(data->dirtyMask(), model::kDirtyMacroBlock);
  const MacroRecord& m = macros().macro(2);
  EXPECT_EQ(m.ownerNameText(), "Halo");
  EXPECT_EQ(m.macroConsole, 0);
  EXPECT_EQ(m.stepCount, 0);

  // With "New Macro" and "New Macro(1)" to "(29)" the library is full: the
  // next free name is there, the room is not.
  for (int n = 3; n <= 29; ++n) ui.click(*wnd, "btnNewMacro");
  ASSERT_EQ(macros().count(), 30);
  EXPECT_EQ(itemText(29, "macro_name"), "New Macro(29)");
  host.adapterHoldsLibrary();
  BoxSeen box;
  answerBox(ui, box, tk::IDOK);
  ui.click(*wnd, "btnNewMacro");
  EXPECT_EQ(box.title, "Warning");
  EXPECT_EQ(box.text, kLimitText);
  EXPECT_EQ(items(), 30);
  EXPECT_EQ(data->dirtyMask(), 0);
}

TEST_F(MacroPages, ANewMacroIsChosenSoEnterOrEditOpensIt) {
  macros().addMacro(makeMacro(HostConsole::PS4, "Halo", "Old"));
  openManager();
  ui.click(*wnd, "btnNewMacro");
  EXPECT_EQ(list()->getCurSel(), 1);
  // Enter on a button is not an edit; in the list it is.
  ui.pressKey(*wnd, tk::VK_RETURN);
  EXPECT_EQ(wnd->currentPage(), page_index::kMacroManager);
  list()->setFocus();
  ui.pressKey(*wnd, tk::VK_RETURN);
  ASSERT_EQ(wnd->currentPage(), page_index::kMacroEditor);
  EXPECT_EQ(controlText(*wnd, "editMacroName"), "New Macro");
}

TEST_F(MacroPages, CopyNumbersTheNameAndDropsTheHotKey) {
  MacroRecord jump = makeMacro(HostConsole::PS4, "Halo", "Jump", 0x2C);
  addStep(jump, {15, 7}, 120);
  addStep(jump, {16}, 40);
  macros().addMacro(jump);
  openManager();
  for (const char* name : {"Jump(1)", "Jump(2)"}) {
    ASSERT_TRUE(ui.selectItem(list(), 0));
    ui.click(*wnd, "btnCopyMacro");
    ASSERT_GE(items(), 2);
    EXPECT_EQ(itemText(items() - 1, "macro_name"), name);
    EXPECT_EQ(itemText(items() - 1, "macro_hotkey"), "< None >");
  }
  ASSERT_EQ(macros().count(), 3);
  const MacroRecord& copy = macros().macro(2);
  EXPECT_EQ(copy.macroHotKey, 0);
  EXPECT_EQ(copy.stepCount, 2);
  EXPECT_EQ(std::memcmp(copy.steps, jump.steps, sizeof jump.steps), 0);
  EXPECT_EQ(data->dirtyMask(), model::kDirtyMacroBlock);

  // Without a selection nothing happens.
  host.adapterHoldsLibrary();
  ASSERT_FALSE(ui.selectItem(list(), -1));
  ui.click(*wnd, "btnCopyMacro");
  EXPECT_EQ(macros().count(), 3);
  EXPECT_EQ(data->dirtyMask(), 0);
}

TEST_F(MacroPages, TheThirtyFirstMacroIsRefusedWhateverItsOwner) {
  ASSERT_EQ(addConfig(HostConsole::XboxOne, "Forza"), 1);
  macros().addMacro(makeMacro(HostConsole::PS4, "Halo", "Mine"));
  for (int i = 1; i < model::kMaxMacros; ++i) {
    macros().addMacro(makeMacro(HostConsole::XboxOne, "Forza", "m" + std::to_string(i)));
  }
  const auto file = files::buildMacroFile(makeMacro(HostConsole::PS4, "Elsewhere", "Shared"));
  const std::string path = (work / "shared.kxm").string();
  ASSERT_EQ(files::writeFileAtomic(path, file).code, files::kWriteOk);
  openManager();
  ASSERT_EQ(items(), 1);
  for (const char* action : {"btnNewMacro", "btnCopyMacro", "btnImportMacro"}) {
    SCOPED_TRACE(action);
    ASSERT_TRUE(ui.selectItem(list(), 0));
    if (std::string(action) == "btnImportMacro") ui.answerOpenFile(path);
    BoxSeen box;
    answerBox(ui, box, tk::IDOK);
    ui.click(*wnd, action);
    EXPECT_EQ(box.title, "Warning");
    EXPECT_EQ(box.text, kLimitText);
    EXPECT_EQ(items(), 1);
    EXPECT_EQ(macros().count(), 30);
  }
  EXPECT_EQ(data->dirtyMask(), 0);
}

TEST_F(MacroPages, DeleteAsksNothingKeepsTheOthersInOrderAndMarksTheMacroBlock) {
  for (const char* name : {"One", "Two", "Three"}) macros().addMacro(makeMacro(HostConsole::PS4, "Halo", name));
  openManager();
  ASSERT_TRUE(ui.selectItem(list(), 1));
  ui.click(*wnd, "btnDeleteMacro");
  EXPECT_TRUE(ui.seenDialogs().empty());
  ASSERT_EQ(items(), 2);
  EXPECT_EQ(itemText(0, "macro_name"), "One");
  EXPECT_EQ(itemText(1, "macro_name"), "Three");
  ASSERT_EQ(macros().count(), 2);
  EXPECT_EQ(macros().macro(1).macroNameText(), "Three");
  EXPECT_EQ(controlText(*wnd, "lblMacroCount"), "2 of 30 in all");
  EXPECT_EQ(data->dirtyMask(), model::kDirtyMacroBlock);
}

TEST_F(MacroPages, ExportProposesTheNameAndAnImportLandsUnderTheCurrentConfiguration) {
  ASSERT_EQ(addConfig(HostConsole::PS4, "Destiny"), 1);
  MacroRecord combo = makeMacro(HostConsole::PS4, "Destiny", "Combo", 0x10);
  addStep(combo, {1, 2, 3, 4, 5}, 300);
  macros().addMacro(combo);
  openManager(1);
  ASSERT_TRUE(ui.selectItem(list(), 0));
  const std::string path = (work / "combo.kxm").string();
  ui.answerSaveFile(path);
  BoxSeen box;
  answerBox(ui, box, tk::IDOK);
  ui.click(*wnd, "btnExportMacro");
  ASSERT_EQ(ui.fileRequests().size(), 1u);
  EXPECT_EQ(ui.fileRequests()[0].title, "Export Macro");
  EXPECT_EQ(ui.fileRequests()[0].defaultName, "Combo(PS4)");
  EXPECT_EQ(ui.fileRequests()[0].defaultExtension, "kxm");
  EXPECT_EQ(box.title, "Export Macro");
  EXPECT_EQ(box.text, "\nExport successfully!!");
  EXPECT_EQ(fs::file_size(path), files::kMacroFileSize);

  // The file names Destiny as its owner; imported into Halo it is Halo's.
  openManager(0);
  ASSERT_EQ(items(), 0);
  // Halo's key map uses M, so the import asks first; No imports nothing.
  for (const int answer : {tk::IDNO, tk::IDYES}) {
    ui.answerOpenFile(path);
    answerBox(ui, box, answer);
    ui.click(*wnd, "btnImportMacro");
    EXPECT_EQ(box.title, "Import Macro");
    EXPECT_EQ(box.text, "The [M] has been occupied!\r\nAre you sure?");
    EXPECT_EQ(items(), answer == tk::IDYES ? 1 : 0);
  }
  EXPECT_EQ(ui.fileRequests().back().title, "Import Macro");
  ASSERT_EQ(items(), 1);
  EXPECT_EQ(itemText(0, "macro_name"), "Combo");
  EXPECT_EQ(itemText(0, "macro_hotkey"), "M");
  EXPECT_EQ(list()->getItemAt(0)->findSubControl("macro_logo")->getBkImage(), "macro_logo_keyboard.png");
  const MacroRecord* imported = macros().findMacro("Combo", "Halo", HostConsole::PS4);
  ASSERT_NE(imported, nullptr);
  EXPECT_EQ(std::memcmp(imported->steps, combo.steps, sizeof combo.steps), 0);
  EXPECT_EQ(data->dirtyMask(), model::kDirtyMacroBlock);

  // Dropped on the page, the same file is imported as Import would: the
  // name is taken now.
  BoxSeen dropped;
  answerBox(ui, dropped, tk::IDOK);
  wnd->dropFiles({path});
  EXPECT_EQ(dropped.title, "Import Macro");
  EXPECT_EQ(items(), 1);

  // The same file again: the name is taken now.
  host.adapterHoldsLibrary();
  ui.answerOpenFile(path);
  answerBox(ui, box, tk::IDYES);
  answerBox(ui, box, tk::IDOK);
  ui.click(*wnd, "btnImportMacro");
  EXPECT_EQ(box.title, "Import Macro");
  EXPECT_EQ(box.text, "\nA macro with the same name is already in list.");
  EXPECT_EQ(items(), 1);
  EXPECT_EQ(data->dirtyMask(), 0);
}

TEST_F(MacroPages, EditAndADoubleClickOpenTheMacroAndBtnMacroLeadsBack) {
  macros().addMacro(makeMacro(HostConsole::PS4, "Halo", "First"));
  MacroRecord second = makeMacro(HostConsole::PS4, "Halo", "Second", 0x1E);  // "1"
  second.triggerMode = 2;
  addStep(second, {1}, 50);
  addStep(second, {2, 3}, 60);
  macros().addMacro(second);
  openManager();
  openEditor(1);
  EXPECT_EQ(controlText(*wnd, "btnTitle"), "Edit Macro");
  EXPECT_EQ(controlText(*wnd, "editMacroName"), "Second");
  EXPECT_EQ(controlText(*wnd, "btnMacroHotMapKey"), "1");
  EXPECT_EQ(wnd->findControl("btnMacroHotMapKey")->getBkImage(), "file='keymap_keyboard.png' corner='30,4,4,4'");
  EXPECT_EQ(wnd->findControl<tk::CListUI>("listTriggerMode")->getCurSel(), 2);
  ASSERT_EQ(editor->rowCount(), 2);
  EXPECT_EQ(rowPart(1, "item_index")->getText(), "2");
  EXPECT_EQ(combo(1, 1)->getText(), "L3");
  EXPECT_EQ(hold(1)->getText(), "60");

  ui.click(*wnd, "btnMacro");
  EXPECT_EQ(wnd->currentPage(), page_index::kMacroManager);
  EXPECT_EQ(list()->getCurSel(), 1) << "the macro just edited stays chosen";
  ui.doubleClick(list()->getItemAt(0));
  ASSERT_EQ(wnd->currentPage(), page_index::kMacroEditor);
  EXPECT_EQ(controlText(*wnd, "editMacroName"), "First");
  EXPECT_EQ(wnd->findControl<tk::CListUI>("listTriggerMode")->getCurSel(), 0);
  EXPECT_EQ(data->dirtyMask(), 0);
}

// ---- the editor --------------------------------------------------------------

TEST_F(MacroPages, AMacroWithoutStepsOpensWithOneDefaultRowThatBecomesItsStepOnTheFirstChange) {
  macros().addMacro(makeMacro(HostConsole::PS4, "Halo", "Empty"));
  openManager();
  openEditor(0);
  ASSERT_EQ(editor->rowCount(), 1);
  EXPECT_EQ(rowPart(0, "item_index")->getText(), "1");
  for (int c = 0; c < model::kButtonsPerStep; ++c) {
    EXPECT_EQ(combo(0, c)->getCurSel(), 0);
    EXPECT_EQ(combo(0, c)->getText(), "< None >");
    EXPECT_EQ(combo(0, c)->getCount(), 27);
  }
  EXPECT_EQ(hold(0)->getText(), "100");
  // Opening changes nothing, and the one row cannot go.
  ui.click(rowPart(0, "item_subbtn"));
  EXPECT_EQ(editor->rowCount(), 1);
  EXPECT_EQ(macros().macro(0).stepCount, 0);
  EXPECT_EQ(data->dirtyMask(), 0);

  ASSERT_TRUE(ui.selectItem(combo(0, 2), 16));  // "Cross"
  const MacroRecord& m = macros().macro(0);
  EXPECT_EQ(m.stepCount, 1);
  const std::uint8_t buttons[5] = {0, 0, 16, 0, 0};
  EXPECT_EQ(std::memcmp(m.steps[0].stepButtons, buttons, 5), 0);
  EXPECT_EQ(m.steps[0].holdMs.get(), 100);
  EXPECT_EQ(data->dirtyMask(), model::kDirtyMacroBlock);
}

TEST_F(MacroPages, RowsAreAddedBehindTheirRowAndRemovedUpToTheLastOneAndTheRecordFollows) {
  MacroRecord m = makeMacro(HostConsole::PS4, "Halo", "Steps");
  addStep(m, {1}, 10);
  addStep(m, {2}, 20);
  addStep(m, {3}, 30);
  macros().addMacro(m);
  openManager();
  openEditor(0);
  ui.click(rowPart(0, "item_addbtn"));
  ASSERT_EQ(editor->rowCount(), 4);
  const MacroRecord& rec = macros().macro(0);
  ASSERT_EQ(rec.stepCount, 4);
  const std::uint8_t firstButtons[] = {1, 0, 2, 3};
  const std::uint16_t holds[] = {10, 100, 20, 30};
  for (int r = 0; r < 4; ++r) {
    SCOPED_TRACE(r);
    EXPECT_EQ(rowPart(r, "item_index")->getText(), std::to_string(r + 1));
    EXPECT_EQ(rec.steps[r].stepButtons[0], firstButtons[r]);
    EXPECT_EQ(rec.steps[r].holdMs.get(), holds[r]);
    EXPECT_EQ(hold(r)->getText(), std::to_string(holds[r]));
  }
  EXPECT_EQ(data->dirtyMask(), model::kDirtyMacroBlock);

  for (int left = 3; left >= 1; --left) {
    ui.click(rowPart(0, "item_subbtn"));
    ASSERT_EQ(editor->rowCount(), left);
    EXPECT_EQ(rec.stepCount, left);
    EXPECT_EQ(rowPart(0, "item_index")->getText(), "1");
  }
  EXPECT_EQ(rec.steps[0].stepButtons[0], 3);
  EXPECT_EQ(rec.steps[0].holdMs.get(), 30);
  // The slots behind the last step are zero again.
  const model::MacroStep zero{};
  for (int k = 1; k < model::kMaxMacroSteps; ++k) EXPECT_EQ(std::memcmp(&rec.steps[k], &zero, sizeof zero), 0);
  ui.click(rowPart(0, "item_subbtn"));
  EXPECT_EQ(editor->rowCount(), 1);
  EXPECT_EQ(rec.stepCount, 1);
}

// A long macro's step list: a wheel notch scrolls one whole row, "+" on the
// last row in view brings the new row into view, and a step's drop list
// opens at its layout's height (200), not as tall as the screen.
TEST_F(MacroPages, TheStepListScrollsByRowsAndShowsANewRow) {
  MacroRecord m = makeMacro(HostConsole::PS4, "Halo", "Long");
  for (int i = 0; i < 20; ++i) addStep(m, {1}, 10);
  macros().addMacro(m);
  openManager();
  openEditor(0);
  auto* steps = wnd->findControl<tk::CListUI>("macro_listview");
  ASSERT_NE(steps, nullptr);
  wnd->getPaintManager().updateLayout();
  const int rowPitch = rowPart(1, "item_index")->getParent()->getPos().top -
                       rowPart(0, "item_index")->getParent()->getPos().top;
  ASSERT_GT(rowPitch, 8);
  ui.wheel(rowPart(0, "item_index"), -1);  // over the row, beside its drop lists
  EXPECT_EQ(steps->getScrollPos().cy, rowPitch) << "one notch, one row";
  ui.wheel(rowPart(1, "item_index"), 1);
  EXPECT_EQ(steps->getScrollPos().cy, 0);

  // The last row wholly in view, and its "+".
  const tk::TRect view = steps->getPos();  // the rows lie within the list and its inset
  int last = 0;
  while (last + 1 < editor->rowCount() && rowPart(last + 1, "item_index")->getParent()->getPos().bottom <= view.bottom)
    ++last;
  ui.click(rowPart(last, "item_addbtn"));
  ASSERT_EQ(editor->rowCount(), 21);
  wnd->getPaintManager().updateLayout();
  const tk::TRect added = rowPart(last + 1, "item_index")->getParent()->getPos();
  EXPECT_GE(added.top, view.top);
  EXPECT_LE(added.bottom, view.bottom) << "the new row is in view";

  combo(0, 0)->showDropDown();
  QWidget* drop = nullptr;
  for (QWidget* top : QApplication::topLevelWidgets())
    if (top->objectName() == "ComboDropDown" && top->isVisible()) drop = top;
  ASSERT_NE(drop, nullptr);
  EXPECT_EQ(drop->height(), 200);
  EXPECT_EQ(drop->width(), combo(0, 0)->getPos().width());
  drop->close();
}

TEST_F(MacroPages, SixtySevenRowsRefuseAnotherRow) {
  MacroRecord m = makeMacro(HostConsole::PS4, "Halo", "Long");
  for (int k = 0; k < model::kMaxMacroSteps; ++k) addStep(m, {static_cast<std::uint8_t>(k % 27)}, 8);
  macros().addMacro(m);
  openManager();
  openEditor(0);
  ASSERT_EQ(editor->rowCount(), 67);
  EXPECT_EQ(rowPart(66, "item_index")->getText(), "67");
  ui.click(rowPart(0, "item_addbtn"));
  EXPECT_EQ(editor->rowCount(), 67);
  EXPECT_EQ(std::memcmp(&macros().macro(0), &m, sizeof m), 0);
  EXPECT_EQ(data->dirtyMask(), 0);
  // insertStepRow keeps the limit too.
  editor->insertStepRow(0, defaultMacroStep());
  EXPECT_EQ(editor->rowCount(), 67);
}

TEST(MacroStepButtons, TheTwentySixNameConsolesShiftAboveTwelveAndEveryItemComesBack) {
  struct Case {
    HostConsole console;
    int items;
    int itemOf13;
  };
  for (const Case c : {Case{HostConsole::PS4, 27, 13}, Case{HostConsole::Switch, 27, 13},
                       Case{HostConsole::XboxOne, 26, 12}, Case{HostConsole::PS3, 26, 12},
                       Case{HostConsole::Xbox360, 26, 12}}) {
    SCOPED_TRACE(static_cast<int>(c.console));
    EXPECT_EQ(comboItemOfButton(c.console, 13), c.itemOf13);
    EXPECT_EQ(comboItemOfButton(c.console, 12), 12);
    EXPECT_EQ(comboItemOfButton(c.console, 0), 0);
    EXPECT_EQ(comboItemOfButton(c.console, static_cast<std::uint8_t>(c.items)), c.items == 26 ? 25 : -1);
    EXPECT_EQ(comboItemOfButton(c.console, 28), -1);
    for (int item = 0; item < c.items; ++item) {
      EXPECT_EQ(comboItemOfButton(c.console, buttonOfComboItem(c.console, item)), item) << item;
    }
    EXPECT_EQ(buttonOfComboItem(c.console, c.items), 0);
  }
  EXPECT_EQ(buttonOfComboItem(HostConsole::XboxOne, 13), 14);
  EXPECT_EQ(buttonOfComboItem(HostConsole::PS4, 13), 13);
}

TEST_F(MacroPages, TheCombosListTheConsolesButtonsAndShowStoredIndexesByItsRule) {
  struct Case {
    HostConsole console;
    int items;
    int item;
    const char* text;
  };
  const Case cases[] = {{HostConsole::PS4, 27, 13, "PS"}, {HostConsole::XboxOne, 26, 12, "View"},
                        {HostConsole::Switch, 27, 13, "Home"}, {HostConsole::Xbox360, 26, 12, "Back"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.console));
    const int cfg = c.console == HostConsole::PS4 ? 0 : addConfig(c.console, "Game");
    ASSERT_GE(cfg, 0);
    MacroRecord m = makeMacro(c.console, std::string(lib().config(cfg).nameText()), "Thirteen");
    addStep(m, {13, 26, 14}, 100);
    macros().addMacro(m);
    openManager(cfg);
    openEditor(0);
    EXPECT_EQ(combo(0, 0)->getCount(), c.items);
    EXPECT_EQ(combo(0, 0)->getCurSel(), c.item);
    EXPECT_EQ(combo(0, 0)->getText(), c.text);
    EXPECT_EQ(combo(0, 1)->getText(), "RS_Right");
    EXPECT_EQ(combo(0, 2)->getCurSel(), c.items == 26 ? 13 : 14);
    // Choosing the item shown above 12 again stores the index that shows it.
    ASSERT_TRUE(ui.selectItem(combo(0, 3), 20));
    EXPECT_EQ(macros().macro(macros().count() - 1).steps[0].stepButtons[3], c.items == 26 ? 21 : 20);
  }
}

TEST_F(MacroPages, AHoldTimeBelowEightWarnsAndShowsEightAndAnEmptyOneShowsTheStoredValue) {
  MacroRecord m = makeMacro(HostConsole::PS4, "Halo", "Holds");
  addStep(m, {1}, 250);
  addStep(m, {2}, 3);
  macros().addMacro(m);
  openManager();
  openEditor(0);
  const MacroRecord& rec = macros().macro(0);

  BoxSeen box;
  answerBox(ui, box, tk::IDOK);
  typeInto(hold(0), "5");
  EXPECT_EQ(box.title, "Warning");
  EXPECT_EQ(box.text, "\nHold Time >= 8ms");
  EXPECT_EQ(hold(0)->getText(), "8");
  EXPECT_EQ(rec.steps[0].holdMs.get(), 8);
  EXPECT_EQ(data->dirtyMask(), model::kDirtyMacroBlock);

  // Empty: the stored value, or 100 when it is below 8.
  typeInto(hold(0), "");
  EXPECT_EQ(hold(0)->getText(), "8");
  typeInto(hold(1), "");
  EXPECT_EQ(hold(1)->getText(), "100");
  EXPECT_EQ(rec.steps[1].holdMs.get(), 100);

  // A hold time within the range is taken as typed; the edit takes digits
  // only and nothing above 10000.
  typeInto(hold(1), "x12y0");
  EXPECT_EQ(hold(1)->getText(), "120");
  EXPECT_EQ(rec.steps[1].holdMs.get(), 120);
  typeInto(hold(1), "100000");
  EXPECT_EQ(hold(1)->getText(), "10000");
  EXPECT_EQ(rec.steps[1].holdMs.get(), 10000);
  EXPECT_EQ(ui.seenDialogs().size(), 1u);
}

TEST_F(MacroPages, TheNameIsTakenOnLeavingUnlessTheOwnerHasItOrItIsEmpty) {
  macros().addMacro(makeMacro(HostConsole::PS4, "Halo", "Taken"));
  macros().addMacro(makeMacro(HostConsole::PS4, "Halo", "Mine"));
  macros().addMacro(makeMacro(HostConsole::PS4, "Other", "Free"));
  openManager();
  openEditor(1);
  auto* name = wnd->findControl<tk::CEditUI>("editMacroName");
  BoxSeen box;
  answerBox(ui, box, tk::IDOK);
  typeInto(name, "Taken");
  EXPECT_EQ(box.title, "Warning ");
  EXPECT_EQ(box.text, "\nA macro with the same name is already in list.");
  EXPECT_EQ(name->getText(), "Mine");
  typeInto(name, "");
  EXPECT_EQ(name->getText(), "Mine");
  EXPECT_EQ(macros().macro(1).macroNameText(), "Mine");
  EXPECT_EQ(data->dirtyMask(), 0);

  // Another owner's name is free; a long name keeps its first 29 bytes.
  typeInto(name, "Free");
  EXPECT_EQ(macros().macro(1).macroNameText(), "Free");
  EXPECT_EQ(data->dirtyMask(), model::kDirtyMacroBlock);
  typeInto(name, std::string(29, 'z'));
  EXPECT_EQ(macros().macro(1).macroNameText(), std::string(29, 'z'));
  EXPECT_EQ(name->getText(), std::string(29, 'z'));

  // The manager lists it under the new name.
  ui.click(*wnd, "btnMacro");
  EXPECT_EQ(itemText(1, "macro_name"), std::string(29, 'z'));
}

TEST_F(MacroPages, ACommitTakesWhatTheFocusedEditHoldsBeforeThePageGoes) {
  MacroRecord m = makeMacro(HostConsole::PS4, "Halo", "Before");
  addStep(m, {1}, 50);
  macros().addMacro(m);
  openManager();
  openEditor(0);
  // Hiding the page drops the focus without "killfocus", so what is typed
  // goes in only through the page's commit.
  auto* name = wnd->findControl<tk::CEditUI>("editMacroName");
  name->setText("");
  ui.type(name, "Typed");
  wnd->commitPage(page_index::kMacroEditor);
  EXPECT_EQ(macros().macro(0).macroNameText(), "Typed");
  hold(0)->setText("");
  ui.type(hold(0), "75");
  wnd->commitPage(page_index::kMacroEditor);
  wnd->selectPage(page_index::kNoAdapter);
  EXPECT_EQ(macros().macro(0).steps[0].holdMs.get(), 75);
  EXPECT_EQ(data->dirtyMask(), model::kDirtyMacroBlock);
}

// The removal commits the page while the edit still holds "5"; the warning's
// box takes the focus from the edit, and that focus loss finds the 8 already
// there: one warning, not two stacked.
TEST_F(MacroPages, AHoldTimeOfFiveLeftInItsEditAtARemovalWarnsOnce) {
  MacroRecord m = makeMacro(HostConsole::PS4, "Halo", "Held");
  addStep(m, {1}, 50);
  macros().addMacro(m);
  openManager();
  openEditor(0);
  hold(0)->setText("");
  ui.type(hold(0), "5");
  ui.expectDialog("MessageBoxDlg", tk::IDOK);
  const std::size_t before = ui.seenDialogs().size();
  wnd->commitPage(page_index::kMacroEditor);
  wnd->selectPage(page_index::kNoAdapter);
  ui.processEvents();
  EXPECT_EQ(ui.seenDialogs().size() - before, 1u);
  EXPECT_TRUE(ui.unexpectedDialogs().empty());
  EXPECT_EQ(macros().macro(0).steps[0].holdMs.get(), 8);
}

TEST_F(MacroPages, TheTriggerModesAreTheirNamesAndAChoiceIsStoredAtOnce) {
  macros().addMacro(makeMacro(HostConsole::PS4, "Halo", "Mode"));
  openManager();
  openEditor(0);
  auto* modes = wnd->findControl<tk::CListUI>("listTriggerMode");
  ASSERT_EQ(modes->getCount(), 3);
  for (int i = 0; i < 3; ++i) EXPECT_EQ(modes->getItemAt(i)->getText(), kTriggerModeNames[static_cast<std::size_t>(i)]);
  ASSERT_TRUE(ui.selectItem(modes, 2));
  EXPECT_EQ(macros().macro(0).triggerMode, 2);
  EXPECT_EQ(data->dirtyMask(), model::kDirtyMacroBlock);
  ui.click(*wnd, "btnMacro");
  EXPECT_EQ(itemText(0, "macro_trigger_mode"), "Toggle repeat");

  // A mode no name stands for shows no name and no selection.
  macros().macro(0).triggerMode = 9;
  openManager();
  EXPECT_EQ(itemText(0, "macro_trigger_mode"), "");
  openEditor(0);
  EXPECT_EQ(modes->getCurSel(), -1);
}

TEST_F(MacroPages, TheHotKeyIsBoundByPressingItAndAnOccupiedKeyIsAskedFor) {
  constexpr std::uint8_t kF10 = 67;
  constexpr std::uint8_t kM = 0x10;
  ASSERT_FALSE(lib().otherKeyConflicts(lib().config(0), kF10, 0));
  ASSERT_TRUE(lib().otherKeyConflicts(lib().config(0), kM, 0)) << "Halo's key map uses M";
  macros().addMacro(makeMacro(HostConsole::PS4, "Halo", "Keyed"));
  openManager();
  openEditor(0);
  const auto answerKey = [&](std::uint8_t code) {
    ui.expectDialog(kKeyMapClassName, [code](tk::WindowImplBase& w) {
      tk::postMessage(w.getId(), kCaptureKeyMessage, kCaptureFromKeyboard, code);
    });
  };
  answerKey(kF10);
  ui.click(*wnd, "btnMacroHotMapKey");
  EXPECT_EQ(macros().macro(0).macroHotKey, kF10);
  EXPECT_EQ(controlText(*wnd, "btnMacroHotMapKey"), "F10");
  EXPECT_EQ(data->dirtyMask(), model::kDirtyMacroBlock);

  // The same key again asks nothing and changes nothing; M asks, No keeps F10.
  host.adapterHoldsLibrary();
  answerKey(kF10);
  ui.click(*wnd, "btnMacroHotMapKey");
  BoxSeen box;
  answerKey(kM);
  answerBox(ui, box, tk::IDNO);
  ui.click(*wnd, "btnMacroHotMapKey");
  EXPECT_EQ(box.title, "Warning");
  EXPECT_EQ(box.text, "This key has been occupied!\r\nAre you sure?");
  EXPECT_EQ(macros().macro(0).macroHotKey, kF10);
  EXPECT_EQ(controlText(*wnd, "btnMacroHotMapKey"), "F10");
  EXPECT_EQ(data->dirtyMask(), 0);
  answerKey(kM);
  answerBox(ui, box, tk::IDYES);
  ui.click(*wnd, "btnMacroHotMapKey");
  EXPECT_EQ(macros().macro(0).macroHotKey, kM);
  EXPECT_EQ(data->dirtyMask(), model::kDirtyMacroBlock);

  ui.click(*wnd, "btnMacro");
  EXPECT_EQ(itemText(0, "macro_hotkey"), "M");
  EXPECT_EQ(list()->getItemAt(0)->findSubControl("macro_logo")->getBkImage(), "macro_logo_keyboard.png");
  EXPECT_EQ(ui.unansweredDialogs(), 0u);
}

TEST_F(MacroPages, ARightClickClearsTheHotKeyAndMarksOnlyAChange) {
  macros().addMacro(makeMacro(HostConsole::PS4, "Halo", "Keyed", 0x2C));
  openManager();
  openEditor(0);
  EXPECT_EQ(controlText(*wnd, "btnMacroHotMapKey"), "SpaceBar");
  ui.rightClick(*wnd, "btnMacroHotMapKey");
  EXPECT_EQ(controlText(*wnd, "btnMacroHotMapKey"), "< None >");
  EXPECT_EQ(wnd->findControl("btnMacroHotMapKey")->getBkImage(), "file='keymap_none.png' corner='30,4,4,4'");
  EXPECT_EQ(macros().macro(0).macroHotKey, 0);
  EXPECT_EQ(data->dirtyMask(), model::kDirtyMacroBlock);
  host.adapterHoldsLibrary();
  ui.rightClick(*wnd, "btnMacroHotMapKey");
  EXPECT_EQ(data->dirtyMask(), 0);
  // Delete on the focused hot key button clears it the same way.
  macros().macro(0).macroHotKey = 0x2C;
  wnd->findControl("btnMacroHotMapKey")->setFocus();
  ui.pressKey(*wnd, tk::VK_DELETE);
  EXPECT_EQ(macros().macro(0).macroHotKey, 0);
  EXPECT_EQ(controlText(*wnd, "btnMacroHotMapKey"), "< None >");
}

TEST_F(MacroPages, TheOpenMacroIsFoundAgainWhenAnEarlierOneGoesAndForgottenWhenItGoes) {
  macros().addMacro(makeMacro(HostConsole::PS4, "Halo", "Before"));
  macros().addMacro(makeMacro(HostConsole::PS4, "Halo", "Open"));
  openManager();
  openEditor(1);
  macros().removeMacro(HostConsole::PS4, "Halo", "Before");
  ASSERT_NE(editor->currentMacro(), nullptr);
  EXPECT_EQ(editor->currentMacro(), &macros().macro(0));
  macros().removeMacro(HostConsole::PS4, "Halo", "Open");
  EXPECT_EQ(editor->currentMacro(), nullptr);
  // The page's actions then change nothing.
  host.adapterHoldsLibrary();
  ui.rightClick(*wnd, "btnMacroHotMapKey");
  ui.click(rowPart(0, "item_addbtn"));
  EXPECT_EQ(data->dirtyMask(), 0);
  EXPECT_EQ(macros().count(), 0);
}

// ---- the write-back as a whole ------------------------------------------------

TEST_F(MacroPages, AfterEditingAndLeavingTheRecordIsWhatTheEditorShowedAndSaveFlashesIt) {
  ui.click(*wnd, "btnHome");
  openManager();
  ui.click(*wnd, "btnNewMacro");
  openEditor(0);
  ASSERT_TRUE(ui.selectItem(combo(0, 0), 15));  // Triangle
  ASSERT_TRUE(ui.selectItem(combo(0, 1), 4));   // R1
  typeInto(hold(0), "40");
  ui.click(rowPart(0, "item_addbtn"));
  ASSERT_TRUE(ui.selectItem(combo(1, 4), 26));  // RS_Right
  typeInto(hold(1), "2500");
  ui.click(rowPart(1, "item_addbtn"));
  ui.click(rowPart(2, "item_subbtn"));
  ui.click(rowPart(1, "item_addbtn"));
  ASSERT_TRUE(ui.selectItem(combo(2, 2), 7));  // DpadUp
  ASSERT_TRUE(ui.selectItem(wnd->findControl<tk::CListUI>("listTriggerMode"), 1));
  // The name is taken on leaving the edit, which the click on Home does.
  auto* name = wnd->findControl<tk::CEditUI>("editMacroName");
  name->setText("");
  ui.type(name, "Grenade");
  ui.click(*wnd, "btnHome");
  ASSERT_EQ(wnd->currentPage(), page_index::kHome);

  MacroRecord expected = makeMacro(HostConsole::PS4, "Halo", "Grenade");
  expected.triggerMode = 1;
  addStep(expected, {15, 4}, 40);
  addStep(expected, {0, 0, 0, 0, 26}, 2500);
  addStep(expected, {0, 0, 7}, 100);
  ASSERT_EQ(macros().count(), 1);
  EXPECT_EQ(std::memcmp(&macros().macro(0), &expected, sizeof expected), 0);
  EXPECT_EQ(data->dirtyMask(), model::kDirtyMacroBlock);

  // Save writes the macro block (and, making Halo the start-up
  // configuration, the configuration block).
  BoxSeen box;
  ui.expectDialog("ProgressDlg", [](tk::WindowImplBase&) {});
  answerBox(ui, box, tk::IDOK);
  ui.click(*wnd, "btnSave");
  ASSERT_EQ(box.text, "\nSave successfully!");
  const auto flashed = host.emulator().readFlash(model::kMacroBlockAddress, model::kMacroBlockSize);
  model::MacroBlock block;
  ASSERT_EQ(flashed.size(), sizeof block);
  std::memcpy(&block, flashed.data(), sizeof block);
  EXPECT_EQ(block.count, 1);
  EXPECT_EQ(std::memcmp(&block.macros[0], &expected, sizeof expected), 0);
  EXPECT_EQ(data->dirtyMask(), 0);
}

TEST_F(MacroPages, RendersBothPages) {
  MacroRecord a = makeMacro(HostConsole::PS4, "Halo", "Grenade throw", 0x14);
  a.triggerMode = 1;
  addStep(a, {15, 4}, 40);
  addStep(a, {0, 0, 0, 0, 26}, 2500);
  addStep(a, {7}, 100);
  macros().addMacro(a);
  macros().addMacro(makeMacro(HostConsole::PS4, "Halo", "Burst fire", 173));
  macros().addMacro(makeMacro(HostConsole::PS4, "Halo", "Pad macro", 200));
  macros().addMacro(makeMacro(HostConsole::PS4, "Halo", "New Macro"));
  openManager();
  ASSERT_TRUE(ui.selectItem(list(), 0));
  fs::create_directories(KORVEX_UI_MACROS_RENDER_DIR);
  EXPECT_TRUE(ui.renderToPng(*wnd, KORVEX_UI_MACROS_RENDER_DIR "/macro_manager.png"));
  openEditor(0);
  EXPECT_TRUE(ui.renderToPng(*wnd, KORVEX_UI_MACROS_RENDER_DIR "/macro_editor.png"));
}

}  // namespace
}  // namespace korvex::ui

namespace korvex::ui {
namespace {

// A name made elsewhere whose bytes are no text in the locale ("Caf\xe9",
// Latin-1) shows with a stand-in; every action still finds the macro by
// its place, and leaving the name edit untouched keeps its bytes.
TEST_F(MacroPages, AMacroWhoseNameIsNoTextInTheLocaleCanBeEditedCopiedExportedAndDeleted) {
  const std::string name = "Caf\xe9";
  MacroRecord m = makeMacro(HostConsole::PS4, "Halo", name);
  addStep(m, {1}, 80);
  macros().addMacro(m);
  openManager();
  ASSERT_EQ(items(), 1);

  openEditor(0);
  hold(0)->setText("");
  ui.type(hold(0), "90");
  ui.leave(hold(0));
  ui.leave(*wnd, "editMacroName");
  EXPECT_EQ(macros().macro(0).macroNameText(), name);
  EXPECT_EQ(macros().macro(0).steps[0].holdMs.get(), 90);

  ui.click(*wnd, "btnMacro");
  ASSERT_TRUE(ui.selectItem(list(), 0));
  ui.click(*wnd, "btnCopyMacro");
  ASSERT_EQ(macros().count(), 2);
  EXPECT_EQ(macros().macro(1).macroNameText(), name + "(1)");

  ASSERT_TRUE(ui.selectItem(list(), 0));
  const std::string path = (work / "cafe.kxm").string();
  ui.answerSaveFile(path);
  BoxSeen box;
  answerBox(ui, box, tk::IDOK);
  ui.click(*wnd, "btnExportMacro");
  EXPECT_EQ(box.text, "\nExport successfully!!");
  std::vector<std::uint8_t> image(files::kMacroFileSize);
  ASSERT_TRUE(files::readFileExact(path, image.data(), image.size()).ok());
  EXPECT_EQ(files::macroOf(std::span<const std::uint8_t, files::kMacroFileSize>(image.data(), image.size()))
                .macroNameText(),
            name);

  ASSERT_TRUE(ui.selectItem(list(), 0));
  ui.click(*wnd, "btnDeleteMacro");
  ASSERT_EQ(macros().count(), 1);
  EXPECT_EQ(macros().macro(0).macroNameText(), name + "(1)");
}

}  // namespace
}  // namespace korvex::ui

namespace korvex::ui {
namespace {

// An adapter that arrives while the macro manager is open is not read under
// it; a change made meanwhile stays and is what Save writes.
TEST_F(MacroPages, AnArrivalUnderTheMacroManagerReadsNothingOverItsChanges) {
  macros().addMacro(makeMacro(HostConsole::PS4, "Halo", "Kept"));
  openManager();
  wnd->sendMessage(kMsgAdapterReady);
  ui.click(*wnd, "btnNewMacro");
  EXPECT_EQ(macros().count(), 2);
  ui.click(*wnd, "btnHome");
  EXPECT_TRUE(ui.seenDialogs().empty()) << "nothing read over the new macro";
  EXPECT_EQ(macros().count(), 2);
  EXPECT_EQ(data->dirtyMask(), model::kDirtyMacroBlock);
}

}  // namespace
}  // namespace korvex::ui
