/*
 * Turns X DAMAGE notifications into waits for the screen to be drawn on or left alone. The server
 * reports only when the damaged region goes from empty to non-empty, so after a report the region
 * must be emptied before another can come. Both waits first discard old events and rearm, then
 * alternate between draining the queue and sleeping in poll until a deadline.
 */
#include "ui/testing/screen_damage.h"

#include <poll.h>
#include <xcb/damage.h>
#include <xcb/xcb.h>

#include <algorithm>
#include <cstdlib>

namespace korvex::e2e {

using Clock = std::chrono::steady_clock;

struct ScreenDamage::Connection {
  xcb_connection_t* c = nullptr;
  xcb_damage_damage_t damage = 0;
  std::uint8_t notifyEvent = 0;

  ~Connection() {
    // Every early return in watch relies on this; a connection that failed to open must be
    // disconnected too.
    if (c != nullptr) xcb_disconnect(c);
  }

  // Reads every event queued so far; true when one of them was drawing.
  bool drainDamage() {
    bool drawn = false;
    while (xcb_generic_event_t* e = xcb_poll_for_event(c)) {
      // The mask drops the sent-by-client bit: with a base of 91, both 91 and 219 match.
      if ((e->response_type & 0x7F) == notifyEvent + XCB_DAMAGE_NOTIFY) drawn = true;
      std::free(e);
    }
    return drawn;
  }
  void waitForEvents(Clock::duration atMost) {
    // The cast truncates and poll takes whole milliseconds, so 0.4 ms becomes 1 rather than a busy
    // loop at 0. Waking early is harmless, as callers check the clock again.
    pollfd p{xcb_get_file_descriptor(c), POLLIN, 0};
    ::poll(&p, 1, static_cast<int>(std::chrono::duration_cast<std::chrono::milliseconds>(atMost).count()) + 1);
  }
  // Empties the damaged region, so the next drawing reports again.
  void rearm() {
    xcb_damage_subtract(c, damage, XCB_NONE, XCB_NONE);
    // Requests are buffered; unflushed, the region would stay full while poll sleeps.
    xcb_flush(c);
  }
};

ScreenDamage::ScreenDamage() = default;
ScreenDamage::~ScreenDamage() = default;

bool ScreenDamage::watch(const std::string& display, std::string& error) {
  // The old connection goes even if the new one fails, and the waits then report failure at once.
  close();
  auto x = std::make_unique<Connection>();
  int screenNumber = 0;
  x->c = xcb_connect(display.c_str(), &screenNumber);
  if (xcb_connection_has_error(x->c) != 0) {
    error = "cannot connect to X display " + display;
    return false;
  }
  const xcb_query_extension_reply_t* ext = xcb_get_extension_data(x->c, &xcb_damage_id);
  if (ext == nullptr || !ext->present) {
    error = "X display " + display + " has no DAMAGE extension";
    return false;
  }
  // Event numbers are assigned by the server, so the base is kept for drainDamage.
  x->notifyEvent = ext->first_event;
  // The version must be asked before the extension may be used.
  xcb_damage_query_version_reply_t* version =
      xcb_damage_query_version_reply(x->c, xcb_damage_query_version(x->c, 1, 1), nullptr);
  if (version == nullptr) {
    error = "X display " + display + " did not answer the DAMAGE version query";
    return false;
  }
  std::free(version);
  xcb_screen_iterator_t screens = xcb_setup_roots_iterator(xcb_get_setup(x->c));
  // The number comes from the display name: ":7.1" gives 1, so one step.
  for (int i = 0; i < screenNumber && screens.rem > 0; ++i) xcb_screen_next(&screens);
  if (screens.rem == 0) {
    error = "X display " + display + " has no screen " + std::to_string(screenNumber);
    return false;
  }
  x->damage = xcb_generate_id(x->c);
  xcb_void_cookie_t created =
      xcb_damage_create_checked(x->c, x->damage, screens.data->root, XCB_DAMAGE_REPORT_LEVEL_NON_EMPTY);
  if (xcb_generic_error_t* e = xcb_request_check(x->c, created)) {
    std::free(e);
    error = "X display " + display + " refused a DAMAGE object on its root window";
    return false;
  }
  x_ = std::move(x);
  return true;
}

void ScreenDamage::close() { x_.reset(); }

bool ScreenDamage::waitQuiet(std::chrono::milliseconds quiet, std::chrono::milliseconds limit,
                             Clock::time_point* lastDrawn) {
  if (!x_) return false;
  const auto start = Clock::now();
  const auto end = start + limit;
  // What was drawn before the call counts as drawn just now.
  x_->drainDamage();
  x_->rearm();
  auto quietAt = start + quiet;
  for (;;) {
    // A broken connection delivers no events and would otherwise pass for a quiet screen.
    if (xcb_connection_has_error(x_->c) != 0) return false;
    if (x_->drainDamage()) {
      x_->rearm();
      const auto seen = Clock::now();
      if (lastDrawn != nullptr) *lastDrawn = seen;
      // With a quiet of 100 ms, drawing seen at 40 ms moves the goal from 100 to 140 ms.
      quietAt = seen + quiet;
    }
    const auto now = Clock::now();
    // Tested before the limit, so a spell completed right at the deadline still counts.
    if (now >= quietAt) return true;
    if (now >= end) return false;
    x_->waitForEvents(std::min(quietAt, end) - now);
  }
}

std::optional<Clock::time_point> ScreenDamage::waitDrawing(std::chrono::milliseconds limit) {
  if (!x_) return std::nullopt;
  const auto end = Clock::now() + limit;
  x_->drainDamage();
  x_->rearm();
  for (;;) {
    if (xcb_connection_has_error(x_->c) != 0) return std::nullopt;
    // The time is when the event was read. No rearm here, since the next wait does it first.
    if (x_->drainDamage()) return Clock::now();
    const auto now = Clock::now();
    if (now >= end) return std::nullopt;
    x_->waitForEvents(end - now);
  }
}

}  // namespace korvex::e2e
