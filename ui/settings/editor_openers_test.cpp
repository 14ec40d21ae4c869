// The settings dialogs opened from their buttons on the configuration
// editor (offscreen, the Home page beside it): each under its window class
// and window name, owned by the main window, on the editor's record; the
// editor's key buttons show what a stick or flight-stick dialog changed.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "model/key_codes.h"
#include "toolkit/controls.h"
#include "ui/editor/config_editor_page.h"
#include "ui/editor/controller_layout.h"
#include "ui/home/home_page.h"
#include "ui/keys/keymap_dlg.h"
#include "ui/keys/keys_test_support.h"
#include "ui/settings/flight_stick_dlg.h"
#include "ui/testing/page_test_host.h"

namespace korvex::ui {
namespace {

using namespace korvex::ui::testing;
using model::HostConsole;
namespace key = model::key;

class EditorOpeners : public ::testing::Test {
 protected:
  void SetUp() override {
    fakeGrab() = FakeGrabState{};
    tk::setInputGrabFactory(&FakeGrab::make);
    auto home = std::make_unique<HomePage>();
    auto editor = std::make_unique<ConfigEditorPage>();
    page = editor.get();
    host.add(std::move(home));
    host.add(std::move(editor));
    ASSERT_TRUE(host.create());
    // A PS4 game from the catalogue, opened as "Edit" does.
    model::ConfigLibrary& lib = host.library();
    int index = -1;
    ASSERT_EQ(lib.newConfig(*host.state().catalogue.catalogueRecord(HostConsole::PS4, 0), "Mine", &index),
              model::AddConfigResult::Added);
    host.state().setCurrentConfig(index);
    host.wnd().selectPage(page_index::kConfigEditor);
    ui.processEvents();
  }
  void TearDown() override { tk::setInputGrabFactory(nullptr); }

  model::GameConfig& rec() { return *host.state().currentConfig(); }
  tk::CControlUI* editorKeyButton(int slot) {
    return host.wnd().findControl(std::string(editor_layout::keyButtonName(rec().console(), slot)));
  }
  // Shows the "Flight Stick" controller page, where its button is.
  void showFlightStickPage() {
    while (controlText(host.wnd(), "lblControllerPage") != "Flight Stick") ui.click(host.wnd(), "btnPrevious");
  }

  PageTestHost host;
  tk::testing::UiDriver& ui = host.ui();
  ConfigEditorPage* page = nullptr;
};

TEST_F(EditorOpeners, EachButtonOpensItsDialogOnTheEditorsRecord) {
  struct Case {
    const char* button;
    const char* className;
    const char* windowName;
  };
  const Case cases[] = {
      {"btnMoreSetting", "MoreSettingsDlg", "MoreSettingDlg"},
      {"btnAdvanced", "MouseAdvancedDlg", "MouseAdvancedDlg"},
      {"btnPlayKey_Touchpad_Setting", "TouchPad_Dlg", "TouchPadDlg"},
      {"btnLeftStickSettings", "LeftStickDlg", "LeftStickDlg"},
      {"btnRightStickSettings", "RightStickDlg", "RightStickDlg"},
      {"btnFlightStickSettings", "Flightsticksetting", "Flightsticksetting"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.button);
    if (std::string(c.button) == "btnFlightStickSettings") showFlightStickPage();
    ASSERT_TRUE(host.wnd().findControl(c.button)->isEnabled());
    std::string name;
    tk::WindowImplBase* owner = nullptr;
    ui.expectDialog(c.className, [&](tk::WindowImplBase& w) {
      name = w.getName();
      owner = w.getOwner();
      ui.click(w, "btnOk");
    });
    ui.click(host.wnd(), c.button);
    EXPECT_EQ(ui.unansweredDialogs(), 0u);
    EXPECT_EQ(name, c.windowName);
    EXPECT_EQ(owner, &host.wnd());
  }
}

TEST_F(EditorOpeners, WhatTheStickAndFlightStickDialogsChangedShowsOnTheEditorsButtons) {
  // Left stick up (slot 18) bound to F9, a key the game does not use.
  ui.expectDialog("LeftStickDlg", [&](tk::WindowImplBase& w) {
    ui.expectDialog(kKeyMapClassName, [](tk::WindowImplBase&) { fakeGrab().tap(0x78); });  // F9
    ui.click(w, "btnPlayKey_LeftStickUp");
    ui.click(w, "btnOk");
  });
  ui.click(host.wnd(), "btnLeftStickSettings");
  EXPECT_EQ(rec().keyMap[0][18], key::kF9);
  EXPECT_EQ(editorKeyButton(18)->getText(), "F9");
  EXPECT_EQ(page->keyMap().slots.button(18), editorKeyButton(18)) << "the editor's button has its slot again";

  // Roll's left direction on LS_Down (slot 19), seen in mapping group 1.
  ui.click(host.wnd(), "btnMappingGroupSwith");
  showFlightStickPage();
  ui.expectDialog(kFlightStickClassName, [&](tk::WindowImplBase& w) {
    ui.selectItem(w, "roll_map_type_combo", flight_target::kButtons);
    ui.selectItem(w, "roll_left_map_to_combo", 20);
    ui.click(w, "btnOk");
  });
  ui.click(host.wnd(), "btnFlightStickSettings");
  EXPECT_EQ(rec().keyMap[1][19], key::kFlightRollLeft);
  EXPECT_EQ(editorKeyButton(19)->getText(), "J49");
  EXPECT_EQ(rec().flightAxisMap.get() & 0xF, flight_target::kButtons);
}

}  // namespace
}  // namespace korvex::ui
