#pragma once
// HomePage: tab page 4 of the main window, the list of the current
// console's configurations with the actions on the library as a whole (new,
// delete, copy, import, export, start-up, console switch, save, help,
// news). It owns the dirty mask of the three flash blocks and the Save
// indicator that shows it, and it holds the main window's notification
// table: its own rows act here, the rows of the configuration editor, the
// macro pages and the settings dialogs go to named handlers that leave them
// to those pages.

#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <string_view>

#include "app/page.h"
#include "files/news_record.h"
#include "model/config_library.h"
#include "ui/home/manager_data.h"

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
inline constexpr std::uint32_t kSaveDirtyColor = 0xFFFF0000;
inline constexpr char kMsgDeleteConfirm[] = "This configuration will be deleted from Manager.\n Are your sure?";
inline constexpr char kSaveTitle[] = "Save Configuration ";  // with its trailing blank
inline constexpr char kMsgSaveOk[] = "\nSave successfully!";
inline constexpr char kStartupText[] = "Startup";
inline constexpr char kNewMessageMark[] = "New Message";
inline constexpr char kMainBackground[] = "maim_wnd_background.png";

// What the pages that come after the Home page plug in. Empty members leave
// the action doing nothing.
struct PageHooks {
  // Opens the configuration editor for list item `index`.
  std::function<void(int index)> openConfigEditor;
  // Writes the editor's fields back when the editor is left for Home.
  std::function<void()> commitEditor;
  // Runs the global settings dialog on the configuration block in place and
  // returns its result (1 keeps the changes).
  std::function<int()> runGlobalSettings;
  // After showConsole has chosen the console's pictures: the editor sets its
  // controller picture and, for SWITCH, registers "btnPlayKey_Capture".
  std::function<void(model::HostConsole console)> consoleShown;
};

class HomePage : public app::Page {
 public:
  explicit HomePage(std::shared_ptr<ManagerData> data);
  ~HomePage() override;

  // app::Page.
  int pageIndex() const override { return app::page_index::kHome; }
  std::string layoutFile() const override { return kHomeLayout; }
  tk::CControlUI* createControl(std::string_view className) override;
  void bind(app::MainFrame& frame) override;
  bool notify(tk::TNotifyUI& msg) override;

  ManagerData& data() { return *data_; }
  model::ConfigLibrary& library() { return data_->library; }
  void setHooks(PageHooks hooks) { hooks_ = std::move(hooks); }

  // The dirty mask and the Save indicator.
  void markDirty(std::uint8_t bits);
  void clearDirty();
  std::uint8_t dirtyMask() const { return dirty_; }

  // Pictures and console-only controls of `console`, then the list of its
  // records in library order. Values from 5 on only empty the list.
  void showConsole(std::uint8_t console);
  // The game's settings hint as a prompt; a game without a hint shows nothing.
  void showGameHint(int gameId);
  // Page 4 with the title "Home", the current console's list and the main
  // background.
  void goHome();
  void setPageTitle(const std::string& title);

  // The configuration the editor works on; none at construction.
  model::GameConfig* currentConfig() const { return current_; }
  void setCurrentConfig(model::GameConfig* config) { current_ = config; }

  // A news record handed to the main window: kept and written to the news
  // file when it passes the intake rules, and the message button marked.
  files::NewsBuffer::IntakeResult deliverNews(std::span<const std::uint8_t> record);

  // The user's actions (the Home page's rows of the notification table).
  void onNew();
  void onDelete();
  void onCopy();
  void onImport();
  void onExport();
  void onEdit();
  void onStartUp();
  void onSwitchConsole();
  void onSave();
  void onHelp();
  void onSettings();
  void onNews();
  void onHome();

 private:
  struct Row;
  static const Row* rows(std::size_t& count);

  // Rows that belong to the configuration editor, the macro pages and the
  // settings dialogs opened from the editor: nothing happens here, and the
  // notification goes on to the page that owns them.
  bool macroEditLostFocus(tk::TNotifyUI& msg);
  bool editorEditLostFocus(tk::TNotifyUI& msg);
  bool editorKeyRightClick(tk::TNotifyUI& msg);
  bool macroHotKeyRightClick(tk::TNotifyUI& msg);
  bool macroItemActivated(tk::TNotifyUI& msg);
  bool wheelModelSelected(tk::TNotifyUI& msg);
  bool upgradeAnswer(tk::TNotifyUI& msg);
  bool editorClick(tk::TNotifyUI& msg);
  bool macroClick(tk::TNotifyUI& msg);
  bool closeClick(tk::TNotifyUI& msg);

  int showBox(const char* title, const std::string& text, int style);
  // The selected item's record name (record text); false when the list is
  // absent or nothing is selected.
  bool selectedName(std::string& name, int* index = nullptr) const;
  void addItemFor(const model::GameConfig& record);
  // "n of 16 in all": the records of every console.
  void showCount();

  std::shared_ptr<ManagerData> data_;
  PageHooks hooks_;
  app::MainFrame* frame_ = nullptr;

  // Controls of the page, looked up at bind; absent ones stay null.
  CListCtrlUI* list_ = nullptr;
  tk::CButtonUI* saveIndicator_ = nullptr;
  tk::CControlUI* ps4Only_ = nullptr;
  tk::CControlUI* switchOnly_ = nullptr;
  tk::CControlUI* hostPicture_ = nullptr;
  tk::CLabelUI* pageTitle_ = nullptr;
  tk::CButtonUI* messageButton_ = nullptr;
  tk::CLabelUI* consoleName_ = nullptr;
  tk::CLabelUI* countLabel_ = nullptr;
  tk::CControlUI* emptyHint_ = nullptr;
  model::GameConfig* current_ = nullptr;
  std::uint8_t dirty_ = 0;
};

}  // namespace korvex::ui
