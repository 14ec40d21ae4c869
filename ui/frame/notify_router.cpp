#include "ui/frame/notify_router.h"

#include <algorithm>

#include "toolkit/control.h"
#include "toolkit/builder.h"

namespace korvex::ui {

namespace {

bool senderMatches(const SenderKey& key, const tk::CControlUI& sender) {
  switch (key.match) {
    case SenderMatch::Name: return sender.getName() == key.value;
    case SenderMatch::UserData: return sender.getUserData() == key.value;
  }
  return false;
}

std::string describe(const NotifyRoute& route, const SenderKey& key) {
  return "\"" + route.type + "\" from " + (key.match == SenderMatch::Name ? "control '" : "user data '") +
         key.value + "'";
}

}  // namespace

NotifyRoute route(std::string_view type, std::initializer_list<std::string_view> names) {
  NotifyRoute r{std::string(type), {}};
  for (std::string_view name : names) r.senders.push_back({SenderMatch::Name, std::string(name)});
  return r;
}

NotifyRoute routeByUserData(std::string_view type, std::string_view userData) {
  return {std::string(type), {{SenderMatch::UserData, std::string(userData)}}};
}

bool NotifyRouter::on(NotifyRoute route, Function function) {
  if (route.senders.empty() || !function) {
    tk::layoutFault("notification route \"" + route.type + "\" " +
                    (route.senders.empty() ? "without a sender" : "without a handler"));
    return false;
  }
  for (const Entry& entry : entries_) {
    if (entry.route.type != route.type) continue;
    for (const SenderKey& key : route.senders) {
      if (std::find(entry.route.senders.begin(), entry.route.senders.end(), key) != entry.route.senders.end()) {
        tk::layoutFault("notification " + describe(route, key) + " already has a handler");
        return false;
      }
    }
  }
  entries_.push_back({std::move(route), std::move(function)});
  return true;
}

bool NotifyRouter::handles(std::string_view type, std::string_view name) const {
  const SenderKey key{SenderMatch::Name, std::string(name)};
  return std::any_of(entries_.begin(), entries_.end(), [&](const Entry& entry) {
    return entry.route.type == type &&
           std::find(entry.route.senders.begin(), entry.route.senders.end(), key) != entry.route.senders.end();
  });
}

bool NotifyRouter::dispatch(tk::TNotifyUI& msg) const {
  if (msg.sender == nullptr) return false;
  for (const Entry& entry : entries_) {
    if (msg.type != entry.route.type) continue;
    for (const SenderKey& key : entry.route.senders) {
      if (senderMatches(key, *msg.sender)) {
        entry.function(msg);
        return true;
      }
    }
  }
  return false;
}

}  // namespace korvex::ui
