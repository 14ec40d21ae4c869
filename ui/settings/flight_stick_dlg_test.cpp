// The flight-stick settings dialog offscreen: the direction lists of each
// console, the markers taken out at opening and written back on Ok, the
// remembered items, and the ways of closing.
#include "ui/settings/flight_stick_dlg.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "model/key_codes.h"
#include "toolkit/list.h"
#include "ui/settings/settings_test_support.h"
// Qt after the program's headers: its "slots" keyword would clash.
#include <QApplication>
#include <QWidget>

namespace korvex::ui {
namespace {

using namespace korvex::ui::testing;
using model::HostConsole;
namespace key = model::key;

// Each value is the axis's place in the targets array and in axisMap's argument list, so four
// times the value is the axis's shift in the map.
constexpr int kRoll = 0, kPitch = 1, kYaw = 2, kThrottle = 3;

// flightAxisMap from the four targets.
std::uint16_t axisMap(int roll, int pitch, int yaw, int throttle) {
  // Roll takes the lowest four bits: targets 4, 5, 5, 5 give 0x5554. Nothing is masked, so a
  // target above 15 would spill into the bits of the next axis.
  return static_cast<std::uint16_t>(roll | (pitch << 4) | (yaw << 8) | (throttle << 12));
}

tk::CComboUI* combo(tk::WindowImplBase& w, const char* name) { return w.findControl<tk::CComboUI>(name); }

class FlightStick : public SettingsUi {
 protected:
  // The record with every axis on "None  " except those given.
  model::GameConfig record(HostConsole console, std::uint16_t map = axisMap(5, 5, 5, 5)) {
    model::GameConfig c = blankRecord(console);
    c.flightAxisMap.set(map);
    return c;
  }
};

TEST_F(FlightStick, DirectionListsHoldTheConsolesButtons) {
  // The item count includes "< None >", so 27 items mean 26 buttons and 26 items mean 25.
  struct Case {
    HostConsole console;
    int items;
    const char* last;
  };
  for (const Case& c : {Case{HostConsole::PS4, 27, "RS_Right"}, Case{HostConsole::Switch, 27, "RS_Right"},
                        Case{HostConsole::XboxOne, 26, "RS_Right"}, Case{HostConsole::PS3, 26, "RS_Right"},
                        Case{HostConsole::Xbox360, 26, "RS_Right"}}) {
    SCOPED_TRACE(static_cast<int>(c.console));
    model::GameConfig rec = record(c.console);
    CFlightsticksetting dlg(rec);
    run(dlg, [&](tk::WindowImplBase& w) {
      for (const char* name : {"roll_left_map_to_combo", "pitch_down_map_to_combo", "throttle_up_map_to_combo"}) {
        tk::CComboUI* list = combo(w, name);
        ASSERT_NE(list, nullptr);
        ASSERT_EQ(list->getCount(), c.items);
        EXPECT_EQ(list->getItemAt(0)->getText(), "< None >");
        EXPECT_EQ(list->getItemAt(c.items - 1)->getText(), c.last);
        // With all four axes on 5 no list is given a selection; the remembered items are put in
        // only for an axis that is on its buttons.
        EXPECT_EQ(list->getCurSel(), -1);
      }
      // The direction lists open 200 pixels high, scrolling inside.
      tk::CComboUI* first = combo(w, "roll_left_map_to_combo");
      EXPECT_EQ(first->getDropBoxSize().cy, 200);
      first->showDropDown();
      QWidget* drop = nullptr;
      // An open list is a top-level window of its own, so it is searched for among the
      // application's windows and not among the dialog's children.
      for (QWidget* top : QApplication::topLevelWidgets())
        if (top->objectName() == "ComboDropDown" && top->isVisible()) drop = top;
      EXPECT_NE(drop, nullptr) << "no drop-down list shown";
      if (drop != nullptr) {
        EXPECT_EQ(drop->height(), 200);
        // A list left open could be taken for the next console's, since the search keeps the last
        // visible match.
        drop->close();
      }
      // The item's text ends in two spaces and the comparison is exact.
      EXPECT_EQ(combo(w, "roll_map_type_combo")->getText(), "None  ");
      EXPECT_FALSE(w.findControl("layRollMapToButton")->isVisible());
      w.close(tk::IDCANCEL);
    });
  }
}

TEST_F(FlightStick, MarkersOpenAsTheirButtonsAndOkPutsThemBack) {
  struct Case {
    const char* what;
    HostConsole console;
    int axis;
    int slot;
    std::uint8_t marker;
    int item;
    const char* text;
    const char* list;
  };
  // The cases pin the step from slot to item. On the PS4 slot 18 is item 19, because item 0 is "<
  // None >". On Xbox One slot 12 is item 13 but slot 14 is item 14: slot 13, which is Capture on
  // the Switch, has no item there. PS3 slot 25 is item 25 for the same reason.
  const Case cases[] = {
      {"PS4 roll left on LS_Up", HostConsole::PS4, kRoll, 18, key::kFlightRollLeft, 19, "LS_Up",
       "roll_left_map_to_combo"},
      {"PS4 roll right on LS_Down", HostConsole::PS4, kRoll, 19, key::kFlightRollRight, 20, "LS_Down",
       "roll_right_map_to_combo"},
      {"XBOX ONE yaw left on Y", HostConsole::XboxOne, kYaw, 14, key::kFlightYawLeft, 14, "Y",
       "yaw_left_map_to_combo"},
      {"XBOX ONE yaw left on Guide", HostConsole::XboxOne, kYaw, 12, key::kFlightYawLeft, 13, "Guide",
       "yaw_left_map_to_combo"},
      {"SWITCH throttle down on Capture", HostConsole::Switch, kThrottle, 13, key::kFlightThrottleDown, 14, "Capture",
       "throttle_down_map_to_combo"},
      {"PS3 pitch up on RS_Right", HostConsole::PS3, kPitch, 25, key::kFlightPitchUp, 25, "RS_Right",
       "pitch_up_map_to_combo"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    int targets[4] = {5, 5, 5, 5};
    // Target 4 puts the axis under test on its buttons; on 5 its direction lists would open
    // without a selection.
    targets[c.axis] = 4;
    model::GameConfig rec = record(c.console, axisMap(targets[0], targets[1], targets[2], targets[3]));
    rec.keyMap[1][c.slot] = c.marker;
    rec.keyMap[1][0] = key::kA;  // an ordinary key of group 1 stays
    // Taken after both keys are in place, so the comparison at the end covers the marker's way out
    // of the copy and back as well as the ordinary key beside it.
    const model::GameConfig before = rec;
    CFlightsticksetting dlg(rec);
    const int result = run(dlg, [&](tk::WindowImplBase& w) {
      EXPECT_EQ(dlg.copy().keyMap[1][c.slot], 0) << "the marker leaves the copy at opening";
      EXPECT_EQ(combo(w, c.list)->getCurSel(), c.item);
      EXPECT_EQ(combo(w, c.list)->getText(), c.text);
      ui.click(w, "btnOk");
    });
    EXPECT_EQ(result, tk::IDOK);
    EXPECT_EQ(firstDifference(rec, before), -1);
  }
}

TEST_F(FlightStick, AMarkerFoundTwiceOpensAtTheLaterSlot) {
  model::GameConfig rec = record(HostConsole::PS4, axisMap(4, 5, 5, 5));
  rec.keyMap[1][3] = key::kFlightRollLeft;
  rec.keyMap[1][7] = key::kFlightRollLeft;
  CFlightsticksetting dlg(rec);
  run(dlg, [&](tk::WindowImplBase& w) {
    // Of slots 3 and 7 the later one is remembered, as item 7 + 1 = 8. Both markers leave the copy
    // at opening but only one is written back, which is why slot 3 ends up empty.
    EXPECT_EQ(dlg.rememberedItem(0), 8);
    EXPECT_EQ(combo(w, "roll_left_map_to_combo")->getCurSel(), 8);
    EXPECT_EQ(combo(w, "roll_right_map_to_combo")->getCurSel(), 0) << "no marker: item 0";
    ui.click(w, "btnOk");
  });
  EXPECT_EQ(rec.keyMap[1][3], 0);
  EXPECT_EQ(rec.keyMap[1][7], key::kFlightRollLeft);
}

TEST_F(FlightStick, EveryListOnNoneRemovesTheMarkersWithinTheSlotsInUse) {
  model::GameConfig rec = record(HostConsole::PS4, axisMap(4, 4, 4, 4));
  // Marker 241 + d goes to slot 2d, so the eight markers fill the even slots 0 to 14. Throttle up
  // (d = 6) lands in slot 12 and throttle down (d = 7) in slot 14.
  for (int d = 0; d < kFlightDirections; ++d) rec.keyMap[1][2 * d] = static_cast<std::uint8_t>(key::kFlightRollLeft + d);
  rec.buttonCount = 12;  // slots 12 and 14 lie beyond the slots in use
  CFlightsticksetting dlg(rec);
  run(dlg, [&](tk::WindowImplBase& w) {
    for (const char* name : {"roll_left_map_to_combo", "roll_right_map_to_combo", "pitch_up_map_to_combo",
                             "pitch_down_map_to_combo", "yaw_left_map_to_combo", "yaw_right_map_to_combo",
                             "throttle_up_map_to_combo", "throttle_down_map_to_combo"}) {
      // Item 0 is "< None >": a direction left on it has no slot, so Ok writes no marker for it.
      ui.selectItem(w, name, 0);
    }
    ui.click(w, "btnOk");
  });
  for (int s = 0; s < 12; ++s) EXPECT_EQ(rec.keyMap[1][s], 0) << s;
  // Slots from buttonCount on are not searched at opening, so these two markers never left the
  // copy and no list could remove them.
  EXPECT_EQ(rec.keyMap[1][12], key::kFlightThrottleUp);
  EXPECT_EQ(rec.keyMap[1][14], key::kFlightThrottleDown);
  // An axis stays on its buttons even when neither of its directions names one.
  EXPECT_EQ(rec.flightAxisMap.get(), axisMap(4, 4, 4, 4));
}

TEST_F(FlightStick, SwitchingAnAxisAwayKeepsItsMarkersAndItsTargetChanges) {
  model::GameConfig rec = record(HostConsole::PS4, axisMap(0, 1, 2, 4));
  rec.keyMap[1][0] = key::kFlightThrottleUp;    // L1
  rec.keyMap[1][3] = key::kFlightThrottleDown;  // R1
  CFlightsticksetting dlg(rec);
  run(dlg, [&](tk::WindowImplBase& w) {
    EXPECT_TRUE(w.findControl("layThrottleMapToButton")->isVisible());
    // Item 5 hides the two lists. That must not lose their markers: Ok still puts them back in
    // slots 0 and 3, although the axis no longer uses them.
    ui.selectItem(w, "throttle_map_type_combo", 5);
    EXPECT_FALSE(w.findControl("layThrottleMapToButton")->isVisible());
    // Only the copy has the new target so far; the record gets it on Ok.
    EXPECT_EQ(dlg.copy().flightAxisMap.get(), axisMap(0, 1, 2, 5)) << "stored at once";
    ui.click(w, "btnOk");
  });
  EXPECT_EQ(rec.flightAxisMap.get(), axisMap(0, 1, 2, 5));
  EXPECT_EQ(rec.keyMap[1][0], key::kFlightThrottleUp);
  EXPECT_EQ(rec.keyMap[1][3], key::kFlightThrottleDown);
}

TEST_F(FlightStick, ChoosingButtonAgainRestoresTheItemsFoundAtOpening) {
  model::GameConfig rec = record(HostConsole::PS4, axisMap(5, 4, 5, 5));
  rec.keyMap[1][6] = key::kFlightPitchUp;  // DpadUp, item 7
  CFlightsticksetting dlg(rec);
  run(dlg, [&](tk::WindowImplBase& w) {
    // This pick is given up on the return to "Button  ": the lists are set again from the items
    // found at opening. Item 7 comes back, so Ok writes the marker to slot 6 and not to slot 1.
    ui.selectItem(w, "pitch_up_map_to_combo", 2);
    ui.selectItem(w, "pitch_map_type_combo", 0);
    ui.selectItem(w, "pitch_map_type_combo", 4);
    EXPECT_TRUE(w.findControl("layPitchMapToButton")->isVisible());
    EXPECT_EQ(combo(w, "pitch_up_map_to_combo")->getCurSel(), 7);
    // A roll that was never "Button  " shows its lists on item 0.
    ui.selectItem(w, "roll_map_type_combo", 4);
    EXPECT_EQ(combo(w, "roll_left_map_to_combo")->getCurSel(), 0);
    // Picked after the last change of the pitch type, which would have put this list back on item
    // 0.
    ui.selectItem(w, "pitch_down_map_to_combo", 20);  // LS_Down, slot 19
    std::filesystem::create_directories(KORVEX_UI_SETTINGS_RENDER_DIR);
    EXPECT_TRUE(ui.renderToPng(w, KORVEX_UI_SETTINGS_RENDER_DIR "/flight_stick.png"));
    ui.click(w, "btnOk");
  });
  // Roll keeps target 4 although both of its lists stand on "< None >".
  EXPECT_EQ(rec.flightAxisMap.get(), axisMap(4, 4, 5, 5));
  EXPECT_EQ(rec.keyMap[1][6], key::kFlightPitchUp);
  EXPECT_EQ(rec.keyMap[1][19], key::kFlightPitchDown);
}

TEST_F(FlightStick, TwoDirectionsOnOneButtonLeaveTheLaterMarker) {
  model::GameConfig rec = record(HostConsole::PS4, axisMap(4, 5, 5, 4));
  CFlightsticksetting dlg(rec);
  run(dlg, [&](tk::WindowImplBase& w) {
    // Both lists name slot 14, which holds a single code. Roll left is direction 0 and throttle
    // down direction 7, so throttle down is written last and replaces the other.
    ui.selectItem(w, "roll_left_map_to_combo", 15);  // Triangle, slot 14
    ui.selectItem(w, "throttle_down_map_to_combo", 15);
    ui.click(w, "btnOk");
  });
  EXPECT_EQ(rec.keyMap[1][14], key::kFlightThrottleDown);
}

TEST_F(FlightStick, ClosingWithoutOkLeavesTheRecordAsItWas) {
  for (int how = 0; how < 2; ++how) {
    SCOPED_TRACE(how == 0 ? "closebtn" : "Escape");
    model::GameConfig rec = record(HostConsole::PS4, axisMap(4, 5, 5, 5));
    rec.keyMap[1][18] = key::kFlightRollLeft;
    const model::GameConfig before = rec;
    CFlightsticksetting dlg(rec);
    const int result = run(dlg, [&](tk::WindowImplBase& w) {
      // The edits give the close something to drop: two targets and a direction change, and the
      // marker of slot 18 has already left the copy.
      ui.selectItem(w, "roll_map_type_combo", 0);
      ui.selectItem(w, "yaw_map_type_combo", 4);
      ui.selectItem(w, "yaw_left_map_to_combo", 3);
      if (how == 0)
        ui.click(w, "closebtn");
      else
        ui.pressKey(w, tk::VK_ESCAPE);
    });
    // The result is the same as for Ok, so a caller cannot tell the two apart by it. Only the
    // unchanged record shows that the edits were dropped.
    EXPECT_EQ(result, tk::IDOK) << "the toolkit's default close answers 1";
    EXPECT_EQ(firstDifference(rec, before), -1);
  }
}

TEST_F(FlightStick, ATargetNoListShowsIsKeptThroughOk) {
  // Targets 9 and 15 fit in four bits but lie past the type list's last item, 5. The list then has
  // no selection, and Ok must keep the stored target instead of making one out of -1.
  model::GameConfig rec = record(HostConsole::PS4, axisMap(9, 4, 15, 5));
  rec.keyMap[1][1] = key::kFlightPitchDown;
  CFlightsticksetting dlg(rec);
  run(dlg, [&](tk::WindowImplBase& w) {
    EXPECT_EQ(combo(w, "roll_map_type_combo")->getCurSel(), -1);
    EXPECT_EQ(combo(w, "yaw_map_type_combo")->getCurSel(), -1);
    EXPECT_FALSE(w.findControl("layRollMapToButton")->isVisible());
    ui.click(w, "btnOk");
  });
  EXPECT_EQ(rec.flightAxisMap.get(), axisMap(9, 4, 15, 5));
  EXPECT_EQ(rec.keyMap[1][1], key::kFlightPitchDown);
}

TEST_F(FlightStick, TheEditorRunsItUnderItsWindowName) {
  OwnerWnd owner;
  ASSERT_TRUE(owner.create(nullptr, "OwnerWnd"));
  model::GameConfig rec = record(HostConsole::PS4);
  std::string name;
  // The call below returns only once the dialog has closed, so the steps to drive it are queued
  // first. The name is copied out because the window is gone by the time it is compared.
  ui.expectDialog(kFlightStickClassName, [&](tk::WindowImplBase& w) {
    name = w.getName();
    EXPECT_EQ(w.getOwner(), &owner);
    ui.selectItem(w, "roll_map_type_combo", 2);
    ui.click(w, "btnOk");
  });
  EXPECT_EQ(runFlightStickSettings(owner, rec), tk::IDOK);
  EXPECT_EQ(name, "Flightsticksetting");
  EXPECT_EQ(rec.flightAxisMap.get(), axisMap(2, 5, 5, 5));
}

}  // namespace
}  // namespace korvex::ui
