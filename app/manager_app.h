#pragma once
// The program's start-up: the toolkit, the skin archive, the main window
// with its pages, device notifications, the worker and the first scan.

#include <memory>
#include <vector>

#include "ui/frame/page.h"

namespace korvex::app {

// The pages of tab pages 4 to 7 that this build carries, and the state
// they share (page_list.cpp).
struct PageSet {
  std::unique_ptr<ui::ManagerState> state;
  std::vector<std::unique_ptr<ui::Page>> pages;
};
PageSet makePages();

// Runs the manager until its window closes. Returns the process's exit
// code: 0, or 1 when the program cannot start (damaged skin, no layout).
int runManager(int argc, char** argv);

}  // namespace korvex::app
