// The configuration editor in a main window built offscreen with the Home
// page beside it, driven by control name, with the emulated adapter behind
// the worker and a hand-fed input grab for the key capture dialog.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "model/catalogue/catalogue.h"
#include "model/console_buttons.h"
#include "model/key_codes.h"
#include "model/record_bounds.h"
#include "model/text_codec.h"
#include "toolkit/controls.h"
#include "toolkit/edit.h"
#include "toolkit/list.h"
#include "ui/curve/chart_ui.h"
#include "ui/editor/config_editor_page.h"
#include "ui/editor/controller_layout.h"
#include "ui/home/home_page.h"
#include "ui/keys/keymap_dlg.h"
#include "ui/keys/keys_test_support.h"
#include "ui/frame/library_tasks.h"
#include "ui/testing/page_test_host.h"

namespace korvex::ui {
namespace {

using namespace korvex::ui::testing;
using model::GameConfig;
using model::HostConsole;
namespace fs = std::filesystem;
namespace layout = editor_layout;

constexpr std::uint8_t kPs4NeedForSpeedRivals = 31;  // a wheel game whose wheel the console does not take as its own
constexpr std::uint8_t kPs4GtSport = 89;             // a wheel game the console takes the wheel of
constexpr std::uint32_t kVkA = 0x41;

class EditorUi : public ::testing::Test {
 protected:
  void SetUp() override {
    fakeGrab() = FakeGrabState{};
    tk::setInputGrabFactory(&FakeGrab::make);
    registerChartClass();  // as the program does, for the curve editor
    auto home = std::make_unique<HomePage>();
    homePage = home.get();
    auto editor = std::make_unique<ConfigEditorPage>();
    page = editor.get();
    host.add(std::move(home));
    host.add(std::move(editor));
    ASSERT_TRUE(host.create());
    homePage->goHome();
  }
  void TearDown() override { tk::setInputGrabFactory(nullptr); }

  model::ConfigLibrary& lib() { return data->library; }
  // Adds a catalogue record of `console` (the game `gameId`, or the first
  // of the list) under `name`; its library index.
  int add(HostConsole console, const std::string& name, int gameId = -1) {
    const model::Catalogue& cat = data->catalogue;
    int at = 0;
    for (int i = 0; gameId >= 0 && i < cat.catalogueCount(console); ++i) {
      if (cat.catalogueRecord(console, i)->gameId == gameId) at = i;
    }
    const HostConsole before = lib().currentConsole();
    lib().setCurrentConsole(console);
    int index = -1;
    EXPECT_EQ(lib().newConfig(*cat.catalogueRecord(console, at), name, &index), model::AddConfigResult::Added);
    lib().setCurrentConsole(before);
    // As if the adapter held it: nothing unsaved until the test changes something.
    data->adapterWrote(model::kAllBlocks);
    return index;
  }
  // Opens record `index` as "Edit" does.
  void open(int index) {
    lib().setCurrentConsole(lib().config(index).console());
    data->setCurrentConfig(index);
    wnd->selectPage(page_index::kConfigEditor);
    ui.processEvents();
  }
  void home() {
    ui.click(*wnd, "btnHome");
    ui.processEvents();
  }
  GameConfig& rec() { return *data->currentConfig(); }
  tk::CControlUI* find(const char* name) { return ui.find(*wnd, name); }
  std::string text(const char* name) { return controlText(*wnd, name); }
  std::string title() { return text("lblControllerPage"); }
  // The key button of `slot` on the record's console.
  tk::CControlUI* keyButton(int slot) {
    return wnd->findControl(std::string(layout::keyButtonName(rec().console(), slot)));
  }
  // The next capture dialog answers with the key of virtual-key code `vk`.
  void pressInCapture(std::uint32_t vk) {
    ui.expectDialog(kKeyMapClassName, [vk](tk::WindowImplBase&) { fakeGrab().tap(vk); });
  }
  // Types into an edit and takes the focus away.
  void enter(const char* edit, const std::string& value) {
    static_cast<tk::CEditUI*>(find(edit))->setText("");
    ui.type(*wnd, edit, value);
    ui.leave(*wnd, edit);
    ui.processEvents();
  }

