#include "toolkit/accessible_notice.h"

#include <QAccessible>
#include <QWidget>

#include "toolkit/control.h"
#include "toolkit/detail/host_widget.h"
#include "toolkit/manager.h"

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
  if (!QAccessible::isActive()) return;
  CPaintManagerUI* manager = control->getManager();
  QWidget* host = manager != nullptr ? manager->host() : nullptr;
  if (host == nullptr) return;
  switch (what) {
    case AccessibleNotice::NameChanged: {
      QAccessibleEvent event(host, QAccessible::NameChanged);
      QAccessible::updateAccessibility(&event);
      break;
    }
    case AccessibleNotice::DescriptionChanged: {
      QAccessibleEvent event(host, QAccessible::DescriptionChanged);
      QAccessible::updateAccessibility(&event);
      break;
    }
    case AccessibleNotice::StateChanged: {
      QAccessible::State changed;
      changed.selected = true;
      QAccessibleStateChangeEvent event(host, changed);
      QAccessible::updateAccessibility(&event);
      break;
    }
  }
}

void setAccessibleNoticeHandler(AccessibleNoticeHandler h) { handler() = std::move(h); }

}  // namespace tk
