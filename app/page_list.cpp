#include "app/manager_app.h"

#include <memory>

#include "files/file_io.h"
#include "ui/editor/config_editor_page.h"
#include "ui/home/home_page.h"
#include "ui/macros/macro_pages.h"

namespace korvex::app {

// The one place that knows the concrete pages: each page of tabs 4 to 7 is
// added here once it exists; the frame runs without them and then offers
// only its own pages. The pages share one state; the news file is kept
// beside the program.
PageSet makePages() {
  PageSet set;
  set.state = std::make_unique<ui::ManagerState>(files::executableFolder());
  set.pages.push_back(std::make_unique<ui::HomePage>());
  set.pages.push_back(std::make_unique<ui::ConfigEditorPage>());
  for (auto& page : ui::makeMacroPages()) set.pages.push_back(std::move(page));
  return set;
}

}  // namespace korvex::app