  PageTestHost host;
  tk::testing::UiDriver& ui = host.ui();
  ManagerState* data = &host.state();
  TestMainWnd* wnd = &host.wnd();
  HomePage* homePage = nullptr;
  ConfigEditorPage* page = nullptr;
};

// The defaults of opening are stored in the record, which then differs from
// what the adapter holds: Save writes them (the dirty state follows the
// bytes, so the Save indicator never hides a difference).
TEST_F(EditorUi, OpeningFromTheHomePageShowsTheRecordAndStoresItsDefaults) {
  const int index = add(HostConsole::PS4, "Mine");
  lib().config(index).stickDeadzone = 0;
  lib().config(index).buttonCount = 20;
  data->adapterWrote(model::kAllBlocks);  // the adapter holds the record with 0 and 20
  homePage->showConsole(0);
  ASSERT_TRUE(ui.selectItem(*wnd, "listConfigs", 0));
  ui.click(*wnd, "btnEdit");
  ui.processEvents();

  ASSERT_EQ(wnd->currentPage(), page_index::kConfigEditor);
  EXPECT_EQ(text("btnTitle"), "Edit Configuration");
  EXPECT_EQ(find("layWndBackground")->getBkImage(), "play_edit_background.png");
  EXPECT_EQ(find("imgController")->getBkImage(), "ps4_keymap.png");
  EXPECT_EQ(text("editPlayName"), "Mine");
  EXPECT_EQ(text("lblGameName"), std::string(data->catalogue.presetDisplayName(rec().gameId)));
  EXPECT_EQ(find("btnColor")->getBkColor(), rec().color.get());
  EXPECT_EQ(text("btnHotMapKey"), std::string(model::keyName(rec().switchKey)));
  EXPECT_EQ(rec().stickDeadzone, 16);
  EXPECT_EQ(rec().buttonCount, 26);
  EXPECT_EQ(text("editstickDeadzone"), "16");
  for (int slot = 0; slot < 26; ++slot) {
    SCOPED_TRACE(slot);
    tk::CControlUI* b = keyButton(slot);
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->getText(), std::string(model::keyName(rec().keyMap[0][slot])));
    EXPECT_NE(b->getBkImage().find(model::keyIcon(model::keyKind(rec().keyMap[0][slot]))), std::string::npos);
    EXPECT_EQ(page->keyMap().slots.button(slot), b);
  }

  home();
  EXPECT_EQ(wnd->currentPage(), page_index::kHome);
  EXPECT_EQ(data->dirtyMask(), model::kDirtyConfigBlock) << "the record holds the defaults, the adapter not yet";
  EXPECT_EQ(rec().stickDeadzone, 16);
}

TEST_F(EditorUi, EveryConsoleShowsItsControllerWithOneButtonPerInput) {
  for (const HostConsole console : model::kAllConsoles) {
    SCOPED_TRACE(static_cast<int>(console));
    open(add(console, "On " + std::string(model::consoleName(console))));
    EXPECT_EQ(find("imgController")->getBkImage(), std::string(layout::controllerPicture(console)));
    int shown = 0;
    for (std::string_view name : layout::keyButtonNames()) {
      if (wnd->findControl(name)->isVisible()) ++shown;
    }
    const bool hasSlot13 = console == HostConsole::PS4 || console == HostConsole::Switch;
    EXPECT_EQ(shown, hasSlot13 ? 26 : 25);
    for (int slot = 0; slot < 26; ++slot) {
      SCOPED_TRACE(slot);
      tk::CButtonUI* registered = page->keyMap().slots.button(slot);
      if (!model::buttonOfSlot(console, slot)) {
        EXPECT_EQ(registered, nullptr);
        continue;
      }
      ASSERT_NE(registered, nullptr);
      EXPECT_TRUE(registered->isVisible());
      EXPECT_EQ(registered->getUserData(), "ControllerMapKey");
      // What the button is for, then (with a key) the key's whole name.
      EXPECT_EQ(registered->getToolTip().substr(0, layout::slotToolTip(console, slot).size()),
                layout::slotToolTip(console, slot));
      EXPECT_FALSE(registered->getToolTip().empty());
    }
    EXPECT_EQ(page->keyMap().slots.button(13) != nullptr ? page->keyMap().slots.button(13)->getName() : "",
              console == HostConsole::PS4      ? "btnPlayKey_Touch"
              : console == HostConsole::Switch ? "btnPlayKey_Capture"
                                               : "");
    EXPECT_EQ(find("btnPlayKey_Touchpad_Setting")->isVisible(), console == HostConsole::PS4);
    home();
  }
}

// The Tab key walks the key buttons in reading order, for every console:
// the left column from top to bottom, the right column, then on into the
// panel beside them.
TEST_F(EditorUi, TabWalksTheKeyButtonsInReadingOrder) {
  for (const HostConsole console : {HostConsole::PS4, HostConsole::XboxOne, HostConsole::Switch}) {
    SCOPED_TRACE(static_cast<int>(console));
    open(add(console, "Tabs " + std::string(model::consoleName(console))));
    std::vector<layout::KeyPlace> places(layout::keyPlaces(console).begin(), layout::keyPlaces(console).end());
    std::stable_sort(places.begin(), places.end(), [](const layout::KeyPlace& a, const layout::KeyPlace& b) {
      return a.side != b.side ? a.side == layout::Side::Left : a.top < b.top;
    });
    tk::CPaintManagerUI& pm = wnd->getPaintManager();
    keyButton(places.front().slot)->setFocus();
    for (std::size_t i = 1; i < places.size(); ++i) {
      ASSERT_TRUE(pm.moveFocus(true));
      EXPECT_EQ(pm.getFocus(), keyButton(places[i].slot)) << "stop " << i << ": " << pm.getFocus()->getName();
    }
    ASSERT_TRUE(pm.moveFocus(true));
    const tk::CControlUI* next = pm.getFocus();
    EXPECT_NE(next->getUserData(), "ControllerMapKey");
    EXPECT_GE(next->getPos().left, find("layKeyMapPanel")->getPos().right) << next->getName() << " is not beside";
    // And back again.
    ASSERT_TRUE(pm.moveFocus(false));
    EXPECT_EQ(pm.getFocus(), keyButton(places.back().slot));
    home();
  }
}

TEST_F(EditorUi, PagesFollowTheGameKindAndTheWheelPageIsOnlyForWheelGames) {
  struct Case {
    bool wheelGame;
    const char* button;
    int from;
    int to;
  };
  const Case cases[] = {{false, "btnNext", 1, 3},     {false, "btnPrevious", 3, 1}, {false, "btnPrevious", 0, 4},
                        {false, "btnNext", 4, 0},     {true, "btnNext", 1, 2},      {true, "btnNext", 2, 3},
                        {true, "btnPrevious", 3, 2},  {true, "btnPrevious", 0, 4}};
  const int plain = add(HostConsole::PS4, "Plain");
  const int wheel = add(HostConsole::PS4, "Wheel", kPs4NeedForSpeedRivals);
  ASSERT_EQ(lib().config(wheel).wheelGame, 1);
  ASSERT_EQ(lib().config(plain).wheelGame, 0);

  open(plain);
  EXPECT_EQ(page->currentControllerPage(), 0);
  EXPECT_EQ(title(), "Mouse");
  home();
  open(wheel);
  EXPECT_EQ(page->currentControllerPage(), 2);
  EXPECT_EQ(title(), "Steering Wheel");
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.button) + " from " + std::to_string(c.from));
    home();
    open(c.wheelGame ? wheel : plain);
    page->showControllerPage(c.from);
    ui.click(*wnd, c.button);
    EXPECT_EQ(page->currentControllerPage(), c.to);
    EXPECT_EQ(title(), std::string(kControllerPageTitles[static_cast<std::size_t>(c.to)]));
  }
  // A wheel game walks all five.
  page->showControllerPage(0);
  std::string walked;
  for (int i = 0; i < 5; ++i) {
    ui.click(*wnd, "btnNext");
    walked += std::to_string(page->currentControllerPage());
  }
  EXPECT_EQ(walked, "12340");
}

