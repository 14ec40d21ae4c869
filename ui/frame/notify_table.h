#pragma once
// The main window's one notification table. Every notification of tab pages
// 4 to 7 (and of the frame's own "btnYes", "btnNo", "closebtn", "btnHome") is
// matched against the rows below in order; the first row that matches
// decides which handler runs, and no later row is tried. A row names its
// handler; the page that owns the handler registers it with the router, so
// a page supplies handlers and never a row.

#include <array>
#include <cstddef>
#include <functional>
#include <span>
#include <string_view>
#include <vector>

#include "toolkit/manager.h"

namespace korvex::ui {

// The handlers of the table, named after the page or dialog that owns them.
enum class Handler {
  MacroEditorLostFocus,   // the macro editor's hold time and name edits
  EditorLostFocus,        // the configuration editor's number edits and name
  EditorKeyRightClick,    // a key button or the switch key: clear it
  MacroHotKeyRightClick,  // the macro's hot key: clear it
  HomeEdit,               // a configuration item activated: as "btnEdit"
  MacroManagerEdit,       // a macro item activated: as "btnEditMacro"
  EditorWheelModel,       // the configuration editor's wheel model list
  FrameUpgradeAnswer,     // "Yes" and "No" of the upgrade warning
  EditorClick,            // the configuration editor's buttons and key buttons
  FrameClose,             // "closebtn": the toolkit's default closes the window
  HomeClick,              // the Home page's actions
  HomeNews,               // "btnMessage"
  MacroManagerOpen,       // "btnMacro" on the configuration editor
  MacroManagerClick,      // the macro manager's buttons
  MacroEditorClick,       // the macro editor's buttons and its hot key
  MacroEditorStep,        // a button chosen in a step row's combos, or the trigger mode
  HomeSelection,          // the configuration list's selection changed
  EditorTryKeys,          // the configuration editor's Try keys and its conflicts list
  HomeLibrary,            // reload from Korvex, back up, restore
};
inline constexpr std::size_t kHandlerCount = static_cast<std::size_t>(Handler::HomeLibrary) + 1;

// How a row recognises the sender: by its name or by its user data.
enum class SenderMatch { Name, UserData };

struct SenderKey {
  SenderMatch match;
  std::string_view value;
};

struct NotifyRow {
  std::string_view type;
  std::vector<SenderKey> senders;
  Handler handler;
};

// The rows in the order they are tried.
std::span<const NotifyRow> mainNotifyRows();

// The first row that matches the notification, or nullptr.
const NotifyRow* matchNotifyRow(const tk::TNotifyUI& msg);

class NotifyRouter {
 public:
  using Function = std::function<void(tk::TNotifyUI&)>;

  // One function per handler; registering again replaces it.
  void on(Handler handler, Function function);
  bool has(Handler handler) const;

  // Runs the handler of the first matching row; true when one ran. A row
  // whose handler nobody registered ends the search all the same.
  bool dispatch(tk::TNotifyUI& msg) const;

 private:
  std::array<Function, kHandlerCount> functions_;
};

}  // namespace korvex::ui
