#pragma once
// Shared by the toolkit's tests: a skin folder with the test layouts and a
// window that records its notifications and messages.

#include <string>
#include <vector>

#include "toolkit/window.h"

namespace tk::test {

// Registers toolkit/testdata as the skin (layouts added with addLayout too).
void useTestSkin();
// Writes `xml` as layout `name` into a scratch skin folder and registers it
// (together with toolkit/testdata).
void addLayout(const std::string& name, const std::string& xml);
// Writes a picture or other member into the scratch skin folder (images/).
void addSkinFile(const std::string& name, const std::string& bytes);

class RecordingWindow : public WindowImplBase {
 public:
  explicit RecordingWindow(std::string skinFile = "test_dlg.xml", std::string className = "TestDlg")
      : skinFile_(std::move(skinFile)), className_(std::move(className)) {}
  std::string getWindowClassName() const override { return className_; }
  std::string getSkinFile() const override { return skinFile_; }
  void notify(TNotifyUI& msg) override {
    notes.push_back(msg.type + ":" + (msg.sender ? msg.sender->getName() : std::string()));
    last = msg;
    if (closeOnClick && msg.type == "click" && msg.sender && msg.sender->getName() == "btnA") close(closeOnClick);
    if (passOn) WindowImplBase::notify(msg);
  }
  std::intptr_t handleMessage(std::uint32_t m, std::uintptr_t w, std::intptr_t l) override {
    messages.push_back({m, w, l});
    return WindowImplBase::handleMessage(m, w, l);
  }
  struct Msg {
    std::uint32_t msg;
    std::uintptr_t wParam;
    std::intptr_t lParam;
  };
  std::vector<std::string> notes;
  std::vector<Msg> messages;
  TNotifyUI last;
  bool passOn = true;
  int closeOnClick = 0;
  std::size_t count(std::uint32_t msg) const {
    std::size_t n = 0;
    for (const auto& m : messages) n += m.msg == msg;
    return n;
  }

 private:
  std::string skinFile_;
  std::string className_;
};

}  // namespace tk::test
