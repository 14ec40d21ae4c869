#pragma once
// HomePage: tab page 4 of the main window, the list of the current
// console's configurations with the actions on the library as a whole (new,
// delete, copy, import, export, start-up, console switch, save, help,
// news). Its "btnSave" is the Save indicator of the shared dirty mask.

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "files/news_record.h"
#include "model/config_library.h"
#include "model/game_config.h"
#include "ui/common/dialog_table.h"
#include "ui/frame/library_tasks.h"
#include "ui/frame/manager_state.h"
#include "ui/frame/page.h"

namespace tk {
class CButtonUI;
class CControlUI;
class CLabelUI;
}  // namespace tk

namespace korvex::ui {

class CListCtrlUI;

inline constexpr char kHomeLayout[] = "home_page.xml";
inline constexpr char kHomeTitle[] = "Home";
inline constexpr char kSaveClean[] = "Save";
inline constexpr char kSaveDirty[] = "Save *";
inline constexpr std::uint32_t kSaveCleanColor = 0xFF000000;
// Dark red: 4.5:1 or more against every state of the light Save button.
inline constexpr std::uint32_t kSaveDirtyColor = 0xFF9A0000;
inline constexpr char kMsgDeleteConfirm[] = "This configuration will be deleted from Manager.\n Are your sure?";
inline constexpr char kMsgLibraryMended[] =
    "Korvex held values the manager cannot show as they were.\nThey are shown as below; Save writes them so:";
inline constexpr char kMsgReloadConfirm[] =
    "Reload what Korvex holds?\nThe changes you have not saved will be lost.";
inline constexpr char kBackupTitle[] = "Back Up Korvex";
inline constexpr char kBackupDefaultName[] = "Korvex backup.kxb";
inline constexpr char kMsgBackupOk[] = "\nBackup saved.";
inline constexpr char kDamagedBackupDefaultName[] = "Korvex backup (damaged).kxb";
inline constexpr char kMsgBackupDamagedAsk[] =
    "What Korvex holds could not be read. Back it up as it is?\nThe backup keeps it byte for byte:\n";
inline constexpr char kMsgRestoreDamagedAsk[] =
    "This backup holds a library that could not be read.\nWrite it back into Korvex as it is?\n";
inline constexpr char kRestoreTitle[] = "Restore Korvex";
inline constexpr char kMsgBackupRefused[] = "This backup cannot be used:\n";
inline constexpr char kMsgRestoreConfirm[] =
    "Everything Korvex holds will be replaced with this backup,\nand so will what the manager shows. Go on?";
inline constexpr char kMsgRestoreOk[] = "\nRestore successfully!";
inline constexpr char kStartupText[] = "Startup";
inline constexpr char kNewMessageMark[] = "New Message";
inline constexpr char kMainBackground[] = "maim_wnd_background.png";
inline constexpr char kMsgChooseConfigFirst[] =
    "\nChoose the configuration it belongs to in the list first,\nthen open the file again.";

class HomePage : public Page {
 public:
  HomePage();
  ~HomePage() override;

  // Page.
  int pageIndex() const override { return page_index::kHome; }
  std::string layoutFile() const override { return kHomeLayout; }
  void addHandlers(NotifyRouter& router) override;
  void bind() override;
  // The title "Home", the current console's list and the main background.
  void shown() override;

  ManagerState& state() const { return frame_->state(); }
  model::ConfigLibrary& library() const { return state().library; }

  // Pictures and console-only controls of `console`, then the list of its
  // records in library order. Values from 5 on only empty the list.
  void showConsole(std::uint8_t console);
  // The game's settings hint as a prompt; a game without a hint shows nothing.
  void showGameHint(int gameId);
  // Page 4, shown.
  void goHome();

