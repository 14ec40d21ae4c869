// The main window's notification router: a notification reaches the one
// handler whose route, registered first, names its sender, and no other;
// a sender held twice for one notification is a wiring error.
#include "ui/frame/notify_router.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "toolkit/builder.h"
#include "toolkit/controls.h"

namespace korvex::ui {
namespace {

struct Sender {
  std::string name;
  std::string userData;
};

// Sends notification `type` from a control of that name and user data.
bool send(const NotifyRouter& router, const std::string& type, const Sender& from) {
  tk::CButtonUI sender;
  sender.setName(from.name);
  sender.setUserData(from.userData);
  tk::TNotifyUI msg;
  msg.type = type;
  msg.sender = &sender;
  return router.dispatch(msg);
}

class PolicyGuard {
 public:
  explicit PolicyGuard(tk::LayoutErrorPolicy p) : old_(tk::layoutErrorPolicy()) { tk::setLayoutErrorPolicy(p); }
  ~PolicyGuard() { tk::setLayoutErrorPolicy(old_); }

 private:
  tk::LayoutErrorPolicy old_;
};

// The routes as the frame and the pages register them, in that order; the
// handler is the registration's index.
std::vector<NotifyRoute> programRoutes() {
  return {
      route("click", {"btnYes", "btnNo"}),                      // 0 frame: upgrade answer
      route("click", {"btnNew", "btnHome"}),                    // 1 Home
      routeByUserData("itemactivate", "ListCtrlItem"),          // 2 Home: edit
      route("click", {"btnMessage"}),                           // 3 Home: news
      route("itemselect", {"listConfigs"}),                     // 4 Home: selection
      route("click", {"btnHotMapKey"}),                         // 5 editor: switch key
      routeByUserData("click", "ControllerMapKey"),             // 6 editor: key buttons
      route("click", {"btnCurve"}),                             // 7 editor: a dialog
      route("rclick", {"btnHotMapKey"}),                        // 8 editor
      routeByUserData("rclick", "ControllerMapKey"),            // 9 editor
      route("killfocus", {"editPlayName"}),                     // 10 editor
      route("itemselect", {"listWheelModel"}),                  // 11 editor
      route("click", {"btnMacro"}),                             // 12 macro manager: open
      route("click", {"btnNewMacro"}),                          // 13 macro manager
      routeByUserData("itemactivate", "ListCtrlMacroItem"),     // 14 macro manager: edit
      route("click", {"item_addbtn", "btnMacroHotMapKey"}),     // 15 macro editor
      route("rclick", {"btnMacroHotMapKey"}),                   // 16 macro editor
      route("killfocus", {"editMacroName"}),                    // 17 macro editor
      route("itemselect", {"button3_combo", "listTriggerMode"}),  // 18 macro editor
  };
}

TEST(NotifyRouter, EachNotificationReachesTheHandlerOfTheFirstRouteNamingItsSender) {
  struct Case {
    const char* type;
    Sender sender;
    std::optional<int> expected;
  } cases[] = {
      {"click", {"btnNew", ""}, 1},
      {"click", {"btnHome", ""}, 1},
      {"click", {"btnMessage", ""}, 3},
      {"click", {"btnYes", ""}, 0},
      {"click", {"btnMacro", ""}, 12},
      {"click", {"btnNewMacro", ""}, 13},
      {"click", {"item_addbtn", ""}, 15},
      {"click", {"btnMacroHotMapKey", ""}, 15},
      {"click", {"btnCurve", ""}, 7},
      // Key buttons by user data, whatever their name.
      {"click", {"btnPlayKey_Cross", "ControllerMapKey"}, 6},
      {"rclick", {"btnPlayKey_Cross", "ControllerMapKey"}, 9},
      {"rclick", {"btnHotMapKey", ""}, 8},
      {"rclick", {"btnMacroHotMapKey", ""}, 16},
      {"killfocus", {"editMacroName", ""}, 17},
      {"killfocus", {"editPlayName", ""}, 10},
      {"itemactivate", {"anything", "ListCtrlItem"}, 2},
      {"itemactivate", {"anything", "ListCtrlMacroItem"}, 14},
      {"itemselect", {"listWheelModel", ""}, 11},
      {"itemselect", {"button3_combo", ""}, 18},
      {"itemselect", {"listTriggerMode", ""}, 18},
      {"itemselect", {"listConfigs", ""}, 4},
      // Names are compared exactly, and other types match nothing; a
      // control nobody registered ("closebtn") is left to the window.
      {"click", {"btnnew", ""}, std::nullopt},
      {"click", {"closebtn", ""}, std::nullopt},
      {"itemselect", {"listMacros", ""}, std::nullopt},
      {"textchanged", {"editPlayName", ""}, std::nullopt},
  };

  NotifyRouter router;
  std::vector<int> calls;
  const std::vector<NotifyRoute> routes = programRoutes();
  for (std::size_t i = 0; i < routes.size(); ++i) {
    ASSERT_TRUE(router.on(routes[i], [&calls, i](tk::TNotifyUI&) { calls.push_back(static_cast<int>(i)); }));
  }
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.type) + " " + c.sender.name);
    calls.clear();
    EXPECT_EQ(send(router, c.type, c.sender), c.expected.has_value());
    if (c.expected) {
      EXPECT_EQ(calls, std::vector<int>{*c.expected});
    } else {
      EXPECT_TRUE(calls.empty());
    }
  }
  EXPECT_TRUE(router.handles("click", "btnMacro"));
  EXPECT_FALSE(router.handles("rclick", "btnMacro"));
  EXPECT_FALSE(router.handles("click", "closebtn"));
}

