// Every window's layout, built as the program builds it: no control is cut
// by the box that holds it (a button taller than the bar it sits in, a
// label pushed past its row), at the window's own size.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "skin/skin_data.h"
#include "toolkit/containers.h"
#include "toolkit/control.h"
#include "toolkit/manager.h"
#include "toolkit/skin_archive.h"
#include "toolkit/testing/ui_driver.h"
#include "toolkit/window.h"
#include "ui/curve/chart_ui.h"
#include "ui/frame/control_classes.h"

namespace korvex::app {
namespace {

class LayoutProbe : public tk::WindowImplBase {
 public:
  explicit LayoutProbe(std::string file) : file_(std::move(file)) {}
  std::string getWindowClassName() const override { return "LayoutProbe"; }
  std::string getSkinFile() const override { return file_; }

 private:
  std::string file_;
};

std::string describe(const tk::CControlUI& c) {
  const tk::TRect& r = c.getPos();
  return std::string(c.getClass()) + " \"" + c.getName() + "\" (" + c.getText() + ") at " + std::to_string(r.left) +
         "," + std::to_string(r.top) + "-" + std::to_string(r.right) + "," + std::to_string(r.bottom);
}

// Children that lists and scrolled boxes move about are theirs to clip.
bool scrolls(const tk::CControlUI& c) {
  const std::string_view cls = c.getClass();
  return cls.find("List") != std::string_view::npos || cls.find("Combo") != std::string_view::npos ||
         cls.find("Tab") != std::string_view::npos;
}

void collectCuts(const tk::CControlUI& control, std::vector<std::string>& cuts) {
  const auto* box = tk::as<tk::CContainerUI>(const_cast<tk::CControlUI*>(&control));
  if (box == nullptr || scrolls(control)) return;
  const tk::TRect& outer = control.getPos();
  const tk::TRect& inset = box->getInset();
  const tk::TRect inner{outer.left + inset.left, outer.top + inset.top, outer.right - inset.right,
                        outer.bottom - inset.bottom};
  for (int i = 0; i < box->getCount(); ++i) {
    const tk::CControlUI* child = box->getItemAt(i);
    if (child == nullptr || !child->isVisible()) continue;
    const tk::TRect& r = child->getPos();
    const bool empty = r.right <= r.left || r.bottom <= r.top;
    if (!child->isFloat() && !empty &&
        (r.left < inner.left || r.top < inner.top || r.right > inner.right || r.bottom > inner.bottom)) {
      cuts.push_back(describe(*child) + " outside " + describe(control));
    }
    collectCuts(*child, cuts);
  }
}

// Each window keeps the size its layout is drawn for: its pictures and rows
// do not stretch, so none may grow or shrink past it.
TEST(LayoutFit, EveryWindowKeepsItsLayoutsSize) {
  tk::testing::UiDriver ui;
  ui::registerControlClasses();
  ui::registerChartClass();
  const auto archive = korvex::skin::archive();
  ASSERT_TRUE(tk::registerSkinArchive(archive.data(), archive.size()));
  for (const char* file :
       {"Main_dlg.xml", "curve_edit_dlg.xml", "flight_stick_setting_dlg.xml", "global_settings_dlg.xml",
        "help_dlg.xml", "keymap_dlg.xml", "left_stick_dlg.xml", "message_box_dlg.xml", "message_dlg.xml",
        "more_settings_dlg.xml", "mouse_advanced_dlg.xml", "play_list_dlg.xml", "progress_dlg.xml", "prompt_dlg.xml",
        "right_stick_dlg.xml", "touch_pad_dlg.xml"}) {
    SCOPED_TRACE(file);
    LayoutProbe probe(file);
    ASSERT_TRUE(probe.create(nullptr, "probe"));
    const tk::TSize size = probe.getPaintManager().getInitSize();
    EXPECT_EQ(probe.getPaintManager().getMinInfo().cx, size.cx);
    EXPECT_EQ(probe.getPaintManager().getMinInfo().cy, size.cy);
    EXPECT_EQ(probe.getPaintManager().getMaxInfo().cx, size.cx);
    EXPECT_EQ(probe.getPaintManager().getMaxInfo().cy, size.cy);
    probe.close();
    ui.processEvents();
  }
  tk::unregisterSkin();
}

TEST(LayoutFit, NoControlOfAnyDialogIsCutByItsBox) {
  tk::testing::UiDriver ui;
  ui::registerControlClasses();
  ui::registerChartClass();
  const auto archive = korvex::skin::archive();
  ASSERT_TRUE(tk::registerSkinArchive(archive.data(), archive.size()));
  for (const char* file :
       {"curve_edit_dlg.xml", "flight_stick_setting_dlg.xml", "global_settings_dlg.xml", "help_dlg.xml",
        "keymap_dlg.xml", "left_stick_dlg.xml", "message_box_dlg.xml", "message_dlg.xml", "more_settings_dlg.xml",
        "mouse_advanced_dlg.xml", "play_list_dlg.xml", "progress_dlg.xml", "prompt_dlg.xml", "right_stick_dlg.xml",
        "touch_pad_dlg.xml"}) {
    SCOPED_TRACE(file);
    LayoutProbe probe(file);
    ASSERT_TRUE(probe.create(nullptr, "probe"));
    ui.processEvents();
    const tk::CControlUI* root = probe.getPaintManager().getRoot();
    ASSERT_NE(root, nullptr);
    std::vector<std::string> cuts;
    collectCuts(*root, cuts);
    for (const std::string& cut : cuts) ADD_FAILURE() << cut;
    probe.close();
    ui.processEvents();
  }
  tk::unregisterSkin();
}

}  // namespace
}  // namespace korvex::app

