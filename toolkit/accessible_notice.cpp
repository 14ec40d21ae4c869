#include "toolkit/accessible_notice.h"

#include "toolkit/accessible.h"
#include "toolkit/control.h"

namespace tk {

namespace {

AccessibleNoticeHandler& handler() {
  static AccessibleNoticeHandler h;
  return h;
}

}  // namespace

void noticeAccessible(CControlUI* control, AccessibleNotice what) {
  if (control == nullptr) return;
  if (handler()) {
    handler()(control, what);
    return;
  }
  // The screen reader's own objects (accessible.h) tell it; they cost
  // nothing while no client listens.
  switch (what) {
    case AccessibleNotice::NameChanged:
    case AccessibleNotice::DescriptionChanged:
      accessible::nameChanged(control);
      break;
    case AccessibleNotice::StateChanged:
      accessible::stateChanged(control);
      break;
  }
}

void setAccessibleNoticeHandler(AccessibleNoticeHandler h) { handler() = std::move(h); }

}  // namespace tk
