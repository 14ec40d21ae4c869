#pragma once
// The program's message box and prompt. Every message or question the
// program puts to the user goes through showMessageBox; the answers keep the
// values of the Windows message box answers (IDOK 1, IDCANCEL 2, IDYES 6,
// IDNO 7) because callers compare against them.
#include <optional>
#include <string_view>

#include "toolkit/controls.h"
#include "toolkit/window.h"

namespace korvex::ui {

// Button rows of the message box.
inline constexpr int MB_OK = 0;
inline constexpr int MB_OKCANCEL = 1;
inline constexpr int MB_YESNOCANCEL = 3;
inline constexpr int MB_YESNO = 4;

// Shows a modal box owned by `owner` (nullptr: no owner) and returns the
// answer: 1 "Ok", 2 "Cancel" or the close button, 6 "Yes", 7 "No", 1 for
// Escape, 0 when the system closed it (or it could not be built).  An absent
// title or text leaves that part of the box empty.  Another style shows no
// buttons, leaving the close button and Escape.  Enter answers with the first
// button of the row (Ok or Yes).  A `hint` stands under the text in smaller
// grey type: one plain sentence for the player where the text carries a raw
// failure code.
int showMessageBox(std::optional<std::string_view> title, tk::WindowImplBase* owner,
                   std::optional<std::string_view> text, int style, std::string_view hint = {});

inline constexpr char kMsgSaveBeforeClosing[] = "Save changes to Korvex before closing?";

// Closing with unsaved changes: "Save changes to Korvex before closing?"
// with "Save" (6), "Don't Save" (7) and "Cancel" (2; also the close button).
// Escape answers 2 here, so a stray key never drops the changes.
int askSaveBeforeClosing(tk::WindowImplBase* owner);

// The notification box: the title bar reads "Notification", `contentTitle`
// stands above the left-aligned text (the layout's placeholder when
// absent), and only "Ok" is offered.  1 for "Ok" and Escape, 2 for the close
// button, 0 for a system close.
int showPrompt(std::optional<std::string_view> contentTitle, tk::WindowImplBase* owner,
               std::optional<std::string_view> text);

class CMessageBoxDlg : public tk::WindowImplBase {
public:
    std::string getWindowClassName() const override { return "MessageBoxDlg"; }
    std::string getSkinFile() const override { return "message_box_dlg.xml"; }
    void initWindow() override;
    // Answers clicks only and hands nothing on to the default handling, so
    // the close button answers 2 rather than the default 1.
    void notify(tk::TNotifyUI& msg) override;
    std::intptr_t handleMessage(std::uint32_t uMsg, std::uintptr_t wParam, std::intptr_t lParam) override;

    void setTitle(std::string_view title);
    void setText(std::string_view text);
    // The plain sentence under the text; empty hides it.
    void setHint(std::string_view hint);
    // Shows the button row of `style` and hides the others.
    void setStyle(int style);
    // New texts for the shown row's Yes and No buttons.
    void setAnswerTexts(std::string_view yes, std::string_view no);
    int getStyle() const { return style_; }

protected:
    tk::CLabelUI* titleLabel_ = nullptr;
    tk::CButtonUI* closeBtn_ = nullptr;
    tk::CTextUI* contentText_ = nullptr;
    tk::CTextUI* hintText_ = nullptr;
    int style_ = MB_OK;
};

class CPromptDlg : public CMessageBoxDlg {
public:
    std::string getWindowClassName() const override { return "PromptDlg"; }
    std::string getSkinFile() const override { return "prompt_dlg.xml"; }
    void initWindow() override;

    void setContentTitle(std::string_view title);

private:
    tk::CLabelUI* contentTitle_ = nullptr;
};

}  // namespace korvex::ui
