#include "ui/macros/macro_pages.h"

#include "ui/macros/macro_editor_page.h"
#include "ui/macros/macro_manager_page.h"

namespace korvex::ui {

std::vector<std::unique_ptr<Page>> makeMacroPages() {
  auto editor = std::make_unique<MacroEditorPage>();
  auto manager = std::make_unique<MacroManagerPage>(*editor);
  std::vector<std::unique_ptr<Page>> pages;
  pages.push_back(std::move(manager));
  pages.push_back(std::move(editor));
  return pages;
}

}  // namespace korvex::ui
