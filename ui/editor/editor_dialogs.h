#pragma once
// The settings dialogs the configuration editor opens, by the name of the
// button that opens each. Every dialog works on the editor's current
// configuration and runs modally, owned by the main window; when it
// returns, the editor shows the record's keys again (a stick or flight-stick
// dialog may have changed them, and the stick and touch-pad dialogs take
// their slots in the slot table while they are open).
//
// A dialog joins the editor with one row in EditorDialogTable's
// constructor (editor_dialogs.cpp): its button, in the order the layout
// shows them, and its opener. The page routes each row's button and shows
// a button whose row has no opener disabled.

#include "ui/common/dialog_table.h"
#include "ui/keys/key_buttons.h"

namespace tk {
class WindowImplBase;
}

namespace korvex::model {
struct GameConfig;
}

namespace korvex::ui {

// What a dialog gets: its owner, the record it edits, and what its own key
// buttons need to bind and show keys (the editor's slot table and key set).
struct EditorDialogContext {
  tk::WindowImplBase& owner;
  model::GameConfig& record;
  const KeyBindingContext& keys;
};

using EditorDialogOpener = DialogTable<EditorDialogContext>::Opener;

class EditorDialogTable : public DialogTable<EditorDialogContext> {
 public:
  // The program's dialogs.
  EditorDialogTable();
};

}  // namespace korvex::ui
