// A window's input tap: the window's own keys and the mouse over one area
// go to the sink; everything else reaches the controls as before.

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "toolkit/control.h"
#include "toolkit/input.h"
#include "toolkit/testing/ui_driver.h"
#include "toolkit/testing_support.h"
#include "toolkit/win_defs.h"

namespace tk {
namespace {

using test::RecordingWindow;

// Keys are kept whole so that code and direction can both be checked; of the mouse only the
// message codes are kept, in order of arrival, so one comparison covers a whole sequence.
struct Sink : InputSink {
  void onKey(const KeyInput& key) override { keys.push_back(key); }
  void onMouse(const MouseInput& mouse) override { mice.push_back(mouse.message); }
  std::vector<KeyInput> keys;
  std::vector<std::uint32_t> mice;
};

constexpr std::uint32_t kXa = 38;  // the A key: Linux input code 30 + 8

// Looks through everything the window has recorded so far. The record is not cleared during the
// test, so a true answer proves something only where an earlier check found false.
bool sawKeyDown(const RecordingWindow& w) {
  return std::any_of(w.messages.begin(), w.messages.end(), [](const auto& m) { return m.msg == WM_KEYDOWN; });
}
bool noted(const RecordingWindow& w, const std::string& note) {
  return std::find(w.notes.begin(), w.notes.end(), note) != w.notes.end();
}
// Takes the position the layout gave the control, so the window must have been laid out first.
TPoint middleOf(const CControlUI* c) {
  const TRect& r = c->getPos();
  return {(r.left + r.right) / 2, (r.top + r.bottom) / 2};
}

// Runs the same input through the tapped window, a second window and a control outside the area,
// then again after stop(), so each limit of the tap has its own check.
TEST(InputTap, TakesTheWindowsKeysAndTheMouseOverItsAreaOnly) {
  test::useTestSkin();
  testing::UiDriver ui;
  RecordingWindow tapped;
  RecordingWindow other("test_dlg.xml", "OtherDlg");
  ASSERT_TRUE(tapped.create(nullptr));
  ASSERT_TRUE(other.create(nullptr));
  ui.processEvents();
  CControlUI* area = tapped.findControl("btnA");
  CControlUI* outside = tapped.findControl("btnB");
  ASSERT_NE(area, nullptr);
  ASSERT_NE(outside, nullptr);

  Sink sink;
  auto tap = createInputTap();
  ASSERT_TRUE(tap->start(tapped, area, sink));
  ui.desktopKey(tapped, kXa);
  ui.desktopKey(tapped, kXa, true);
  // Stops the test here if the count is wrong, since the next lines index both entries.
  ASSERT_EQ(sink.keys.size(), 2u);
  EXPECT_EQ(sink.keys[0].vk, 0x41u);
  EXPECT_FALSE(sink.keys[0].released);
  EXPECT_TRUE(sink.keys[1].released);
  EXPECT_FALSE(sawKeyDown(tapped)) << "the window's controls saw the key";

  ui.desktopKey(other, kXa);
  ui.desktopKey(other, kXa, true);
  EXPECT_EQ(sink.keys.size(), 2u) << "another window's key was taken";
  EXPECT_TRUE(sawKeyDown(other));

  ui.desktopButton(tapped, middleOf(area), 1);
  ui.desktopButton(tapped, middleOf(area), 1, true);
  // The wheel step is the third and last mouse entry: the later clicks on btnB must leave the
  // count at 3.
  ui.desktopWheel(tapped, middleOf(area), -1);
  EXPECT_EQ(sink.mice, (std::vector<std::uint32_t>{WM_LBUTTONDOWN, WM_LBUTTONUP, WM_MOUSEWHEEL}));
  EXPECT_FALSE(noted(tapped, "click:btnA")) << "the area's button was clicked";

  ui.desktopButton(tapped, middleOf(outside), 1);
  ui.desktopButton(tapped, middleOf(outside), 1, true);
  EXPECT_EQ(sink.mice.size(), 3u);
  EXPECT_TRUE(noted(tapped, "click:btnB")) << "outside the area the mouse works as always";

  // The tapped window had seen no key down before this point, so the one found below can only come
  // from the keys sent after the stop.
  tap->stop();
  ui.desktopKey(tapped, kXa);
  ui.desktopKey(tapped, kXa, true);
  EXPECT_EQ(sink.keys.size(), 2u);
  EXPECT_TRUE(sawKeyDown(tapped));
}

}  // namespace
}  // namespace tk
