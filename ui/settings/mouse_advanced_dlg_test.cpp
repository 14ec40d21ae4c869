// The advanced mouse dialog offscreen: its number edits (limits, the ratio
// check, empty edits), the stick-to-mouse option, the turning assistant and
// its key, and the ways of closing.
#include "ui/settings/mouse_advanced_dlg.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "model/key_codes.h"
#include "toolkit/controls.h"
#include "toolkit/edit.h"
#include "toolkit/list.h"
#include "ui/common/message_box.h"
#include "ui/settings/settings_test_support.h"

namespace korvex::ui {
namespace {

using namespace korvex::ui::testing;
using model::HostConsole;
namespace key = model::key;

class MouseAdvanced : public SettingsUi {
 protected:
  model::GameConfig record() {
    model::GameConfig c = blankRecord();
    c.hipYxRatio.set(100);
    c.adsYxRatio.set(120);
    c.hipMinSpeed.set(7);
    c.adsMinSpeed.set(9);
    c.adsDelay.set(250);
    c.setTurnAssistBehavior(1);
    c.turnAssistKey = key::kLeftAlt;
    c.leftStickKey = key::kZ;
    c.rightStickKey = key::kX;
    c.stickBits = 0x80;  // touch pad toggles; stick X not on the mouse
    return c;
  }
  template <class Act>
  int open(model::GameConfig& rec, Act act) {
    MouseAdvancedDlg dlg(rec, keys);
    return run(dlg, act);
  }
  // Empties the edit as a user would (select all, delete), types `text` and
  // leaves it.
  void retype(tk::WindowImplBase& w, const char* edit, const std::string& text) {
    w.findControl<tk::CEditUI>(edit)->setText("");
    ui.type(w, edit, text);
    ui.leave(w, edit);
  }
};

TEST_F(MouseAdvanced, OpensWithTheRecordsValues) {
  model::GameConfig rec = record();
  rec.setMouseToLeftStickX(5);
  open(rec, [&](tk::WindowImplBase& w) {
    EXPECT_EQ(controlText(w, "TitleLabel"), "Advanced Mouse Settings");
    EXPECT_EQ(controlText(w, "editHip_YX_Ratio"), "100");
    EXPECT_EQ(controlText(w, "editHip_ADS_XY_Ratio"), "120");
    EXPECT_EQ(controlText(w, "editHip_Deadzone"), "7");
    EXPECT_EQ(controlText(w, "editADS_Deadzone"), "9");
    EXPECT_EQ(controlText(w, "editADSDelay"), "250");
    EXPECT_EQ(controlText(w, "comboTurnAssistLoadBehavior"), "Temporary Toggle");
    EXPECT_EQ(controlText(w, "btnTurnAssistLoadKey"), "LeftAlt");
    EXPECT_EQ(faceOf(w.findControl("btnTurnAssistLoadKey")), "keymap_keyboard.png");
    EXPECT_TRUE(w.findControl<tk::COptionUI>("optMouseMappingMode")->isSelected()) << "any nonzero value ticks it";
    std::filesystem::create_directories(KORVEX_UI_SETTINGS_RENDER_DIR);
    EXPECT_TRUE(ui.renderToPng(w, KORVEX_UI_SETTINGS_RENDER_DIR "/mouse_advanced.png"));
    ui.click(w, "btnOk");
  });
  EXPECT_EQ(rec.mouseToLeftStickX(), 1);
  EXPECT_TRUE(rec.touchPadToggle());
}

TEST_F(MouseAdvanced, ARatioLeftOutsideTenToFiveHundredWarnsAndComesBack) {
  struct Case {
    const char* typed;
    bool warns;
    const char* after;
  };
  const Case cases[] = {{"5", true, nullptr},   {"9", true, nullptr},   {"10", false, "10"}, {"500", false, "500"},
                        {"600", false, "60"},   {"", false, nullptr},   {"0", false, nullptr}};
  for (const char* edit : {"editHip_YX_Ratio", "editHip_ADS_XY_Ratio"}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(edit) + " typed '" + c.typed + "'");
      model::GameConfig rec = record();
      const std::string stored = std::string(edit) == "editHip_YX_Ratio" ? "100" : "120";
      open(rec, [&](tk::WindowImplBase& w) {
        BoxSeen box;
        if (c.warns) answerBox(ui, box, tk::IDOK);
        retype(w, edit, c.typed);
        if (c.warns) {
          EXPECT_EQ(box.title, "Warning");
          EXPECT_EQ(box.text, "YX Ratio should be 10~500.");
        }
        EXPECT_EQ(controlText(w, edit), c.after != nullptr ? c.after : stored.c_str());
        ui.click(w, "btnOk");
      });
      const int ratio = std::string(edit) == "editHip_YX_Ratio" ? rec.hipYxRatio.get() : rec.adsYxRatio.get();
      EXPECT_EQ(std::to_string(ratio), c.after != nullptr ? c.after : stored);
    }
  }
}

