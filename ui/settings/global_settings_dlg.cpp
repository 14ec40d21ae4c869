/*
 * Turns clicks on the key buttons into edits of the library's global key list. initWindow binds
 * the buttons so that place i of buttons_ is entry i of the list; notify leads a sender back to
 * its entry through entryOf and hands it to capture or clear. Both change the block directly and
 * then call updateCount, which must follow every change of an entry. Closing stores nothing: the
 * result only tells the caller whether to keep the edits.
 */
#include "ui/settings/global_settings_dlg.h"

#include <string_view>

#include "model/key_codes.h"
#include "toolkit/controls.h"
#include "ui/common/message_box.h"
#include "ui/frame/manager_state.h"
#include "ui/frame/page.h"
#include "ui/keys/key_buttons.h"
#include "ui/keys/keymap_dlg.h"

namespace korvex::ui {

namespace {

// The buttons of entries 0..6, in entry order.
constexpr std::array<const char*, kGlobalKeyButtons> kButtonNames = {
    "btnKeyMapPrevious",       "btnKeyMapNext",           "btnKeyMapConfigMode",     "btnKeyMapHipSenInclease",
    "btnKeyMapHipSenDeclease", "btnKeyMapADSSenInclease", "btnKeyMapADSSenDeclease"};

constexpr char kWarningTitle[] = "Warning";

// Matches by part of the name, so a match need not have an entry; notify still checks for -1 from
// entryOf.
bool isKeyMapButton(const tk::CControlUI* control) {
  return control != nullptr && control->getName().find("btnKeyMap") != std::string::npos;
}

}  // namespace

void CGlobalSettingsDlg::initWindow() {
  for (int i = 0; i < kGlobalKeyButtons; ++i) buttons_[i] = bindControl<tk::CButtonUI>(kButtonNames[i]);
  const model::ConfigBlock& block = library_.block();
  // Entries past the count keep the layout's text.
  for (int i = 0; i < block.globalKeyCount && i < model::kGlobalKeyListSize; ++i) {
    if (buttons_[i] != nullptr) showKeyOnButton(buttons_[i], block.globalKeys[i]);
  }
}

int CGlobalSettingsDlg::entryOf(const tk::CControlUI* control) const {
  // Without this test null would equal the first unused place of buttons_ and pass for an entry
  // that has no button.
  if (control == nullptr) return -1;
  for (int i = 0; i < model::kGlobalKeyListSize; ++i) {
    if (buttons_[i] == control) return i;
  }
  return -1;
}

void CGlobalSettingsDlg::updateCount() {
  model::ConfigBlock& block = library_.block();
  bool any = false;
  // Keys are not packed to the front, so the count cannot be the number of keys: with a key in
  // entry 4 alone, a count of 1 would hide it from readers that stop at the count.
  for (int i = 0; i < kGlobalKeyButtons; ++i) any = any || block.globalKeys[i] != 0;
  block.globalKeyCount = any ? kGlobalKeyButtons : 0;
}

void CGlobalSettingsDlg::capture(int entry) {
  std::uint8_t code = 0;
  if (runKeyMapDlg(this, worker_, code) != kKeyMapCaptured) return;
  // A reference into the block, so the assignment below is the store itself.
  std::uint8_t& key = library_.block().globalKeys[entry];
  if (code == key) return;
  // A code without a kind (none) is never tested.
  if (model::keyKind(code) != model::KeyKind::None && library_.isGlobalKeyTaken(entry, code) &&
      showMessageBox(kWarningTitle, this, model::kMsgKeyOccupied, MB_YESNO) == tk::IDNO) {
    return;
  }
  key = code;
  showKeyOnButton(buttons_[entry], code);
  updateCount();
}

void CGlobalSettingsDlg::clear(int entry) {
  clearKeyField(buttons_[entry], library_.block().globalKeys[entry]);
  updateCount();
}

void CGlobalSettingsDlg::notify(tk::TNotifyUI& msg) {
  if (msg.sender != nullptr) {
    const std::string& name = msg.sender->getName();
    if (msg.type == "rclick" && isKeyMapButton(msg.sender)) {
      const int entry = entryOf(msg.sender);
      if (entry >= 0) clear(entry);
    } else if (msg.type == "click") {
      if (name == "btnOk") {
        close(tk::IDOK);
      } else if (name == "closebtn") {
        close(tk::IDCANCEL);
      } else if (isKeyMapButton(msg.sender)) {
        const int entry = entryOf(msg.sender);
        if (entry >= 0) capture(entry);
      }
    }
  }
  tk::WindowImplBase::notify(msg);
}

int runGlobalSettings(tk::WindowImplBase& owner, model::ConfigLibrary& library, device::UsbWorker* worker) {
  CGlobalSettingsDlg dlg(library, worker);
  // 0 means that no window was made; it is neither of the dialog's own answers.
  if (!dlg.create(&owner, kGlobalSettingsWindowName)) return 0;
  return dlg.showModal();
}

std::function<int()> globalSettingsOf(const Page& page) {
  // The page is held by reference and must outlive the action. Its frame is looked up at each run,
  // so the action can be made before the page has one.
  return [&page] {
    MainFrame* frame = page.frame();
    if (frame == nullptr) return 0;
    return runGlobalSettings(frame->window(), frame->state().library, &frame->worker());
  };
}

}  // namespace korvex::ui
