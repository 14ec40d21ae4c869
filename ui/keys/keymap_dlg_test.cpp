// The key capture dialog offscreen: input through a grab the test feeds,
// through the toolkit's own grab with Qt events, and the adapter's answers
// through the real USB worker with the emulated adapter behind it.
#include "ui/keys/keymap_dlg.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCursor>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QWheelEvent>
#include <QWidget>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "device/device_link.h"
#include "device/testing/recording_sink.h"
#include "device/usb_messages.h"
#include "device/usb_worker.h"
#include "sim/adapter_emulator.h"
#include "sim/emulator_transport.h"
#include "toolkit/controls.h"
#include "toolkit/detail/host_widget.h"
#include "toolkit/manager.h"
#include "toolkit/services.h"
#include "ui/keys/keys_test_support.h"

namespace korvex::ui {
namespace {

using namespace korvex::ui::testing;

// Runs the dialog with `act` at its opening; gives the result and the code.
struct Capture {
  // None of the dialog's results (0, 1, 2) is -1, so it marks a run that has not returned yet.
  int result = -1;
  std::uint8_t code = 0;
};

// The modal run blocks until the dialog ends, so `act` has to be registered before it and must
// itself lead to the end: by feeding input, by closing the window, or by leaving the answer to the
// adapter behind `worker`. The code starts from the 0 that runKeyMapDlg writes, not from a value
// of the test's choice.
Capture runWith(tk::testing::UiDriver& ui, std::function<void(tk::WindowImplBase&)> act,
            device::UsbWorker* worker = nullptr, tk::WindowImplBase* owner = nullptr) {
  ui.expectDialog(kKeyMapClassName, std::move(act));
  Capture r;
  r.result = runKeyMapDlg(owner, worker, r.code);
  return r;
}

using KeyMapDlgTest = KeysUi;

// Each row feeds its input while a dialog waits and names the one code that must come out. Rows
// with the same key value differ in the extended flag: 0x24 is Home (74) with it and keypad 7 (95)
// without.
TEST_F(KeyMapDlgTest, TheFirstReleaseOrWheelStepGivesTheCode) {
  const FakeGrabState& g = fakeGrab();
  struct Case {
    const char* what;
    std::function<void()> input;
    std::uint8_t code;
  } cases[] = {
      {"A", [&] { g.tap(0x41); }, 4},
      {"left Shift", [&] { g.tap(0xA0); }, 166},
      {"right Alt", [&] { g.tap(0xA5, true); }, 171},
      {"Home", [&] { g.tap(0x24, true); }, 74},
      {"keypad 7 with Num Lock off", [&] { g.tap(0x24, false); }, 95},
      {"keypad Enter", [&] { g.tap(0x0D, true); }, 88},
      {"Enter", [&] { g.tap(0x0D, false); }, 40},
      {"Escape is a key, not a cancel", [&] { g.tap(0x1B); }, 41},
      {"an unlisted key", [&] { g.tap(0x15); }, 0},
      {"left button", [&] { g.mouse(tk::WM_LBUTTONDOWN); g.mouse(tk::WM_LBUTTONUP); }, 173},
      {"middle button", [&] { g.mouse(tk::WM_MBUTTONDOWN); g.mouse(tk::WM_MBUTTONUP); }, 175},
      {"fourth button", [&] { g.mouse(tk::WM_XBUTTONDOWN, 1); g.mouse(tk::WM_XBUTTONUP, 1); }, 176},
      {"fifth button", [&] { g.mouse(tk::WM_XBUTTONDOWN, 2); g.mouse(tk::WM_XBUTTONUP, 2); }, 177},
      {"wheel up", [&] { g.mouse(tk::WM_MOUSEWHEEL, 0, 120); }, 189},
      {"wheel down", [&] { g.mouse(tk::WM_MOUSEWHEEL, 0, -120); }, 190},
      {"tilt right", [&] { g.mouse(tk::WM_MOUSEHWHEEL, 0, 120); }, 191},
      {"tilt left", [&] { g.mouse(tk::WM_MOUSEHWHEEL, 0, -120); }, 192},
      {"presses and motion wait for the release",
       [&] {
         // B goes down first and comes up first, so its code 5 wins. The right button's release
         // has a valid press too, but it arrives after the first code and adds nothing.
         g.mouse(tk::WM_MOUSEMOVE);
         g.key(0x42, false);
         g.mouse(tk::WM_RBUTTONDOWN);
         g.mouse(tk::WM_MOUSEMOVE);
         g.key(0x42, true);
         g.mouse(tk::WM_RBUTTONUP);
       },
       5},
      {"a release whose press came before the opening gives nothing",
       [&] {
         // Space and the left button come up without a press seen by this dialog, so both are
         // dropped; the full tap of C then gives 6.
         g.key(0x20, true);
         g.mouse(tk::WM_LBUTTONUP);
         g.tap(0x43);
       },
       6},
      {"only the first code counts", [&] { g.tap(0x44); g.tap(0x45); g.mouse(tk::WM_MOUSEWHEEL, 0, 120); }, 7},
  };
  for (const Case& c : cases) {
    // Every row gets a dialog of its own, so keys noted as pressed in one row cannot make a
    // release count in the next.
    const Capture r = runWith(ui, [&](tk::WindowImplBase&) { c.input(); });
    // The code alone would not prove a capture: an unlisted key gives 0, which is also the value
    // the byte starts with. Only the result tells the two apart.
    EXPECT_EQ(r.result, kKeyMapCaptured) << c.what;
    EXPECT_EQ(r.code, c.code) << c.what;
  }
}

TEST_F(KeyMapDlgTest, WhileWaitingTheGrabRunsAndThePointerIsHidden) {
  // A failed ASSERT inside the handler leaves only the lambda, not the test. The flag is set near
  // the handler's end, so the check after the run shows that all of it was reached.
  bool checked = false;
  const Capture r = runWith(ui, [&](tk::WindowImplBase& w) {
    auto& dlg = dynamic_cast<CKeyMapDlg&>(w);
    EXPECT_TRUE(dlg.waiting());
    EXPECT_TRUE(fakeGrab().active);
    ASSERT_NE(QGuiApplication::overrideCursor(), nullptr);
    EXPECT_EQ(QGuiApplication::overrideCursor()->shape(), Qt::BlankCursor);
    EXPECT_EQ(w.findControl("txtPrompt")->getText(), "waiting  . . .\r\nplease press any key.");
    EXPECT_EQ(w.findControl("btnTitle")->getText(), "Key mapping");
    EXPECT_FALSE(dlg.holdsDesktopInput());
    // The dialog's answer changes at once, with no timer tick in between, so it asks the grab
    // itself and does not keep a copy.
    fakeGrab().holdsDesktop = true;
    EXPECT_TRUE(dlg.holdsDesktopInput());
    // Motion and presses alone never end it.
    fakeGrab().mouse(tk::WM_MOUSEMOVE);
    // This press stays open until the release at the end of the handler, which counts only because
    // of it.
    fakeGrab().key(0x41, false);
    fakeGrab().mouse(tk::WM_XBUTTONDOWN, 1);
    // A captured code travels as a posted message, so the queue has to be emptied before an open
    // window proves anything.
    ui.processEvents();
    EXPECT_FALSE(w.isClosed());
    EXPECT_TRUE(dlg.waiting());
    // Keys that reach the window itself do not close it (Escape closes
    // other dialogs with 1).
    ui.pressKey(w, tk::VK_ESCAPE);
    ui.processEvents();
    EXPECT_FALSE(w.isClosed());
    checked = true;
    fakeGrab().key(0x41, true);
  });
  EXPECT_TRUE(checked);
  EXPECT_EQ(r.result, kKeyMapCaptured);
  EXPECT_EQ(r.code, 4);
  EXPECT_FALSE(fakeGrab().active) << "the grab ends with the dialog";
  EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr) << "the pointer shows again";
  // The call gives the display count after the change. From a balanced 0 one hide makes -1; a hide
  // left over from the dialog would make it -2, one show too many 0.
  EXPECT_EQ(tk::showCursor(false), -1) << "hidden once and shown once";
  // Undoes the hide of the check above, so the pointer count is balanced for the tests that
  // follow.
  tk::showCursor(true);
}

// Without the desktop's grab (Wayland, or another program holds it) the
// dialog says that keys come only while it has the focus; once the grab is
// held the note goes.
TEST_F(KeyMapDlgTest, WithoutTheDesktopsGrabTheDialogSaysItNeedsTheFocus) {
  bool checked = false;
  fakeGrab().holdsDesktop = false;
  runWith(ui, [&](tk::WindowImplBase& w) {
    tk::CControlUI* note = w.findControl("lblFocusNote");
    ASSERT_NE(note, nullptr);
    EXPECT_FALSE(note->isVisible()) << "not before the first look";
    ASSERT_TRUE(w.hasTimer(kKeyMapGrabCheckTimer));
    // Firing the timer by hand stands in for the 250 ms wait. The note changes only in such a
    // look, which is why each change of the grab below is followed by another one.
    w.fireTimer(kKeyMapGrabCheckTimer);
    EXPECT_TRUE(note->isVisible());
    EXPECT_EQ(note->getText(), kKeyMapFocusNote);
    fakeGrab().holdsDesktop = true;
    w.fireTimer(kKeyMapGrabCheckTimer);
    EXPECT_FALSE(note->isVisible());
    checked = true;
    // The note has no part in ending the dialog; without this key the modal run would go on.
    fakeGrab().tap(0x41);
  });
  // The fake's state outlives the dialog, so the held desktop is taken back here.
  fakeGrab().holdsDesktop = false;
  EXPECT_TRUE(checked);
}

TEST_F(KeyMapDlgTest, ASystemCloseEndsWithoutACode) {
  // The dialog is built directly because runKeyMapDlg would set the byte to 0 first. Starting from
  // 77 shows that a close leaves it untouched.
  std::uint8_t code = 77;
  CKeyMapDlg dlg(code, nullptr);
  ASSERT_TRUE(dlg.create(nullptr, kKeyMapClassName));
  ui.expectDialog(kKeyMapClassName, [](tk::WindowImplBase& w) { w.systemClose(); });
  EXPECT_EQ(dlg.showModal(), 0);
  EXPECT_EQ(code, 77);
  EXPECT_FALSE(fakeGrab().active);
  EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
}

// The toolkit's own grab: Qt events sent to the program's windows reach
// none of them and become codes. Offscreen no desktop grab can be taken, so
// this is also the dialog working from its own windows' input.
TEST_F(KeyMapDlgTest, TheToolkitsGrabTakesEveryWindowsInput) {
  // With no factory set the dialog gets the toolkit's own grab, so the Qt events below take the
  // real path instead of the fake's.
  tk::setInputGrabFactory(nullptr);
  // Another window of the program, not disabled by the modal run.
  OwnerWnd other;
  ASSERT_TRUE(other.create(nullptr, "OwnerWnd"));
  QWidget* otherHost = other.getPaintManager().host();
  // Creating the window may already have notified it, so the later check compares with this count
  // and not with 0.
  const int notificationsBefore = other.notifications;
  const Capture r = runWith(
      ui,
      [&](tk::WindowImplBase& w) {
        EXPECT_FALSE(dynamic_cast<CKeyMapDlg&>(w).holdsDesktopInput());
        QWidget* host = w.getPaintManager().host();
        const QPointF at(20, 20);
        QMouseEvent move(QEvent::MouseMove, at, otherHost->mapToGlobal(at), Qt::NoButton, Qt::NoButton,
                         Qt::NoModifier);
        QApplication::sendEvent(otherHost, &move);
        // This press makes the left button's later release a valid one. It is then dropped only
        // because Escape has already given the first code.
        QMouseEvent press(QEvent::MouseButtonPress, at, otherHost->mapToGlobal(at), Qt::LeftButton, Qt::LeftButton,
                          Qt::NoModifier);
        QApplication::sendEvent(otherHost, &press);
        // Escape pressed over the other window (which Escape closes), held
        // long enough to repeat, then released over the dialog.
        QKeyEvent esc(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier, 9, 0xff1b, 0);
        QApplication::sendEvent(otherHost, &esc);
        // The last argument marks an auto-repeat. A held key sends release and press pairs, and
        // taking this release for a real one would end the dialog while the key is still down.
        QKeyEvent repeatUp(QEvent::KeyRelease, Qt::Key_Escape, Qt::NoModifier, 9, 0xff1b, 0, QString(), true);
        QApplication::sendEvent(otherHost, &repeatUp);
        QKeyEvent repeatDown(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier, 9, 0xff1b, 0, QString(), true);
        QApplication::sendEvent(otherHost, &repeatDown);
        ui.processEvents();
        EXPECT_FALSE(w.isClosed()) << "an auto-repeat release is no release";
        // Press and release go to different windows: the dialog keeps its pressed keys by key
        // code, not by the window they were sent to.
        QKeyEvent escUp(QEvent::KeyRelease, Qt::Key_Escape, Qt::NoModifier, 9, 0xff1b, 0);
        QApplication::sendEvent(host, &escUp);
        QMouseEvent release(QEvent::MouseButtonRelease, at, otherHost->mapToGlobal(at), Qt::LeftButton,
                            Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(otherHost, &release);
      });
  EXPECT_EQ(r.result, kKeyMapCaptured);
  EXPECT_EQ(r.code, 41) << "Escape is captured; the later button release is not";
  EXPECT_FALSE(other.isClosed()) << "Escape did not reach the other window";
  EXPECT_EQ(other.keyDowns, 0);
  EXPECT_EQ(other.notifications, notificationsBefore);
  EXPECT_FALSE(tk::isKeyDown(tk::VK_ESCAPE)) << "the held-key state saw the release";

  // The wheel over the dialog: a tilt to the right, which Qt reports with
  // a negative x delta.
  const Capture tilt = runWith(ui, [&](tk::WindowImplBase& w) {
    // The table above gives 191 for a tilt of +120. Here Qt's x delta is -120, so the code is
    // right only if the toolkit turns the sign round on the way.
    QWidget* host = w.getPaintManager().host();
    const QPointF at(30, 60);
    QWheelEvent wheel(at, host->mapToGlobal(at), QPoint(), QPoint(-120, 0), Qt::NoButton, Qt::NoModifier,
                      Qt::NoScrollPhase, false);
    QApplication::sendEvent(host, &wheel);
  });
  EXPECT_EQ(tilt.code, 191);

  // After the dialog the other window has its keys again.
  QKeyEvent esc(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier, 9, 0xff1b, 0);
  // The counterpart to the checks above: the same Escape now arrives and closes the window, so its
  // key count stayed 0 because of the grab and not because it takes no keys.
  QApplication::sendEvent(otherHost, &esc);
  ui.processEvents();
  EXPECT_EQ(other.keyDowns, 1);
  EXPECT_TRUE(other.isClosed());
}

// Keys the code table does not list, whatever the toolkit can name of
// them, end the capture with 0 (the Korean and Japanese keys, keypad "="
// and a key nothing names); listed neighbours keep their codes. Each is a
// press and a release through the toolkit's own grab.
TEST_F(KeyMapDlgTest, EveryKeyEndsTheCaptureUnlistedOnesWithZero) {
  tk::setInputGrabFactory(nullptr);
  // RO and backslash share Qt's key and the keysym 0x5c; only the native codes 97 and 51 separate
  // them, giving 0 and 49. The rows with zeros leave out the native values, so the key must be
  // told from what remains.
  struct Case {
    const char* what;
    int qtKey;
    quint32 xKeyCode;  // the Linux input code + 8
    quint32 keysym;
    // The keypad flag is all that marks the keypad "=" in the row without native values; the main
    // block's "=" has the same Qt key and gives 46.
    Qt::KeyboardModifiers modifiers;
    std::uint8_t code;
  } cases[] = {
      {"Hangul", Qt::Key_Hangul, 130, 0xff31, Qt::NoModifier, 0},
      {"Hanja", Qt::Key_Hangul_Hanja, 131, 0xff34, Qt::NoModifier, 0},
      {"Katakana", Qt::Key_Katakana, 98, 0xff26, Qt::NoModifier, 0},
      {"Henkan", Qt::Key_Henkan, 100, 0xff23, Qt::NoModifier, 0},
      {"RO", Qt::Key_Backslash, 97, 0x5c, Qt::NoModifier, 0},
      {"Yen", Qt::Key_yen, 132, 0xa5, Qt::NoModifier, 0},
      {"Hangul by its keysym only", Qt::Key_Hangul, 0, 0xff31, Qt::NoModifier, 0},
      {"a key nothing names", 0, 0, 0, Qt::NoModifier, 0},
      {"keypad =", Qt::Key_Equal, 125, 0xffbd, Qt::KeypadModifier, 0},
      {"keypad = by Qt's key only", Qt::Key_Equal, 0, 0, Qt::KeypadModifier, 0},
      {"= of the main block", Qt::Key_Equal, 21, 0x3d, Qt::NoModifier, 46},
      {"backslash", Qt::Key_Backslash, 51, 0x5c, Qt::NoModifier, 49},
      {"keypad +", Qt::Key_Plus, 86, 0xffab, Qt::KeypadModifier, 87},
  };
  for (const Case& c : cases) {
    const Capture r = runWith(ui, [&](tk::WindowImplBase& w) {
      QWidget* host = w.getPaintManager().host();
      // Press and release carry the same values, so both resolve to the same key. A key nothing
      // names must still be matched with its press, or its release would be ignored and the dialog
      // would keep waiting.
      QKeyEvent press(QEvent::KeyPress, c.qtKey, c.modifiers, c.xKeyCode, c.keysym, 0);
      QApplication::sendEvent(host, &press);
      QKeyEvent release(QEvent::KeyRelease, c.qtKey, c.modifiers, c.xKeyCode, c.keysym, 0);
      QApplication::sendEvent(host, &release);
    });
    EXPECT_EQ(r.result, kKeyMapCaptured) << c.what << " did not end the capture";
    EXPECT_EQ(r.code, c.code) << c.what;
  }
  // No other window opened as a modal dialog in answer to these keys.
  EXPECT_TRUE(ui.unexpectedDialogs().empty());
}

TEST_F(KeyMapDlgTest, ADialogThatCannotBeBuiltGivesNothing) {
  // Without the skin the dialog's layout cannot be loaded, so building it fails before anything is
  // shown.
  tk::unregisterSkin();
  // The 9 must turn into 0: runKeyMapDlg clears the byte before it tries to build the dialog.
  std::uint8_t code = 9;
  // Under the Throw policy the missing layout would surface as an exception; with Report the
  // failure comes back as the result 0.
  tk::setLayoutErrorPolicy(tk::LayoutErrorPolicy::Report);
  EXPECT_EQ(runKeyMapDlg(nullptr, nullptr, code), 0);
  EXPECT_EQ(code, 0);
  // The grab belongs to an opened dialog, so a failed build must not have taken the input or
  // hidden the pointer.
  EXPECT_EQ(fakeGrab().starts, 0);
  tk::setLayoutErrorPolicy(tk::LayoutErrorPolicy::Throw);
}

// ---- the adapter's side --------------------------------------------------------

// Forwards the worker's messages to the windows and keeps them.
class ForwardingSink : public device::MessageSink {
 public:
  // The message is recorded before it is passed on, so a test that sees a window react can already
  // find it in the record.
  void post(device::WindowId window, std::uint32_t message, std::uintptr_t wParam, std::intptr_t lParam) override {
    recorded.post(window, message, wParam, lParam);
    tk::postMessage(window, message, wParam, lParam);
  }
  device::testing::RecordingSink recorded;
};

// Joins the real worker to an emulated adapter. Each member is built from the ones declared before
// it, so the order of declaration matters: the worker uses the link and the sink, and being last
// it is destroyed first.
class KeyMapDlgAdapter : public KeysUi {
 protected:
  void SetUp() override {
    KeysUi::SetUp();
    link.setDevicePath("virtual:test");
    device::StatusBlock status;
    status.bytes[device::StatusBlock::kWorkModeOffset] = device::work_mode::kKeyCapture;
    // The work mode is put straight into the link instead of being read from the adapter. The
    // dialog decides by it whether to ask the worker for a key, so it must be set before a dialog
    // opens.
    link.setStatusBlock(status);
    ASSERT_EQ(worker.startWorker(tk::kNoWindow), 0);
  }
  void TearDown() override {
    // The worker has to end before the base fixture is torn down, since until then it can still
    // post messages to windows.
    worker.stop();
    worker.join();
    KeysUi::TearDown();
  }
  // The worker serves tasks again: a device-information read is answered.
  bool workerServes() {
    // An earlier device result left in the record would satisfy the wait below at once, so the
    // record is emptied before the task is posted.
    sink.recorded.clear();
    // A poll that is still running keeps the worker from this task, so an answer also proves that
    // the poll has ended. With no window as receiver, only the record sees it.
    worker.postTask(device::UsbTask::ReadDeviceInfo, tk::kNoWindow);
    return sink.recorded.waitForMessage(device::code(device::UsbResult::DeviceResult));
  }

  // Shared with the transport factory, so a test can change keys, mode and faults of the very
  // adapter the worker talks to.
  std::shared_ptr<sim::AdapterEmulator> emulator = std::make_shared<sim::AdapterEmulator>();
  device::DeviceLink link{std::make_shared<sim::EmulatorTransportFactory>(emulator)};
  ForwardingSink sink;
  device::UsbWorker worker{link, sink};
};

TEST_F(KeyMapDlgAdapter, TheAdaptersKeyEndsTheDialog) {
  emulator->setWorkMode(device::work_mode::kKeyCapture);
  emulator->setKeys({{0x2C, 5}});
  // The handler does nothing, which leaves the adapter's key as the only thing that can end the
  // dialog.
  const Capture r = runWith(ui, [](tk::WindowImplBase&) {}, &worker);
  EXPECT_EQ(r.result, kKeyMapCaptured);
  EXPECT_EQ(r.code, 0x2C);
  EXPECT_FALSE(fakeGrab().active);
  EXPECT_TRUE(workerServes());
}

TEST_F(KeyMapDlgAdapter, APcKeyStopsTheAdaptersPoll) {
  emulator->setWorkMode(device::work_mode::kKeyCapture);
  const Capture r = runWith(
      ui,
      [&](tk::WindowImplBase&) {
        // The poll runs until the dialog tells it to stop.
        const auto before = emulator->requestCount();
        ui.waitFor([&] { return emulator->requestCount() > before + 3; });
        fakeGrab().tap(0x41);
      },
      &worker);
  EXPECT_EQ(r.code, 4);
  EXPECT_TRUE(workerServes()) << "StopKeyCode ended the poll, so the next task is served";
}

TEST_F(KeyMapDlgAdapter, ClosingOtherwiseStopsThePollToo) {
  emulator->setWorkMode(device::work_mode::kKeyCapture);
  const Capture r = runWith(
      ui,
      [&](tk::WindowImplBase& w) {
        const auto before = emulator->requestCount();
        ui.waitFor([&] { return emulator->requestCount() > before + 3; });
        // No code is produced on this path, so the stop has to come from the end of the dialog
        // itself.
        w.systemClose();
      },
      &worker);
  EXPECT_EQ(r.result, 0);
  EXPECT_TRUE(workerServes());
}

TEST_F(KeyMapDlgAdapter, ALinkErrorEndsWithTwoAndNoCode) {
  std::string why;
  auto faults = sim::parseFaults("silence@key", why);
  // parseFaults gives an empty result for text it cannot read and puts the reason in `why`; the
  // value is used only after this check.
  ASSERT_TRUE(faults) << why;
  emulator->setFaults(*faults);
  emulator->setWorkMode(device::work_mode::kKeyCapture);
  // Built directly, as runKeyMapDlg would clear the byte: 99 must survive, because an error ends
  // the dialog without writing a code.
  std::uint8_t code = 99;
  CKeyMapDlg dlg(code, &worker);
  ASSERT_TRUE(dlg.create(nullptr, kKeyMapClassName));
  ui.expectDialog(kKeyMapClassName, [](tk::WindowImplBase&) {});
  EXPECT_EQ(dlg.showModal(), kKeyMapUsbError);
  EXPECT_EQ(code, 99);
  EXPECT_FALSE(link.lastError().empty());
  EXPECT_FALSE(fakeGrab().active);
  EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
}

TEST_F(KeyMapDlgAdapter, OutsideKeyCaptureModeOnlyThePcAnswers) {
  // Replaces the key capture mode that SetUp put into the link, before the dialog opens and looks
  // at it.
  device::StatusBlock status;
  status.bytes[device::StatusBlock::kWorkModeOffset] = device::work_mode::kNormal3;
  link.setStatusBlock(status);
  // A key lies ready in the adapter. Had the dialog asked for it, the run could end with 0x2C
  // instead of Escape's 41.
  emulator->setKeys({{0x2C, 0}});
  const Capture r = runWith(
      ui,
      [&](tk::WindowImplBase&) {
        // The condition never holds, so this lets the full 50 ms pass and gives a wrongly posted
        // key request time to reach the adapter before the PC's key ends the dialog.
        ui.waitFor([] { return false; }, 50);
        fakeGrab().tap(0x1B);
      },
      &worker);
  EXPECT_EQ(r.code, 41);
  EXPECT_TRUE(workerServes());
  // Counted after the worker has served another task, so the 0 is not just a matter of looking too
  // early.
  EXPECT_EQ(emulator->requestCount(device::command::kGetKeyCode), 0u) << "the adapter was not asked for keys";
}

// A picture of the dialog as it waits.
TEST_F(KeyMapDlgTest, RendersItsPrompt) {
  std::filesystem::create_directories(KORVEX_UI_KEYS_RENDER_DIR);
  const std::string path = std::string(KORVEX_UI_KEYS_RENDER_DIR) + "/keymap_dlg.png";
  const Capture r = runWith(ui, [&](tk::WindowImplBase& w) {
    // The picture is taken before the key is fed, while the dialog still shows its prompt.
    EXPECT_TRUE(ui.renderToPng(w, path));
    fakeGrab().tap(0x41);
  });
  EXPECT_EQ(r.code, 4);
  EXPECT_TRUE(std::filesystem::exists(path));
}

}  // namespace
}  // namespace korvex::ui
