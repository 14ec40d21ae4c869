#pragma once
// What the settings dialog tests share: the program's skin, the UI driver,
// a library without a catalogue, records built by hand and a byte-wise
// comparison of records.

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "model/config_library.h"
#include "model/engine_catalogue.h"
#include "model/game_config.h"
#include "model/macro_library.h"
#include "toolkit/testing/ui_driver.h"
#include "toolkit/window.h"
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

inline bool sameBytes(const model::GameConfig& a, const model::GameConfig& b) {
  return std::memcmp(&a, &b, sizeof a) == 0;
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

// A plain window of the program's skin to own the dialogs that the editor
// or the Home page would own.
class OwnerWnd : public tk::WindowImplBase {
 public:
  std::string getWindowClassName() const override { return "OwnerWnd"; }
  std::string getSkinFile() const override { return "message_box_dlg.xml"; }
};

class SettingsUi : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(useProgramSkin()); }
  void TearDown() override {
    EXPECT_TRUE(ui.unexpectedDialogs().empty());
    EXPECT_EQ(ui.unansweredDialogs(), 0u);
  }

  // Builds `dlg`, lets `act` drive it while it is shown, then runs it
  // modally; the result of the close that `act` asked for.
  template <class Dlg, class Act>
  int run(Dlg& dlg, Act act, const char* windowName = nullptr) {
    EXPECT_TRUE(dlg.create(nullptr, windowName != nullptr ? windowName : dlg.getWindowClassName()));
    act(dlg);
    return dlg.showModal();
  }

  tk::testing::UiDriver ui;
  NoCatalogue catalogue;
  model::MacroLibrary macros;
  model::ConfigLibrary lib{macros, catalogue};
};

}  // namespace korvex::ui::testing
