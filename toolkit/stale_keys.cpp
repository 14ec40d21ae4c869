#include "toolkit/detail/stale_keys.h"

#include <xcb/xproto.h>

#include <QAbstractNativeEventFilter>
#include <QByteArray>
#include <QCoreApplication>
#include <unordered_set>

namespace tk::detail {

namespace {

// Touched on the UI thread only.
std::unordered_set<std::uintptr_t>& closedWindows() {
  static std::unordered_set<std::uintptr_t> ids;
  return ids;
}

class StaleKeyFilter : public QAbstractNativeEventFilter {
 public:
  bool nativeEventFilter(const QByteArray& type, void* message, qintptr*) override {
    if (type != "xcb_generic_event_t" || message == nullptr) return false;
    const auto* event = static_cast<const xcb_generic_event_t*>(message);
    if ((event->response_type & 0x7F) != XCB_KEY_PRESS) return false;
    return isStaleKeyPress(static_cast<const xcb_key_press_event_t*>(message)->event);
  }
};

}  // namespace

void noteWindowClosed(std::uintptr_t nativeId) {
  if (nativeId != 0) closedWindows().insert(nativeId);
}

void forgetWindow(std::uintptr_t nativeId) { closedWindows().erase(nativeId); }

bool isStaleKeyPress(std::uintptr_t nativeId) { return closedWindows().count(nativeId) != 0; }

void installStaleKeyFilter() {
  static StaleKeyFilter* filter = nullptr;
  if (filter != nullptr || QCoreApplication::instance() == nullptr) return;
  filter = new StaleKeyFilter();
  QCoreApplication::instance()->installNativeEventFilter(filter);
}

}  // namespace tk::detail
