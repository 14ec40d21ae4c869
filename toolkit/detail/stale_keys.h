#pragma once
// Key presses that the desktop gave to a window which has closed since.
//
// The X server sends a key press to the window that holds the keyboard (a
// dialog's grab or its focus); Qt hands it to whichever window has the focus
// when it gets round to the event. A press typed into a dialog just before
// it closed would so reach the window under it: the owner, or the next
// message box. Such presses are dropped; their releases pass, so the record
// of held keys stays true.

#include <cstdint>

namespace tk::detail {

// A window (by its native id) has closed, or has gone for good.
void noteWindowClosed(std::uintptr_t nativeId);
void forgetWindow(std::uintptr_t nativeId);
// Whether a press reported for this native window is to be dropped.
bool isStaleKeyPress(std::uintptr_t nativeId);
// Watches the desktop's key events (X11 only; elsewhere nothing).
void installStaleKeyFilter();

}  // namespace tk::detail
