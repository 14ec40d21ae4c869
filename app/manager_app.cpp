#include "app/manager_app.h"

#include <cstdio>
#include <string>

#include "app/command_line.h"
#include "app/main_wnd.h"
#include "device/device_link.h"
#include "korvex_version.h"
#include "platform/device_watcher.h"
#include "platform/transport_factory.h"
#include "skin/skin_data.h"
#include "toolkit/application.h"
#include "toolkit/skin_archive.h"
#include "ui/curve/chart_ui.h"
#include "ui/frame/control_classes.h"

namespace korvex::app {

int runManager(int argc, char** argv) {
  // Answered before the toolkit starts, so they need no display.
  const CommandLine line = parseCommandLine(std::vector<std::string>(argv + 1, argv + argc));
  switch (line.action) {
    case CommandLine::Action::Help: std::fputs(kManagerUsage, stdout); return 0;
    case CommandLine::Action::Version: std::printf("korvex-manager %s\n", kVersion); return 0;
    case CommandLine::Action::Error: std::fprintf(stderr, "korvex-manager: %s\n%s", line.error.c_str(), kManagerUsage); return 2;
    case CommandLine::Action::Run: break;
  }
  // Started outside a desktop session (a plain console, ssh without X
  // forwarding) the window would open nowhere.
  if (!displayAvailable()) {
    std::fprintf(stderr,
                 "korvex-manager: no display to open the window on (neither DISPLAY nor WAYLAND_DISPLAY is set); "
                 "start it in a desktop session\n");
    return 1;
  }
  tk::Application application(argc, argv);

  const auto archive = korvex::skin::archive();
  if (!tk::registerSkinArchive(archive.data(), archive.size())) {
    std::fprintf(stderr, "korvex-manager: the program's skin archive cannot be read\n");
    return 1;
  }

  std::vector<std::string> problems;
  std::unique_ptr<platform::DeviceWatcher> watcher = platform::makeSystemWatcher(&problems);
  for (const std::string& problem : problems) std::fprintf(stderr, "korvex-manager: %s\n", problem.c_str());

  device::DeviceLink link(std::make_shared<platform::SystemTransportFactory>());
  ui::registerControlClasses();
  ui::registerChartClass();
  PageSet pages = makePages();
  auto wnd = std::make_unique<CMainWnd>(MainWndServices{link, *watcher, nullptr, {}}, std::move(pages.state));
  for (auto& page : pages.pages) wnd->addPage(std::move(page));
  if (!wnd->create(nullptr, "Korvex Manager")) {
    std::fprintf(stderr, "korvex-manager: the main window could not be built\n");
    return 1;
  }
  wnd->openFiles(line.files);
  wnd->showModal();

  // The window has closed: the pages and the window go, then the worker
  // (it finishes the transfer it may be in, bounded by its time-out).
  wnd.reset();
  return 0;
}

}  // namespace korvex::app
