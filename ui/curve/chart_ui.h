#pragma once
// CChartUI: one mouse response curve as 21 points joined by straight
// segments over a grey diagonal, edited by dragging a point up or down with
// the left button. The chart knows nothing of configurations: its owner
// loads the points and reads them back; it sends no notifications.
//
// Geometry: the plot area is the control's rectangle shrunk by half a dot
// (5 pixels) on each side; point (x, y) sits at (plot.left + x, plot.top +
// y), y growing downwards. A curve value v at input 10 * i is the point
// (10 * i, 200 - v), so value 200 is the top of a 210 x 210 control. A
// dot is the 10 x 10 square around its point; its left and top edges hit,
// its right and bottom edges do not. Dragging keeps y within 0 ..
// (fixed height - dot size); loaded values are not clamped, so a value
// above 200 is drawn above the plot until it is first dragged.
//
// Keyboard (the chart is a tab stop): Left and Right choose a point (Home
// and End the first and last), Up and Down move it by 1, Page Up and Page
// Down by 10, within the same limits as a drag. While the keys are in use
// (the focus came from the keyboard) the chosen point is drawn as a hovered
// one, and a readout in the plot's top-left corner tells its input and
// output ("In 50  Out 120"); while a point is dragged the readout tells the
// dragged point's.

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "toolkit/control.h"

namespace korvex::ui {

inline constexpr char kChartElement[] = "Chart";

class CChartUI : public tk::CControlUI {
 public:
  // The dot pictures of the three states.
  static constexpr char kDotImage[] = "dot-white.png";
  static constexpr char kHoveredDotImage[] = "dot-green.png";
  static constexpr char kDraggedDotImage[] = "dot-yellow.png";

  CChartUI();
  ~CChartUI() override;

  std::string_view getClass() const override { return "ChartUI"; }
  void* getInterface(std::string_view name) override;
  // Asks for cursor queries while enabled.
  unsigned getControlFlags() const override;
  void doEvent(tk::TEventUI& event) override;
  void paintBkImage(tk::Painter& painter) override;
  bool isInteractive() const override { return true; }
  // Each point in words, for a screen reader: "input 40, output 35".
  std::vector<std::string> accessibleParts() const override;

  // Sizes the control to 210 x 210 and appends the 21 points (10 * i,
  // 200 - values[i]); meant for a fresh control.
  void setCurveValues(std::span<const std::uint8_t, 21> values);
  // Takes the points as they are; the control becomes square with side dot
  // size + (x of the last point - x of the first). An empty list changes
  // nothing.
  void setPoints(std::vector<tk::TPoint> points);
  // Replaces `out` by the points; returns their number.
  int getPoints(std::vector<tk::TPoint>& out) const;
  const std::vector<tk::TPoint>& points() const { return points_; }

  // The picture of an idle dot; empty draws every dot as an outline.
  void setDotImage(std::string image);

  int draggedIndex() const { return dragged_; }
  // The point the keys move; -1 before one is chosen.
  int chosenIndex() const { return chosen_; }
  // The readout's text for point `index` ("In 50  Out 120"), and what the
  // chart shows now (empty when it shows none).
  std::string readoutText(int index) const;
  std::string shownReadout() const;
  int hoveredIndex() const { return hovered_; }
  bool isDragging() const { return (flags_ & kDragging) != 0; }

 private:
  static constexpr std::uint32_t kPressed = 0x1;
  static constexpr std::uint32_t kDragging = 0x2;

  tk::TRect plotRect() const;
  tk::TRect dotRect(tk::TPoint point) const;
  // The first point in index order whose dot holds `pt`, or -1.
  int hitTest(tk::TPoint pt) const;
  void applyCursor(tk::CursorKind cursor);
  // Whether the keys are moving the chart's points now (it has the focus,
  // and the focus came from the keyboard): the chosen point is then shown
  // green with its readout.
  bool keysInUse() const;
  // Moves the chosen point by `delta` in value (up is positive), clamped as
  // a drag is.
  void moveChosen(int delta);
  // The keys the chart takes; false for others.
  bool onKey(std::uint32_t vk);

  std::vector<tk::TPoint> points_;
  int referenceWidth_ = 1;
  tk::ARGB referenceColor_ = 0xFF888888;
  int dotOutlineWidth_ = 2;
  tk::ARGB dotOutlineColor_ = 0xFFFFFF00;
  int curveWidth_ = 1;
  tk::ARGB curveColor_ = 0xFFFFFFFF;
  std::string dotImage_ = kDotImage;
  int dotSize_ = 10;
  std::uint32_t flags_ = 0;
  tk::TPoint pressPos_;
  tk::TPoint pointerPos_;
  int dragged_ = -1;
  int hovered_ = -1;
  int chosen_ = -1;
  tk::TPoint dragStart_;
  tk::CursorKind cursor_ = tk::CursorKind::Arrow;
};

// A new chart for the element name "Chart" (any case), nullptr for every
// other name.
tk::CControlUI* createChart(std::string_view className);
// Makes "Chart" known to every window's layouts (the toolkit's registry of
// control classes); the program and the curve tests call it once.
void registerChartClass();

}  // namespace korvex::ui
