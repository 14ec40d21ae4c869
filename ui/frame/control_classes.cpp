#include "ui/frame/control_classes.h"

#include "toolkit/builder.h"
#include "ui/common/list_ctrl.h"
#include "ui/frame/my_progress_ui.h"

namespace korvex::ui {

void registerControlClasses() {
  // List items join their window's manager when they are added to the list.
  tk::registerControlClass("ListCtrl", [] { return createListCtrl("ListCtrl", nullptr); });
  tk::registerControlClass("MyProgress", [] { return createMyProgress("MyProgress"); });
}

}  // namespace korvex::ui
