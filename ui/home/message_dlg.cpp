#include "ui/home/message_dlg.h"

#include "model/text_codec.h"
#include "toolkit/controls.h"
#include "toolkit/edit.h"
#include "toolkit/services.h"

namespace korvex::ui {

namespace {

bool startsWithNoCase(std::string_view text, std::string_view prefix) {
  if (text.size() < prefix.size()) return false;
  for (std::size_t i = 0; i < prefix.size(); ++i) {
    char c = text[i];
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    if (c != prefix[i]) return false;
  }
  return true;
}

}  // namespace

bool isWebLink(std::string_view link) {
  const std::size_t hostStart = startsWithNoCase(link, "https://") ? 8 : startsWithNoCase(link, "http://") ? 7 : 0;
  // A host must follow the scheme: "https:///path" names none.
  if (hostStart == 0 || link.size() == hostStart || link[hostStart] == '/') return false;
  // Control characters and blanks have no place in an address.
  for (unsigned char c : link) {
    if (c <= ' ' || c == 0x7F) return false;
  }
  return true;
}

void CMessageDlg::initWindow() {
  linkButton_ = bindControl<tk::CButtonUI>("btnLink");
  content_ = bindControl<tk::CEditUI>("messageContentEdit");
  title_ = bindControl<tk::CLabelUI>("newsTitlelbl");

  // open() marks an unread message read and rewrites the news file, once.
  const files::NewsMessage message = news_.open();
  if (!message.title.empty() && title_ != nullptr) title_->setText(model::fromRecordText(message.title));
  if (!message.link.empty()) link_ = model::fromRecordText(message.link);
  if (!message.label.empty() && linkButton_ != nullptr) {
    linkButton_->setText(model::fromRecordText(message.label));
    linkButton_->setVisible(true);
  }
  if (content_ != nullptr) content_->setText(model::fromRecordText(message.text));
}

void CMessageDlg::notify(tk::TNotifyUI& msg) {
  if (msg.type == "click" && msg.sender != nullptr && msg.sender == linkButton_) {
    if (isWebLink(link_)) tk::openUrl(link_);
  }
  tk::WindowImplBase::notify(msg);
}

}  // namespace korvex::ui
