#pragma once
// MacroEditorPage: tab page 7 of the main window, one macro of the current
// configuration: its name, its hot key, its trigger mode and its steps, each
// step up to five controller buttons held together for a time.
//
// Every change the player makes is written into the macro record at once: a
// button chosen in a step's combo, a hold time accepted, a step added or
// removed, the name accepted, the trigger mode chosen, the hot key set or
// cleared. A change that a check refuses (a name the owner already has, a
// hold time that is not a number) leaves the record as it was. What is
// unsaved follows from the bytes (ManagerState), so nothing is marked and a
// record that ends as it was is no change. The record always holds what the
// page shows, and leaving the page needs no commit.
//
// The rows of "macro_listview" stand one for one for the record's steps.
// The one exception is a macro without steps: it is shown with one row of
// five empty buttons held 100 ms, which becomes the record's first step on
// the first change.

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "model/game_config.h"
#include "model/macro_record.h"
#include "toolkit/builder.h"
#include "ui/frame/manager_state.h"
#include "ui/frame/page.h"
#include "ui/keys/key_buttons.h"

namespace tk {
class CButtonUI;
class CComboUI;
class CControlUI;
class CEditUI;
class CListUI;
}  // namespace tk

namespace korvex::ui {

inline constexpr char kMacroEditorLayout[] = "macro_editor_page.xml";
inline constexpr char kMacroStepLayout[] = "macro_listitem.xml";
inline constexpr char kMacroEditorTitle[] = "Edit Macro";
inline constexpr char kStepListName[] = "macro_listview";
// The name check's title carries a trailing blank.
inline constexpr char kMacroNameWarningTitle[] = "Warning ";

// The trigger modes, indexed by the record's triggerMode: what the player
// gets from the hot key, with the longer word the list's tool tips give.
inline constexpr std::array<std::string_view, 3> kTriggerModeNames = {
    "Once per press",
    "Repeat while held",
    "Toggle repeat",
};
inline constexpr std::array<std::string_view, 3> kTriggerModeTips = {
    "Each press of the hot key plays the steps once",
    "The steps play over and over while the hot key is held down",
    "One press starts playing the steps over and over, the next press stops them",
};
// The name of a trigger mode; "" for a value no mode has.
std::string_view triggerModeName(std::uint8_t mode);

// A step combo lists the console's button names. On the consoles with 26
// names (XBOX ONE, PS3, XBOX 360) a stored button index above 12 selects the
// item one lower. The item a stored index selects, or -1 when the console
// has no such item.
int comboItemOfButton(model::HostConsole console, std::uint8_t button);
// The button index stored for a chosen item: items up to 12 store their own
// index, later items on the 26-name consoles one more, so that the stored
// index shows the chosen item again.
std::uint8_t buttonOfComboItem(model::HostConsole console, int item);

// The step a row of a macro without steps starts from.
model::MacroStep defaultMacroStep();

class MacroEditorPage : public Page {
 public:
  MacroEditorPage() = default;
  ~MacroEditorPage() override;

  // Page.
  int pageIndex() const override { return page_index::kMacroEditor; }
  std::string layoutFile() const override { return kMacroEditorLayout; }
  void addHandlers(NotifyRouter& router) override;
  void bind() override;
  // The title "Edit Macro".
  void shown() override;
  // The name or hold time edit that has the focus is taken as on leaving
  // it: a page hidden without a click drops the focus without "killfocus".
  void commit() override;

  ManagerState& state() const { return frame_->state(); }

  // Shows page 7 with the macro in library slot `libraryIndex`: its rows,
  // hot key, name and trigger mode. False (and nothing shown) for a slot
  // that holds no macro.
  bool openMacro(int libraryIndex);
  // The macro open in the editor, found again by its console, owner and
  // name when the library moved it; nullptr when none is open or it is gone.
  model::MacroRecord* currentMacro();

  int rowCount() const;
  // Step row `row` of "macro_listview", or nullptr.
  tk::CControlUI* rowAt(int row) const;

  // The rows as the page's operations know them (also the tests' hooks).
  // insertStepRow does nothing once 67 rows stand; neither touches the
  // record.
  void insertStepRow(int index, const model::MacroStep& step);
  void removeStepRow(int row);

 private:
  void onLostFocus(tk::TNotifyUI& msg);
  void onStepChosen(tk::TNotifyUI& msg);
  void onHotKeyCleared();
  void onHotKeyClicked();
  void onAddRow(tk::CControlUI* sender);
  void onRemoveRow(tk::CControlUI* sender);
  void onHoldTime(tk::CEditUI* edit);
  void onName();
  void onTriggerMode(int index);

  // The index of the row holding `control`, or -1.
  int rowOf(const tk::CControlUI* control) const;
  // What row `row` stands for: the record's step, or the starting step of a
  // macro without steps.
  model::MacroStep rowStep(const model::MacroRecord& m, int row) const;
  // Makes the record's step count the row count before a step is written.
  void takeRows(model::MacroRecord& m) const;
  void renumberFrom(int row);
  void showMacro(const model::MacroRecord& m);
  void clearRows();
  // Rows removed while their own button's notification is still being
  // handled; deleted once that is over.
  void buryRemovedRows();

  // Controls of the page's layout, bound once.
  tk::CEditUI* nameEdit_ = nullptr;
  tk::CButtonUI* hotKey_ = nullptr;
  tk::CListUI* triggerList_ = nullptr;
  tk::CListUI* steps_ = nullptr;
  tk::CDialogBuilder rowBuilder_;
  std::vector<std::unique_ptr<tk::CControlUI>> removedRows_;
  // The hot key binds no key-map slot, so the slot table and mapping group
  // of this state stay unused; the capture needs one all the same.
  KeyMapState keyState_;

  // The open macro: its slot and what identifies it.
  int index_ = -1;
  std::uint8_t console_ = 0;
  std::string owner_;
  std::string name_;
  // The console whose button names the rows list.
  model::HostConsole rowConsole_ = model::HostConsole::PS4;
  // True while the page fills its own controls: their notifications are
  // the page's, not the player's.
  bool filling_ = false;
};

}  // namespace korvex::ui