TEST_F(EditorUi, TheKeySetSwitchesBackAfterTwoClicksAndOutlivesReopening) {
  const int first = add(HostConsole::PS4, "First");
  const int second = add(HostConsole::PS4, "Second");
  lib().config(second).keyMap[1][0] = model::key::kQ;
  open(first);
  EXPECT_EQ(text("btnMappingGroupSwith"), "Primary keys");
  ui.click(*wnd, "btnMappingGroupSwith");
  EXPECT_EQ(page->keyMap().group(), 1);
  EXPECT_EQ(text("btnMappingGroupSwith"), "Secondary keys");
  EXPECT_EQ(keyButton(0)->getText(), "< None >");  // group 1 of a catalogue record is empty
  ui.click(*wnd, "btnMappingGroupSwith");
  EXPECT_EQ(page->keyMap().group(), 0);
  EXPECT_EQ(keyButton(0)->getText(), std::string(model::keyName(rec().keyMap[0][0])));

  ui.click(*wnd, "btnMappingGroupSwith");
  home();
  open(second);
  EXPECT_EQ(page->keyMap().group(), 1);
  EXPECT_EQ(text("btnMappingGroupSwith"), "Secondary keys");
  EXPECT_EQ(keyButton(0)->getText(), "Q");
}

TEST_F(EditorUi, ARightClickClearsOnlyTheShownSetsSlotAndTheSwitchKey) {
  open(add(HostConsole::PS4, "Mine"));
  rec().keyMap[1][4] = model::key::kQ;
  const std::uint8_t group0 = rec().keyMap[0][4];
  ASSERT_NE(group0, 0);
  ui.click(*wnd, "btnMappingGroupSwith");
  ui.rightClick(keyButton(4));
  EXPECT_EQ(rec().keyMap[1][4], 0);
  EXPECT_EQ(rec().keyMap[0][4], group0);
  EXPECT_EQ(keyButton(4)->getText(), "< None >");
  EXPECT_NE(keyButton(4)->getBkImage().find("keymap_none.png"), std::string::npos);
  ui.click(*wnd, "btnMappingGroupSwith");
  EXPECT_EQ(keyButton(4)->getText(), std::string(model::keyName(group0)));

  EXPECT_EQ(data->dirtyMask(), 0) << "the record is as it was opened";
  ASSERT_NE(rec().switchKey, 0);
  ui.rightClick(*wnd, "btnHotMapKey");
  EXPECT_EQ(rec().switchKey, 0);
  EXPECT_EQ(text("btnHotMapKey"), "< None >");
  // A change that reaches the record counts at once, before the page is left.
  EXPECT_EQ(data->dirtyMask(), model::kDirtyConfigBlock);

  // From the keyboard: Delete or Backspace on the focused key button clears
  // it as the right click does.
  const std::uint8_t slot6 = rec().keyMap[0][6];
  ASSERT_NE(rec().keyMap[0][5], 0);
  ASSERT_NE(slot6, 0);
  keyButton(5)->setFocus();
  ui.pressKey(*wnd, tk::VK_DELETE);
  EXPECT_EQ(rec().keyMap[0][5], 0);
  EXPECT_EQ(keyButton(5)->getText(), "< None >");
  keyButton(6)->setFocus();
  ui.pressKey(*wnd, 0x08);  // Backspace
  EXPECT_EQ(rec().keyMap[0][6], 0);
  rec().switchKey = model::key::kQ;
  wnd->findControl("btnHotMapKey")->setFocus();
  ui.pressKey(*wnd, 0x08);
  EXPECT_EQ(rec().switchKey, 0);
  home();
  EXPECT_EQ(data->dirtyMask(), model::kDirtyConfigBlock);
}

