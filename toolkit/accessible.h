#pragma once
// What a screen reader sees of a window: the controls drawn by the toolkit
// shown as accessible objects, each with a role, a name a person
// understands, its states and its actions.
//
// The tree a screen reader walks is flat below the window: every shown
// control that a person reads or works (buttons, options, edits, drop lists,
// lists, labels with text, progress bars, charts, pictures given a name) is
// a child of the window in layout order; the layouts that only arrange them
// are passed over. A list's children are its items, a drop list's its
// choices, a chart's its points; a list item's are the buttons, options,
// edits and drop lists inside it (its labels make up its name).
//
// Names: the name the layout or the program gives ("accessiblename"; on a
// button that also shows a text, "name: text", as in "Cross button:
// SpaceBar"); else the text of the label the control names
// ("accessiblelabel"), followed by the button's text; else, on a button or
// check box, a label ending in a colon right before it ("Previous Config:
// None"); else what the control shows (a button's or label's text, a list
// item's texts joined by commas); else, for an edit, drop list, list,
// progress bar or chart, the text of the nearest label before it in the
// same layout; else its tool tip. A label's closing colon is left out. The
// description is "accessibledescription", else the tool tip when it did
// not serve as the name.
//
// The objects are made only when a client asks for them; with no client
// listening the event hooks below return at once.

#include <string>
#include <vector>

namespace tk {

class CControlUI;
class CPaintManagerUI;

namespace accessible {

enum class Role {
  Hidden,  // not shown to a screen reader (layouts, empty labels, pictures)
  PushButton,
  CheckBox,
  RadioButton,
  Edit,
  Label,
  ComboBox,
  List,
  ListItem,
  ProgressBar,
  Chart,
  Graphic,  // a picture the layout or program gave a name or tool tip
};

Role roleOf(CControlUI* control);
std::string nameOf(CControlUI* control);
std::string descriptionOf(CControlUI* control);
// The shown children a screen reader sees below `control` (see above); for
// the window, pass its root control and include the root itself when it
// is shown to a screen reader.
std::vector<CControlUI*> childrenOf(CControlUI* control);
std::vector<CControlUI*> windowChildren(CControlUI* root);
// The control itself or its nearest ancestor a screen reader sees; nullptr
// when none is (the window itself stands for it then).
CControlUI* visibleAncestor(CControlUI* control);
// The object a screen reader sees as the parent of `control`: the nearest
// list, list item or drop list above it, else nullptr (the window).
CControlUI* accessibleParent(CControlUI* control);

// Hooks the toolkit calls. Cheap when no client listens.
void focusMoved(CPaintManagerUI& manager, CControlUI* focus);
void nameChanged(CControlUI* control);
void textChanged(CControlUI* control);
void stateChanged(CControlUI* control);
void valueChanged(CControlUI* control);
void selectionChanged(CControlUI* item);
// Controls were shown, hidden, added or removed (a page switch).
void treeChanged(CPaintManagerUI& manager);
void controlGone(CControlUI* control);
void windowOpened(CPaintManagerUI& manager, bool dialog);
// Makes the windows' controls reachable; called once when the toolkit
// starts.
void install();

}  // namespace accessible
}  // namespace tk
