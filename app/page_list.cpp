#include "app/manager_app.h"

#include <memory>

#include "files/file_io.h"
#include "ui/home/home_page.h"
#include "ui/home/manager_data.h"

namespace korvex::app {

// Each page of tabs 4 to 7 is added here once it exists; the frame runs
// without them and then offers only its own pages. The pages share the
// libraries of the run; the news file is kept beside the program.
std::vector<std::unique_ptr<Page>> makePages() {
  std::vector<std::unique_ptr<Page>> pages;
  auto data = std::make_shared<ui::ManagerData>(files::executableFolder());
  pages.push_back(std::make_unique<ui::HomePage>(data));
  return pages;
}

}  // namespace korvex::app
