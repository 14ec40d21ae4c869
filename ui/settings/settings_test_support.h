#pragma once
// What the settings dialog tests share: the program's skin, the UI driver,
// a library without a catalogue, the key-map state the editor would lend,
// the capture dialog answered through its own CaptureKey message, records
// built by hand and a byte-wise comparison of records.

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "model/config_library.h"
#include "model/engine_catalogue.h"
#include "model/game_config.h"
#include "model/macro_library.h"
#include "toolkit/testing/ui_driver.h"
#include "toolkit/window.h"
#include "ui/keys/key_buttons.h"
#include "ui/keys/keymap_dlg.h"
#include "ui/keys/keys_test_support.h"
#include "ui/testing/page_test_host.h"

namespace korvex::ui::testing {

class NoCatalogue : public model::EngineCatalogue {
 public:
  const std::uint8_t* findEngineTable(std::uint16_t) const override { return nullptr; }
  const model::GameConfig* findEngineRecord(model::HostConsole, std::uint8_t) const override { return nullptr; }
};

// A record of `console` with 26 slots in use and nothing mapped.
inline model::GameConfig blankRecord(model::HostConsole console = model::HostConsole::PS4, const char* name = "Test") {
  model::GameConfig c;
  std::memset(&c, 0, sizeof c);
  c.setNameText(name);
  c.setConsole(console);
  c.buttonCount = 26;
  return c;
}

// The first byte where two records differ, or -1.
inline int firstDifference(const model::GameConfig& a, const model::GameConfig& b) {
  const auto* pa = reinterpret_cast<const unsigned char*>(&a);
  const auto* pb = reinterpret_cast<const unsigned char*>(&b);
  for (std::size_t i = 0; i < sizeof a; ++i) {
    if (pa[i] != pb[i]) return static_cast<int>(i);
  }
  return -1;
}

// The picture file of a key button's background ("keymap_none.png", ...).
inline std::string faceOf(tk::CControlUI* button) {
  if (button == nullptr) return "<missing>";
  const std::string& image = button->getBkImage();
  const auto at = image.find("file='");
  if (at == std::string::npos) return image;
  return image.substr(at + 6, image.find('\'', at + 6) - at - 6);
}

class SettingsUi : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(useProgramSkin());
    fakeGrab() = FakeGrabState{};
    tk::setInputGrabFactory(&FakeGrab::make);
  }
  void TearDown() override {
    tk::setInputGrabFactory(nullptr);
    EXPECT_TRUE(ui.unexpectedDialogs().empty());
    EXPECT_EQ(ui.unansweredDialogs(), 0u);
  }

  // Builds `dlg`, lets `act` drive it while it is shown, then runs it
  // modally: the result of the close that `act` asked for.
  template <class Dlg, class Act>
  int run(Dlg& dlg, Act act) {
    EXPECT_TRUE(dlg.create(nullptr, dlg.getWindowClassName()));
    act(dlg);
    return dlg.showModal();
  }

  // The next key capture dialog answers `code` from the PC's keyboard.
  void answerKey(std::uint8_t code) {
    ui.expectDialog(kKeyMapClassName, [code](tk::WindowImplBase& w) {
      tk::postMessage(w.getId(), kCaptureKeyMessage, kCaptureFromKeyboard, code);
    });
  }
  // The next key capture dialog ends without a code (the adapter link failed).
  void answerNoKey() {
    ui.expectDialog(kKeyMapClassName, [](tk::WindowImplBase& w) { w.close(kKeyMapUsbError); });
  }

  tk::testing::UiDriver ui;
  NoCatalogue catalogue;
  model::MacroLibrary macros;
  model::ConfigLibrary lib{macros, catalogue};
  KeyMapState keyState;
  KeyBindingContext keys{lib, keyState, nullptr};
};

}  // namespace korvex::ui::testing