  // The global settings dialog that "btnSettings" runs on the configuration
  // block in place; its result 1 keeps the changes, any other undoes them.
  // The page's own row opens the program's dialog; tests put theirs.
  void setGlobalSettingsDialog(std::function<int()> run) {
    dialogs_.set("btnSettings", [run = std::move(run)](MainFrame&) { return run(); });
  }

  // A news record handed to the main window: kept and written to the news
  // file when it passes the intake rules, and the message button marked.
  files::NewsBuffer::IntakeResult deliverNews(std::span<const std::uint8_t> record);

  // The user's actions (the Home page's rows of the notification table).
  void onNew();
  void onDelete();
  void onCopy();
  void onImport(const std::optional<std::string>& path = std::nullopt);
  void onExport();
  void onEdit();
  void onStartUp();
  void onSwitchConsole();
  void onSave();
  void onHelp();
  void onSettings();
  void onNews();
  void onHome();
  // "Reload from Korvex" (asking first when changes are unsaved), "Back
  // up…" (what Korvex holds, read afresh, into a .kxb file) and "Restore…"
  // (a checked backup written into Korvex, verified, then shown).
  void onReload();
  void onBackup();
  // With `path` (a file handed to the window) the open dialog is skipped;
  // the question before writing is asked all the same.
  void onRestore(const std::optional<std::string>& path = std::nullopt);
  // Reads what Korvex holds into the library; a failure shows the line that
  // Save will replace it (and, asked for, the USB error).
  void loadFromKorvex(bool onDemand);
  // The read of an adapter that arrived, once the Home page is shown with
  // no dialog open; true when it ran.
  bool loadArrivalWhenFree();
  // The main window's shortcuts while the Home page is shown: Ctrl+S Save,
  // Ctrl+N New, Delete, Ctrl+E or Enter Edit, Ctrl+I Import, Ctrl+Shift+E
  // Export, F1 Help.
  void onMessage(std::uint32_t msg, std::uintptr_t wParam, std::intptr_t lParam) override;
  // A file dropped on the page or named on the command line, taken in as
  // its own Import would: a .kxc by Import, a .kxb by Restore… (with its
  // question), a .kxm or .kxl into the configuration selected in the list
  // (its macro manager or its curve editor); with none selected the player
  // is told to choose one.
  bool dropFile(const std::string& path) override;

 private:
  void showLibraryNote(bool show, const std::string& reason = {});
  // Copy, Delete, Edit, Start-up and Export need a selected item.
  void showSelectionButtons();
  // Selects the item of library record `index` and scrolls it into view.
  void selectRecord(int index);
  // The Save indicator follows the dirty mask.
  void showDirty(std::uint8_t mask);
  int showBox(const char* title, const std::string& text, int style);
  // The library index of the selected item's record; -1 when the list is
  // absent or nothing is selected.
  int selectedRecord() const;
  void addItemFor(const model::GameConfig& record);
  // "n of 16 in all": the records of every console.
  void showCount();

  // Controls of the page's layout, bound once.
  CListCtrlUI* list_ = nullptr;
  tk::CButtonUI* saveIndicator_ = nullptr;
  // Each console's row of notes for it only, where it has one.
  std::array<tk::CControlUI*, model::kConsoleCount> consoleOnly_{};
  tk::CControlUI* hostPicture_ = nullptr;
  tk::CButtonUI* messageButton_ = nullptr;
  tk::CLabelUI* consoleName_ = nullptr;
  tk::CLabelUI* countLabel_ = nullptr;
  tk::CControlUI* emptyHint_ = nullptr;
  tk::CControlUI* tools_ = nullptr;
  std::vector<tk::CButtonUI*> selectionButtons_;
  int shownConsole_ = -1;
  tk::CControlUI* libraryNote_ = nullptr;
  bool libraryUnreadable_ = false;
  std::string libraryReason_;
  bool arrivalPending_ = false;  // an adapter arrived and is still to be read
  // The dialogs the page opens, on the frame that carries it.
  DialogTable<MainFrame> dialogs_;
};

}  // namespace korvex::ui
