#pragma once
// Drawing on an X screen as the DAMAGE extension reports it, on one
// connection of its own: the end-to-end tests wait for the screen to go
// quiet instead of comparing full-screen captures.
//
// Plain C++ on purpose: the X headers stay in the .cpp, away from the tests'
// own names.

#include <chrono>
#include <memory>
#include <optional>
#include <string>

namespace korvex::e2e {

class ScreenDamage {
 public:
  ScreenDamage();
  ~ScreenDamage();
  ScreenDamage(const ScreenDamage&) = delete;
  ScreenDamage& operator=(const ScreenDamage&) = delete;

  // Connects to `display` and starts watching its first screen's root
  // window (all drawing of every window on it). False, with `error` set,
  // when the server cannot be reached or has no DAMAGE.
  bool watch(const std::string& display, std::string& error);
  void close();

  // Waits until nothing has been drawn for `quiet`, counted from the call
  // or from the last drawing seen, whichever is later. False when drawing
  // went on until `limit` or the connection broke. `lastDrawn`, when given,
  // is set to when the last drawing was seen; it is left alone when there
  // was none.
  bool waitQuiet(std::chrono::milliseconds quiet, std::chrono::milliseconds limit,
                 std::chrono::steady_clock::time_point* lastDrawn = nullptr);

  // Forgets what was drawn so far and waits for the next drawing: when it
  // was seen, or nothing by `limit` (benchmarks time first frames by it).
  std::optional<std::chrono::steady_clock::time_point> waitDrawing(std::chrono::milliseconds limit);

 private:
  struct Connection;
  std::unique_ptr<Connection> x_;
};

}  // namespace korvex::e2e