TEST_F(MouseAdvanced, SpeedsAndDelayAreRestoredOnlyWhenEmptyAndKeepToTheirLimits) {
  struct Case {
    const char* edit;
    const char* typed;
    const char* after;
  };
  const Case cases[] = {
      {"editADSDelay", "", "250"},         {"editADSDelay", "6000", "6000"}, {"editADSDelay", "7000", "700"},
      {"editHip_Deadzone", "", "7"},       {"editHip_Deadzone", "0", "0"},   {"editHip_Deadzone", "501", "50"},
      {"editADS_Deadzone", "", "9"},       {"editADS_Deadzone", "4a2", "42"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.edit) + " typed '" + c.typed + "'");
    model::GameConfig rec = record();
    open(rec, [&](tk::WindowImplBase& w) {
      retype(w, c.edit, c.typed);
      EXPECT_EQ(controlText(w, c.edit), c.after);
      ui.click(w, "btnOk");
    });
    const std::string name = c.edit;
    const int value = name == "editADSDelay"       ? rec.adsDelay.get()
                      : name == "editHip_Deadzone" ? rec.hipMinSpeed.get()
                                                   : rec.adsMinSpeed.get();
    EXPECT_EQ(std::to_string(value), c.after);
  }
}

TEST_F(MouseAdvanced, OkWritesEveryFieldAndOnlyThose) {
  model::GameConfig rec = record();
  model::GameConfig expected = rec;
  expected.hipYxRatio.set(480);
  expected.adsYxRatio.set(10);
  expected.hipMinSpeed.set(500);
  expected.adsMinSpeed.set(0);
  expected.adsDelay.set(6000);
  expected.setTurnAssistBehavior(0);
  expected.setMouseToLeftStickX(1);
  open(rec, [&](tk::WindowImplBase& w) {
    retype(w, "editHip_YX_Ratio", "480");
    retype(w, "editHip_ADS_XY_Ratio", "10");
    retype(w, "editHip_Deadzone", "500");
    retype(w, "editADS_Deadzone", "0");
    retype(w, "editADSDelay", "6000");
    ui.selectItem(w, "comboTurnAssistLoadBehavior", 0);
    ui.click(w, "optMouseMappingMode");
    ui.click(w, "btnOk");
  });
  EXPECT_EQ(firstDifference(rec, expected), -1);
}

TEST_F(MouseAdvanced, ATurningBehaviourTheListCannotShowIsKept) {
  model::GameConfig rec = record();
  rec.setTurnAssistBehavior(3);
  open(rec, [&](tk::WindowImplBase& w) {
    EXPECT_EQ(w.findControl<tk::CComboUI>("comboTurnAssistLoadBehavior")->getCurSel(), -1);
    ui.click(w, "btnOk");
  });
  EXPECT_EQ(rec.turnAssistBehavior(), 3);
}