#include <cmath>
#include <fstream>
#include <regex>
#include <sstream>

#include "ui/home/home_page.h"

namespace korvex::app {
namespace {

// WCAG's relative luminance and contrast ratio of two 0xRRGGBB colours.
double luminance(std::uint32_t rgb) {
  auto channel = [](std::uint32_t v) {
    const double c = v / 255.0;
    return c <= 0.03928 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
  };
  return 0.2126 * channel((rgb >> 16) & 0xFF) + 0.7152 * channel((rgb >> 8) & 0xFF) + 0.0722 * channel(rgb & 0xFF);
}
double contrast(std::uint32_t a, std::uint32_t b) {
  const double la = luminance(a & 0xFFFFFF), lb = luminance(b & 0xFFFFFF);
  return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

std::string sourceFile(const std::string& path) {
  std::ifstream in(std::string(KORVEX_SOURCE_DIR) + "/" + path);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// Every colour of `pattern`'s first group (six hex digits) in `text`.
std::vector<std::uint32_t> colours(const std::string& text, const std::string& pattern) {
  std::vector<std::uint32_t> found;
  const std::regex re(pattern, std::regex::icase);
  for (auto it = std::sregex_iterator(text.begin(), text.end(), re); it != std::sregex_iterator(); ++it) {
    found.push_back(static_cast<std::uint32_t>(std::stoul((*it)[1].str(), nullptr, 16)));
  }
  return found;
}

// Body text reads at 4.5:1 or more: "Save *" on each shade of the Save
// button a player clicks, and the range hints beside the editor's numbers
// on the panel behind them.
TEST(TextContrast, SaveStarAndRangeHintsReachFourAndAHalfToOne) {
  EXPECT_NEAR(contrast(0xFFFFFF, 0x000000), 21.0, 0.01);
  for (const char* image : {"skin/images/btn_save_normal.svg", "skin/images/btn_save_hot.svg",
                            "skin/images/btn_save_pushed.svg"}) {
    const auto shades = colours(sourceFile(image), "stop-color=\"#([0-9a-f]{6})\"");
    ASSERT_FALSE(shades.empty()) << image;
    for (std::uint32_t shade : shades) {
      EXPECT_GE(contrast(ui::kSaveDirtyColor, shade), 4.5) << image << " #" << std::hex << shade;
    }
  }
  const std::uint32_t panel = colours(sourceFile("skin/images/child_wnd_background.svg"), "fill=\"#([0-9a-f]{6})\"").at(0);
  const auto hints = colours(sourceFile("xml/config_editor_page.xml"),
                             "<Label text=\"[0-9]+ - [0-9]+\" font=\"5\" textcolor=\"#FF([0-9A-F]{6})\"");
  ASSERT_EQ(hints.size(), 9u);
  for (std::uint32_t hint : hints) EXPECT_GE(contrast(hint, panel), 4.5) << "#" << std::hex << hint;
}

}  // namespace
}  // namespace korvex::app
