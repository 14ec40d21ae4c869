#pragma once
// CPlaySelectDlg: the "New Game" dialog. It lists the built-in games of the
// current console, proposes the chosen game's name, and on Ok builds the
// new configuration from the game's catalogue record and adds it to the
// library itself. After the result 1 the caller reads chosenGame(); the
// result 1 with chosenGame() -1 (Escape) means nothing was added.

#include <string>
#include <string_view>

#include "model/catalogue/catalogue.h"
#include "model/config_library.h"
#include "toolkit/window.h"

namespace tk {
class CEditUI;
}

namespace korvex::ui {

class CListCtrlUI;

inline constexpr char kPlaySelectClassName[] = "PlaySelectDlg";
inline constexpr char kPlaySelectLayout[] = "play_list_dlg.xml";
inline constexpr char kWarningTitleBlank[] = "Warning ";  // with its trailing blank
inline constexpr int kMaxNewNameChars = 39;

class CPlaySelectDlg : public tk::WindowImplBase {
 public:
  CPlaySelectDlg(model::ConfigLibrary& library, const model::Catalogue& catalogue);

  std::string getWindowClassName() const override { return kPlaySelectClassName; }
  std::string getSkinFile() const override { return kPlaySelectLayout; }
  void initWindow() override;
  void notify(tk::TNotifyUI& msg) override;

  // The game id of the configuration added, -1 until one was.
  int chosenGame() const { return chosenGame_; }

 private:
  // Adds the configuration for catalogue record `index`; shows the refusal
  // and keeps the dialog open when the library refuses.
  void addConfiguration(int index);

  model::ConfigLibrary& library_;
  const model::Catalogue& catalogue_;
  CListCtrlUI* list_ = nullptr;
  tk::CEditUI* nameEdit_ = nullptr;
  int chosenGame_ = -1;
};

// The first `maxChars` characters of a UTF-8 text.
std::string_view firstChars(std::string_view utf8, int maxChars);

}  // namespace korvex::ui
