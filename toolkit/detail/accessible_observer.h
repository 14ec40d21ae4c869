#pragma once
// Qt hands accessibility events to a client only while a platform bridge
// is active; the toolkit's tests watch the events the controls raise here
// instead. While an observer is set the controls raise their events as if
// a client listened.

class QAccessibleEvent;

namespace tk::accessible::testing {

using EventObserver = void (*)(QAccessibleEvent* event);
void setEventObserver(EventObserver observer);

}  // namespace tk::accessible::testing
