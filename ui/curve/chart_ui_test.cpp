// The curve chart: dragging, hit tests, hover and painting, driven with
// synthetic pointer input in the curve editor's own window (offscreen).
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "toolkit/painter.h"
#include "ui/curve/chart_ui.h"
#include "ui/curve/curve_test_support.h"

namespace korvex::ui {
namespace {

using testing::CurveUi;

// Keeps what the chart paints.
class RecordingPainter : public tk::Painter {
 public:
  struct Line {
    tk::TPoint from, to;
    int width;
    tk::ARGB color;
  };
  struct Image {
    tk::TRect rect;
    std::string desc;
  };
  void fillRect(const tk::TRect&, tk::ARGB) override {}
  void drawLine(tk::TPoint from, tk::TPoint to, int width, tk::ARGB color) override {
    lines.push_back({from, to, width, color});
  }
  void drawPolyline(std::span<const tk::TPoint> points, int width, tk::ARGB color) override {
    polyline.assign(points.begin(), points.end());
    polylineWidth = width;
    polylineColor = color;
  }
  void drawRectOutline(const tk::TRect& rect, int width, tk::ARGB color) override {
    outlines.push_back({rect, std::to_string(width) + "/" + std::to_string(color)});
  }
  bool drawImage(const tk::TRect& rect, std::string_view desc) override {
    images.push_back({rect, std::string(desc)});
    return imagesLoad;
  }
  void drawText(const tk::TRect&, std::string_view text, tk::ARGB, int, unsigned) override {
    texts.emplace_back(text);
  }
  tk::TSize measureText(std::string_view, int, int) override { return {}; }
  void pushClip(const tk::TRect&) override {}
  void popClip() override {}

