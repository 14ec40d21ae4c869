// Desktop services: file dialogs through the provider, link opening, the
// descriptor watch, the input grab, and moving a window by its caption.

#include <gtest/gtest.h>
#include <unistd.h>

#include <QApplication>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QWheelEvent>

#include "toolkit/detail/host_widget.h"
#include "toolkit/fd_watch.h"
#include "toolkit/input.h"
#include "toolkit/services.h"
#include "toolkit/testing/ui_driver.h"
#include "toolkit/testing_support.h"

namespace tk {
namespace {

// Registers the test skin before each test. The driver is a member, so it exists before SetUp runs
// and lives until the test is over.
class ServicesTest : public ::testing::Test {
 protected:
  void SetUp() override { test::useTestSkin(); }
  testing::UiDriver ui;
};

TEST_F(ServicesTest, FileDialogsGoThroughTheProvider) {
  FileDialogRequest save{"Export Configuration", {{"Configuration files", {"*.kxc"}}}, "/tmp", "Game", "kxc", true};
  // Answers are queued first and used up in order, one for each save call below.
  ui.answerSaveFile(std::string("/tmp/out/Game"));
  ui.answerSaveFile(std::string("/tmp/out/Game.bin"));
  ui.answerSaveFile(std::nullopt);
  EXPECT_EQ(getSaveFileName(nullptr, save), "/tmp/out/Game.kxc") << "the default extension is added";
  EXPECT_EQ(getSaveFileName(nullptr, save), "/tmp/out/Game.bin") << "a typed extension stays";
  EXPECT_EQ(getSaveFileName(nullptr, save), std::nullopt) << "cancelled";
  ui.answerOpenFile(std::string("/tmp/in.kxm"));
  EXPECT_EQ(getOpenFileName(nullptr, {"Import Macro", {{"Macro files", {"*.kxm"}}}, "", "", "", true}),
            "/tmp/in.kxm");
  // Three save calls and one open call; the cancelled one is recorded too.
  ASSERT_EQ(ui.fileRequests().size(), 4u);
  EXPECT_EQ(ui.fileRequests()[0].defaultName, "Game");
  EXPECT_EQ(ui.fileRequests()[3].filters[0].patterns[0], "*.kxm");
}

TEST_F(ServicesTest, OnlyWebAndMailLinksAreOpened) {
  for (const char* ok : {"https://example.com/news", "http://example.com", "mailto:support@example.com"})
    EXPECT_TRUE(openUrl(ok)) << ok;
  for (const char* bad : {"file:///etc/passwd", "/usr/bin/xterm", "javascript:alert(1)", "smb://host/share", ""})
    EXPECT_FALSE(openUrl(bad)) << bad;
  // Only the three accepted links reached the provider; the refused ones stopped in openUrl.
  EXPECT_EQ(ui.openedUrls().size(), 3u);
}

TEST_F(ServicesTest, ClipboardAndCursorCount) {
  // The wide colon is not ASCII, so the text survives only if both directions convert as UTF-8.
  ASSERT_TRUE(setClipboardText("SN：00-11"));
  EXPECT_EQ(clipboardText(), "SN：00-11");
  // The count is shared by the whole process and is expected to start at 0, so each hide here is
  // paired with a show.
  EXPECT_EQ(showCursor(false), -1);
  EXPECT_NE(QGuiApplication::overrideCursor(), nullptr);
  EXPECT_EQ(showCursor(true), 0);
  EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
}

TEST_F(ServicesTest, FdWatchCallsBackOnTheUiThread) {
  int fds[2];
  ASSERT_EQ(::pipe(fds), 0);
  int calls = 0;
  {
    // The inner scope ends the watch while both ends of the pipe are still open, which lets the
    // second write test for late calls.
    FdWatch watch(fds[0], [&] {
      char c;
      // Reading the byte empties the pipe again, so one write stands for one call.
      ASSERT_EQ(::read(fds[0], &c, 1), 1);
      ++calls;
    });
    ASSERT_EQ(::write(fds[1], "x", 1), 1);
    EXPECT_TRUE(ui.waitFor([&] { return calls == 1; }));
  }
  ASSERT_EQ(::write(fds[1], "y", 1), 1);
  // The condition never holds, so this just runs the event loop until the limit, giving a stray
  // call its chance to arrive.
  ui.waitFor([] { return false; }, 20);
  EXPECT_EQ(calls, 1) << "no calls after the watch ends";
  ::close(fds[0]);
  ::close(fds[1]);
}

// Keeps what the grab delivers, in order of arrival, for the checks to read afterwards.
struct Recorder : InputSink {
  std::vector<KeyInput> keys;
  std::vector<MouseInput> mice;
  void onKey(const KeyInput& k) override { keys.push_back(k); }
  void onMouse(const MouseInput& m) override { mice.push_back(m); }
};

TEST_F(ServicesTest, TheGrabTakesAllInputFromTheWindows) {
  test::RecordingWindow w;
  ASSERT_TRUE(w.create(nullptr));
  QWidget* host = w.getPaintManager().host();
  Recorder sink;
  auto grab = createInputGrab();
  ASSERT_TRUE(grab->start(w, sink));
  // The three numbers at the end are the native scan code, native key symbol and native modifiers.
  QKeyEvent esc(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier, 9, 0xff1b, 0);
  QApplication::sendEvent(host, &esc);
  QKeyEvent escUp(QEvent::KeyRelease, Qt::Key_Escape, Qt::NoModifier, 9, 0xff1b, 0);
  QApplication::sendEvent(host, &escUp);
  QPointF at(10, 100);
  // For a release the button that changed is named, while the set of buttons still held is already
  // empty.
  QMouseEvent up(QEvent::MouseButtonRelease, at, host->mapToGlobal(at), Qt::MiddleButton, Qt::NoButton, Qt::NoModifier);
  QApplication::sendEvent(host, &up);
  // The turn is in the x part of the angle, which makes this a sideways wheel. The sink is
  // expected to see -120 with its sign reversed, as 120.
  QWheelEvent wheel(at, host->mapToGlobal(at), QPoint(), QPoint(-120, 0), Qt::NoButton, Qt::NoModifier,
                    Qt::NoScrollPhase, false);
  QApplication::sendEvent(host, &wheel);
  // A close still waiting in the event loop would happen here, before the window is checked.
  ui.processEvents();
  EXPECT_FALSE(w.isClosed()) << "Escape went to the grab, not to the window";
  ASSERT_EQ(sink.keys.size(), 2u);
  EXPECT_EQ(sink.keys[1].vk, VK_ESCAPE);
  EXPECT_TRUE(sink.keys[1].released);
  ASSERT_EQ(sink.mice.size(), 2u);
  EXPECT_EQ(sink.mice[0].message, WM_MBUTTONUP);
  EXPECT_EQ(sink.mice[1].message, WM_MOUSEHWHEEL);
  EXPECT_EQ(sink.mice[1].wheelDelta, 120);
  grab->stop();
  // The same key press is sent once more, now without the grab. The sink's count must stay at 2
  // and the window must close.
  QApplication::sendEvent(host, &esc);
  ui.processEvents();
  EXPECT_EQ(sink.keys.size(), 2u);
  EXPECT_TRUE(w.isClosed()) << "after the grab the window sees Escape again";
}

TEST_F(ServicesTest, TheCaptionMovesTheWindowButNotFromAButton) {
  test::RecordingWindow w;
  ASSERT_TRUE(w.create(nullptr));
  QWidget* host = w.getPaintManager().host();
  // Sends a press at `from`, one move by `by` and a release there, the way a drag reaches the host
  // widget.
  auto drag = [&](QPointF from, QPointF by) {
    QMouseEvent press(QEvent::MouseButtonPress, from, host->mapToGlobal(from), Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    QApplication::sendEvent(host, &press);
    QPointF to = from + by;
    // The screen point is worked out before the move is sent. Once the window has followed the
    // pointer, mapToGlobal would add the shift a second time.
    QPointF globalTo = host->mapToGlobal(from) + by;
    QMouseEvent move(QEvent::MouseMove, to, globalTo, Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(host, &move);
    QMouseEvent release(QEvent::MouseButtonRelease, to, globalTo, Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(host, &release);
  };
  TRect before = w.getWindowRect();
  drag(QPointF(250, 10), QPointF(30, 20));
  TRect after = w.getWindowRect();
  EXPECT_EQ(after.left - before.left, 30);
  EXPECT_EQ(after.top - before.top, 20);
  w.notes.clear();
  const TRect& close = w.findControl("closebtn")->getPos();
  // With no movement, press and release fall on the same spot inside the button, which makes a
  // click.
  drag(QPointF(close.left + 10, close.top + 10), QPointF(0, 0));
  EXPECT_EQ(w.getWindowRect(), after) << "a press on the close button does not drag";
  // The close may come only after more events have run, so the test waits for it.
  EXPECT_TRUE(ui.waitFor([&] { return w.isClosed(); })) << "it clicks";
}

}  // namespace
}  // namespace tk

namespace tk {
namespace {

TEST_F(ServicesTest, KeyStateKeepsTheSidesApartAndKeysReachTheWindow) {
  test::RecordingWindow w;
  ASSERT_TRUE(w.create(nullptr));
  QWidget* host = w.getPaintManager().host();
  // The scan code and key symbol are passed along because Qt::Key_Control and Qt::Key_Shift do not
  // tell left from right.
  auto key = [&](QEvent::Type t, int qt, quint32 scan, quint32 sym) {
    QKeyEvent e(t, qt, Qt::NoModifier, scan, sym, 0);
    QApplication::sendEvent(host, &e);
  };
  key(QEvent::KeyPress, Qt::Key_Control, 37, 0xffe3);  // left Ctrl
  key(QEvent::KeyPress, Qt::Key_Shift, 62, 0xffe2);    // right Shift
  // 0xA2 and 0xA3 are the left and right Ctrl, and 0xA0 is the left Shift. 0x10 and 0x11 stand for
  // Shift and Ctrl on either side, so they are down while one side is.
  EXPECT_TRUE(isKeyDown(0xA2));
  EXPECT_FALSE(isKeyDown(0xA3));
  EXPECT_FALSE(isKeyDown(0xA0)) << "the right Shift is not the left one";
  EXPECT_TRUE(isKeyDown(0x10));
  EXPECT_TRUE(isKeyDown(0x11));
  key(QEvent::KeyPress, Qt::Key_F12, 96, 0xffc9);
  bool sawF12 = false;
  // The Ctrl and Shift presses may have left messages too, so the whole list is searched for F12's
  // code, 0x7B.
  for (const auto& m : w.messages) sawF12 |= m.msg == WM_KEYDOWN && m.wParam == 0x7B;
  EXPECT_TRUE(sawF12);
  // isKeyDown takes no window, so a key left down here could show up in a later test.
  key(QEvent::KeyRelease, Qt::Key_Control, 37, 0xffe3);
  key(QEvent::KeyRelease, Qt::Key_Shift, 62, 0xffe2);
  EXPECT_FALSE(isKeyDown(0xA2));
  EXPECT_FALSE(isKeyDown(0x10));
}

// A key held when the keyboard moves to a window the toolkit does not draw
// (a file dialog, whose windows may take the release) is forgotten, and
// again when the keyboard comes back; moving between the toolkit's own
// windows forgets nothing.
TEST_F(ServicesTest, HeldKeysAreForgottenAroundWindowsTheToolkitDoesNotDraw) {
  test::RecordingWindow w;
  ASSERT_TRUE(w.create(nullptr));
  QWidget* host = w.getPaintManager().host();
  // Shows a window and waits until it has the keyboard focus. Showing comes first because
  // windowHandle() may be null before that. The final comparison reports whether the focus really
  // arrived or the wait just ran out.
  auto activate = [&](QWidget* window) {
    window->show();
    window->activateWindow();
    QApplication::setActiveWindow(window);
    ui.waitFor([&] { return QGuiApplication::focusWindow() == window->windowHandle(); });
    return QGuiApplication::focusWindow() == window->windowHandle();
  };
  // Sends no release, so Ctrl stays down until something makes the toolkit forget it.
  auto pressCtrl = [&] {
    QKeyEvent e(QEvent::KeyPress, Qt::Key_Control, Qt::NoModifier, 37, 0xffe3, 0);
    QApplication::sendEvent(host, &e);
  };
  ASSERT_TRUE(activate(host));
  pressCtrl();
  test::RecordingWindow other;
  ASSERT_TRUE(other.create(nullptr));
  ASSERT_TRUE(activate(other.getPaintManager().host()));
  EXPECT_TRUE(isKeyDown(0x11)) << "another window of the toolkit";
  ASSERT_TRUE(activate(host));
  EXPECT_TRUE(isKeyDown(0x11));

  QWidget plain;  // drawn by Qt itself, as a file dialog is
  plain.resize(100, 100);
  ASSERT_TRUE(activate(&plain));
  EXPECT_FALSE(isKeyDown(0x11)) << "the keyboard went to a window the toolkit does not draw";
  // Without this second press Ctrl would already be up, and the last check could not tell whether
  // coming back forgets keys as well.
  pressCtrl();  // as the desktop might report it meanwhile
  ASSERT_TRUE(activate(host));
  EXPECT_FALSE(isKeyDown(0x11)) << "the keyboard came back";
}

}  // namespace
}  // namespace tk
