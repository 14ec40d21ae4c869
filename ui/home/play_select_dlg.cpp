#include "ui/home/play_select_dlg.h"

#include "toolkit/edit.h"
#include "ui/common/list_ctrl.h"
#include "ui/common/message_box.h"

namespace korvex::ui {

std::string_view firstChars(std::string_view utf8, int maxChars) {
  std::size_t i = 0;
  for (int n = 0; n < maxChars && i < utf8.size(); ++n) {
    ++i;
    // Continuation bytes belong to the character just begun.
    while (i < utf8.size() && (static_cast<unsigned char>(utf8[i]) & 0xC0) == 0x80) ++i;
  }
  return utf8.substr(0, i);
}

CPlaySelectDlg::CPlaySelectDlg(model::ConfigLibrary& library, const model::Catalogue& catalogue)
    : library_(library), catalogue_(catalogue) {}

void CPlaySelectDlg::initWindow() {
  list_ = bindControl<CListCtrlUI>("listctrl");
  nameEdit_ = bindControl<tk::CEditUI>("editNewPlayName");
  if (list_ == nullptr) return;
  const model::HostConsole console = library_.currentConsole();
  const int n = catalogue_.catalogueCount(console);
  for (int i = 0; i < n; ++i) {
    const model::GameConfig* record = catalogue_.catalogueRecord(console, i);
    if (record == nullptr) continue;
    ListItemData item;
    item.logo = std::string(catalogue_.presetPicture(record->gameId));
    item.fileName = std::string(catalogue_.presetDisplayName(record->gameId));
    list_->addListItem(item);
  }
  // The games take the keys first: arrows and type-ahead choose one, Enter
  // is Ok.
  list_->setFocus();
}

void CPlaySelectDlg::notify(tk::TNotifyUI& msg) {
  const std::string name = msg.sender != nullptr ? msg.sender->getName() : std::string();
  const int selected = list_ != nullptr ? list_->getCurSel() : -1;
  if (msg.type == "itemselect" && msg.sender == list_) {
    if (selected >= 0 && nameEdit_ != nullptr) {
      if (const model::GameConfig* record = catalogue_.catalogueRecord(library_.currentConsole(), selected)) {
        nameEdit_->setText(std::string(catalogue_.presetDisplayName(record->gameId)));
      }
    }
  } else if (msg.type == "click" && name == "btnOk") {
    if (selected >= 0) {
      addConfiguration(selected);
    } else {
      close(tk::IDCANCEL);
    }
  } else if (msg.type == "itemactivate" && msg.sender != nullptr && msg.sender->getUserData() == "ListCtrlItem") {
    if (selected >= 0) addConfiguration(selected);
  } else if (msg.type == "click" && name == "closebtn") {
    close(tk::IDCANCEL);
  }
  tk::WindowImplBase::notify(msg);
}

void CPlaySelectDlg::addConfiguration(int index) {
  const model::GameConfig* source = catalogue_.catalogueRecord(library_.currentConsole(), index);
  if (source == nullptr) return;
  const std::string typed(firstChars(nameEdit_ != nullptr ? nameEdit_->getText() : std::string(), kMaxNewNameChars));
  int added = -1;
  switch (library_.newConfig(*source, typed, &added)) {
    case model::AddConfigResult::Added:
      chosenGame_ = library_.config(added).gameId;
      close(tk::IDOK);
      return;
    case model::AddConfigResult::BlankName:
      showMessageBox(model::kMsgInvalidNameTitle, this, model::kMsgBlankName, MB_OK);
      return;
    case model::AddConfigResult::SameName:
      showMessageBox(kWarningTitleBlank, this, model::kMsgSameGameName, MB_OK);
      return;
    case model::AddConfigResult::NoFreeColor:
      showMessageBox("Warning", this, model::kMsgNoUsefulColor, MB_OK);
      return;
    case model::AddConfigResult::Full:
      showMessageBox("Warning", this, model::kMsgMaxGameNumber, MB_OK);
      return;
    case model::AddConfigResult::NoFreeName:
    case model::AddConfigResult::BadSource:
      return;
  }
}

}  // namespace korvex::ui
