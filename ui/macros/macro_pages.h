#pragma once
// The macro pages as the main window carries them: the manager (tab page 6)
// and the editor (tab page 7) it opens its macros in.

#include <memory>
#include <vector>

#include "ui/frame/page.h"

namespace korvex::ui {

// The manager first, then the editor; the manager refers to the editor, so
// both go to the same host.
std::vector<std::unique_ptr<Page>> makeMacroPages();

}  // namespace korvex::ui