TEST(NotifyRouter, ASenderTwoRoutesMatchReachesOnlyTheOneRegisteredFirst) {
  // A key button named like a Home action: the Home page registered first,
  // so the editor's key-button route never sees it.
  NotifyRouter router;
  int homeCalls = 0;
  int editorCalls = 0;
  ASSERT_TRUE(router.on(route("click", {"btnNew"}), [&](tk::TNotifyUI&) { ++homeCalls; }));
  ASSERT_TRUE(router.on(routeByUserData("click", "ControllerMapKey"), [&](tk::TNotifyUI&) { ++editorCalls; }));
  EXPECT_TRUE(send(router, "click", {"btnNew", "ControllerMapKey"}));
  EXPECT_EQ(homeCalls, 1);
  EXPECT_EQ(editorCalls, 0);
  EXPECT_TRUE(send(router, "click", {"btnPlayKey_Cross", "ControllerMapKey"}));
  EXPECT_EQ(editorCalls, 1);
}

TEST(NotifyRouter, ASenderAlreadyHeldForANotificationIsAWiringError) {
  PolicyGuard reported(tk::LayoutErrorPolicy::Report);
  tk::clearReportedLayoutErrors();
  NotifyRouter router;
  int first = 0;
  int second = 0;
  ASSERT_TRUE(router.on(route("click", {"btnSave", "btnHome"}), [&](tk::TNotifyUI&) { ++first; }));
  // The same sender for another notification is another route.
  EXPECT_TRUE(router.on(route("rclick", {"btnHome"}), [&](tk::TNotifyUI&) { ++second; }));
  // The refused route adds none of its senders, not even the free one.
  EXPECT_FALSE(router.on(route("click", {"btnHelp", "btnHome"}), [&](tk::TNotifyUI&) { ++second; }));
  EXPECT_FALSE(router.on(route("click", {}), [&](tk::TNotifyUI&) { ++second; }));
  EXPECT_FALSE(router.on(route("click", {"btnOther"}), nullptr));
  EXPECT_FALSE(router.handles("click", "btnHelp"));
  EXPECT_TRUE(send(router, "click", {"btnHome", ""}));
  EXPECT_FALSE(send(router, "click", {"btnHelp", ""}));
  EXPECT_EQ(first, 1);
  EXPECT_EQ(second, 0);
  const std::vector<std::string> errors = tk::reportedLayoutErrors();
  ASSERT_EQ(errors.size(), 3u);
  EXPECT_NE(errors[0].find("'btnHome' already has a handler"), std::string::npos) << errors[0];

  // Where layout errors are fatal (debug builds, tests), so is this one.
  PolicyGuard fatal(tk::LayoutErrorPolicy::Throw);
  EXPECT_THROW(router.on(route("click", {"btnSave"}), [](tk::TNotifyUI&) {}), tk::LayoutError);
  tk::clearReportedLayoutErrors();
}

}  // namespace
}  // namespace korvex::ui
