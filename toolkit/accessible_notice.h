#pragma once
// Tells assistive technology (a screen reader) that the program itself
// changed a control: a text it shows, a state it marks, a text written for
// it alone. The program calls noticeAccessible where a change would
// otherwise go unseen, because no user's hand was on the control: a lit key
// button, a line of text that follows the player's keys.
//
// A notice goes to the screen reader's objects of the control
// (toolkit/accessible.h: its name or its state changed). A test may put a
// handler of its own in with setAccessibleNoticeHandler to hear them.

#include <functional>

namespace tk {

class CControlUI;

enum class AccessibleNotice {
  NameChanged,         // the control's text
  DescriptionChanged,  // its tool tip, the longer text about it
  StateChanged,        // a mark that is no text (lit, chosen)
};

void noticeAccessible(CControlUI* control, AccessibleNotice what);

using AccessibleNoticeHandler = std::function<void(CControlUI* control, AccessibleNotice what)>;
// An empty handler brings the screen reader's objects back.
void setAccessibleNoticeHandler(AccessibleNoticeHandler handler);

}  // namespace tk