TEST_F(EditorUi, CapturedKeysAskOnlyWhenOccupiedAndNoKeepsTheOldKey) {
  const int other = add(HostConsole::PS4, "Other");
  const int mine = add(HostConsole::PS4, "Mine");
  open(mine);
  const int slot = 15;
  const std::uint8_t held = rec().keyMap[0][slot];
  ASSERT_EQ(held, model::key::kSpaceBar);

  // The key the slot already holds: nothing asked, nothing changed.
  pressInCapture(0x20);  // Space
  ui.click(keyButton(slot));
  ui.processEvents();
  EXPECT_EQ(rec().keyMap[0][slot], held);
  EXPECT_EQ(data->dirtyMask(), 0);

  // The other configuration's switch key: asked; No keeps, Yes stores.
  const std::uint8_t taken = lib().config(other).switchKey;
  ASSERT_GE(taken, model::key::kF1);
  ASSERT_LE(taken, model::key::kF12);
  const std::uint32_t vk = 0x70 + (taken - model::key::kF1);  // F1..F12
  for (const int answer : {tk::IDNO, tk::IDYES}) {
    SCOPED_TRACE(answer);
    pressInCapture(vk);
    BoxSeen box;
    answerBox(ui, box, answer);
    ui.click(keyButton(slot));
    ui.processEvents();
    EXPECT_EQ(box.title, "Warning");
    EXPECT_EQ(box.text, "This key has been occupied!\r\nAre you sure?");
    EXPECT_EQ(rec().keyMap[0][slot], answer == tk::IDNO ? held : taken);
    EXPECT_EQ(keyButton(slot)->getText(), std::string(model::keyName(rec().keyMap[0][slot])));
  }

  // A free key is stored in the set shown, without a question.
  ui.click(*wnd, "btnMappingGroupSwith");
  pressInCapture(kVkA + ('Z' - 'A'));
  ui.click(keyButton(slot));
  ui.processEvents();
  EXPECT_EQ(rec().keyMap[1][slot], model::key::kZ);
  EXPECT_EQ(keyButton(slot)->getText(), "Z");

  // The switch key: a key of another configuration of the console asks.
  const std::uint8_t otherKey = lib().config(other).keyMap[0][0];
  ASSERT_EQ(otherKey, model::key::kQ);
  pressInCapture(kVkA + ('Q' - 'A'));
  BoxSeen box;
  answerBox(ui, box, tk::IDYES);
  ui.click(*wnd, "btnHotMapKey");
  ui.processEvents();
  EXPECT_EQ(box.text, "This key has been occupied!\r\nAre you sure?");
  EXPECT_EQ(rec().switchKey, model::key::kQ);
  EXPECT_EQ(text("btnHotMapKey"), "Q");
}

TEST_F(EditorUi, RenamingRefusesAnotherConfigurationsNameCutsTo38BytesAndTakesTheMacros) {
  add(HostConsole::PS4, "Taken");
  const int mine = add(HostConsole::PS4, "Mine");
  ASSERT_EQ(lib().macros().newMacro(lib().config(mine)), model::NewMacroResult::Added);
  open(mine);

  BoxSeen box;
  answerBox(ui, box, tk::IDOK);
  enter("editPlayName", "Taken");
  EXPECT_EQ(box.title, "Warning ");
  EXPECT_EQ(box.text, "\nA game with the same name is already in list.");
  EXPECT_EQ(text("editPlayName"), "Mine");
  EXPECT_EQ(rec().nameText(), "Mine");

  // The edit takes 39 characters as typed; a pasted or set text may be longer.
  const std::string longName(45, 'n');
  static_cast<tk::CEditUI*>(find("editPlayName"))->setText(longName);
  ui.leave(*wnd, "editPlayName");
  ui.processEvents();
  EXPECT_EQ(rec().nameText(), longName.substr(0, 38));
  EXPECT_EQ(text("editPlayName"), longName.substr(0, 38));
  EXPECT_EQ(lib().macros().macro(0).ownerNameText(), longName.substr(0, 38));
  EXPECT_EQ(data->dirtyMask(), model::kDirtyMacroBlock | model::kDirtyConfigBlock)
      << "the macros' owner is in the macro block";

  enter("editPlayName", "");
  EXPECT_EQ(text("editPlayName"), longName.substr(0, 38));
  home();
  EXPECT_EQ(data->dirtyMask(), model::kDirtyMacroBlock | model::kDirtyConfigBlock);
}

