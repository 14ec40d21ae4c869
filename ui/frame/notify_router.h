#pragma once
// The main window's notifications and the handlers that take them. Each
// page registers, in its addHandlers, every notification it handles with
// the senders it takes it from (on(route, handler)); the frame registers
// its own ("btnYes" and "btnNo" of the upgrade warning) before any page.
// Routes are tried in the order they were registered (the frame's, then
// the pages' in the order the program adds them), and the first that
// matches runs its handler alone. A route whose sender another route
// already holds for the same notification is refused: a wiring error,
// fatal in debug builds and tests (like a control missing from a layout),
// reported once in release builds.

#include <functional>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include "toolkit/manager.h"

namespace korvex::ui {

// How a route recognises the sender: by its name or by its user data.
enum class SenderMatch { Name, UserData };

struct SenderKey {
  SenderMatch match;
  std::string value;
  friend bool operator==(const SenderKey&, const SenderKey&) = default;
};

struct NotifyRoute {
  std::string type;  // "click", "rclick", "killfocus", "itemselect", ...
  std::vector<SenderKey> senders;
};

// Notification `type` from the controls named `names`.
NotifyRoute route(std::string_view type, std::initializer_list<std::string_view> names);
// Notification `type` from any control whose user data is `userData`.
NotifyRoute routeByUserData(std::string_view type, std::string_view userData);

class NotifyRouter {
 public:
  using Function = std::function<void(tk::TNotifyUI&)>;

  // Adds a route after those already added. Refuses it (false, nothing
  // added) when one of its senders is already held for that type, or when
  // it has no sender or no function.
  bool on(NotifyRoute route, Function function);
  // True when a route takes notification `type` from a control named `name`.
  bool handles(std::string_view type, std::string_view name) const;

  // Runs the handler of the first matching route; true when one ran.
  bool dispatch(tk::TNotifyUI& msg) const;

 private:
  struct Entry {
    NotifyRoute route;
    Function function;
  };
  std::vector<Entry> entries_;
};

}  // namespace korvex::ui
