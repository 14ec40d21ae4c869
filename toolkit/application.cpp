/*
 * Makes or adopts the process's single QApplication and keeps the dispatcher alive beside it. The
 * constructor and ensureApplication both look for an existing instance first, choose a platform
 * before Qt starts, and make sure of the dispatcher last.
 */
#include "toolkit/application.h"

#include <QApplication>
#include <cstdlib>

#include "toolkit/detail/dispatcher.h"

namespace tk {

namespace {
void chooseHeadlessPlatform() {
  // Without any display the offscreen platform keeps the program (and the
  // tests) running instead of aborting.
  if (std::getenv("QT_QPA_PLATFORM") == nullptr && std::getenv("DISPLAY") == nullptr &&
      std::getenv("WAYLAND_DISPLAY") == nullptr)
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
}
}  // namespace

struct Application::Impl {
  std::unique_ptr<QApplication> app;
};

Application::Application(int& argc, char** argv) : impl_(std::make_unique<Impl>()) {
  if (QApplication::instance() == nullptr) {
    chooseHeadlessPlatform();
    impl_->app = std::make_unique<QApplication>(argc, argv);
  }
  // Qt would otherwise end exec() when the last window closes.
  QApplication::setQuitOnLastWindowClosed(false);
  detail::ensureDispatcher();
}

// The dispatcher goes while Qt is still up. An adopted QApplication was never stored in app, so
// the reset leaves it alone.
Application::~Application() {
  detail::destroyDispatcher();
  impl_->app.reset();
}

int Application::exec() { return QApplication::exec(); }
void Application::quit(int code) { QApplication::exit(code); }
void Application::processEvents() { QApplication::processEvents(); }

void ensureApplication() {
  if (QApplication::instance() == nullptr) {
    chooseHeadlessPlatform();
    // QApplication keeps references to argc and argv, so both must outlive it.
    static int argc = 1;
    static char name[] = "korvex";
    static char* argv[] = {name, nullptr};
    // Lives until the process ends.
    new QApplication(argc, argv);
    QApplication::setQuitOnLastWindowClosed(false);
  }
  detail::ensureDispatcher();
}

bool applicationExists() { return QApplication::instance() != nullptr; }

}  // namespace tk