TEST_F(EditorUi, LeavingKeepsACatalogueNameOf39Bytes) {
  const std::string name(39, 'x');
  const int index = add(HostConsole::PS4, name);
  ASSERT_EQ(lib().config(index).nameText(), name);
  open(index);
  home();
  EXPECT_EQ(lib().config(index).nameText(), name);
  EXPECT_EQ(data->dirtyMask(), 0);
}

// Every number edit, emptied, cut to 0 or set past its field's bounds and
// then left by a click elsewhere, by Home or by the adapter's removal (which
// commits the editor with the edit still holding its text): the record never
// holds a value that a read of it would refuse, the angle warns once, and
// the other edits show the stored value again.
TEST_F(EditorUi, NoNumberEditHandsTheRecordAValueOutsideItsBounds) {
  const struct {
    const char* edit;
    model::ConfigField field;
    const char* pastRange;
  } edits[] = {
      {"editHipSensitivity", model::ConfigField::HipSensitivity, "1001"},
      {"editADSSensitivity", model::ConfigField::AdsSensitivity, "5000"},
      {"editJoystickDeadzone", model::ConfigField::JoystickDeadzone, "101"},
      {"editJoystickSensitivity", model::ConfigField::JoystickSensitivity, "127"},
      {"editSteeringAngle", model::ConfigField::SteeringAngle, "9999"},
      {"editSterringDeadzone", model::ConfigField::SteeringDeadzone, "255"},
      {"editSW_VibrationStrength", model::ConfigField::VibrationStrength, "101"},
      {"editstickDeadzone", model::ConfigField::StickDeadzone, "300"},
  };
  enum class Exit { Click, Home, Removal };
  open(add(HostConsole::PS4, "Race", kPs4NeedForSpeedRivals));
  ASSERT_EQ(rec().wheelGame, 1);
  for (const auto& e : edits) {
    for (const char* typed : {"", "0", e.pastRange}) {
      for (Exit exit : {Exit::Click, Exit::Home, Exit::Removal}) {
        SCOPED_TRACE(std::string(e.edit) + " \"" + typed + "\" exit " + std::to_string(int(exit)));
        open(data->currentConfigIndex());
        const long stored = model::fieldValue(rec(), e.field);
        const bool angle = e.field == model::ConfigField::SteeringAngle;
        const bool refused = std::string(typed).empty() || !model::ruleOf(e.field).holds(std::stol(typed)) ||
                             (angle && std::stol(typed) < kMinSteeringAngle);
        const std::size_t boxesBefore = ui.seenDialogs().size();
        auto* edit = static_cast<tk::CEditUI*>(find(e.edit));
        ASSERT_NE(edit, nullptr);
        edit->setText(typed);
        const bool warns = angle && !std::string(typed).empty() && std::stol(typed) != stored;
        if (warns) ui.expectDialog("MessageBoxDlg", tk::IDOK);
        switch (exit) {
          case Exit::Click: ui.leave(*wnd, e.edit); break;
          case Exit::Home: home(); break;
          case Exit::Removal: wnd->commitPage(page_index::kConfigEditor); break;
        }
        ui.processEvents();
        EXPECT_EQ(model::configFieldOutOfRange(rec()).value_or("within"), "within");
        if (refused) {
          EXPECT_EQ(model::fieldValue(rec(), e.field), stored);
        }
        EXPECT_EQ(ui.seenDialogs().size() - boxesBefore, warns ? 1u : 0u);
        if (exit == Exit::Click) {
          EXPECT_EQ(text(e.edit), refused ? std::to_string(stored) : typed);
        }
      }
    }
  }
  EXPECT_TRUE(ui.unansweredDialogs() == 0);
}

