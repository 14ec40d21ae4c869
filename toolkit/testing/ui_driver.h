#pragma once
// Drives windows by control name in UI tests (QT_QPA_PLATFORM=offscreen).
//
//   tk::testing::UiDriver ui;               // application, strict layouts, hooks
//   ui.useSkinFolder(KORVEX_SOURCE_DIR "/xml");   // or registerSkinArchive
//   MyDlg dlg; ASSERT_TRUE(dlg.create(nullptr));
//   ui.type(dlg, "editValue", "42"); ui.leave(dlg, "editValue");
//   ui.expectDialog("MessageBoxDlg", tk::IDYES);      // answers the next box
//   ui.expectDialog("KeyMapDlg", [](tk::WindowImplBase& w) { ... });
//   ui.click(dlg, "btnOk");
//   EXPECT_EQ(ui.unansweredDialogs(), 0u);
//
// A modal window that no expectation answers is closed with 0 and recorded
// as unexpected, so a test never blocks on it.

#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "toolkit/control.h"
#include "toolkit/input.h"
#include "toolkit/modal_hook.h"
#include "toolkit/services.h"
#include "toolkit/window.h"

namespace tk::testing {

// Each driver gives the program a scratch settings folder of its own
// ($XDG_CONFIG_HOME), so no test reads or writes the user's settings.
class UiDriver : public ModalHook, public DialogProvider {
 public:
  UiDriver();
  ~UiDriver() override;

  bool useSkinFolder(const std::string& folder);

  // Controls by name; a missing control fails the test and gives nullptr.
  CControlUI* find(WindowImplBase& window, std::string_view name);

  // Pointer actions at the centre of a control (or of the named control).
  void click(CControlUI* control);
  void click(WindowImplBase& window, std::string_view name);
  void rightClick(CControlUI* control);
  void rightClick(WindowImplBase& window, std::string_view name);
  void doubleClick(CControlUI* control);
  void doubleClick(WindowImplBase& window, std::string_view name);
  void hover(CControlUI* control);
  // Wheel steps over a control: positive up, negative down.
  void wheel(CControlUI* control, int steps);
  // Raw pointer input in window client coordinates.
  void mouseDown(WindowImplBase& window, TPoint pt, bool right = false);
  void mouseMove(WindowImplBase& window, TPoint pt);
  void mouseUp(WindowImplBase& window, TPoint pt, bool right = false);
  // A left-button drag: move to `from`, press, move to `to` in `steps`
  // equal moves, release there.
  void drag(WindowImplBase& window, TPoint from, TPoint to, int steps = 4);

  // Types text into an edit as key presses (filters apply), after giving it
  // the focus; leave() takes the focus away ("killfocus").
  void type(CControlUI* edit, std::string_view text);
  void type(WindowImplBase& window, std::string_view name, std::string_view text);
  void leave(CControlUI* edit);
  void leave(WindowImplBase& window, std::string_view name);
  // Presses a key in the window (the focused edit first), e.g. VK_ESCAPE,
  // with the modifiers the desktop would give it: those held through
  // desktopKey.
  void pressKey(WindowImplBase& window, std::uint32_t vk);
  // A key event as the desktop reports it, by X key code (the Linux input
  // code + 8: 37 left Ctrl, 50 left Shift, 105 right Ctrl, 62 right Shift,
  // 96 F12), so the key state (tk::isKeyDown) follows it as it follows a
  // real keyboard and a press reaches the window like a typed key.
  void desktopKey(WindowImplBase& window, std::uint32_t xKeyCode, bool release = false);
  // A mouse button press or release (1 left, 2 right, 3 middle) or a wheel
  // step (+1 up, -1 down) at `pt` in the window, as the desktop reports it:
  // the window's Qt widget receives it, so the program's event filters see
  // it first.
  void desktopButton(WindowImplBase& window, TPoint pt, int button, bool release = false);
  void desktopWheel(WindowImplBase& window, TPoint pt, int steps);

  // Selects an item of a List, Combo, or any list owner (CListCtrlUI).
  bool selectItem(CControlUI* list, int index);
  bool selectItem(WindowImplBase& window, std::string_view name, int index);

  // Modal answers, taken in order of arrival: the window class name must
  // match; the answer is a close code or an action run on the dialog.
  void expectDialog(std::string className, int answer);
  void expectDialog(std::string className, std::function<void(WindowImplBase&)> action);
  std::size_t unansweredDialogs() const { return expected_.size(); }
  const std::vector<std::string>& unexpectedDialogs() const { return unexpected_; }
  // Class names of the modal windows seen, in order.
  const std::vector<std::string>& seenDialogs() const { return seen_; }

  // File dialogs: answers given in order (nothing = the user cancels).
  void answerOpenFile(std::optional<std::string> path);
  void answerSaveFile(std::optional<std::string> path);
  const std::vector<FileDialogRequest>& fileRequests() const { return fileRequests_; }
  const std::vector<std::string>& openedUrls() const { return openedUrls_; }

  // Runs queued events and posted messages; waitFor runs them until the
  // condition holds or `timeoutMs` passes.
  void processEvents();
  bool waitFor(const std::function<bool()>& condition, int timeoutMs = 2000);

  bool renderToPng(WindowImplBase& window, const std::string& path);

  // ModalHook / DialogProvider.
  void onModalStart(WindowImplBase& window) override;
  std::optional<std::string> openFile(WindowImplBase* owner, const FileDialogRequest& request) override;
  std::optional<std::string> saveFile(WindowImplBase* owner, const FileDialogRequest& request) override;
  bool openUrl(const std::string& url) override;

 private:
  struct Expected {
    std::string className;
    std::function<void(WindowImplBase&)> action;
  };
  std::deque<Expected> expected_;
  std::vector<std::string> unexpected_;
  std::vector<std::string> seen_;
  std::deque<std::optional<std::string>> openAnswers_;
  std::deque<std::optional<std::string>> saveAnswers_;
  std::vector<FileDialogRequest> fileRequests_;
  std::vector<std::string> openedUrls_;
  std::string configHome_;
  std::string previousConfigHome_;
  bool hadConfigHome_ = false;
};

}  // namespace tk::testing