  std::vector<Line> lines;
  std::vector<tk::TPoint> polyline;
  int polylineWidth = 0;
  tk::ARGB polylineColor = 0;
  std::vector<Image> outlines;
  std::vector<Image> images;
  std::vector<std::string> texts;
  bool imagesLoad = true;
};

// The square of a dot around its screen place.
tk::TRect dotAt(tk::TPoint p) { return tk::TRect{p.x - 5, p.y - 5, p.x + 5, p.y + 5}; }

TEST_F(CurveUi, ChartIsMadeForTheChartElementOnly) {
  for (const char* name : {"Chart", "chart", "CHART"}) {
    std::unique_ptr<tk::CControlUI> c(createChart(name));
    ASSERT_NE(dynamic_cast<CChartUI*>(c.get()), nullptr) << name;
  }
  for (const char* name : {"Charts", "Char", "", "ListCtrl"}) EXPECT_EQ(createChart(name), nullptr) << name;
}

TEST_F(CurveUi, DraggingMovesOnlyUpAndDownAndStopsAtTheEdgesOutsideTheControl) {
  open();
  CChartUI* chart = dlg->hipChart();
  EXPECT_EQ(chart->getFixedWidth(), 210);
  EXPECT_EQ(chart->getFixedHeight(), 210);
  EXPECT_EQ(chart->points().at(10), (tk::TPoint{100, 100}));

  // Up and to the side: x never changes.
  const tk::TPoint p10 = screenOf(chart, 10);
  ui.drag(*dlg, p10, offset(p10, 37, -30));
  EXPECT_EQ(chart->points().at(10), (tk::TPoint{100, 70}));
  EXPECT_FALSE(chart->isDragging());
  EXPECT_EQ(chart->draggedIndex(), -1);

  // Far above the control and the window: value 200; far below: value 0.
  ui.drag(*dlg, screenOf(chart, 10), offset(screenOf(chart, 10), -300, -900));
  EXPECT_EQ(chart->points().at(10), (tk::TPoint{100, 0}));
  ui.drag(*dlg, screenOf(chart, 10), offset(screenOf(chart, 10), 0, 900));
  EXPECT_EQ(chart->points().at(10), (tk::TPoint{100, 200}));

  // A drag that goes out and comes back ends where the pointer is released.
  const tk::TPoint p3 = screenOf(chart, 3);
  ui.mouseMove(*dlg, p3);
  ui.mouseDown(*dlg, p3);
  ui.mouseMove(*dlg, offset(p3, 400, -500));
  EXPECT_EQ(chart->points().at(3).y, 0);
  EXPECT_EQ(chart->draggedIndex(), 3);
  ui.mouseMove(*dlg, offset(p3, 0, 20));
  ui.mouseUp(*dlg, offset(p3, 0, 20));
  EXPECT_EQ(chart->points().at(3), (tk::TPoint{30, 190}));

  // Neighbours are not held in order.
  for (int i = 0; i < 21; ++i) {
    if (i == 3 || i == 10) continue;
    EXPECT_EQ(chart->points().at(static_cast<std::size_t>(i)), (tk::TPoint{10 * i, 200 - 10 * i})) << i;
  }
}

// The keyboard: Tab reaches the chart, Left and Right choose a point, Up and
// Down move it by 1, Page Up and Page Down by 10, within the drag's limits;
// a readout tells the chosen point's input and output while the chart has
// the focus, and the dragged point's while a drag runs.
TEST_F(CurveUi, KeysChooseAndMoveAPointAndTheReadoutShowsIt) {
  open();
  CChartUI* chart = dlg->hipChart();
  tk::CPaintManagerUI& pm = dlg->getPaintManager();
  EXPECT_NE(chart->getControlFlags() & tk::UIFLAG_TABSTOP, 0u);
  while (pm.getFocus() != chart) ASSERT_TRUE(pm.moveFocus(true));
  EXPECT_EQ(chart->shownReadout(), "") << "no point chosen yet";
  struct Step {
    std::uint32_t vk;
    int chosen;
    int value;  // of the chosen point
  } steps[] = {
      {tk::VK_RIGHT, 0, 0},  {tk::VK_UP, 0, 1},      {tk::VK_RIGHT, 1, 10}, {tk::VK_RIGHT, 2, 20},
      {tk::VK_DOWN, 2, 19},  {tk::VK_PRIOR, 2, 29},  {tk::VK_NEXT, 2, 19},  {tk::VK_NEXT, 2, 9},
      {tk::VK_NEXT, 2, 0},   {tk::VK_LEFT, 1, 10},   {tk::VK_END, 20, 200}, {tk::VK_PRIOR, 20, 200},
      {tk::VK_RIGHT, 20, 200}, {tk::VK_HOME, 0, 1},  {tk::VK_LEFT, 0, 1},
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(s.vk);
    ui.pressKey(*dlg, s.vk);
    EXPECT_EQ(chart->chosenIndex(), s.chosen);
    EXPECT_EQ(200 - chart->points().at(static_cast<std::size_t>(s.chosen)).y, s.value);
    EXPECT_EQ(chart->shownReadout(), "In " + std::to_string(10 * s.chosen) + "  Out " + std::to_string(s.value));
  }
  EXPECT_EQ(chart->points().at(2), (tk::TPoint{20, 200})) << "Page Down stops at 0";
  RecordingPainter painter;
  chart->paintBkImage(painter);
  EXPECT_EQ(painter.texts, std::vector<std::string>{"In 0  Out 1"});
  ui.pressKey(*dlg, tk::VK_RIGHT);
  ui.pressKey(*dlg, tk::VK_RIGHT);
  std::filesystem::create_directories(KORVEX_UI_CURVE_RENDER_DIR);
  EXPECT_TRUE(ui.renderToPng(*dlg, KORVEX_UI_CURVE_RENDER_DIR "/curve_dlg_keys.png"));

  // Focus on the other chart: no readout here. A drag shows the dragged
  // point's, moving.
  dlg->adsChart()->setFocus();
  EXPECT_EQ(chart->shownReadout(), "");
  const tk::TPoint p5 = screenOf(chart, 5);
  ui.mouseMove(*dlg, p5);
  ui.mouseDown(*dlg, p5);
  ui.mouseMove(*dlg, offset(p5, 0, -7));
  EXPECT_EQ(chart->shownReadout(), "In 50  Out 57");
  RecordingPainter dragging;
  chart->paintBkImage(dragging);
  EXPECT_EQ(dragging.texts, std::vector<std::string>{"In 50  Out 57"});
  ui.mouseUp(*dlg, offset(p5, 0, -7));
  EXPECT_EQ(chart->chosenIndex(), 5) << "the keys go on with the dragged point";
}

TEST_F(CurveUi, ValueAboveTheRangeIsDrawnAboveUntilItsFirstDragMove) {
  config.hipCurve[4] = 204;
  config.hipCurve[8] = 230;
  open();
  CChartUI* chart = dlg->hipChart();
  EXPECT_EQ(chart->points().at(4).y, -4);
  EXPECT_EQ(chart->points().at(8).y, -30);

  RecordingPainter painter;
  chart->paintBkImage(painter);
  const int plotTop = chart->getPos().top + 5;
  ASSERT_EQ(painter.images.size(), 21u);
  EXPECT_EQ(painter.images[8].rect, dotAt(screenOf(chart, 8)));
  EXPECT_LT(painter.images[8].rect.bottom, plotTop) << "drawn wholly above the plot";

  // The part of point 4's dot inside the control takes the press; one pixel
  // down is still above the range, so it becomes the top.
  const tk::TPoint inside{screenOf(chart, 4).x, chart->getPos().top};
  ui.drag(*dlg, inside, offset(inside, 0, 1), 1);
  EXPECT_EQ(chart->points().at(4).y, 0);
  EXPECT_EQ(chart->points().at(8).y, -30) << "an untouched point stays as loaded";
}

TEST_F(CurveUi, PressTakesTheFirstDotInIndexOrderWithLeftAndTopEdgesInside) {
  open();
  CChartUI* chart = dlg->hipChart();
  // Point 5 lies on point 4; points 6 and 7 are as usual.
  std::vector<tk::TPoint> points = chart->points();
  points[5] = points[4];
  chart->setPoints(points);
  dlg->getPaintManager().updateLayout();

  ui.drag(*dlg, screenOf(chart, 4), offset(screenOf(chart, 4), 0, -20));
  EXPECT_EQ(chart->points().at(4), (tk::TPoint{40, 140}));
  EXPECT_EQ(chart->points().at(5), (tk::TPoint{40, 160})) << "the higher index stays";

  // Dots 10 pixels apart touch: the shared edge is the right one's left edge.
  const tk::TPoint p6 = screenOf(chart, 6);
  const tk::TPoint p7 = screenOf(chart, 7);
  ui.drag(*dlg, tk::TPoint{p7.x - 5, p7.y - 5}, tk::TPoint{p7.x - 5, p7.y - 15});
  EXPECT_EQ(chart->points().at(7).y, 120);
  EXPECT_EQ(chart->points().at(6).y, 140);
  // Right and bottom edges are outside.
  ui.drag(*dlg, tk::TPoint{p6.x, p6.y + 5}, tk::TPoint{p6.x, p6.y - 20});
  EXPECT_EQ(chart->points().at(6).y, 140);
  ui.drag(*dlg, tk::TPoint{p6.x + 4, p6.y + 4}, tk::TPoint{p6.x + 4, p6.y - 16});
  EXPECT_EQ(chart->points().at(6).y, 120);
}

TEST_F(CurveUi, DisabledChartIgnoresPressesAndCursorQueries) {
  open();
  CChartUI* chart = dlg->hipChart();
  EXPECT_EQ(chart->getControlFlags(), tk::UIFLAG_SETCURSOR | tk::UIFLAG_TABSTOP);
  chart->setEnabled(false);
  EXPECT_EQ(chart->getControlFlags(), 0u);
  const tk::TPoint p = screenOf(chart, 12);
  ui.drag(*dlg, p, offset(p, 0, -40));
  auto& pm = dlg->getPaintManager();
  pm.mouseDown(p, tk::MK_LBUTTON, false, true);  // a double click
  pm.mouseMove(offset(p, 0, -40), tk::MK_LBUTTON);
  pm.mouseUp(offset(p, 0, -40), 0, false);
  EXPECT_EQ(chart->points().at(12), (tk::TPoint{120, 80}));
  EXPECT_FALSE(chart->isDragging());
}

TEST_F(CurveUi, PressAndReleaseWithoutMovingKeepThePoint) {
  open();
  CChartUI* chart = dlg->hipChart();
  const std::vector<tk::TPoint> before = chart->points();
  const tk::TPoint p = offset(screenOf(chart, 15), 3, -2);  // off centre
  ui.drag(*dlg, p, p, 1);
  auto& pm = dlg->getPaintManager();
  pm.mouseDown(p, tk::MK_LBUTTON, false, true);
  EXPECT_TRUE(chart->isDragging()) << "a double click starts a drag too";
  pm.mouseUp(p, 0, false);
  EXPECT_EQ(chart->points(), before);
  // A press beside every dot starts nothing.
  const tk::TPoint between = offset(screenOf(chart, 15), 0, 30);
  ui.drag(*dlg, between, offset(between, 0, -30));
  EXPECT_EQ(chart->points(), before);
}

TEST_F(CurveUi, SetPointsSizesTheControlSquareAndIgnoresAnEmptyList) {
  open();
  CChartUI* chart = dlg->hipChart();
  const std::vector<tk::TPoint> before = chart->points();
  chart->setPoints({});
  EXPECT_EQ(chart->points(), before);
  EXPECT_EQ(chart->getFixedWidth(), 210);
  EXPECT_EQ(chart->getFixedHeight(), 210);

  chart->setPoints({{20, 30}, {70, 10}, {120, 90}});
  std::vector<tk::TPoint> got{{1, 1}};
  EXPECT_EQ(chart->getPoints(got), 3);
  EXPECT_EQ(got, (std::vector<tk::TPoint>{{20, 30}, {70, 10}, {120, 90}}));
  EXPECT_EQ(chart->getFixedWidth(), 110);
  EXPECT_EQ(chart->getFixedHeight(), 110);
  dlg->getPaintManager().updateLayout();
  EXPECT_EQ(chart->getPos().width(), 110);
  // The drag limit follows the height: 110 - 10.
  ui.drag(*dlg, screenOf(chart, 1), offset(screenOf(chart, 1), 0, 500));
  EXPECT_EQ(chart->points().at(1), (tk::TPoint{70, 100}));
}

TEST_F(CurveUi, HoverShowsTheHandAndTheGreenDotAndADragTheYellowOne) {
  open();
  CChartUI* chart = dlg->hipChart();
  auto& pm = dlg->getPaintManager();
  auto dotPictures = [&] {
    RecordingPainter painter;
    chart->paintBkImage(painter);
    std::vector<std::string> names;
    for (const auto& image : painter.images) names.push_back(image.desc);
    return names;
  };

  ui.mouseMove(*dlg, screenOf(chart, 2));
  EXPECT_EQ(chart->hoveredIndex(), 2);
  EXPECT_EQ(pm.getCursor(), tk::CursorKind::Hand);
  std::vector<std::string> names = dotPictures();
  EXPECT_EQ(names.at(2), "dot-green.png");
  EXPECT_EQ(names.at(1), "dot-white.png");

  ui.mouseMove(*dlg, offset(screenOf(chart, 2), 0, 40));
  EXPECT_EQ(chart->hoveredIndex(), -1);
  EXPECT_EQ(pm.getCursor(), tk::CursorKind::Arrow);

  ui.mouseMove(*dlg, screenOf(chart, 9));
  ui.mouseDown(*dlg, screenOf(chart, 9));
  EXPECT_EQ(chart->hoveredIndex(), -1);
  ui.mouseMove(*dlg, offset(screenOf(chart, 9), 0, -10));
  names = dotPictures();
  EXPECT_EQ(names.at(9), "dot-yellow.png");
  for (std::size_t i = 0; i < names.size(); ++i) {
    if (i != 9) {
      EXPECT_EQ(names[i], "dot-white.png") << i;
    }
  }
  EXPECT_EQ(chart->hoveredIndex(), -1) << "no hover while dragging";
  ui.mouseUp(*dlg, offset(screenOf(chart, 9), 0, -10));
  EXPECT_EQ(dotPictures().at(9), "dot-white.png");

  // Leaving the control ends the hover.
  ui.mouseMove(*dlg, screenOf(chart, 0));
  EXPECT_EQ(chart->hoveredIndex(), 0);
  ui.mouseMove(*dlg, tk::TPoint{chart->getPos().right + 40, chart->getPos().top - 30});
  EXPECT_EQ(chart->hoveredIndex(), -1);
}

TEST_F(CurveUi, PaintsTheDiagonalTheCurveAndADotOnEveryPoint) {
  open();
  CChartUI* chart = dlg->adsChart();
  const tk::TRect r = chart->getPos();
  RecordingPainter painter;
  chart->paintBkImage(painter);

  ASSERT_EQ(painter.lines.size(), 1u);
  EXPECT_EQ(painter.lines[0].from, (tk::TPoint{r.left + 5, r.top + 205}));
  EXPECT_EQ(painter.lines[0].to, (tk::TPoint{r.left + 205, r.top + 5}));
  EXPECT_EQ(painter.lines[0].width, 1);
  EXPECT_EQ(painter.lines[0].color, 0xFF888888u);

  ASSERT_EQ(painter.polyline.size(), 21u);
  EXPECT_EQ(painter.polylineColor, 0xFFFFFFFFu);
  EXPECT_EQ(painter.polylineWidth, 1);
  ASSERT_EQ(painter.images.size(), 21u);
  for (int i = 0; i < 21; ++i) {
    EXPECT_EQ(painter.polyline[static_cast<std::size_t>(i)], screenOf(chart, i));
    EXPECT_EQ(painter.images[static_cast<std::size_t>(i)].rect, dotAt(screenOf(chart, i)));
  }
  // ADS of the record falls from 200: its first point is at the top.
  EXPECT_EQ(painter.polyline[0], (tk::TPoint{r.left + 5, r.top + 5}));
  EXPECT_TRUE(painter.outlines.empty());

  // A dot whose picture cannot be drawn is still shown, as an outline; so
  // is every dot without a picture.
  RecordingPainter missing;
  missing.imagesLoad = false;
  chart->paintBkImage(missing);
  ASSERT_EQ(missing.outlines.size(), 21u);
  EXPECT_EQ(missing.outlines[3].rect, dotAt(screenOf(chart, 3)));
  EXPECT_EQ(missing.outlines[3].desc, std::to_string(2) + "/" + std::to_string(0xFFFFFF00u));
  chart->setDotImage("");
  RecordingPainter plain;
  chart->paintBkImage(plain);
  EXPECT_TRUE(plain.images.empty());
  EXPECT_EQ(plain.outlines.size(), 21u);
}

}  // namespace
}  // namespace korvex::ui
