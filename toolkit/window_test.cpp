// Windows: modal results, notifications, posted messages and timers.

#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QKeyEvent>
#include <QListWidget>
#include <QMouseEvent>
#include <QScreen>
#include <QScrollBar>
#include <QWheelEvent>
#include <QToolTip>
#include <QWidget>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <thread>

#include "toolkit/containers.h"
#include "toolkit/detail/dispatcher.h"
#include "toolkit/detail/host_widget.h"
#include "toolkit/detail/stale_keys.h"
#include "toolkit/controls.h"
#include "toolkit/edit.h"
#include "toolkit/list.h"
#include "toolkit/testing/ui_driver.h"
#include "toolkit/testing_support.h"

namespace tk {
namespace {

using test::RecordingWindow;

class WindowTest : public ::testing::Test {
 protected:
  void SetUp() override { test::useTestSkin(); }
  testing::UiDriver ui;
};

// A dialog whose own handler closes with `code` on a click of `name`, then
// passes the click on to the default handling.
class ClosingDlg : public RecordingWindow {
 public:
  ClosingDlg(std::string name, int code) : name_(std::move(name)), code_(code) {}
  void notify(TNotifyUI& msg) override {
    if (msg.type == "click" && msg.sender->getName() == name_) close(code_);
    RecordingWindow::notify(msg);
  }

