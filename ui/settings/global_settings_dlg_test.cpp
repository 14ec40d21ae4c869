// The global settings dialog offscreen: the keys it shows, binding a key by
// pressing it with the occupation question of each entry, right-click
// clearing, the global key count it keeps, its results, and the Home page's
// undo around it.
#include "ui/settings/global_settings_dlg.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <memory>
#include <string>

#include "model/key_codes.h"
#include "ui/common/message_box.h"
#include "ui/home/home_page.h"
#include "ui/settings/settings_test_support.h"

namespace korvex::ui {
namespace {

using namespace korvex::ui::testing;
using model::HostConsole;
namespace key = model::key;

// In entry order: kButtons[i] is the button of global key i.
constexpr const char* kButtons[7] = {"btnKeyMapPrevious",       "btnKeyMapNext",
                                     "btnKeyMapConfigMode",     "btnKeyMapHipSenInclease",
                                     "btnKeyMapHipSenDeclease", "btnKeyMapADSSenInclease",
                                     "btnKeyMapADSSenDeclease"};

class GlobalSettings : public SettingsUi {
 protected:
  void SetUp() override {
    SettingsUi::SetUp();
    // A PS4 configuration whose key map uses W, and whose switch key is F1.
    model::GameConfig rec = blankRecord(HostConsole::PS4, "Alpha");
    rec.switchKey = key::kF1;
    rec.keyMap[0][18] = key::kW;
    ASSERT_TRUE(lib.addConfig(rec));
  }
  // Points into the live block, so a test sees the dialog's edits while the dialog is still open.
  std::uint8_t* globals() { return lib.block().globalKeys; }
  // Fills from entry 0 and sets the count to the number of codes given. Later entries keep what
  // they held, and a test that wants another count must set it after this call.
  void setGlobals(std::initializer_list<std::uint8_t> codes) {
    int i = 0;
    for (std::uint8_t c : codes) globals()[i++] = c;
    lib.block().globalKeyCount = static_cast<std::uint8_t>(codes.size());
  }
  // Opens the dialog, lets `act` drive it, returns the result.
  template <class Act>
  int open(Act act) {
    CGlobalSettingsDlg dlg(lib, nullptr);
    return run(dlg, act);
  }
  // Receives the title and text of the question that answerBox answers.
  BoxSeen box;
};

TEST_F(GlobalSettings, OpensWithTheKeysWithinTheCountAndTheLayoutsTextBeyond) {
  struct Case {
    int count;
    const char* prevText;
    const char* prevFace;
    const char* adsDownText;
  };
  // All seven entries hold keys in each case and only the count differs. At 2, entry 0 shows Q
  // while entry 6 keeps the layout's "None"; at 0, entry 0 keeps it too.
  for (const Case& c : {Case{7, "Q", "keymap_keyboard.png", "J3"}, Case{2, "Q", "keymap_keyboard.png", "None"},
                        Case{0, "None", "keymap_none.png", "None"}}) {
    SCOPED_TRACE(c.count);
    setGlobals({key::kQ, key::kE, key::kMouseMiddle, key::kF5, key::kF6, key::kF7, 195});
    // Must come after setGlobals, which has just set the count to 7.
    lib.block().globalKeyCount = static_cast<std::uint8_t>(c.count);
    open([&](tk::WindowImplBase& w) {
      EXPECT_EQ(controlText(w, "TitleLabel"), "Global Settings");
      EXPECT_EQ(controlText(w, "btnKeyMapPrevious"), c.prevText);
      EXPECT_EQ(faceOf(w.findControl("btnKeyMapPrevious")), c.prevFace);
      EXPECT_EQ(controlText(w, "btnKeyMapADSSenDeclease"), c.adsDownText);
      if (c.count == 7) {
        EXPECT_EQ(faceOf(w.findControl("btnKeyMapConfigMode")), "keymap_mouse.png");
        EXPECT_EQ(faceOf(w.findControl("btnKeyMapADSSenDeclease")), "keymap_joystick.png");
      }
      w.close(tk::IDOK);
    });
  }
}

TEST_F(GlobalSettings, APressedKeyIsStoredShownAndCountsTheSevenEntries) {
  const int result = open([&](tk::WindowImplBase& w) {
    // Queued before the click, because the click runs the capture dialog and returns only when
    // that has closed.
    answerKey(key::kG);
    ui.click(w, "btnKeyMapHipSenDeclease");
    EXPECT_EQ(controlText(w, "btnKeyMapHipSenDeclease"), "G");
    EXPECT_EQ(faceOf(w.findControl("btnKeyMapHipSenDeclease")), "keymap_keyboard.png");
    std::filesystem::create_directories(KORVEX_UI_SETTINGS_RENDER_DIR);
    EXPECT_TRUE(ui.renderToPng(w, KORVEX_UI_SETTINGS_RENDER_DIR "/global_settings.png"));
    ui.click(w, "btnOk");
  });
  EXPECT_EQ(result, tk::IDOK);
  EXPECT_EQ(globals()[4], key::kG);
  // One key in entry 4 takes the count from 0 to 7, not to 1 or 5.
  EXPECT_EQ(lib.block().globalKeyCount, kGlobalKeyButtons);
  // Reserved now: the editors ask before a slot takes the next-config key.
  globals()[1] = key::kH;
  // H was put into entry 1 directly. It is found because the binding above had raised the count
  // past that entry.
  EXPECT_TRUE(lib.isReservedGlobalKey(key::kH));
}

TEST_F(GlobalSettings, TheKeyAnEntryHoldsAsksNothingAndChangesNothing) {
  setGlobals({key::kQ, key::kE, key::kR, 0, 0, 0, 0});
  lib.block().globalKeyCount = 7;
  const model::ConfigBlock before = lib.block();
  open([&](tk::WindowImplBase& w) {
    answerKey(key::kQ);  // entry 0 already holds Q; another entry holding it would ask
    ui.click(w, "btnKeyMapPrevious");
    // The capture now ends without a key, so entry 1 must keep E.
    answerNoKey();
    ui.click(w, "btnKeyMapNext");
    ui.click(w, "btnOk");
  });
  // Compares the whole block, so a changed count would show as well as a changed entry.
  EXPECT_EQ(std::memcmp(&before, &lib.block(), sizeof before), 0);
}

TEST_F(GlobalSettings, EachEntryAsksOnlyForTheKeysItMustNotShare) {
  // The table fixes which pairs clash. Hip-fire up (3) may repeat the next-config key or a
  // configuration's W, but not the config-mode key or another sensitivity key. Previous (0) may
  // repeat F5 of entry 3, but not the keys of entries 1 and 2, nor W.
  struct Case {
    const char* what;
    int entry;
    std::uint8_t code;
    bool asks;
  };
  // Entries: 0 Q, 1 E, 2 R, 3 F5, 4 F6, 5 F7, 6 F8; Alpha uses W and F1.
  const Case cases[] = {
      {"hip + takes the next-config key", 3, key::kE, false},
      {"hip + and ADS - share", 3, key::kF8, true},
      {"hip + and config mode share", 3, key::kR, true},
      {"hip + and a configuration's key", 3, key::kW, false},
      {"previous and next share", 0, key::kE, true},
      {"previous and config mode share", 0, key::kR, true},
      {"previous and hip + may share", 0, key::kF5, false},
      {"previous and a configuration's key", 0, key::kW, true},
      {"next and a switch key", 1, key::kF1, true},
      {"config mode and hip -", 2, key::kF6, true},
      {"config mode and a free key", 2, key::kZ, false},
      {"a code without a kind is never tested", 0, 120, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    setGlobals({key::kQ, key::kE, key::kR, key::kF5, key::kF6, key::kF7, key::kF8});
    // Entry 1 holds the same code that entry 0 is about to take, so a test for occupation would
    // have something to find. No question may appear even so.
    if (c.code == 120) globals()[1] = 120;  // "Stop": a name, but of kind none
    // No comes first and must leave the old key, then Yes must store the new one. The entry is put
    // back after each pass, so both start from the same list.
    for (int answer : {tk::IDNO, tk::IDYES}) {
      const std::uint8_t old = globals()[c.entry];
      open([&](tk::WindowImplBase& w) {
        answerKey(c.code);
        // Emptied so that the text of an earlier question cannot pass for this one.
        box = {};
        if (c.asks) answerBox(ui, box, answer);
        ui.click(w, kButtons[c.entry]);
        w.close(tk::IDOK);
      });
      if (c.asks) {
        EXPECT_EQ(box.title, "Warning");
        EXPECT_EQ(box.text, "This key has been occupied!\r\nAre you sure?");
      }
      const bool stored = !c.asks || answer == tk::IDYES;
      EXPECT_EQ(globals()[c.entry], stored ? c.code : old) << answer;
      globals()[c.entry] = old;
      // Without a question the answer plays no part, and a second pass would repeat the first.
      if (!c.asks) break;
    }
  }
}

TEST_F(GlobalSettings, ARightClickClearsAtOnceAndTheLastClearedKeyEndsTheCount) {
  // Only entries 0 and 4 hold keys. Clearing entry 0 leaves F6, so the count stays 7; clearing
  // entry 4 leaves nothing and takes it to 0.
  setGlobals({key::kQ, 0, 0, 0, key::kF6, 0, 0});
  lib.block().globalKeyCount = 7;
  open([&](tk::WindowImplBase& w) {
    ui.rightClick(w, "btnKeyMapPrevious");
    // A cleared button reads "< None >"; the plain "None" is the layout's text on a button that
    // was never filled.
    EXPECT_EQ(controlText(w, "btnKeyMapPrevious"), "< None >");
    EXPECT_EQ(faceOf(w.findControl("btnKeyMapPrevious")), "keymap_none.png");
    EXPECT_EQ(globals()[0], 0);
    EXPECT_EQ(lib.block().globalKeyCount, 7);
    ui.rightClick(w, "btnKeyMapHipSenDeclease");
    EXPECT_EQ(lib.block().globalKeyCount, 0);
    ui.rightClick(w, "TitleLabel");  // not a key button
    // Backspace on the focused key button clears it the same way.
    globals()[3] = key::kT;
    // T was put into the block without the button showing it. Clearing works on the entry,
    // whatever the button's text.
    w.findControl("btnKeyMapHipSenInclease")->setFocus();
    ui.pressKey(w, 0x08);
    EXPECT_EQ(globals()[3], 0);
    w.close(tk::IDOK);
  });
  EXPECT_EQ(globals()[4], 0);
}

TEST_F(GlobalSettings, ACountOfNoneShowsNoneYetClicksAndRightClicksEdit) {
  setGlobals({key::kQ, key::kE, 0, 0, 0, 0, 0});
  lib.block().globalKeyCount = 0;
  open([&](tk::WindowImplBase& w) {
    EXPECT_EQ(controlText(w, "btnKeyMapNext"), "None");
    // E is still in the list although the button reads "None", and the right click removes it. Q
    // in entry 0 then makes updateCount raise the count from 0 to 7.
    ui.rightClick(w, "btnKeyMapNext");
    EXPECT_EQ(globals()[1], 0);
    answerKey(key::kT);
    ui.click(w, "btnKeyMapADSSenInclease");
    EXPECT_EQ(controlText(w, "btnKeyMapADSSenInclease"), "T");
    w.close(tk::IDOK);
  });
  EXPECT_EQ(globals()[5], key::kT);
}

TEST_F(GlobalSettings, OkAndEscapeAnswerOneAndTheCloseButtonTwo) {
  struct Case {
    const char* how;
    int result;
  };
  // Escape reaches no branch of the dialog's own notify; the toolkit's default close gives its 1.
  for (const Case& c : {Case{"btnOk", tk::IDOK}, Case{"closebtn", tk::IDCANCEL}, Case{"Escape", tk::IDOK}}) {
    SCOPED_TRACE(c.how);
    const int result = open([&](tk::WindowImplBase& w) {
      if (std::string(c.how) == "Escape")
        ui.pressKey(w, tk::VK_ESCAPE);
      else
        ui.click(w, c.how);
    });
    EXPECT_EQ(result, c.result);
  }
}

// The Home page runs the dialog on the block in place and undoes it unless
// the dialog answers 1.
class GlobalSettingsFromHome : public ::testing::Test {
 protected:
  void SetUp() override {
    auto owned = std::make_unique<HomePage>();
    // The plain pointer is taken first, since host.add receives the ownership.
    home = owned.get();
    // The page has no frame yet. That is allowed, because the action asks for the frame only when
    // it runs.
    home->setGlobalSettingsDialog(globalSettingsOf(*home));
    host.add(std::move(owned));
    ASSERT_TRUE(host.create());
    home->goHome();
  }
  model::ConfigLibrary& library() { return host.library(); }

  PageTestHost host;
  HomePage* home = nullptr;
};

TEST_F(GlobalSettingsFromHome, TheCloseButtonUndoesAClearingAndEscapeKeepsAndMarksIt) {
  struct Case {
    const char* how;
    bool kept;
  };
  for (const Case& c : {Case{"closebtn", false}, Case{"Escape", true}}) {
    SCOPED_TRACE(c.how);
    // Set anew for each case: both share one host, and a kept clearing would otherwise carry over.
    library().block().globalKeys[2] = key::kR;
    library().block().globalKeyCount = 7;
    // Starts the case with nothing marked as changed, so the mask read at the end comes from this
    // dialog alone.
    host.state().adapterWrote(model::kAllBlocks);
    const model::ConfigBlock before = library().block();
    host.ui().expectDialog(kGlobalSettingsClassName, [&](tk::WindowImplBase& w) {
      EXPECT_EQ(w.getName(), "GlobalSettingsDlg");
      EXPECT_EQ(w.getOwner(), &host.wnd());
      EXPECT_EQ(controlText(w, "btnKeyMapConfigMode"), "R");
      host.ui().rightClick(w, "btnKeyMapConfigMode");
      if (std::string(c.how) == "Escape")
        host.ui().pressKey(w, tk::VK_ESCAPE);
      else
        host.ui().click(w, c.how);
    });
    host.ui().click(host.wnd(), "btnSettings");
    // Zero shows that the dialog did open and used up the steps queued for it.
    EXPECT_EQ(host.ui().unansweredDialogs(), 0u);
    if (c.kept) {
      EXPECT_EQ(library().block().globalKeys[2], 0);
      // R was the only key in the list, so clearing it also ends the count.
      EXPECT_EQ(library().block().globalKeyCount, 0);
      EXPECT_EQ(host.state().dirtyMask(), 0x01);
    } else {
      EXPECT_EQ(std::memcmp(&before, &library().block(), sizeof before), 0);
      EXPECT_EQ(host.state().dirtyMask(), 0x00);
    }
  }
}

TEST_F(GlobalSettingsFromHome, OkWithoutAChangeMarksNothing) {
  host.state().adapterWrote(model::kAllBlocks);
  host.ui().expectDialog(kGlobalSettingsClassName,
                         [&](tk::WindowImplBase& w) { host.ui().click(w, "btnOk"); });
  host.ui().click(host.wnd(), "btnSettings");
  // The answer 1 alone is not enough to mark the block; its contents must have changed.
  EXPECT_EQ(host.state().dirtyMask(), 0x00);
}

}  // namespace
}  // namespace korvex::ui
