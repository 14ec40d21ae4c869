#pragma once
// The settings dialogs the configuration editor opens, by the name of the
// button that opens each. Every dialog works on the editor's current
// configuration and runs modally, owned by the main window; when it
// returns, the editor shows the record's keys again (a stick or flight-stick
// dialog may have changed them, and the stick and touch-pad dialogs take
// their slots in the slot table while they are open).
//
// A dialog joins the editor with one row in EditorDialogTable's
// constructor (editor_dialogs.cpp). A button whose row has no opener yet is
// shown disabled.

#include <array>
#include <functional>
#include <string_view>

#include "ui/keys/key_buttons.h"

namespace tk {
class WindowImplBase;
}

namespace korvex::model {
struct GameConfig;
}

namespace korvex::ui {

// The buttons, in the order the layout shows them.
inline constexpr std::array<std::string_view, 7> kEditorDialogButtons = {
    "btnMoreSetting",       "btnCurve",           "btnAdvanced",           "btnPlayKey_Touchpad_Setting",
    "btnLeftStickSettings", "btnRightStickSettings", "btnFlightStickSettings"};

// What a dialog gets: its owner, the record it edits, and what its own key
// buttons need to bind and show keys (the editor's slot table and key set).
struct EditorDialogContext {
  tk::WindowImplBase& owner;
  model::GameConfig& record;
  const KeyBindingContext& keys;
};

// Runs the dialog and gives its result.
using EditorDialogOpener = std::function<int(EditorDialogContext&)>;

class EditorDialogTable {
 public:
  // The program's dialogs.
  EditorDialogTable();

  // Replaces the opener of `button` (one of kEditorDialogButtons; others are
  // ignored).
  void set(std::string_view button, EditorDialogOpener open);
  // The opener of `button`; nullptr when the button is not a dialog button
  // or its dialog does not exist yet.
  const EditorDialogOpener* find(std::string_view button) const;
  bool isDialogButton(std::string_view button) const;

 private:
  std::array<EditorDialogOpener, kEditorDialogButtons.size()> openers_;
};

}  // namespace korvex::ui