TEST_F(EditorUi, TheSteeringAngleIsChecked40To900AndTheDfpTakesItsAngleFromTheChoice) {
  open(add(HostConsole::PS4, "Race", kPs4NeedForSpeedRivals));
  ASSERT_NE(rec().wheelModel(), kAngleChoiceModel);
  const std::uint16_t stored = rec().steeringAngle.get();
  for (const char* refused : {"35", "1000"}) {
    SCOPED_TRACE(refused);
    BoxSeen box;
    answerBox(ui, box, tk::IDOK);
    enter("editSteeringAngle", refused);
    EXPECT_EQ(box.title, "Warning");
    EXPECT_EQ(box.text, "Angle should be 40~900.");
    EXPECT_EQ(text("editSteeringAngle"), std::to_string(stored));
  }
  for (const char* accepted : {"40", "900"}) {
    SCOPED_TRACE(accepted);
    enter("editSteeringAngle", accepted);
    EXPECT_EQ(text("editSteeringAngle"), accepted);
    home();
    EXPECT_EQ(rec().steeringAngle.get(), std::stoi(accepted));
    open(data->currentConfigIndex());
  }

  // The DFP: 200 or 900 from the choice, whatever the edit says.
  const model::WheelPreset* preset = data->catalogue.findWheelPreset(rec().gameId, rec().console());
  ASSERT_NE(preset, nullptr);
  int dfp = -1;
  for (int i = 0; i < preset->wheelCount; ++i) {
    if (preset->entries[i].wheelModel == kAngleChoiceModel) dfp = i;
  }
  ASSERT_GE(dfp, 0);
  ASSERT_EQ(preset->entries[dfp].steeringAngle.get(), 200);
  ASSERT_TRUE(ui.selectItem(*wnd, "listWheelModel", dfp));
  ui.processEvents();
  EXPECT_EQ(rec().wheelModel(), kAngleChoiceModel);
  EXPECT_EQ(rec().steeringAngle.get(), 200);
  EXPECT_EQ(static_cast<tk::CTabLayoutUI*>(find("tabSteeringAngle"))->getCurSel(), 1);
  EXPECT_EQ(static_cast<tk::CComboUI*>(find("listSteeringAngle"))->getCurSel(), 0);
  ASSERT_TRUE(ui.selectItem(*wnd, "listSteeringAngle", 1));
  home();
  EXPECT_EQ(rec().steeringAngle.get(), 900);
}

TEST_F(EditorUi, ChoosingTheOpeningWheelAgainRestoresTheRecordButShowingTheWheelPageDoesNot) {
  open(add(HostConsole::PS4, "Race", kPs4NeedForSpeedRivals));
  const GameConfig opened = rec();
  const model::WheelPreset* preset = data->catalogue.findWheelPreset(rec().gameId, rec().console());
  ASSERT_NE(preset, nullptr);
  int original = -1, other = -1;
  for (int i = 0; i < preset->wheelCount; ++i) {
    if (preset->entries[i].wheelModel == opened.wheelModel()) original = i;
    else if (other < 0 && preset->entries[i].wheelModel != kAngleChoiceModel) other = i;
  }
  ASSERT_GE(original, 0);
  ASSERT_GE(other, 0);
  EXPECT_EQ(static_cast<tk::CComboUI*>(find("listWheelModel"))->getCurSel(), original);

  // A cleared key survives walking back to the wheel page, which selects the
  // record's wheel again.
  ui.rightClick(keyButton(0));
  ui.click(*wnd, "btnNext");
  ui.click(*wnd, "btnPrevious");
  ui.processEvents();
  EXPECT_EQ(page->currentControllerPage(), 2);
  EXPECT_EQ(rec().keyMap[0][0], 0);

  // Another wheel: its key map, angle, model and sensitivity.
  const model::WheelEntry& entry = preset->entries[other];
  ASSERT_TRUE(ui.selectItem(*wnd, "listWheelModel", other));
  ui.processEvents();
  EXPECT_EQ(std::memcmp(rec().keyMap, entry.keyMap, sizeof rec().keyMap), 0);
  EXPECT_EQ(rec().steeringAngle.get(), entry.steeringAngle.get());
  EXPECT_EQ(rec().wheelModel(), entry.wheelModel);
  EXPECT_EQ(rec().joystickSensitivity, entry.joystickSensitivity);
  EXPECT_EQ(text("editSteeringAngle"), std::to_string(entry.steeringAngle.get()));
  EXPECT_EQ(keyButton(0)->getText(), std::string(model::keyName(entry.keyMap[0][0])));

  // The opening wheel again: the record as it was opened.
  ASSERT_TRUE(ui.selectItem(*wnd, "listWheelModel", original));
  ui.processEvents();
  EXPECT_EQ(std::memcmp(&rec(), &opened, sizeof opened), 0);
  EXPECT_EQ(keyButton(0)->getText(), std::string(model::keyName(opened.keyMap[0][0])));
}

TEST_F(EditorUi, ANativeWheelHidesTheAdaptersWheelValues) {
  const int native = add(HostConsole::PS4, "Native", kPs4GtSport);
  const int own = add(HostConsole::PS4, "Own", kPs4NeedForSpeedRivals);
  ASSERT_NE(lib().config(native).nativeWheel(), 0);
  ASSERT_EQ(lib().config(own).nativeWheel(), 0);
  for (const int index : {native, own}) {
    open(index);
    const bool isNative = index == native;
    for (const char* row : {"laySW_Sensitivity", "laySW_Angle", "laySW_Deadzone", "laySW_Vibration"}) {
      EXPECT_EQ(find(row)->isVisible(), !isNative) << row;
    }
    EXPECT_EQ(find("lblNativeWheel")->isVisible(), isNative);
    home();
  }
}

