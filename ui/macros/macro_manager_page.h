#pragma once
// MacroManagerPage: tab page 6 of the main window, the macros of the current
// configuration (the one open in the configuration editor) with the actions
// that make, copy, delete, share and open them. Every macro belongs to its
// configuration by console and name; the library holds 30 macros for all
// configurations together.

#include <cstdint>
#include <optional>
#include <string>

#include "model/macro_record.h"
#include "ui/frame/manager_state.h"
#include "ui/frame/page.h"

namespace tk {
class CControlUI;
class CLabelUI;
}  // namespace tk

namespace korvex::ui {

class CListCtrlUI;
class MacroEditorPage;

inline constexpr char kMacroManagerLayout[] = "macro_manager_page.xml";
inline constexpr char kMacroManagerTitle[] = "Macro Manager";

class MacroManagerPage : public Page {
 public:
  // `editor` opens the macros; it lives as long as this page.
  explicit MacroManagerPage(MacroEditorPage& editor) : editor_(editor) {}
  ~MacroManagerPage() override;

  // Page.
  int pageIndex() const override { return page_index::kMacroManager; }
  std::string layoutFile() const override { return kMacroManagerLayout; }
  void addHandlers(NotifyRouter& router) override;
  void bind() override;
  // The title "Macro Manager" and the current configuration's macros.
  void shown() override;
  // Enter on the macro list: as "btnEditMacro".
  void onMessage(std::uint32_t msg, std::uintptr_t wParam, std::intptr_t lParam) override;

  ManagerState& state() const { return frame_->state(); }

  // "btnMacro": the configuration editor's fields go into the record, then
  // this page shows the current configuration's macros.
  void openMacroManager();

  // The player's actions.
  void onNew();
  void onCopy();
  void onDelete();
  void onImport(const std::optional<std::string>& path = std::nullopt);
  // A dropped .kxm file is imported as Import would.
  bool dropFile(const std::string& path) override;
  void onExport();
  void onEdit();

 private:
  // The list's answer to a new or copied macro: the item chosen and shown,
  // or the limit's message.
  void showAdded(model::NewMacroResult result, int added);
  // The configuration whose macros the page shows, or nullptr.
  model::GameConfig* owner() const;
  // The list again from the library, in library order.
  void showMacros();
  void addItemFor(const model::MacroRecord& m);
  // The last item chosen and scrolled into view: a new, copied or imported
  // macro is ready for Edit.
  void selectLast();
  // The library slot of the selected item's macro, or -1.
  int selectedMacro() const;
  void showCount();
  void showLimit();

  MacroEditorPage& editor_;
  CListCtrlUI* list_ = nullptr;
  tk::CLabelUI* ownerName_ = nullptr;
  tk::CLabelUI* ownerConsole_ = nullptr;
  tk::CLabelUI* count_ = nullptr;
  tk::CControlUI* emptyHint_ = nullptr;
  // The configuration whose macros the list shows ("console:name").
  std::string shownOwner_;
};

}  // namespace korvex::ui