TEST_F(MouseAdvanced, TheTurningKeyIsBoundAndClearedOnItsOwn) {
  lib.block().globalKeyCount = 3;
  lib.block().globalKeys[1] = key::kN;  // next configuration: reserved
  model::GameConfig rec = record();
  open(rec, [&](tk::WindowImplBase& w) {
    BoxSeen box;
    answerKey(key::kN);
    answerBox(ui, box, tk::IDYES);
    ui.click(w, "btnTurnAssistLoadKey");
    EXPECT_EQ(box.text, "This key has been occupied!\r\nAre you sure?");
    EXPECT_EQ(controlText(w, "btnTurnAssistLoadKey"), "N");
    ui.click(w, "btnOk");
  });
  EXPECT_EQ(rec.turnAssistKey, key::kN);

  open(rec, [&](tk::WindowImplBase& w) {
    ui.rightClick(w, "btnTurnAssistLoadKey");
    EXPECT_EQ(controlText(w, "btnTurnAssistLoadKey"), "< None >");
    ui.click(w, "btnOk");
  });
  EXPECT_EQ(rec.turnAssistKey, 0);
  EXPECT_EQ(rec.leftStickKey, key::kZ);
  EXPECT_EQ(rec.rightStickKey, key::kX);
}

TEST_F(MouseAdvanced, CloseButtonAnswersTwoEscapeOneAndNeitherWrites) {
  struct Case {
    const char* how;
    int result;
  };
  for (const Case& c : {Case{"closebtn", tk::IDCANCEL}, Case{"Escape", tk::IDOK}}) {
    SCOPED_TRACE(c.how);
    model::GameConfig rec = record();
    const model::GameConfig before = rec;
    const int result = open(rec, [&](tk::WindowImplBase& w) {
      retype(w, "editADSDelay", "12");
      ui.click(w, "optMouseMappingMode");
      ui.rightClick(w, "btnTurnAssistLoadKey");
      if (std::string(c.how) == "Escape")
        ui.pressKey(w, tk::VK_ESCAPE);
      else
        ui.click(w, c.how);
    });
    EXPECT_EQ(result, c.result);
    EXPECT_EQ(firstDifference(rec, before), -1);
  }
}

TEST_F(MouseAdvanced, TheEditorRunsItUnderItsWindowName) {
  OwnerWnd owner;
  ASSERT_TRUE(owner.create(nullptr, "OwnerWnd"));
  model::GameConfig rec = record();
  std::string name;
  ui.expectDialog(kMouseAdvancedClassName, [&](tk::WindowImplBase& w) {
    name = w.getName();
    ui.click(w, "btnOk");
  });
  EXPECT_EQ(runMouseAdvanced(owner, rec, keys), tk::IDOK);
  EXPECT_EQ(name, "MouseAdvancedDlg");
}

}  // namespace
}  // namespace korvex::ui

namespace korvex::ui {
namespace {

// Text the keys could never type (a digit deleted from "100", a paste)
// still held by an edit when Ok is pressed: the record keeps its stored
// value wherever the text lies outside the field's bounds.
TEST_F(MouseAdvanced, OkNeverWritesAValueOutsideAFieldsBounds) {
  const struct {
    const char* edit;
    const char* text;
  } cases[] = {{"editHip_YX_Ratio", "00"}, {"editHip_ADS_XY_Ratio", "9"}, {"editHip_Deadzone", "501"},
               {"editADS_Deadzone", "9999"}, {"editADSDelay", "60000"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.edit);
    model::GameConfig rec = record();
    const model::GameConfig before = rec;
    open(rec, [&](tk::WindowImplBase& w) {
      w.findControl<tk::CEditUI>(c.edit)->setText(c.text);
      ui.click(w, "btnOk");
    });
    EXPECT_EQ(firstDifference(rec, before), -1);
  }
}

}  // namespace
}  // namespace korvex::ui