TEST_F(EditorUi, LeavingWritesTheEditsInTheirFieldsAndMarksOnlyAChange) {
  open(add(HostConsole::PS4, "Mine"));
  ASSERT_EQ(rec().wheelGame, 0);
  struct Case {
    const char* edit;
    const char* value;
  };
  for (const Case& c : {Case{"editHipSensitivity", "250"}, Case{"editADSSensitivity", "12"},
                        Case{"editJoystickDeadzone", "30"}, Case{"editVibrationStrength", "75"},
                        Case{"editSW_VibrationStrength", "5"}, Case{"editJoystickSensitivity", "44"},
                        Case{"editSterringDeadzone", "9"}, Case{"editstickDeadzone", "20"}}) {
    enter(c.edit, c.value);
  }
  ASSERT_TRUE(ui.selectItem(*wnd, "listThirdPartyMode", 2));
  // An emptied edit shows the stored value again.
  enter("editstickDeadzone", "");
  EXPECT_EQ(text("editstickDeadzone"), "16");
  EXPECT_EQ(data->dirtyMask(), 0) << "the edits are taken when the page is left";
  home();
  EXPECT_EQ(rec().hipSensitivity.get(), 250);
  EXPECT_EQ(rec().adsSensitivity.get(), 12);
  EXPECT_EQ(rec().joystickDeadzone, 30);
  EXPECT_EQ(rec().vibrationStrength, 75) << "not a wheel game: the Third Party page's vibration";
  EXPECT_EQ(rec().joystickSensitivity, 44);
  EXPECT_EQ(rec().steeringDeadzone, 9);
  EXPECT_EQ(rec().stickDeadzone, 16);
  EXPECT_EQ(rec().thirdPartyMode(), 2);
  EXPECT_EQ(data->dirtyMask(), model::kDirtyConfigBlock);
}

TEST_F(EditorUi, AWheelGameTakesTheWheelPagesVibrationAndNegativeValuesSurvive) {
  const int index = add(HostConsole::PS4, "Race", kPs4NeedForSpeedRivals);
  lib().config(index).vibrationStrength = -20;
  lib().config(index).joystickSensitivity = -3;
  data->adapterWrote(model::kAllBlocks);  // as a record from elsewhere may hold them
  open(index);
  EXPECT_EQ(text("editSW_VibrationStrength"), "-20");
  home();
  EXPECT_EQ(data->dirtyMask(), 0) << "a stored negative value comes back unchanged";
  open(index);
  enter("editVibrationStrength", "10");
  enter("editSW_VibrationStrength", "60");
  home();
  EXPECT_EQ(rec().vibrationStrength, 60);
  EXPECT_EQ(rec().joystickSensitivity, -3);
}

TEST_F(EditorUi, TheColourStepsToTheNextFreeOneOrSaysThereIsNone) {
  const int first = add(HostConsole::PS4, "First");
  const int second = add(HostConsole::PS4, "Second");
  open(second);
  const std::uint32_t before = rec().color.get();
  const std::uint32_t next = lib().nextFreeColor(before);
  ui.click(*wnd, "btnColor");
  const std::uint32_t after = rec().color.get();
  EXPECT_EQ(after, next);
  EXPECT_NE(after, before);
  EXPECT_NE(after, lib().config(first).color.get());
  EXPECT_EQ(find("btnColor")->getBkColor(), after);
  home();

  // Fifteen colours taken by the others and none on this one: nothing to move to.
  for (int i = 2; i < model::kMaxConfigs; ++i) add(HostConsole::PS4, "Game " + std::to_string(i));
  open(first);
  rec().color = 0;
  find("btnColor")->setBkColor(0);
  BoxSeen box;
  answerBox(ui, box, tk::IDOK);
  ui.click(*wnd, "btnColor");
  EXPECT_EQ(box.title, "Warning");
  EXPECT_EQ(box.text, "no useful color.");
  EXPECT_EQ(rec().color.get(), 0u);
}

TEST_F(EditorUi, ADialogThatTookSlotsForItsButtonsLeavesThePageWorking) {
  open(add(HostConsole::PS4, "Mine"));
  int runs = 0;
  // A stick dialog as the stick dialogs behave: its own button at a slot of
  // the left stick while it is open, the slot empty after, and a key changed
  // in the record.
  page->dialogs().set("btnLeftStickSettings", [&](EditorDialogContext& c) {
    ++runs;
    tk::CButtonUI own;
    c.keys.state.slots.registerButton(18, &own);
    c.record.keyMap[0][18] = model::key::kF;
    c.keys.state.slots.unregister(18);
    return 1;
  });
  // The button was bound while its dialog did not exist yet.
  find("btnLeftStickSettings")->setEnabled(true);
  ui.click(*wnd, "btnLeftStickSettings");
  EXPECT_EQ(runs, 1);
  EXPECT_EQ(page->keyMap().slots.button(18), keyButton(18));
  EXPECT_EQ(keyButton(18)->getText(), "F");
  pressInCapture(kVkA + ('K' - 'A'));
  ui.click(keyButton(18));
  ui.processEvents();
  EXPECT_EQ(rec().keyMap[0][18], model::key::kK);
}

