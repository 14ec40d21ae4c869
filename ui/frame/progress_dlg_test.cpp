// The progress dialog and its bar: titles, the worker's messages that end
// it, refusal to be dismissed while the task runs, and the bar's painting.

#include "ui/frame/progress_dlg.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "ui/frame/control_classes.h"
#include "ui/frame/my_progress_ui.h"
#include "device/usb_messages.h"
#include "skin/skin_data.h"
#include "toolkit/controls.h"
#include "toolkit/painter.h"
#include "toolkit/skin_archive.h"
#include "toolkit/testing/ui_driver.h"

namespace korvex::ui {
namespace {

using device::UsbResult;

class ProgressDlgTest : public ::testing::Test {
 protected:
  void SetUp() override {
    registerControlClasses();
    const auto archive = korvex::skin::archive();
    ASSERT_TRUE(tk::registerSkinArchive(archive.data(), archive.size()));
  }
  void TearDown() override {
    dlg.reset();
    tk::unregisterSkin();
  }

  CProgressDlg& open(int mode) {
    dlg = std::make_unique<CProgressDlg>(mode);
    EXPECT_TRUE(dlg->create(nullptr, "ProgressDlg"));
    return *dlg;
  }

  void progress(std::uintptr_t count) { dlg->sendMessage(device::code(UsbResult::TaskProgress), count, 0); }

  tk::testing::UiDriver ui;
  std::unique_ptr<CProgressDlg> dlg;
};

TEST_F(ProgressDlgTest, TitleAndTextByMode) {
  struct Case {
    int mode;
    const char* title;
  } cases[] = {{1, "Save Configuration"}, {5, "Preparing Korvex for update"}, {6, "Upgrading"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.mode);
    open(c.mode);
    EXPECT_EQ(dlg->findControl<tk::CLabelUI>("btnTitle")->getText(), c.title);
    EXPECT_EQ(dlg->findControl<tk::CTextUI>("ContentText")->getText(),
              "Please wait  .  .  .\n Do not unplug your Korvex !");
    ASSERT_NE(dlg->bar(), nullptr);
    EXPECT_EQ(dlg->bar()->margins(), (BarMargins{3, 2, 3, 3}));
    EXPECT_EQ(dlg->bar()->fillColour(), 0xFF007DFFu);
    EXPECT_EQ(dlg->bar()->getValue(), 0);
  }
}

TEST_F(ProgressDlgTest, WorkerMessagesEndTheDialog) {
  struct Case {
    const char* name;
    std::uint32_t message;
    std::uintptr_t wParam;
    int result;
  } cases[] = {{"100 percent", device::code(UsbResult::TaskProgress), 100, 6},
               {"beyond 100", device::code(UsbResult::TaskProgress), 101, 6},
               {"error", device::code(UsbResult::UsbError), 0, 7}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    open(5);
    progress(99);
    ui.processEvents();
    EXPECT_FALSE(dlg->isClosed());
    EXPECT_EQ(dlg->bar()->getValue(), 99);
    dlg->sendMessage(c.message, c.wParam, 0);
    ASSERT_TRUE(ui.waitFor([&] { return dlg->isClosed(); }));
    EXPECT_EQ(dlg->getModalResult(), c.result);
  }
}

TEST_F(ProgressDlgTest, CannotBeDismissedWhileTheTaskRuns) {
  open(1);
  progress(40);
  ui.pressKey(*dlg, tk::VK_ESCAPE);
  ui.processEvents();
  EXPECT_FALSE(dlg->isClosed());
  dlg->systemClose();
  ui.processEvents();
  EXPECT_FALSE(dlg->isClosed());
  // The task ends and the first close decides: 6, not an earlier 1 or 0.
  progress(100);
  ASSERT_TRUE(ui.waitFor([&] { return dlg->isClosed(); }));
  EXPECT_EQ(dlg->getModalResult(), 6);
}

TEST_F(ProgressDlgTest, WorkerSilenceMakesItDismissible) {
  open(5);
  ASSERT_TRUE(dlg->hasTimer(CProgressDlg::kSilenceTimerId));
  EXPECT_FALSE(dlg->dismissible());
  dlg->fireTimer(CProgressDlg::kSilenceTimerId);
  EXPECT_TRUE(dlg->dismissible());
  ui.pressKey(*dlg, tk::VK_ESCAPE);
  ASSERT_TRUE(ui.waitFor([&] { return dlg->isClosed(); }));
  EXPECT_EQ(dlg->getModalResult(), 1);
}

// Keeps what the bar paints.
class RecordingPainter : public tk::Painter {
 public:
  struct Fill {
    tk::TRect rect;
    tk::ARGB color;
  };
  void fillRect(const tk::TRect& rect, tk::ARGB color) override { fills.push_back({rect, color}); }
  void drawLine(tk::TPoint, tk::TPoint, int, tk::ARGB) override {}
  void drawRectOutline(const tk::TRect&, int, tk::ARGB) override {}
  bool drawImage(const tk::TRect&, std::string_view) override { return true; }
  void drawText(const tk::TRect&, std::string_view, tk::ARGB, int, unsigned) override {}
  tk::TSize measureText(std::string_view, int, int) override { return {}; }
  void pushClip(const tk::TRect&) override {}
  void popClip() override {}
  std::vector<Fill> fills;
};

TEST(MyProgressUI, PaintsTheFilledPartInsideItsMargins) {
  CMyProgressUI bar;
  EXPECT_EQ(bar.getClass(), "MyProgressUI");
  EXPECT_EQ(bar.getInterface("Progress"), &bar);
  ASSERT_TRUE(bar.setAttribute("margins", "3,2,3,3"));
  ASSERT_TRUE(bar.setAttribute("bkcolor1", "#FF007DFF"));
  // The fill colour, not the background.
  EXPECT_EQ(bar.fillColour(), 0xFF007DFFu);
  EXPECT_EQ(bar.getBkColor(), 0u);
  bar.setPos({10, 20, 310, 29});
  bar.setValue(50);
  RecordingPainter painter;
  bar.paintStatusImage(painter);
  ASSERT_EQ(painter.fills.size(), 1u);
  EXPECT_EQ(painter.fills[0].rect, (tk::TRect{13, 22, 160, 26}));
  EXPECT_EQ(painter.fills[0].rect.width(), 147);
  EXPECT_EQ(painter.fills[0].color, 0xFF007DFFu);

  ASSERT_TRUE(bar.setAttribute("progresscolor", "#80112233"));
  EXPECT_EQ(bar.fillColour(), 0x80112233u);
}

TEST(MyProgressUI, EqualMinimumAndMaximumDrawAsOneLarger) {
  CMyProgressUI bar;
  ASSERT_TRUE(bar.setAttribute("margins", "3,2,3,3"));
  ASSERT_TRUE(bar.setAttribute("bkcolor1", "FF00FF00"));
  bar.setPos({0, 0, 300, 9});
  bar.setMinValue(5);
  bar.setMaxValue(5);
  bar.setValue(9);
  RecordingPainter painter;
  bar.paintStatusImage(painter);
  // Stored back: maximum 6, value clamped to it, so the bar is full.
  EXPECT_EQ(bar.getMaxValue(), 6);
  EXPECT_EQ(bar.getValue(), 6);
  ASSERT_EQ(painter.fills.size(), 1u);
  EXPECT_EQ(painter.fills[0].rect, (tk::TRect{3, 2, 297, 6}));
}

}  // namespace
}  // namespace korvex::ui
