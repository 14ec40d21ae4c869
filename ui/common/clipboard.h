#pragma once
// The clipboard as every dialog that copies a text uses it (the help
// dialog's support text, the curve editor's points).

#include <string>

#include "toolkit/window.h"

namespace korvex::ui {

// Puts `text` (UTF-8) on the clipboard as the 8-bit text of the process's
// character set would read: characters that set lacks become its
// replacement. False, with the clipboard left as it was, when the clipboard
// cannot be taken.
bool copyTextToClipboard(const std::string& text, tk::WindowImplBase* owner);

}  // namespace korvex::ui
