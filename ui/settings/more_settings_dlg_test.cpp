// The more settings dialog offscreen: what it shows for each game, what Ok
// writes (hidden controls included), values the lists cannot show, the
// stick swap key, and the ways of closing without Ok.
#include "ui/settings/more_settings_dlg.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "model/key_codes.h"
#include "toolkit/controls.h"
#include "toolkit/list.h"
#include "ui/common/message_box.h"
#include "ui/settings/settings_test_support.h"

namespace korvex::ui {
namespace {

using namespace korvex::ui::testing;
using model::HostConsole;
namespace key = model::key;

class MoreSettings : public SettingsUi {
 protected:
  // A custom game on PS4 with valid values everywhere.
  model::GameConfig record(std::uint8_t gameId = model::kCustomGameId, HostConsole console = HostConsole::PS4) {
    model::GameConfig c = blankRecord(console);
    c.gameId = gameId;
    c.adsButton = 1;
    c.setReportIntervalMs(4);
    c.keyMap[0][0] = key::kW;
    return c;
  }
  template <class Act>
  int open(model::GameConfig& rec, Act act) {
    CMoreSettingsDlg dlg(rec, keys);
    return run(dlg, act);
  }
  static bool ticked(tk::WindowImplBase& w, const char* name) {
    return w.findControl<tk::COptionUI>(name)->isSelected();
  }
  static int selected(tk::WindowImplBase& w, const char* name) { return w.findControl<tk::CComboUI>(name)->getCurSel(); }
};

TEST_F(MoreSettings, TheGameDecidesWhichGroupsAreShown) {
  struct Case {
    std::uint8_t gameId;
    HostConsole console;
    bool custom;
    bool rate;
  };
  for (const Case& c : {Case{18, HostConsole::PS4, true, false}, Case{83, HostConsole::PS4, false, true},
                        Case{83, HostConsole::XboxOne, false, false}, Case{18, HostConsole::Switch, true, false},
                        Case{5, HostConsole::PS4, false, false}}) {
    SCOPED_TRACE(::testing::Message() << int(c.gameId) << " on " << int(c.console));
    model::GameConfig rec = record(c.gameId, c.console);
    open(rec, [&](tk::WindowImplBase& w) {
      EXPECT_EQ(controlText(w, "TitleLabel"), "More Settings");
      EXPECT_EQ(w.findControl("layCustomGame")->isVisible(), c.custom);
      EXPECT_EQ(w.findControl("layUSBRpeortRate")->isVisible(), c.rate);
      w.close(tk::IDOK);
    });
  }
}

TEST_F(MoreSettings, OpensFromTheRecordsBits) {
  model::GameConfig rec = record(83);
  rec.setSpeedWarning(true);
  rec.setAdsNotification(true);
  rec.setNToOneMapping(true);
  rec.setAdsToggle(true);
  rec.setLoadBehavior(2);
  rec.setDeadzoneSquare(true);
  rec.adsButton = 3;
  rec.setReportIntervalMs(2);
  rec.stickSwapKey = key::kMouseBackward;
  open(rec, [&](tk::WindowImplBase& w) {
    EXPECT_TRUE(ticked(w, "optSpeedWarning"));
    EXPECT_FALSE(ticked(w, "optInverMouse"));
    EXPECT_TRUE(ticked(w, "optADSNotification"));
    EXPECT_TRUE(ticked(w, "optKeyMappingMode"));
    EXPECT_TRUE(ticked(w, "optADSToogle"));
    EXPECT_EQ(controlText(w, "comboLoadBehavior"), "Temporary Toggle");
    EXPECT_EQ(controlText(w, "comboDeadzoneType"), "Square");
    EXPECT_EQ(controlText(w, "comboAdsKey"), "R1\\RB");
    EXPECT_EQ(controlText(w, "comboUSBReportRate"), "500HZ");
    EXPECT_EQ(controlText(w, "btnKeyMapStickSwap"), "Backward");
    EXPECT_EQ(faceOf(w.findControl("btnKeyMapStickSwap")), "keymap_mouse.png");
    w.close(tk::IDOK);
  });
}

TEST_F(MoreSettings, OkWritesEveryControlIntoTheRecord) {
  model::GameConfig rec = record(83);
  rec.intervalBits = static_cast<std::uint8_t>((8 << 2) | 0x3);
  model::GameConfig expected = rec;
  expected.setSpeedWarning(true);
  expected.setInvertMouseY(true);
  expected.setAdsNotification(true);
  expected.setNToOneMapping(true);
  expected.setAdsToggle(true);
  expected.setLoadBehavior(1);
  expected.setDeadzoneSquare(true);
  expected.adsButton = 5;
  expected.setReportIntervalMs(1);  // bits 0 and 1 stay 3
  const int result = open(rec, [&](tk::WindowImplBase& w) {
    for (const char* box : {"optSpeedWarning", "optInverMouse", "optADSNotification", "optKeyMappingMode", "optADSToogle"}) {
      ui.click(w, box);
    }
    ui.selectItem(w, "comboLoadBehavior", 1);
    ui.selectItem(w, "comboDeadzoneType", 1);
    ui.selectItem(w, "comboAdsKey", 5);
    ui.selectItem(w, "comboUSBReportRate", 3);
    std::filesystem::create_directories(KORVEX_UI_SETTINGS_RENDER_DIR);
    EXPECT_TRUE(ui.renderToPng(w, KORVEX_UI_SETTINGS_RENDER_DIR "/more_settings.png"));
    ui.click(w, "btnOk");
  });
  EXPECT_EQ(result, tk::IDOK);
  EXPECT_EQ(firstDifference(rec, expected), -1);
  EXPECT_EQ(rec.intervalBits, (1 << 2) | 0x3);
}

TEST_F(MoreSettings, HiddenListsWriteBackWhatTheyLoaded) {
  for (std::uint8_t gameId : {std::uint8_t{5}, model::kCustomGameId, kDjmaxRespectGameId}) {
    SCOPED_TRACE(int(gameId));
    model::GameConfig rec = record(gameId);
    rec.setDeadzoneSquare(true);
    rec.adsButton = 4;
    const model::GameConfig before = rec;
    open(rec, [&](tk::WindowImplBase& w) { ui.click(w, "btnOk"); });
    EXPECT_EQ(firstDifference(rec, before), -1);
  }
}

TEST_F(MoreSettings, ValuesTheListsCannotShowAreKeptOrStoredAsTheDefault) {
  struct Case {
    const char* what;
    std::uint8_t adsButton;
    std::uint8_t load;
    std::uint8_t interval;
    std::uint8_t gameId;
    std::uint8_t intervalAfter;
  };
  const Case cases[] = {
      {"no aim-down-sight button", 255, 0, 8, model::kCustomGameId, 8},
      {"load behaviour 3", 0, 3, 8, model::kCustomGameId, 8},
      {"interval 0 on the report-rate game", 0, 0, 0, kDjmaxRespectGameId, 8},
      {"interval 0, row hidden", 0, 0, 0, 5, 8},
      {"interval 3, row hidden", 0, 0, 3, 5, 8},
      {"interval 63", 2, 1, 63, kDjmaxRespectGameId, 8},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    model::GameConfig rec = record(c.gameId);
    rec.adsButton = c.adsButton;
    rec.setLoadBehavior(c.load);
    rec.setReportIntervalMs(c.interval);
    open(rec, [&](tk::WindowImplBase& w) {
      EXPECT_EQ(selected(w, "comboAdsKey"), c.adsButton <= 5 ? c.adsButton : -1);
      EXPECT_EQ(selected(w, "comboLoadBehavior"), c.load <= 2 ? c.load : -1);
      if (c.interval == 0 || c.interval == 3 || c.interval == 63) {
        EXPECT_EQ(controlText(w, "comboUSBReportRate"), "125HZ");
      }
      ui.click(w, "btnOk");
    });
    EXPECT_EQ(rec.adsButton, c.adsButton);
    EXPECT_EQ(rec.loadBehavior(), c.load);
    EXPECT_EQ(rec.reportIntervalMs(), c.intervalAfter);
  }
}

TEST_F(MoreSettings, TheStickSwapKeyIsBoundOnTheCopyAndClearedByARightClick) {
  model::GameConfig rec = record();
  open(rec, [&](tk::WindowImplBase& w) {
    // W drives a slot of the same configuration: asked, and No keeps none.
    BoxSeen box;
    answerKey(key::kW);
    answerBox(ui, box, tk::IDNO);
    ui.click(w, "btnKeyMapStickSwap");
    EXPECT_EQ(box.text, "This key has been occupied!\r\nAre you sure?");
    EXPECT_EQ(controlText(w, "btnKeyMapStickSwap"), "< None >");
    answerKey(key::kTab);
    ui.click(w, "btnKeyMapStickSwap");
    EXPECT_EQ(controlText(w, "btnKeyMapStickSwap"), "Tab");
    EXPECT_EQ(rec.stickSwapKey, 0) << "the caller's record waits for Ok";
    ui.click(w, "btnOk");
  });
  EXPECT_EQ(rec.stickSwapKey, key::kTab);

  open(rec, [&](tk::WindowImplBase& w) {
    ui.rightClick(w, "btnKeyMapStickSwap");
    EXPECT_EQ(controlText(w, "btnKeyMapStickSwap"), "< None >");
    EXPECT_EQ(faceOf(w.findControl("btnKeyMapStickSwap")), "keymap_none.png");
    ui.click(w, "btnOk");
  });
  EXPECT_EQ(rec.stickSwapKey, 0);

  // Delete on the focused button clears it as the right click does.
  rec.stickSwapKey = key::kTab;
  open(rec, [&](tk::WindowImplBase& w) {
    w.findControl("btnKeyMapStickSwap")->setFocus();
    ui.pressKey(w, tk::VK_DELETE);
    EXPECT_EQ(controlText(w, "btnKeyMapStickSwap"), "< None >");
    ui.click(w, "btnOk");
  });
  EXPECT_EQ(rec.stickSwapKey, 0);
}

TEST_F(MoreSettings, ClosingWithoutOkLeavesTheRecordUnchanged) {
  for (const char* how : {"closebtn", "Escape"}) {
    SCOPED_TRACE(how);
    model::GameConfig rec = record();
    rec.stickSwapKey = key::kQ;
    const model::GameConfig before = rec;
    const int result = open(rec, [&](tk::WindowImplBase& w) {
      ui.click(w, "optInverMouse");
      ui.selectItem(w, "comboAdsKey", 4);
      ui.rightClick(w, "btnKeyMapStickSwap");
      answerKey(key::kY);
      ui.click(w, "btnKeyMapStickSwap");
      if (std::string(how) == "Escape")
        ui.pressKey(w, tk::VK_ESCAPE);
      else
        ui.click(w, how);
    });
    EXPECT_EQ(result, tk::IDOK) << "the toolkit's default close answers 1";
    EXPECT_EQ(firstDifference(rec, before), -1);
  }
}

TEST_F(MoreSettings, TheEditorRunsItUnderItsWindowName) {
  OwnerWnd owner;
  ASSERT_TRUE(owner.create(nullptr, "OwnerWnd"));
  model::GameConfig rec = record();
  std::string name;
  ui.expectDialog(kMoreSettingsClassName, [&](tk::WindowImplBase& w) {
    name = w.getName();
    ui.click(w, "optSpeedWarning");
    ui.click(w, "btnOk");
  });
  EXPECT_EQ(runMoreSettings(owner, rec, keys), tk::IDOK);
  EXPECT_EQ(name, "MoreSettingDlg");
  EXPECT_TRUE(rec.speedWarning());
}

}  // namespace
}  // namespace korvex::ui
