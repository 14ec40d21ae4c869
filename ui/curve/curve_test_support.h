#pragma once
// What the chart and dialog tests share: the curve editor opened offscreen
// on a record, from the program's own skin archive, and the screen places
// of a chart's points.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "model/game_config.h"
#include "skin/skin_data.h"
#include "toolkit/skin_archive.h"
#include "toolkit/testing/ui_driver.h"
#include "ui/curve/chart_ui.h"
#include "ui/curve/curve_dlg.h"

namespace korvex::ui::testing {

// Hip: the straight line; ADS: 200 at input 0 falling to 0 at input 200.
inline model::GameConfig curveRecord(const char* name = "Night Ops: Sands") {
  model::GameConfig config{};
  config.setNameText(name);
  for (int i = 0; i < 21; ++i) {
    config.hipCurve[i] = static_cast<std::uint8_t>(10 * i);
    config.adsCurve[i] = static_cast<std::uint8_t>(200 - 10 * i);
  }
  return config;
}

class CurveUi : public ::testing::Test {
 protected:
  void SetUp() override {
    registerChartClass();
    const auto bytes = skin::archive();
    ASSERT_TRUE(tk::registerSkinArchive(bytes.data(), bytes.size()));
  }
  void TearDown() override {
    if (dlg && !dlg->isClosed()) {
      dlg->close(tk::IDOK);
      dlg->showModal();
    }
    EXPECT_TRUE(ui.unexpectedDialogs().empty());
    EXPECT_EQ(ui.unansweredDialogs(), 0u);
    tk::unregisterSkin();
  }

  // Builds and shows the dialog on `config` (not yet modal).
  void open() {
    dlg = std::make_unique<CCurveDlg>(config);
    ASSERT_TRUE(dlg->create(nullptr, kCurveClassName));
    dlg->getPaintManager().updateLayout();
    ASSERT_NE(dlg->hipChart(), nullptr);
    ASSERT_NE(dlg->adsChart(), nullptr);
  }
  // Runs the dialog's modal loop once it has been told to close.
  int finish() { return dlg->showModal(); }

  // Where point `index` of `chart` is on screen (window client
  // coordinates): the plot starts half a dot inside the control.
  static tk::TPoint screenOf(CChartUI* chart, int index) {
    const tk::TRect& r = chart->getPos();
    const tk::TPoint p = chart->points().at(static_cast<std::size_t>(index));
    return tk::TPoint{r.left + 5 + p.x, r.top + 5 + p.y};
  }
  static tk::TPoint offset(tk::TPoint p, int dx, int dy) { return tk::TPoint{p.x + dx, p.y + dy}; }

  tk::testing::UiDriver ui;
  model::GameConfig config = curveRecord();
  std::unique_ptr<CCurveDlg> dlg;
};

}  // namespace korvex::ui::testing
