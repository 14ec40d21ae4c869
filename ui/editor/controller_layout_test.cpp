// The controller pictures and the places of the key buttons belong
// together: each picture's leader line of a slot must start where the page
// puts that slot's button, and every input of the console has one.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <iterator>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "model/console_buttons.h"
#include "ui/editor/controller_layout.h"

namespace korvex::ui::editor_layout {
namespace {

using model::HostConsole;

// Returns the file's bytes unchanged, or an empty string when it can't be opened, so callers have
// to check what they got.
std::string readSource(const std::string& file) {
  std::ifstream in(std::string(KORVEX_SKIN_IMAGE_DIR) + "/" + file, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// The first point of each leader line, by slot.
std::map<int, Point> leaderStarts(const std::string& svg) {
  std::map<int, Point> starts;
  // Matches only when id and points follow the tag name in this order and a space follows the
  // first point. A line written differently is not found, and the test then reports it as missing.
  static const std::regex line(R"re(<polyline id="slot-(\d+)" points="([-\d.]+),([-\d.]+) )re");
  for (auto it = std::sregex_iterator(svg.begin(), svg.end(), line); it != std::sregex_iterator(); ++it) {
    // The casts drop fractions, so 108.5 counts as 108. If a slot's id occurs twice, the later
    // line wins.
    starts[std::stoi((*it)[1])] = Point{static_cast<int>(std::stod((*it)[2])), static_cast<int>(std::stod((*it)[3]))};
  }
  return starts;
}

// The XBOX ONE's X sits between Y, B and A: its leader goes round B (over
// Y's), never through another face button.
TEST(ControllerLayout, TheXboxOneXLeaderPassesNoOtherFaceButton) {
  // Measures how close each segment of slot 16's leader comes to every face button but the one it
  // ends at.
  const std::string svg = readSource("xboxone_keymap.svg");
  // Face buttons are recognised by their radius of 8 and this attribute order; a redrawn picture
  // must keep both.
  static const std::regex circle(R"re(<circle cx="([-\d.]+)" cy="([-\d.]+)" r="8")re");
  std::vector<std::pair<double, double>> buttons;
  for (auto it = std::sregex_iterator(svg.begin(), svg.end(), circle); it != std::sregex_iterator(); ++it) {
    buttons.emplace_back(std::stod((*it)[1]), std::stod((*it)[2]));
  }
  // Without this the loop below could pass by finding no buttons to test.
  ASSERT_GE(buttons.size(), 4u);
  std::smatch m;
  ASSERT_TRUE(std::regex_search(svg, m, std::regex(R"re(<polyline id="slot-16" points="([^"]+)")re")));
  std::vector<std::pair<double, double>> points;
  std::stringstream list(m[1].str());
  // Extraction splits the list at white space, so each token is one "x,y" pair.
  for (std::string pair; list >> pair;) {
    const auto comma = pair.find(',');
    points.emplace_back(std::stod(pair.substr(0, comma)), std::stod(pair.substr(comma + 1)));
  }
  ASSERT_GE(points.size(), 2u);
  const auto end = points.back();
  for (const auto& [cx, cy] : buttons) {
    // The target is the circle whose centre lies within 9 of the line's last point: its radius of
    // 8 plus 1 for a line that stops just short of the edge.
    if (std::hypot(end.first - cx, end.second - cy) <= 9.0) continue;  // the X button itself
    for (std::size_t i = 1; i < points.size(); ++i) {
      const auto [x1, y1] = points[i - 1];
      const auto [x2, y2] = points[i];
      const double dx = x2 - x1, dy = y2 - y1;
      // Projects the button's centre onto the segment; the clamp keeps the nearest point between
      // its ends. For a segment from (0,0) to (10,0) and a button at (14,3), t is 1.4, cut to 1,
      // and the distance is that from (10,0), which is 5.
      const double t = std::clamp(((cx - x1) * dx + (cy - y1) * dy) / (dx * dx + dy * dy), 0.0, 1.0);
      // A distance of 9.5 from the centre leaves 1.5 between the line and the circle's edge.
      EXPECT_GT(std::hypot(x1 + t * dx - cx, y1 + t * dy - cy), 9.5) << "segment " << i << " near the button at " << cx
                                                                       << "," << cy;
    }
  }
}

TEST(ControllerLayout, EachPicturesLinesStartAtTheButtonsOfItsConsole) {
  for (const HostConsole console : model::kAllConsoles) {
    SCOPED_TRACE(static_cast<int>(console));
    std::string picture(controllerPicture(console));
    ASSERT_FALSE(picture.empty());
    // Swaps the four characters of ".png" for ".svg": the program names the bitmap, but the lines
    // can be read only from its source drawing.
    const std::string svg = readSource(picture.substr(0, picture.size() - 4) + ".svg");
    ASSERT_FALSE(svg.empty()) << picture;
    // The size is spelled out here, so a change of kAreaWidth or kAreaHeight has to be made in
    // this text as well.
    EXPECT_NE(svg.find("width=\"540\" height=\"440\""), std::string::npos) << "the key-map area's size";

    const std::map<int, Point> starts = leaderStarts(svg);
    std::set<int> placed;
    for (const KeyPlace& place : keyPlaces(console)) {
      SCOPED_TRACE(place.slot);
      EXPECT_TRUE(placed.insert(place.slot).second) << "placed twice";
      // Fatal on purpose of the at() calls below, which would throw for a slot without a line.
      ASSERT_EQ(starts.count(place.slot), 1u) << "no leader line";
      const Point expected = lineStart(place);
      EXPECT_EQ(starts.at(place.slot).x, expected.x);
      EXPECT_EQ(starts.at(place.slot).y, expected.y);
      const Box b = buttonBox(place);
      // Only the vertical range needs a check for each place, since x comes from the two fixed
      // columns.
      EXPECT_GE(b.top, 0);
      EXPECT_LE(b.bottom, kAreaHeight);
      EXPECT_FALSE(slotCaption(console, place.slot).empty());
      EXPECT_FALSE(slotToolTip(console, place.slot).empty());
    }
    // Each placed slot is distinct and has a line by now, so equal counts mean that no line is
    // left over.
    EXPECT_EQ(starts.size(), placed.size()) << "a line without a button";
    // Every slot with an input has a place and a button; no other slot has.
    for (int slot = 0; slot < model::kSlotsPerGroup; ++slot) {
      const bool hasInput = model::buttonOfSlot(console, slot).has_value();
      EXPECT_EQ(placed.count(slot) == 1, hasInput) << slot;
      EXPECT_EQ(keyButtonName(console, slot).empty(), !hasInput) << slot;
    }
    // The buttons of one column never overlap.
    for (const KeyPlace& a : keyPlaces(console)) {
      for (const KeyPlace& b : keyPlaces(console)) {
        // Ordering by slot takes each pair once and keeps a button from being compared with
        // itself.
        if (a.slot < b.slot && a.side == b.side) {
          // Buttons may touch: tops of 40 and 68 pass, 40 and 67 fail.
          EXPECT_GE(std::abs(a.top - b.top), kButtonHeight) << a.slot << " and " << b.slot;
        }
      }
    }
  }
}

TEST(ControllerLayout, NamesCaptionsAndToolTipsFollowTheConsole) {
  struct Case {
    HostConsole console;
    int slot;
    const char* button;
    const char* caption;
    const char* toolTip;
  };
  // Covers the cases where consoles part ways: slot 13 is the touch pad, Capture or nothing, and
  // slot 14 keeps the button name Triangle while its caption reads Y. The last row holds that the
  // index of the Capture button is not a slot.
  const Case cases[] = {
      {HostConsole::PS4, 0, "btnPlayKey_L1", "L1", "L1 (left shoulder button)"},
      {HostConsole::PS4, 13, "btnPlayKey_Touch", "Touch", "Touch pad (pressed)"},
      {HostConsole::Switch, 13, "btnPlayKey_Capture", "Capture", "Capture button"},
      {HostConsole::XboxOne, 13, "", "", ""},
      {HostConsole::XboxOne, 14, "btnPlayKey_Triangle", "Y", "Y button"},
      {HostConsole::Xbox360, 2, "btnPlayKey_L3", "LS press", "L (left stick pressed)"},
      {HostConsole::PS3, 18, "btnPlayKey_LS_Up", "LS ↑", "Left stick up"},
      {HostConsole::Switch, 9, "btnPlayKey_DpadRight", "D-pad →", "D-pad right"},
      {HostConsole::Switch, 14, "btnPlayKey_Triangle", "Y", "Y button"},
      {HostConsole::Switch, 0, "btnPlayKey_L1", "L", "L (left shoulder button)"},
      {HostConsole::Switch, 1, "btnPlayKey_L2", "ZL", "ZL (left trigger)"},
      {HostConsole::Switch, 2, "btnPlayKey_L3", "LS press", "LS (left stick pressed)"},
      {HostConsole::Switch, 3, "btnPlayKey_R1", "R", "R (right shoulder button)"},
      {HostConsole::Switch, 4, "btnPlayKey_R2", "ZR", "ZR (right trigger)"},
      {HostConsole::Switch, 5, "btnPlayKey_R3", "RS press", "RS (right stick pressed)"},
      {HostConsole::PS4, 26, "", "", ""},
  };
  for (const Case& c : cases) {
    // Marks a failure with its row as console value and slot, since all rows share the checks
    // below.
    SCOPED_TRACE(std::to_string(static_cast<int>(c.console)) + "/" + std::to_string(c.slot));
    EXPECT_EQ(keyButtonName(c.console, c.slot), c.button);
    EXPECT_EQ(slotCaption(c.console, c.slot), c.caption);
    EXPECT_EQ(slotToolTip(c.console, c.slot), c.toolTip);
  }
  EXPECT_EQ(captionName("btnPlayKey_L1"), "lblPlayKey_L1");
}

}  // namespace
}  // namespace korvex::ui::editor_layout
