#pragma once
// Desktop services the pages use: file dialogs, the clipboard, opening a
// link and hiding the cursor. File dialogs and link opening go through a
// provider that tests replace, so no test ever waits on a real dialog.

#include <optional>
#include <string>
#include <vector>

namespace tk {

class WindowImplBase;

struct FileFilter {
  std::string description;            // "Configuration files"
  std::vector<std::string> patterns;  // {"*.kxc"}
};

struct FileDialogRequest {
  std::string title;
  std::vector<FileFilter> filters;
  std::string initialFolder;
  std::string defaultName;
  std::string defaultExtension;  // without the dot; added to a typed name without one
  bool confirmOverwrite = true;  // save dialogs: ask before replacing a file
};

class DialogProvider {
 public:
  virtual ~DialogProvider() = default;
  virtual std::optional<std::string> openFile(WindowImplBase* owner, const FileDialogRequest& request) = 0;
  virtual std::optional<std::string> saveFile(WindowImplBase* owner, const FileDialogRequest& request) = 0;
  virtual bool openUrl(const std::string& url) = 0;
};

// How a filter reads in the dialog's type list: "Description (*.a *.b)",
// or the description alone when it already names its patterns in brackets.
std::string fileFilterText(const FileFilter& filter);

// nullptr restores the desktop's own dialogs.
void setDialogProvider(DialogProvider* provider);
DialogProvider* dialogProvider();

// The chosen path (UTF-8), or nothing when the user cancels.
std::optional<std::string> getOpenFileName(WindowImplBase* owner, const FileDialogRequest& request);
std::optional<std::string> getSaveFileName(WindowImplBase* owner, const FileDialogRequest& request);
// Only http, https and mailto links are opened; anything else is refused.
bool openUrl(const std::string& url);

bool setClipboardText(const std::string& text);
std::string clipboardText();

// Counted like the desktop's cursor display count: the cursor is hidden
// while the count is below 0. Returns the new count.
int showCursor(bool show);

}  // namespace tk