 private:
  std::string name_;
  int code_;
};

TEST_F(WindowTest, ModalResults) {
  struct Case {
    const char* what;
    std::function<void(testing::UiDriver&, WindowImplBase&)> act;
    int expected;
  } cases[] = {
      {"Escape closes with 1", [](auto& ui, auto& w) { ui.pressKey(w, VK_ESCAPE); }, 1},
      {"Enter does nothing", [](auto& ui, auto& w) { ui.pressKey(w, VK_RETURN); w.close(9); }, 9},
      {"closebtn closes with 1", [](auto& ui, auto& w) { ui.click(w, "closebtn"); }, 1},
      {"a close from the system returns 0", [](auto&, auto& w) { w.getPaintManager().host()->close(); }, 0},
      {"the first close request wins", [](auto&, auto& w) { w.close(7); w.close(2); }, 7},
      {"a system close before a posted request arrives returns 0", [](auto&, auto& w) { w.close(6); w.systemClose(); }, 0},
  };
  for (auto& c : cases) {
    RecordingWindow dlg;
    ASSERT_TRUE(dlg.create(nullptr)) << c.what;
    ui.expectDialog("TestDlg", [&](WindowImplBase& w) { c.act(ui, w); });
    EXPECT_EQ(dlg.showModal(), c.expected) << c.what;
    EXPECT_TRUE(dlg.isClosed()) << c.what;
  }
  EXPECT_EQ(ui.unansweredDialogs(), 0u);
}

TEST_F(WindowTest, OwnCloseBeforeTheDefaultHandlingDecidesTheResult) {
  ClosingDlg dlg("closebtn", 2);
  ASSERT_TRUE(dlg.create(nullptr));
  ui.expectDialog("TestDlg", [&](WindowImplBase& w) { ui.click(w, "closebtn"); });
  EXPECT_EQ(dlg.showModal(), 2);
}

TEST_F(WindowTest, OwnerIsDisabledWhileADialogRuns) {
  RecordingWindow owner;
  ASSERT_TRUE(owner.create(nullptr));
  RecordingWindow dlg;
  ASSERT_TRUE(dlg.create(&owner));
  bool ownerEnabledInside = true;
  ui.expectDialog("TestDlg", [&](WindowImplBase& w) {
    ownerEnabledInside = owner.getPaintManager().host()->isEnabled();
    w.close(1);
  });
  EXPECT_EQ(dlg.showModal(), 1);
  EXPECT_FALSE(ownerEnabledInside);
  EXPECT_TRUE(owner.getPaintManager().host()->isEnabled());
}

// A modal window leaves its owner's focus where it was, its ring hidden
// while the owner is disabled, and gives it back when it ends: to a button
// the Tab key reached (ring shown again), to a button the pointer chose (no
// ring), to an edit (native focus back, no killfocus on the way).
TEST_F(WindowTest, AModalWindowLeavesTheOwnersFocusWhereItWas) {
  RecordingWindow owner;
  owner.passOn = false;
  ASSERT_TRUE(owner.create(nullptr));
  CPaintManagerUI& pm = owner.getPaintManager();
  auto* edit = owner.bindControl<CEditUI>("editName");
  struct Case {
    const char* what;
    std::function<void()> focus;
    CControlUI* expected;
    bool ring;
  } cases[] = {
      {"Tab to btnB", [&] { owner.findControl("btnA")->setFocus(); ASSERT_TRUE(pm.moveFocus(true)); },
       owner.findControl("btnB"), true},
      {"a click on btnA", [&] { ui.click(owner, "btnA"); }, owner.findControl("btnA"), false},
      {"typing in editName", [&] { ui.type(edit, "ab"); }, edit, false},
  };
  for (const Case& c : cases) {
    c.focus();
    ASSERT_EQ(pm.getFocus(), c.expected) << c.what;
    owner.notes.clear();
    RecordingWindow dlg;
    ASSERT_TRUE(dlg.create(&owner)) << c.what;
    CControlUI* focusInside = nullptr;
    bool ringInside = true;
    ui.expectDialog("TestDlg", [&](WindowImplBase& w) {
      focusInside = pm.getFocus();
      ringInside = pm.isFocusRingShown();
      w.close(1);
    });
    EXPECT_EQ(dlg.showModal(), 1) << c.what;
    ui.processEvents();
    EXPECT_EQ(focusInside, c.expected) << c.what << ": the focus moved when the owner was disabled";
    EXPECT_FALSE(ringInside) << c.what << ": a ring on a disabled window";
    EXPECT_EQ(pm.getFocus(), c.expected) << c.what;
    EXPECT_EQ(pm.isFocusRingShown(), c.ring) << c.what;
    EXPECT_TRUE(owner.notes.empty()) << c.what << ": " << owner.notes.front();
  }
  EXPECT_TRUE(edit->nativeWidget()->hasFocus()) << "the edit's widget has the keys again";
  // Space after the dialog presses the button that had the focus when the
  // Tab key had put it there; not when a click had (that click opened the
  // dialog, and the Space is meant for no button).
  for (bool byTab : {true, false}) {
    if (byTab) {
      owner.findControl("btnA")->setFocus();
      ASSERT_TRUE(pm.moveFocus(true));
    } else {
      ui.click(owner, "btnB");
    }
    RecordingWindow dlg;
    ASSERT_TRUE(dlg.create(&owner));
    ui.expectDialog("TestDlg", 1);
    dlg.showModal();
    owner.notes.clear();
    ui.pressKey(owner, VK_SPACE);
    ui.pressKey(owner, VK_SPACE);
    const std::vector<std::string> want =
        byTab ? std::vector<std::string>{"click:btnB", "click:btnB"} : std::vector<std::string>{};
    EXPECT_EQ(owner.notes, want) << (byTab ? "by Tab" : "by a click");
    EXPECT_EQ(pm.isFocusRingShown(), byTab);
  }
}

// Key presses the desktop still reports for a window that has closed are
// dropped; a window still open keeps its keys, and a window that has gone
// is forgotten.
TEST_F(WindowTest, KeyPressesForAClosedWindowAreDropped) {
  RecordingWindow owner;
  ASSERT_TRUE(owner.create(nullptr));
  const auto ownerId = static_cast<std::uintptr_t>(owner.getPaintManager().host()->winId());
  std::uintptr_t dialogId = 0;
  {
    RecordingWindow dlg;
    ASSERT_TRUE(dlg.create(&owner));
    dialogId = static_cast<std::uintptr_t>(dlg.getPaintManager().host()->winId());
    ASSERT_NE(dialogId, ownerId);
    EXPECT_FALSE(detail::isStaleKeyPress(dialogId)) << "open";
    ui.expectDialog("TestDlg", 1);
    EXPECT_EQ(dlg.showModal(), 1);
    EXPECT_TRUE(detail::isStaleKeyPress(dialogId)) << "closed";
    EXPECT_FALSE(detail::isStaleKeyPress(ownerId));
  }
  EXPECT_FALSE(detail::isStaleKeyPress(dialogId)) << "gone";
}

TEST_F(WindowTest, HidingTheHoveredControlTakesItsTipAway) {
  RecordingWindow w;
  ASSERT_TRUE(w.create(nullptr));
  w.getPaintManager().host()->show();
  auto* button = w.bindControl<CButtonUI>("btnA");
  ASSERT_TRUE(button);
  ui.hover(button);
  ASSERT_EQ(w.getPaintManager().getHot(), button);
  QToolTip::showText(QCursor::pos(), "A", w.getPaintManager().host());
  ASSERT_TRUE(QToolTip::isVisible());
  button->setVisible(false);
  // The tip fades out on its own short timer once it is told to go.
  EXPECT_TRUE(ui.waitFor([] { return !QToolTip::isVisible(); }, 2000)) << "the tip of a hidden control stays";
  w.close(0);
}

TEST_F(WindowTest, ClickRightClickAndOptionGroups) {
  RecordingWindow w;
  w.passOn = false;
  ASSERT_TRUE(w.create(nullptr));
  ui.click(w, "btnA");
  ui.rightClick(w, "btnA");
  EXPECT_EQ(w.notes, (std::vector<std::string>{"click:btnA", "rclick:btnA"}));

  auto* one = w.bindControl<COptionUI>("optOne");
  auto* two = w.bindControl<COptionUI>("optTwo");
  auto* check = w.bindControl<COptionUI>("optCheck");
  ASSERT_TRUE(one && two && check);
  EXPECT_TRUE(one->isSelected());
  w.notes.clear();
  ui.click(two);
  EXPECT_FALSE(one->isSelected());
  EXPECT_TRUE(two->isSelected());
  EXPECT_EQ(w.notes, (std::vector<std::string>{"selectchanged:optOne", "selectchanged:optTwo", "click:optTwo"}));
  ui.click(check);
  ui.click(check);
  EXPECT_FALSE(check->isSelected());
  EXPECT_TRUE(two->isSelected()) << "a check box is in no group";

  // A disabled button sends nothing.
  w.notes.clear();
  w.findControl("btnB")->setEnabled(false);
  ui.click(w, "btnB");
  EXPECT_TRUE(w.notes.empty());
}

TEST_F(WindowTest, ListSelectionNotifiesNewAndPreviousIndex) {
  RecordingWindow w;
  w.passOn = false;
  ASSERT_TRUE(w.create(nullptr));
  auto* list = w.bindControl<CListUI>("listMode");
  ASSERT_NE(list, nullptr);
  EXPECT_EQ(list->getCurSel(), -1);
  EXPECT_TRUE(ui.selectItem(list, 2));
  EXPECT_EQ(w.last.type, "itemselect");
  EXPECT_EQ(w.last.wParam, 2u);
  EXPECT_EQ(w.last.lParam, -1);
  EXPECT_TRUE(ui.selectItem(list, 0));
  EXPECT_EQ(w.last.wParam, 0u);
  EXPECT_EQ(w.last.lParam, 2);
  w.notes.clear();
  EXPECT_TRUE(ui.selectItem(list, 0)) << "selecting the selected item";
  EXPECT_FALSE(ui.selectItem(list, -1));
  EXPECT_FALSE(ui.selectItem(list, 7));
  EXPECT_TRUE(w.notes.empty()) << "reselecting or clearing sends nothing";
  EXPECT_EQ(list->getCurSel(), -1);

  // A click on an item selects it; a double click activates it.
  ui.click(list->getItemAt(1));
  EXPECT_EQ(list->getCurSel(), 1);
  ui.doubleClick(list->getItemAt(1));
  EXPECT_EQ(w.notes.back(), "itemactivate:");
  EXPECT_EQ(w.last.sender, list->getItemAt(1));

  // Removing items keeps the selection on the same item, or clears it.
  list->removeAt(0);
  EXPECT_EQ(list->getCurSel(), 0);
  list->removeAt(0);
  EXPECT_EQ(list->getCurSel(), -1);
}

TEST_F(WindowTest, ComboShowsItsSelectionAndReportsChanges) {
  RecordingWindow w;
  w.passOn = false;
  ASSERT_TRUE(w.create(nullptr));
  auto* combo = w.bindControl<CComboUI>("comboKind");
  ASSERT_NE(combo, nullptr);
  EXPECT_EQ(combo->getCurSel(), 1);
  EXPECT_EQ(combo->getText(), "Square");
  EXPECT_TRUE(combo->selectItem(0));
  EXPECT_EQ(w.last.type, "itemselect");
  EXPECT_EQ(w.last.wParam, 0u);
  EXPECT_EQ(w.last.lParam, 1);
  EXPECT_EQ(combo->getText(), "Circle");
}

// The drop-down list of a Combo, while it is shown.
QListWidget* shownDropDown() {
  for (QWidget* top : QApplication::topLevelWidgets())
    if (top->objectName() == "ComboDropDown" && top->isVisible()) return qobject_cast<QListWidget*>(top);
  return nullptr;
}

// A long list opens at the layout's height in one column of the field's
// width, right below the field (above it when the screen ends below), and
// scrolls inside: a wheel notch moves it by at least one row. A click on an
// item chooses it; Escape closes without a choice.
TEST_F(WindowTest, ComboDropDownFitsTheLayoutsHeight) {
  std::string items;
  for (int i = 0; i < 27; ++i) items += "<ListLabelElement text=\"Item " + std::to_string(i) + "\" />";
  test::addLayout("long_combo_dlg.xml",
                  "<Window size=\"300,300\"><VerticalLayout><Control height=\"20\" />"
                  "<Combo name=\"comboLong\" height=\"26\" width=\"120\" dropboxsize=\"0,200\">" +
                      items + "</Combo><Control /></VerticalLayout></Window>");
  RecordingWindow w("long_combo_dlg.xml");
  ASSERT_TRUE(w.create(nullptr));
  QWidget* host = w.getPaintManager().host();
  host->show();
  auto* combo = w.bindControl<CComboUI>("comboLong");
  ASSERT_NE(combo, nullptr);
  combo->selectItem(0);
  w.getPaintManager().updateLayout();
  combo->showDropDown();
  QListWidget* list = shownDropDown();
  ASSERT_NE(list, nullptr);
  EXPECT_EQ(list->height(), 200);
  EXPECT_EQ(list->width(), 120) << "one column, the field's width";
  EXPECT_EQ(list->count(), 27);
  const TRect field = combo->getPos();
  EXPECT_EQ(list->pos(), host->mapToGlobal(QPoint(field.left, field.bottom))) << "right below the field";
  EXPECT_GT(list->verticalScrollBar()->maximum(), 0) << "the rest scrolls inside";
  const int before = list->verticalScrollBar()->value();
  const QPointF at(40, 40);
  QWheelEvent notch(at, list->viewport()->mapToGlobal(at), QPoint(), QPoint(0, -120), Qt::NoButton, Qt::NoModifier,
                    Qt::NoScrollPhase, false);
  QApplication::sendEvent(list->viewport(), &notch);
  EXPECT_GE(list->verticalScrollBar()->value(), before + 1) << "a notch moves a row at least";
  // A click on the first row shown chooses that item.
  const int firstShown = list->row(list->itemAt(QPoint(5, 5)));
  const QRect r = list->visualItemRect(list->item(firstShown));
  QMouseEvent press(QEvent::MouseButtonPress, r.center(), list->viewport()->mapToGlobal(r.center()), Qt::LeftButton,
                    Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(list->viewport(), &press);
  QMouseEvent release(QEvent::MouseButtonRelease, r.center(), list->viewport()->mapToGlobal(r.center()),
                      Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
  QApplication::sendEvent(list->viewport(), &release);
  ui.processEvents();
  EXPECT_EQ(combo->getCurSel(), firstShown);
  EXPECT_EQ(shownDropDown(), nullptr);
  // Escape closes without a choice.
  combo->showDropDown();
  list = shownDropDown();
  ASSERT_NE(list, nullptr);
  QKeyEvent down(QEvent::KeyPress, Qt::Key_Down, Qt::NoModifier);
  QApplication::sendEvent(list, &down);
  QKeyEvent esc(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
  QApplication::sendEvent(list, &esc);
  ui.processEvents();
  EXPECT_EQ(combo->getCurSel(), firstShown);
  EXPECT_EQ(shownDropDown(), nullptr);
  // Near the screen's bottom the list opens above the field.
  const QRect screen = host->screen()->availableGeometry();
  host->move(host->x(), screen.bottom() - field.bottom - 10);
  combo->showDropDown();
  list = shownDropDown();
  ASSERT_NE(list, nullptr);
  EXPECT_EQ(list->pos(), host->mapToGlobal(QPoint(field.left, field.top - 200))) << "above the field";
  list->close();
}

TEST_F(WindowTest, ComboDropDownDrawsWithTheItemColours) {
  RecordingWindow w;
  ASSERT_TRUE(w.create(nullptr));
  auto* combo = w.bindControl<CComboUI>("comboKind");
  ASSERT_NE(combo, nullptr);
  ASSERT_TRUE(combo->setAttribute("itembkcolor", "#FF204060"));
  ASSERT_TRUE(combo->setAttribute("itemselectedbkcolor", "#FF00A000"));
  w.getPaintManager().host()->show();
  combo->showDropDown();
  QWidget* menu = shownDropDown();
  ASSERT_NE(menu, nullptr);
  QImage shot = menu->grab().toImage();
  auto count = [&](QRgb want) {
    int n = 0;
    for (int y = 0; y < shot.height(); ++y)
      for (int x = 0; x < shot.width(); ++x) n += (shot.pixel(x, y) & 0xFFFFFF) == (want & 0xFFFFFF);
    return n;
  };
  // "Circle" on the item background, the selected "Square" in its colour.
  EXPECT_GT(count(0x204060), shot.width() * 4);
  EXPECT_GT(count(0x00A000), shot.width() * 4);
  menu->close();
}

TEST_F(WindowTest, TabWalksTheTabStopsInLayoutOrder) {
  RecordingWindow w;
  w.passOn = false;
  ASSERT_TRUE(w.create(nullptr));
  CPaintManagerUI& pm = w.getPaintManager();
  w.findControl("btnB")->setVisible(false);
  w.findControl("optTwo")->setEnabled(false);
  w.findControl("layTitle")->setVisible(false);  // hides closebtn with it
  auto* value = w.bindControl<CEditUI>("editValue");
  ui.type(value, "5");
  ASSERT_EQ(pm.getFocus(), value);
  // Tab pressed in the edit's own widget goes through the window's order.
  QKeyEvent tab(QEvent::KeyPress, Qt::Key_Tab, Qt::NoModifier);
  QApplication::sendEvent(value->nativeWidget(), &tab);
  ui.processEvents();
  EXPECT_EQ(pm.getFocus(), w.findControl("editName"));
  EXPECT_NE(std::find(w.notes.begin(), w.notes.end(), "killfocus:editValue"), w.notes.end());
  // From the last edit on to the painted drop list, which has no widget.
  QApplication::sendEvent(w.bindControl<CEditUI>("editName")->nativeWidget(), &tab);
  ui.processEvents();
  EXPECT_EQ(pm.getFocus(), w.findControl("comboKind"));
  // Forward, then back: hidden and disabled controls are skipped, the ends wrap.
  const char* forward[] = {"listMode", "btnA", "optOne", "optCheck", "editValue"};
  for (const char* name : forward) {
    ASSERT_TRUE(pm.moveFocus(true));
    EXPECT_EQ(pm.getFocus(), w.findControl(name)) << name;
  }
  ASSERT_TRUE(pm.moveFocus(false));
  ASSERT_TRUE(pm.moveFocus(false));
  EXPECT_EQ(pm.getFocus(), w.findControl("optOne"));
  // Space presses the focused button; other keys do not.
  ASSERT_TRUE(pm.moveFocus(false));
  ui.pressKey(w, 'A');
  EXPECT_EQ(w.notes.back(), "killfocus:editValue");
  ui.pressKey(w, 0x20);
  EXPECT_EQ(w.notes.back(), "click:btnA");
}

TEST_F(WindowTest, AFocusRingShowsOnlyWhileTheFocusCameFromTheKeyboard) {
  RecordingWindow w;
  w.passOn = false;
  ASSERT_TRUE(w.create(nullptr));
  CPaintManagerUI& pm = w.getPaintManager();
  CControlUI* button = w.findControl("btnA");
  const QRgb ring = 0x2FA4FF;
  // The ring stands two pixels outside the control's top-left corner.
  auto ringShown = [&] {
    w.getPaintManager().host()->show();
    const QImage shot = w.getPaintManager().host()->grab().toImage();
    const TRect pos = button->getPos();
    return (shot.pixel(pos.left + 10, pos.bottom + 1) & 0xFFFFFF) == ring;
  };
  ui.click(button);
  ASSERT_EQ(pm.getFocus(), button);
  EXPECT_FALSE(ringShown()) << "focus from the pointer";
  ASSERT_TRUE(pm.moveFocus(true));
  ASSERT_TRUE(pm.moveFocus(false));
  ASSERT_EQ(pm.getFocus(), button);
  EXPECT_TRUE(pm.isFocusFromKeyboard());
  EXPECT_TRUE(ringShown());
  ui.click(w, "editName");
  EXPECT_FALSE(pm.isFocusFromKeyboard());
}

TEST_F(WindowTest, EnterPressesTheLayoutsDefaultButtonWhenItCanBePressed) {
  RecordingWindow w;
  w.passOn = false;
  ASSERT_TRUE(w.create(nullptr));
  w.getPaintManager().setDefaultButton("btnB");
  ui.pressKey(w, VK_RETURN);
  EXPECT_EQ(w.notes.back(), "click:btnB");
  w.findControl("btnB")->setEnabled(false);
  w.notes.clear();
  ui.pressKey(w, VK_RETURN);
  EXPECT_TRUE(w.notes.empty());
}

TEST_F(WindowTest, ListKeysMoveTheSelectionAndTypeAheadFindsAnItem) {
  RecordingWindow w;
  w.passOn = false;
  ASSERT_TRUE(w.create(nullptr));
  auto* list = w.findControl<CListUI>("listMode");
  ASSERT_NE(list, nullptr);
  list->setFocus();
  struct Step {
    std::uint32_t vk;
    int selected;
  } steps[] = {{VK_DOWN, 0}, {VK_DOWN, 1}, {VK_DOWN, 2}, {VK_DOWN, 2}, {VK_HOME, 0},
               {VK_END, 2},  {VK_UP, 1},   {'O', 0},      {'N', 1}};
  // A typed letter goes to the next item that starts with it, wrapping
  // round; letters typed in quick succession make one prefix ("ON").
  for (const Step& step : steps) {
    SCOPED_TRACE(step.vk);
    ui.pressKey(w, step.vk);
    EXPECT_EQ(list->getCurSel(), step.selected);
  }
  EXPECT_EQ(w.getPaintManager().getFocus(), list) << "the focus stays on the list";
}

TEST_F(WindowTest, LeavingAnEditSendsKillfocusBeforeTheClick) {
  RecordingWindow w;
  w.passOn = false;
  ASSERT_TRUE(w.create(nullptr));
  ui.type(w, "editName", "ab");
  ui.click(w, "btnB");
  std::vector<std::string> want{"textchanged:editName", "textchanged:editName", "killfocus:editName", "click:btnB"};
  EXPECT_EQ(w.notes, want);
}

TEST_F(WindowTest, AHandlerMayRemoveTheControlThatNotified) {
  struct Remover : RecordingWindow {
    void notify(TNotifyUI& msg) override {
      if (msg.type == "click" && (msg.sender->getName() == "btnB" || msg.sender->getName() == "closebtn")) {
        auto* row = as<CContainerUI>(msg.sender->getParent());
        row->remove(msg.sender);
      }
      // The default handling after a handler that removed the sender works
      // from the sender's name.
      WindowImplBase::notify(msg);
    }
  } w;
  ASSERT_TRUE(w.create(nullptr));
  ui.click(w, "btnB");
  EXPECT_EQ(w.findControl("btnB"), nullptr);
  ui.hover(w.findControl("btnA"));
  ui.click(w, "closebtn");
  EXPECT_TRUE(ui.waitFor([&] { return w.isClosed(); }));
}

TEST_F(WindowTest, PostedMessagesArriveInOrderFromAnyThread) {
  RecordingWindow w;
  ASSERT_TRUE(w.create(nullptr));
  WindowId id = w.getId();
  std::thread t([id] {
    for (int i = 0; i < 50; ++i) postMessage(id, WM_USER + 1, static_cast<std::uintptr_t>(i), -i);
  });
  t.join();
  ASSERT_TRUE(ui.waitFor([&] { return w.count(WM_USER + 1) == 50; }));
  for (int i = 0; i < 50; ++i) {
    EXPECT_EQ(w.messages[static_cast<std::size_t>(i)].wParam, static_cast<std::uintptr_t>(i));
    EXPECT_EQ(w.messages[static_cast<std::size_t>(i)].lParam, -i);
  }
}

TEST_F(WindowTest, MessagesToAClosedWindowAreDropped) {
  auto w = std::make_unique<RecordingWindow>();
  ASSERT_TRUE(w->create(nullptr));
  WindowId id = w->getId();
  EXPECT_EQ(findWindow(id), w.get());
  postMessage(id, WM_USER + 2);
  w->close(1);
  postMessage(id, WM_USER + 3);
  ui.processEvents();
  EXPECT_TRUE(w->isClosed());
  EXPECT_EQ(findWindow(id), nullptr);
  EXPECT_EQ(w->count(WM_USER + 2), 1u) << "posted before the close request";
  EXPECT_EQ(w->count(WM_USER + 3), 0u);
  w.reset();
  // The window object is gone too: still dropped, nothing touched.
  postMessage(id, WM_USER + 4);
  postMessage(kNoWindow, WM_USER + 4);
  ui.processEvents();
}

TEST_F(WindowTest, PostingWhileTheReceiverIsTornDownIsRefusedNotLost) {
  // The worker keeps posting while the application ends; teardown must not
  // leave it handing events to a receiver being deleted.
  RecordingWindow w;
  ASSERT_TRUE(w.create(nullptr));
  WindowId id = w.getId();
  std::atomic<bool> stop{false};
  std::atomic<int> refused{0};
  std::thread worker([&] {
    while (!stop)
      if (!postMessage(id, WM_USER + 5)) ++refused;
  });
  // At least 40 rounds, and on a loaded machine as many more as it takes
  // the worker to get some posts through between them.
  const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  for (int round = 0; round < 40 || (w.count(WM_USER + 5) == 0 && std::chrono::steady_clock::now() < limit);
       ++round) {
    detail::destroyDispatcher();
    detail::ensureDispatcher();
    ui.processEvents();
  }
  detail::destroyDispatcher();
  EXPECT_FALSE(postMessage(id, WM_USER + 6)) << "nothing receives it after teardown";
  detail::ensureDispatcher();
  // The worker's posts arrive again once a receiver is back (waited for: on
  // a loaded machine the worker may not have run during the rounds).
  EXPECT_TRUE(ui.waitFor([&] { return w.count(WM_USER + 5) > 0; }, 10000));
  stop = true;
  worker.join();
  EXPECT_TRUE(postMessage(id, WM_USER + 6));
  ASSERT_TRUE(ui.waitFor([&] { return w.count(WM_USER + 6) == 1; }));
}

TEST_F(WindowTest, WindowTimersTickUntilKilled) {
  RecordingWindow w;
  ASSERT_TRUE(w.create(nullptr));
  EXPECT_FALSE(w.fireTimer(3)) << "no such timer";
  ASSERT_TRUE(w.setTimer(3, 1));
  ASSERT_TRUE(ui.waitFor([&] { return w.count(WM_TIMER) >= 2; }));
  EXPECT_EQ(w.messages.back().wParam, 3u);
  EXPECT_TRUE(w.killTimer(3));
  std::size_t n = w.count(WM_TIMER);
  ui.waitFor([] { return false; }, 20);
  EXPECT_EQ(w.count(WM_TIMER), n);
  EXPECT_FALSE(w.hasTimer(3));
  // Timers end with the window.
  w.setTimer(4, 1000);
  w.close(1);
  ui.processEvents();
  EXPECT_FALSE(w.hasTimer(4));
}

class TickingControl : public CControlUI {
 public:
  void doEvent(TEventUI& e) override {
    if (e.type == EventType::Timer) {
      ids.push_back(static_cast<unsigned>(e.wParam));
      if (ids.size() == 3) killTimer(10);
      return;
    }
    CControlUI::doEvent(e);
  }
  std::vector<unsigned> ids;
};

TEST_F(WindowTest, ControlTimersReachTheControl) {
  RecordingWindow w;
  ASSERT_TRUE(w.create(nullptr));
  auto* root = w.bindControl<CContainerUI>("root");
  auto* c = new TickingControl();
  root->add(c);
  CPaintManagerUI& pm = w.getPaintManager();
  ASSERT_TRUE(c->setTimer(10, 50));
  EXPECT_TRUE(pm.hasTimer(c, 10));
  EXPECT_TRUE(pm.fireTimer(c, 10));
  EXPECT_TRUE(pm.fireTimer(c, 10));
  EXPECT_TRUE(pm.fireTimer(c, 10));
  EXPECT_FALSE(pm.hasTimer(c, 10)) << "the control stopped it on its third tick";
  EXPECT_EQ(c->ids, (std::vector<unsigned>{10, 10, 10}));
  c->setTimer(11, 1);
  root->remove(c);
  EXPECT_FALSE(pm.hasTimer(c, 11)) << "a destroyed control's timers stop";
}

TEST_F(WindowTest, BindingAMissingOrWrongControlIsALayoutError) {
  RecordingWindow w;
  ASSERT_TRUE(w.create(nullptr));
  EXPECT_EQ(w.findControl<CButtonUI>("nothere"), nullptr);
  EXPECT_EQ(w.findControl<CButtonUI>("lblTitle"), nullptr);
  EXPECT_THROW(w.bindControl<CButtonUI>("nothere"), LayoutError);
  try {
    w.bindControl<CButtonUI>("lblTitle");
    FAIL();
  } catch (const LayoutError& e) {
    EXPECT_NE(std::string(e.what()).find("test_dlg.xml"), std::string::npos);
    EXPECT_NE(std::string(e.what()).find("lblTitle"), std::string::npos);
  }
}

TEST_F(WindowTest, CaptionDoubleClickOnlyReachesTheFilter) {
  struct Filter : RecordingWindow {
    std::intptr_t messageHandler(std::uint32_t m, std::uintptr_t, std::intptr_t, bool& handled) override {
      if (m == WM_NCLBUTTONDBLCLK) {
        ++seen;
        handled = true;
      }
      return 0;
    }
    int seen = 0;
  } w;
  ASSERT_TRUE(w.create(nullptr));
  TRect before = w.getWindowRect();
  QWidget* host = w.getPaintManager().host();
  QPointF at(100, 10);  // the caption band, over no control that takes clicks
  QMouseEvent dbl(QEvent::MouseButtonDblClick, at, host->mapToGlobal(at), Qt::LeftButton, Qt::LeftButton,
                  Qt::NoModifier);
  QApplication::sendEvent(host, &dbl);
  EXPECT_EQ(w.seen, 1);
  EXPECT_EQ(w.getWindowRect(), before);
  EXPECT_FALSE(host->isMaximized());
}

}  // namespace
}  // namespace tk

namespace tk {
namespace {

TEST_F(WindowTest, AnItemIsHotWhileThePointerIsOverAnyOfItsParts) {
  test::addLayout("items_dlg.xml",
                  "<Window size=\"300,200\"><VerticalLayout>"
                  "<List name=\"list\" height=\"100\">"
                  "<ListContainerElement name=\"item\" height=\"60\"><HorizontalLayout>"
                  "<Label name=\"lbl\" width=\"100\"/><Button name=\"btnIn\" width=\"60\" height=\"30\"/>"
                  "</HorizontalLayout></ListContainerElement></List>"
                  "<Control name=\"outside\"/></VerticalLayout></Window>");
  RecordingWindow w("items_dlg.xml", "ItemsDlg");
  ASSERT_TRUE(w.create(nullptr));
  CControlUI* item = w.findControl("item");
  ui.hover(w.findControl("btnIn"));
  EXPECT_TRUE(item->isHot()) << "entered straight onto its button";
  EXPECT_TRUE(w.findControl("btnIn")->isHot());
  ui.hover(w.findControl("lbl"));
  EXPECT_TRUE(item->isHot());
  EXPECT_FALSE(w.findControl("btnIn")->isHot());
  ui.hover(w.findControl("btnIn"));
  ui.hover(w.findControl("outside"));
  EXPECT_FALSE(item->isHot()) << "left from its button";
}

}  // namespace
}  // namespace tk

namespace tk {
namespace {

TEST_F(WindowTest, ArrowKeysMoveTheSelectionOfTheFocusedList) {
  RecordingWindow w;
  w.passOn = false;
  ASSERT_TRUE(w.create(nullptr));
  auto* combo = w.bindControl<CComboUI>("comboKind");
  combo->setFocus();
  ui.pressKey(w, 0x26);  // Up
  EXPECT_EQ(combo->getCurSel(), 0);
  EXPECT_EQ(w.last.type, "itemselect");
  ui.pressKey(w, 0x26);
  EXPECT_EQ(combo->getCurSel(), 0) << "stays at the first item";
  auto* list = w.bindControl<CListUI>("listMode");
  ui.click(list->getItemAt(0));
  ui.pressKey(w, 0x28);  // Down, sent to the focused item, handled by its list
  EXPECT_EQ(list->getCurSel(), 1);
  EXPECT_FALSE(w.isClosed());
}

}  // namespace
}  // namespace tk
