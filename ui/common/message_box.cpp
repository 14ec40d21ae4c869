#include "ui/common/message_box.h"

#include <array>
#include <cstdio>
#include <string>

namespace korvex::ui {

namespace {

struct Row {
    int style;
    const char* name;
};
constexpr std::array<Row, 4> kRows{{
    {MB_OK, "MB_OK"},
    {MB_OKCANCEL, "MB_OKCANCEL"},
    {MB_YESNO, "MB_YESNO"},
    {MB_YESNOCANCEL, "MB_YESNOCANCEL"},
}};

}  // namespace

void CMessageBoxDlg::initWindow() {
    titleLabel_ = bindControl<tk::CLabelUI>("TitleLabel");
    closeBtn_ = bindControl<tk::CButtonUI>("CloseBtn");
    contentText_ = bindControl<tk::CTextUI>("ContentText");
    hintText_ = findControl<tk::CTextUI>("HintText");
}

void CMessageBoxDlg::notify(tk::TNotifyUI& msg) {
    if (msg.type != "click" || msg.sender == nullptr) return;
    // The title-bar button is known by identity: a row button that happened
    // to carry the same name must not answer 2.
    if (msg.sender == closeBtn_) {
        close(tk::IDCANCEL);
        return;
    }
    const std::string& name = msg.sender->getName();
    if (name == "YesBtn")
        close(tk::IDYES);
    else if (name == "NoBtn")
        close(tk::IDNO);
    else if (name == "OkBtn")
        close(tk::IDOK);
    else if (name == "CancelBtn")
        close(tk::IDCANCEL);
}

std::intptr_t CMessageBoxDlg::handleMessage(std::uint32_t uMsg, std::uintptr_t wParam, std::intptr_t lParam) {
    // Enter answers with the row's first button: Ok, or Yes.
    if (uMsg == tk::WM_KEYDOWN && wParam == tk::VK_RETURN) {
        if (style_ == MB_OK || style_ == MB_OKCANCEL) close(tk::IDOK);
        if (style_ == MB_YESNO || style_ == MB_YESNOCANCEL) close(tk::IDYES);
    }
    return tk::WindowImplBase::handleMessage(uMsg, wParam, lParam);
}

void CMessageBoxDlg::setHint(std::string_view hint) {
    if (hintText_ == nullptr) return;
    hintText_->setText(std::string(hint));
    hintText_->setVisible(!hint.empty());
}

void CMessageBoxDlg::setTitle(std::string_view title) {
    if (titleLabel_) titleLabel_->setText(std::string(title));
}

void CMessageBoxDlg::setText(std::string_view text) {
    if (contentText_) contentText_->setText(std::string(text));
}

void CMessageBoxDlg::setStyle(int style) {
    style_ = style;
    for (const Row& row : kRows)
        if (tk::CControlUI* c = findControl(row.name)) c->setVisible(row.style == style);
    getPaintManager().invalidate();
}

void CMessageBoxDlg::setAnswerTexts(std::string_view yes, std::string_view no) {
    for (const Row& row : kRows) {
        if (row.style != style_) continue;
        tk::CControlUI* shown = findControl(row.name);
        if (shown == nullptr) return;
        if (tk::CControlUI* b = shown->findSubControl("YesBtn")) b->setText(std::string(yes));
        if (tk::CControlUI* b = shown->findSubControl("NoBtn")) b->setText(std::string(no));
    }
}

int askSaveBeforeClosing(tk::WindowImplBase* owner) {
    CMessageBoxDlg dlg;
    if (!dlg.create(owner, "MessageBoxDlg")) return tk::IDCANCEL;
    dlg.setTitle("Warning");
    dlg.setText(kMsgSaveBeforeClosing);
    dlg.setStyle(MB_YESNOCANCEL);
    dlg.setAnswerTexts("Save", "Don't Save");
    const int answer = dlg.showModal();
    return answer == tk::IDYES || answer == tk::IDNO ? answer : tk::IDCANCEL;
}

void CPromptDlg::initWindow() {
    CMessageBoxDlg::initWindow();
    contentTitle_ = bindControl<tk::CLabelUI>("ContentTitle");
}

void CPromptDlg::setContentTitle(std::string_view title) {
    if (contentTitle_) contentTitle_->setText(std::string(title));
}

int showMessageBox(std::optional<std::string_view> title, tk::WindowImplBase* owner,
                   std::optional<std::string_view> text, int style, std::string_view hint) {
    CMessageBoxDlg dlg;
    if (!dlg.create(owner, "MessageBoxDlg")) {
        std::fprintf(stderr, "message box: the layout %s could not be built\n", dlg.getSkinFile().c_str());
        return 0;
    }
    if (title) dlg.setTitle(*title);
    if (text) dlg.setText(*text);
    dlg.setHint(hint);
    dlg.setStyle(style);
    return dlg.showModal();
}

int showPrompt(std::optional<std::string_view> contentTitle, tk::WindowImplBase* owner,
               std::optional<std::string_view> text) {
    CPromptDlg dlg;
    if (!dlg.create(owner, "MyPromptBox")) {
        std::fprintf(stderr, "prompt: the layout %s could not be built\n", dlg.getSkinFile().c_str());
        return 0;
    }
    dlg.setTitle("Notification");
    if (contentTitle) dlg.setContentTitle(*contentTitle);
    if (text) dlg.setText(*text);
    dlg.setStyle(MB_OK);
    return dlg.showModal();
}

}  // namespace korvex::ui
