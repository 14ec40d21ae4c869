#pragma once
// CGlobalSettingsDlg: the "Global Settings" dialog, opened from the Home
// page's "btnSettings". It assigns the adapter's own hot keys, which belong
// to no configuration: the global key list of the configuration block
// (previous and next configuration, configuration mode, hip-fire and ADS
// sensitivity up and down). It edits that list in place; its caller keeps a
// copy of the block and puts it back unless the dialog answers 1 (Ok, and
// Escape, which keeps the edits).
//
// A click on a key button binds the key pressed next: a key already taken
// for that entry (isGlobalKeyTaken) asks "This key has been occupied!..."
// first, No keeping the old key. A right click clears the entry at once.
//
// The global key count says how many entries of the list the adapter and
// the occupation tests read. The dialog keeps it at 7, the entries that have
// buttons, while any of them holds a key, and at 0 when none does.

#include <array>
#include <cstdint>
#include <functional>

#include "model/config_library.h"
#include "toolkit/window.h"

namespace tk {
class CButtonUI;
}

namespace korvex::device {
class UsbWorker;
}

namespace korvex::ui {

class Page;

inline constexpr char kGlobalSettingsClassName[] = "GlobalSettingsDlg";
inline constexpr char kGlobalSettingsLayout[] = "global_settings_dlg.xml";
// The window name the Home page gives it.
inline constexpr char kGlobalSettingsWindowName[] = "GlobalSettingsDlg";
// The entries that have buttons: the count the dialog keeps while any holds a key.
inline constexpr int kGlobalKeyButtons = 7;

class CGlobalSettingsDlg : public tk::WindowImplBase {
 public:
  // `worker` may be null: only the PC's keys can then be captured.
  CGlobalSettingsDlg(model::ConfigLibrary& library, device::UsbWorker* worker)
      : library_(library), worker_(worker) {}

  std::string getWindowClassName() const override { return kGlobalSettingsClassName; }
  std::string getSkinFile() const override { return kGlobalSettingsLayout; }
  void initWindow() override;
  void notify(tk::TNotifyUI& msg) override;

 private:
  // The entry the control shows, or -1.
  int entryOf(const tk::CControlUI* control) const;
  void capture(int entry);
  void clear(int entry);
  void updateCount();

  model::ConfigLibrary& library_;
  device::UsbWorker* worker_;
  // Entries 0..6 hold the seven buttons; the others stay empty.
  std::array<tk::CButtonUI*, model::kGlobalKeyListSize> buttons_{};
};

// Runs the dialog on `library`'s configuration block owned by `owner`.
int runGlobalSettings(tk::WindowImplBase& owner, model::ConfigLibrary& library, device::UsbWorker* worker);

// The Home page's global settings action: the dialog owned by the page's
// main window, on the shared library, with the frame's USB worker.
std::function<int()> globalSettingsOf(const Page& page);

}  // namespace korvex::ui
