#include "app/manager_app.h"

namespace korvex::app {

// Each page of tabs 4 to 7 is added here once it exists; the frame runs
// without them and then offers only its own pages.
std::vector<std::unique_ptr<Page>> makePages() {
  std::vector<std::unique_ptr<Page>> pages;
  return pages;
}

}  // namespace korvex::app