TEST_F(EditorUi, DialogButtonsWithoutTheirDialogAreDisabledAndTheCurveEditorOpens) {
  open(add(HostConsole::PS4, "Mine"));
  for (std::string_view button : page->dialogs().buttons()) {
    EXPECT_EQ(wnd->findControl(button)->isEnabled(), page->dialogs().find(button) != nullptr) << button;
  }
  EXPECT_FALSE(find("btnMacro")->isEnabled()) << "no macro manager in this host";
  ASSERT_TRUE(find("btnCurve")->isEnabled());
  ui.expectDialog("CurveDlg", tk::IDOK);
  ui.click(*wnd, "btnCurve");
  EXPECT_EQ(ui.unansweredDialogs(), 0u);
}

TEST_F(EditorUi, RendersTheEditorOfEveryConsole) {
  fs::create_directories(KORVEX_UI_EDITOR_RENDER_DIR);
  for (const HostConsole console : model::kAllConsoles) {
    const int index = add(console, "My " + std::string(model::consoleName(console)));
    open(index);
    std::string file(layout::controllerPicture(console));
    file = file.substr(0, file.size() - 4);
    EXPECT_TRUE(ui.renderToPng(*wnd, KORVEX_UI_EDITOR_RENDER_DIR "/editor_" + file + ".png"));
    home();
  }
  open(add(HostConsole::PS4, "Wheel", kPs4NeedForSpeedRivals));
  EXPECT_TRUE(ui.renderToPng(*wnd, KORVEX_UI_EDITOR_RENDER_DIR "/editor_wheel.png"));
  for (const int controllerPage : {1, 3, 4}) {
    page->showControllerPage(controllerPage);
    EXPECT_TRUE(ui.renderToPng(*wnd, KORVEX_UI_EDITOR_RENDER_DIR "/editor_page" + std::to_string(controllerPage) +
                                         ".png"));
  }
}

}  // namespace
}  // namespace korvex::ui

namespace korvex::ui {
namespace {

// An adapter that arrives while the editor is open is not read under it;
// back on the Home page it is read when nothing is unsaved, and never over
// a change made meanwhile, which the next Save writes.
TEST_F(EditorUi, AnArrivalWhileTheEditorIsOpenWaitsForTheHomePage) {
  const int index = add(HostConsole::PS4, "Mine");
  open(index);
  GameConfig* before = &rec();
  wnd->sendMessage(kMsgAdapterReady);
  EXPECT_TRUE(ui.seenDialogs().empty()) << "nothing read under the editor";
  EXPECT_EQ(data->currentConfig(), before);

  // A change made after the arrival: Home reads nothing over it.
  enter("editHipSensitivity", "321");
  home();
  EXPECT_TRUE(ui.seenDialogs().empty());
  ASSERT_EQ(lib().count(), 1);
  EXPECT_EQ(lib().config(0).hipSensitivity.get(), 321);
  EXPECT_EQ(data->dirtyMask(), model::kDirtyConfigBlock);

  // Nothing unsaved: the next arrival under the editor is read on Home.
  data->adapterWrote(model::kAllBlocks);
  open(index);
  wnd->sendMessage(kMsgAdapterReady);
  EXPECT_TRUE(ui.seenDialogs().empty());
  ui.expectDialog("ProgressDlg", [](tk::WindowImplBase&) {});
  home();
  ASSERT_EQ(ui.seenDialogs().size(), 1u);
  EXPECT_EQ(ui.seenDialogs()[0], "ProgressDlg") << "the read, once Home is shown";
}

}  // namespace
}  // namespace korvex::ui

namespace korvex::ui {
namespace {

// The name edit shows a name that is no text in the locale with stand-ins;
// left untouched, the record keeps its bytes (and its macros their owner).
TEST_F(EditorUi, ANameThatIsNoTextInTheLocaleSurvivesLeavingTheEditorUntouched) {
  const int index = add(HostConsole::PS4, "Plain");
  lib().config(index).setNameText("Caf\xe9");
  ASSERT_EQ(lib().macros().newMacro(lib().config(index)), model::NewMacroResult::Added);
  data->adapterWrote(model::kAllBlocks);
  open(index);
  ui.leave(*wnd, "editPlayName");
  home();
  EXPECT_EQ(lib().config(index).nameText(), "Caf\xe9");
  EXPECT_EQ(lib().macros().macro(0).ownerNameText(), "Caf\xe9");
  EXPECT_EQ(data->dirtyMask(), 0);
}

}  // namespace
}  // namespace korvex::ui
