#pragma once
// The toolkit's application object: one per program, made before any window.

#include <memory>

namespace tk {

class Application {
 public:
  Application(int& argc, char** argv);
  ~Application();
  Application(const Application&) = delete;
  Application& operator=(const Application&) = delete;
  // Runs the event loop until quit().
  int exec();
  static void quit(int code = 0);
  // Lets queued events and posted messages run.
  static void processEvents();

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

// For tests and tools: makes the application object when none exists
// (nothing else is needed to build windows). Safe to call repeatedly.
void ensureApplication();
bool applicationExists();

}  // namespace tk
