#pragma once
// CMessageDlg: the news dialog. It shows the held news message (title,
// text, and a link button when the message gives a button label); the
// first showing of an unread message marks it read and rewrites the news
// file. The link is opened only when it is a web address.

#include <string>
#include <string_view>

#include "files/news_record.h"
#include "toolkit/window.h"

namespace tk {
class CButtonUI;
class CEditUI;
class CLabelUI;
}  // namespace tk

namespace korvex::ui {

inline constexpr char kMessageDlgClassName[] = "MessageDlg";
inline constexpr char kMessageDlgName[] = "NewsDlg";
inline constexpr char kMessageDlgLayout[] = "message_dlg.xml";

// True for an http:// or https:// address (scheme in any case). Anything
// else could name a local program or file, which a news link must not start.
bool isWebLink(std::string_view link);

class CMessageDlg : public tk::WindowImplBase {
 public:
  explicit CMessageDlg(files::NewsBuffer& news) : news_(news) {}

  std::string getWindowClassName() const override { return kMessageDlgClassName; }
  std::string getSkinFile() const override { return kMessageDlgLayout; }
  void initWindow() override;
  void notify(tk::TNotifyUI& msg) override;

  // The link address kept from the message (UTF-8).
  const std::string& link() const { return link_; }

 private:
  files::NewsBuffer& news_;
  tk::CButtonUI* linkButton_ = nullptr;
  tk::CEditUI* content_ = nullptr;
  tk::CLabelUI* title_ = nullptr;
  std::string link_;
};

}  // namespace korvex::ui
