#pragma once
// What the key tests share: the program's skin, an input grab that the test
// feeds by hand, and an owner window that records what reaches it.

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "skin/skin_data.h"
#include "toolkit/input.h"
#include "toolkit/skin_archive.h"
#include "toolkit/testing/ui_driver.h"
#include "toolkit/win_defs.h"
#include "toolkit/window.h"

namespace korvex::ui::testing {

// The grab the dialog under test holds; the test plays the desktop.
struct FakeGrabState {
  tk::InputSink* sink = nullptr;
  bool active = false;
  bool holdsDesktop = false;
  int starts = 0;

  void key(std::uint32_t vk, bool released, bool extended = false) const {
    if (sink) sink->onKey(tk::KeyInput{released, vk, extended});
  }
  // A press and its release.
  void tap(std::uint32_t vk, bool extended = false) const {
    key(vk, false, extended);
    key(vk, true, extended);
  }
  void mouse(std::uint32_t message, std::uint32_t xButton = 0, int wheelDelta = 0) const {
    if (sink) sink->onMouse(tk::MouseInput{message, xButton, wheelDelta});
  }
};

inline FakeGrabState& fakeGrab() {
  static FakeGrabState state;
  return state;
}

class FakeGrab : public tk::InputGrab {
 public:
  ~FakeGrab() override { stop(); }
  bool start(tk::WindowImplBase&, tk::InputSink& sink) override {
    fakeGrab().sink = &sink;
    fakeGrab().active = true;
    ++fakeGrab().starts;
    started_ = true;
    return true;
  }
  void stop() override {
    if (!started_) return;
    started_ = false;
    fakeGrab().sink = nullptr;
    fakeGrab().active = false;
  }
  bool isActive() const override { return started_; }
  bool holdsDesktop() const override { return started_ && fakeGrab().holdsDesktop; }

  static std::unique_ptr<tk::InputGrab> make() { return std::make_unique<FakeGrab>(); }

 private:
  bool started_ = false;
};

// A window of the program's own skin that counts the keys and the clicks
// reaching it.
class OwnerWnd : public tk::WindowImplBase {
 public:
  std::string getWindowClassName() const override { return "OwnerWnd"; }
  std::string getSkinFile() const override { return "message_box_dlg.xml"; }
  std::intptr_t handleMessage(std::uint32_t uMsg, std::uintptr_t wParam, std::intptr_t lParam) override {
    if (uMsg == tk::WM_KEYDOWN) ++keyDowns;
    return tk::WindowImplBase::handleMessage(uMsg, wParam, lParam);
  }
  void notify(tk::TNotifyUI& msg) override {
    ++notifications;
    tk::WindowImplBase::notify(msg);
  }
  int keyDowns = 0;
  int notifications = 0;
};

// The program's skin archive and the fake grab, for one test.
class KeysUi : public ::testing::Test {
 protected:
  void SetUp() override {
    const auto bytes = skin::archive();
    ASSERT_TRUE(tk::registerSkinArchive(bytes.data(), bytes.size()));
    fakeGrab() = FakeGrabState{};
    tk::setInputGrabFactory(&FakeGrab::make);
  }
  void TearDown() override {
    tk::setInputGrabFactory(nullptr);
    EXPECT_TRUE(ui.unexpectedDialogs().empty());
    EXPECT_EQ(ui.unansweredDialogs(), 0u);
  }
  tk::testing::UiDriver ui;
};

}  // namespace korvex::ui::testing
