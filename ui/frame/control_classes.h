#pragma once
// The program's own control classes, registered once for every window's
// layouts: "ListCtrl" (the configuration, macro and game lists) and
// "MyProgress" (the progress dialog's bar). The program and the UI tests
// call it before the first window is built; calling it again does no harm.

namespace korvex::ui {

void registerControlClasses();

}  // namespace korvex::ui
