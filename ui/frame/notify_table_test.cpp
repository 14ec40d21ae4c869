// The main window's notification table: a notification reaches the one
// handler its first matching row names, and no other.
#include "ui/frame/notify_table.h"

#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <memory>
#include <string>

#include "toolkit/controls.h"

namespace korvex::ui {
namespace {

struct Sender {
  std::string name;
  std::string userData;
};

TEST(NotifyTable, EachNotificationReachesTheHandlerItsFirstRowNames) {
  struct Case {
    const char* type;
    Sender sender;
    std::optional<Handler> expected;
  } cases[] = {
      {"click", {"btnNew", ""}, Handler::HomeClick},
      {"click", {"btnHome", ""}, Handler::HomeClick},
      {"click", {"btnMessage", ""}, Handler::HomeNews},
      {"click", {"btnYes", ""}, Handler::FrameUpgradeAnswer},
      {"click", {"closebtn", ""}, Handler::FrameClose},
      {"click", {"btnMacro", ""}, Handler::MacroManagerOpen},
      {"click", {"btnNewMacro", ""}, Handler::MacroManagerClick},
      {"click", {"item_addbtn", ""}, Handler::MacroEditorClick},
      {"click", {"btnMacroHotMapKey", ""}, Handler::MacroEditorClick},
      {"click", {"btnCurve", ""}, Handler::EditorClick},
      // Key buttons by user data, whatever their name.
      {"click", {"btnPlayKey_Cross", "ControllerMapKey"}, Handler::EditorClick},
      {"rclick", {"btnPlayKey_Cross", "ControllerMapKey"}, Handler::EditorKeyRightClick},
      {"rclick", {"btnHotMapKey", ""}, Handler::EditorKeyRightClick},
      {"rclick", {"btnMacroHotMapKey", ""}, Handler::MacroHotKeyRightClick},
      {"killfocus", {"editMacroName", ""}, Handler::MacroEditorLostFocus},
      {"killfocus", {"editPlayName", ""}, Handler::EditorLostFocus},
      {"itemactivate", {"anything", "ListCtrlItem"}, Handler::HomeEdit},
      {"itemactivate", {"anything", "ListCtrlMacroItem"}, Handler::MacroManagerEdit},
      {"itemselect", {"listWheelModel", ""}, Handler::EditorWheelModel},
      {"itemselect", {"button3_combo", ""}, Handler::MacroEditorStep},
      {"itemselect", {"listTriggerMode", ""}, Handler::MacroEditorStep},
      // Names are compared exactly, and other types match nothing.
      {"click", {"btnnew", ""}, std::nullopt},
      {"itemselect", {"listConfigs", ""}, Handler::HomeSelection},
      {"itemselect", {"listMacros", ""}, std::nullopt},
      {"textchanged", {"editPlayName", ""}, std::nullopt},
  };

  NotifyRouter router;
  std::map<Handler, int> calls;
  for (std::size_t h = 0; h < kHandlerCount; ++h) {
    router.on(static_cast<Handler>(h), [&calls, h](tk::TNotifyUI&) { ++calls[static_cast<Handler>(h)]; });
  }
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.type) + " " + c.sender.name);
    tk::CButtonUI sender;
    sender.setName(c.sender.name);
    sender.setUserData(c.sender.userData);
    tk::TNotifyUI msg;
    msg.type = c.type;
    msg.sender = &sender;
    calls.clear();
    EXPECT_EQ(router.dispatch(msg), c.expected.has_value());
    if (c.expected) {
      EXPECT_EQ(calls.size(), 1u);
      EXPECT_EQ(calls[*c.expected], 1);
    } else {
      EXPECT_TRUE(calls.empty());
    }
  }
}

TEST(NotifyTable, ANotificationIsMatchedOnceEvenWhenItsRowHasNoHandler) {
  // A key button named like a Home action: the Home page's row comes first,
  // so the editor's key-button row never sees it, with or without a Home
  // handler.
  NotifyRouter router;
  int editorCalls = 0;
  router.on(Handler::EditorClick, [&](tk::TNotifyUI&) { ++editorCalls; });
  tk::CButtonUI sender;
  sender.setName("btnNew");
  sender.setUserData("ControllerMapKey");
  tk::TNotifyUI msg;
  msg.type = "click";
  msg.sender = &sender;
  EXPECT_EQ(matchNotifyRow(msg)->handler, Handler::HomeClick);
  EXPECT_FALSE(router.dispatch(msg));
  EXPECT_EQ(editorCalls, 0);
}

}  // namespace
}  // namespace korvex::ui
