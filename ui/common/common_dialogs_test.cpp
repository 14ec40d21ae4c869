// The message box, the prompt and the list control, driven in offscreen
// windows built from the real skin archive.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <unistd.h>

#include "skin/skin_data.h"
#include "toolkit/list.h"
#include "toolkit/skin_archive.h"
#include "toolkit/testing/ui_driver.h"
#include "ui/common/list_ctrl.h"
#include "ui/common/message_box.h"

namespace korvex::ui {
namespace {

namespace fs = std::filesystem;

// The shipped skin plus the test window's layout, as a folder: the archive's
// members are copied out and the test layout is added beside them.  The
// folder goes when the test program ends.
class TestSkinFolder {
public:
    TestSkinFolder() {
        dir_ = fs::temp_directory_path() / ("korvex_ui_common_skin_" + std::to_string(::getpid()));
        const auto bytes = skin::archive();
        if (!tk::registerSkinArchive(bytes.data(), bytes.size())) return;
        for (const std::string& member : tk::skinMembers()) {
            const auto data = tk::readSkinFile(member);
            if (!data) continue;
            fs::create_directories((dir_ / member).parent_path());
            std::ofstream(dir_ / member, std::ios::binary)
                .write(reinterpret_cast<const char*>(data->data()), static_cast<std::streamsize>(data->size()));
        }
        tk::unregisterSkin();
        fs::create_directories(dir_ / "xml");
        fs::copy_file(KORVEX_UI_COMMON_TESTDATA "/list_test_wnd.xml", dir_ / "xml/list_test_wnd.xml",
                      fs::copy_options::overwrite_existing);
        ready_ = true;
    }
    ~TestSkinFolder() {
        std::error_code ec;
        fs::remove_all(dir_, ec);
    }
    std::string path() const { return ready_ ? dir_.string() : std::string(); }

private:
    fs::path dir_;
    bool ready_ = false;
};

std::string testSkinFolder() {
    static const TestSkinFolder folder;
    return folder.path();
}

class CommonUi : public ::testing::Test {
protected:
    void SetUp() override {
        const std::string folder = testSkinFolder();
        ASSERT_FALSE(folder.empty());
        ASSERT_TRUE(ui.useSkinFolder(folder));
    }
    void TearDown() override {
        EXPECT_TRUE(ui.unexpectedDialogs().empty());
        EXPECT_EQ(ui.unansweredDialogs(), 0u);
    }

    // The visible button rows of a message box.
    static std::vector<std::string> visibleRows(tk::WindowImplBase& w) {
        std::vector<std::string> rows;
        for (const char* name : {"MB_OK", "MB_OKCANCEL", "MB_YESNO", "MB_YESNOCANCEL"}) {
            tk::CControlUI* row = w.findControl(name);
            if (row == nullptr) ADD_FAILURE() << name << " missing";
            else if (row->isVisible()) rows.push_back(name);
        }
        return rows;
    }

    tk::testing::UiDriver ui;
};

// ---- message box -------------------------------------------------------

TEST_F(CommonUi, MessageBoxButtonsAnswerWithTheirCodes) {
    struct Case {
        int style;
        const char* row;
        const char* button;
        int answer;
    };
    const Case cases[] = {
        {MB_OK, "MB_OK", "OkBtn", 1},
        {MB_OKCANCEL, "MB_OKCANCEL", "OkBtn", 1},
        {MB_OKCANCEL, "MB_OKCANCEL", "CancelBtn", 2},
        {MB_YESNO, "MB_YESNO", "YesBtn", 6},
        {MB_YESNO, "MB_YESNO", "NoBtn", 7},
        {MB_YESNOCANCEL, "MB_YESNOCANCEL", "YesBtn", 6},
        {MB_YESNOCANCEL, "MB_YESNOCANCEL", "NoBtn", 7},
        {MB_YESNOCANCEL, "MB_YESNOCANCEL", "CancelBtn", 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.row) + " " + c.button);
        ui.expectDialog("MessageBoxDlg", [&](tk::WindowImplBase& w) {
            EXPECT_EQ(visibleRows(w), std::vector<std::string>{c.row});
            // Each row has its own buttons of these names; press the one
            // the user sees.
            tk::CControlUI* row = w.findControl(c.row);
            ASSERT_NE(row, nullptr);
            ui.click(row->findSubControl(c.button));
        });
        EXPECT_EQ(showMessageBox("Warning", nullptr, "Are you sure?", c.style), c.answer);
    }
}

TEST_F(CommonUi, MessageBoxCloseButtonEscapeAndSystemClose) {
    for (int style : {MB_OK, MB_OKCANCEL, MB_YESNOCANCEL, MB_YESNO}) {
        SCOPED_TRACE(style);
        ui.expectDialog("MessageBoxDlg", [&](tk::WindowImplBase& w) { ui.click(w, "CloseBtn"); });
        EXPECT_EQ(showMessageBox("Warning", nullptr, "text", style), 2);
        ui.expectDialog("MessageBoxDlg", [&](tk::WindowImplBase& w) { ui.pressKey(w, tk::VK_ESCAPE); });
        EXPECT_EQ(showMessageBox("Warning", nullptr, "text", style), 1);
        ui.expectDialog("MessageBoxDlg", [&](tk::WindowImplBase& w) { w.systemClose(); });
        EXPECT_EQ(showMessageBox("Warning", nullptr, "text", style), 0);
    }
}

TEST_F(CommonUi, EnterAnswersWithTheFirstButtonOfTheRow) {
    struct Case {
        int style;
        int answer;
    } cases[] = {{MB_OK, 1}, {MB_OKCANCEL, 1}, {MB_YESNO, 6}, {MB_YESNOCANCEL, 6}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.style);
        ui.expectDialog("MessageBoxDlg", [&](tk::WindowImplBase& w) { ui.pressKey(w, tk::VK_RETURN); });
        EXPECT_EQ(showMessageBox("Warning", nullptr, "text", c.style), c.answer);
    }
}

TEST_F(CommonUi, AHintStandsUnderTheTextOnlyWhenGiven) {
    for (const char* hint : {"", "The adapter stopped answering."}) {
        SCOPED_TRACE(hint);
        bool shown = false;
        std::string text;
        ui.expectDialog("MessageBoxDlg", [&](tk::WindowImplBase& w) {
            tk::CControlUI* c = w.findControl("HintText");
            shown = c != nullptr && c->isVisible();
            text = c != nullptr ? c->getText() : "";
            w.close(tk::IDOK);
        });
        showMessageBox("USB Error", nullptr, "ReadFlash:Read(1,258)", MB_OK, hint);
        EXPECT_EQ(shown, *hint != '\0');
        EXPECT_EQ(text, hint);
    }
}

TEST_F(CommonUi, MessageBoxTextsAndUnknownStyle) {
    ui.expectDialog("MessageBoxDlg", [&](tk::WindowImplBase& w) {
        EXPECT_EQ(ui.find(w, "TitleLabel")->getText(), "");
        EXPECT_EQ(ui.find(w, "ContentText")->getText(), "This key has been occupied!\r\nAre you sure?");
        EXPECT_EQ(w.getName(), "MessageBoxDlg");
        // Style 2 has no row: only the close button and Escape remain.
        EXPECT_TRUE(visibleRows(w).empty());
        ui.pressKey(w, tk::VK_ESCAPE);
    });
    EXPECT_EQ(showMessageBox(std::nullopt, nullptr, "This key has been occupied!\r\nAre you sure?", 2), 1);

    ui.expectDialog("MessageBoxDlg", [&](tk::WindowImplBase& w) {
        EXPECT_EQ(ui.find(w, "TitleLabel")->getText(), "Warning ");
        EXPECT_EQ(ui.find(w, "ContentText")->getText(), "");
        w.close(tk::IDOK);
    });
    EXPECT_EQ(showMessageBox("Warning ", nullptr, std::nullopt, MB_OK), 1);
}

TEST_F(CommonUi, MessageBoxIsOwnedByTheCallersWindow) {
    CMessageBoxDlg owner;
    ASSERT_TRUE(owner.create(nullptr, "Owner"));
    ui.expectDialog("MessageBoxDlg", [&](tk::WindowImplBase& w) {
        EXPECT_EQ(w.getOwner(), &owner);
        ui.click(w, "CloseBtn");
    });
    EXPECT_EQ(showMessageBox("USB Error", &owner, "text", MB_OK), 2);
}

// ---- prompt --------------------------------------------------------------

TEST_F(CommonUi, PromptShowsOnlyOkAndItsTitles) {
    ui.expectDialog("PromptDlg", [&](tk::WindowImplBase& w) {
        EXPECT_EQ(w.getName(), "MyPromptBox");
        EXPECT_EQ(ui.find(w, "TitleLabel")->getText(), "Notification");
        EXPECT_EQ(ui.find(w, "ContentTitle")->getText(), "Call of Duty Ghosts");
        EXPECT_EQ(ui.find(w, "ContentText")->getText(), "hint");
        EXPECT_EQ(visibleRows(w), std::vector<std::string>{"MB_OK"});
        ui.click(w.findControl("MB_OK")->findSubControl("OkBtn"));
    });
    EXPECT_EQ(showPrompt("Call of Duty Ghosts", nullptr, "hint"), 1);

    // Without a content title the layout's placeholder stays.
    ui.expectDialog("PromptDlg", [&](tk::WindowImplBase& w) {
        EXPECT_EQ(ui.find(w, "ContentTitle")->getText(), "gggggggg");
        ui.click(w, "CloseBtn");
    });
    EXPECT_EQ(showPrompt(std::nullopt, nullptr, "hint"), 2);

    ui.expectDialog("PromptDlg", [&](tk::WindowImplBase& w) { ui.pressKey(w, tk::VK_ESCAPE); });
    EXPECT_EQ(showPrompt(std::nullopt, nullptr, std::nullopt), 1);
}

// ---- list control ----------------------------------------------------------

class ListTestWnd : public tk::WindowImplBase {
public:
    std::string getWindowClassName() const override { return "ListTestWnd"; }
    std::string getSkinFile() const override { return "list_test_wnd.xml"; }
    tk::CControlUI* createControl(std::string_view className) override {
        return createListCtrl(className, &getPaintManager());
    }
    void notify(tk::TNotifyUI& msg) override {
        if (msg.type == "itemselect" || msg.type == "itemactivate")
            seen.push_back({msg.type, msg.sender ? msg.sender->getUserData() : "", static_cast<int>(msg.wParam),
                            static_cast<int>(msg.lParam)});
        tk::WindowImplBase::notify(msg);
    }
    struct Seen {
        std::string type;
        std::string senderData;
        int wParam, lParam;
        bool operator==(const Seen&) const = default;
    };
    std::vector<Seen> seen;
};

class ListCtrl : public CommonUi {
protected:
    void SetUp() override {
        CommonUi::SetUp();
        ASSERT_TRUE(wnd.create(nullptr));
        list = wnd.findControl<CListCtrlUI>("list");
        ASSERT_NE(list, nullptr);
    }
    void fill(int n) {
        for (int i = 0; i < n; ++i)
            ASSERT_TRUE(list->addListItem({"Game " + std::to_string(i), "F1", "game_default.png", "", 0}));
        ui.processEvents();
    }
    // Every item knows its position.
    void expectIndexesInStep() {
        for (int i = 0; i < list->getCount(); ++i) {
            auto* item = static_cast<tk::IListItemUI*>(list->getItemAt(i)->getInterface("ListItem"));
            ASSERT_NE(item, nullptr);
            EXPECT_EQ(item->getIndex(), i);
            EXPECT_EQ(item->getOwner(), static_cast<tk::IListOwnerUI*>(list));
        }
    }
    ListTestWnd wnd;
    CListCtrlUI* list = nullptr;
};

TEST_F(ListCtrl, IsMadeByTheFactoryAndAnswersItsInterfaces) {
    EXPECT_EQ(list->getClass(), "ListCtrlUI");
    EXPECT_EQ(list->getInterface("ListCtrlUI"), list);
    EXPECT_EQ(list->getInterface("IListOwner"), static_cast<tk::IListOwnerUI*>(list));
    EXPECT_NE(list->getInterface("TileLayout"), nullptr);
    EXPECT_EQ(list->getColumns(), 2);
    EXPECT_EQ(list->getListInfo()->hotBkColor, 0u);
    EXPECT_EQ(list->getCurSel(), -1);

    tk::CPaintManagerUI pm;
    for (const char* name : {"ListCtrl", "listctrl", "LISTCTRL"}) {
        std::unique_ptr<tk::CControlUI> c(createListCtrl(name, &pm));
        EXPECT_NE(c, nullptr) << name;
    }
    EXPECT_EQ(createListCtrl("List", &pm), nullptr);
    EXPECT_EQ(createListCtrl("ListCtrlX", &pm), nullptr);
}

TEST_F(ListCtrl, ItemAttributesReachTheDrawingInfo) {
    EXPECT_TRUE(list->setAttribute("itemtextcolor", "#FF112233"));
    EXPECT_EQ(list->getListInfo()->textColor, 0xFF112233u);
    EXPECT_TRUE(list->setAttribute("itemalign", "right center"));
    EXPECT_EQ(list->getListInfo()->textStyle & (tk::DT_CENTER | tk::DT_RIGHT), tk::DT_RIGHT);
    EXPECT_TRUE(list->getListInfo()->textStyle & tk::DT_VCENTER);
    EXPECT_TRUE(list->setAttribute("itemalign", "top"));
    EXPECT_EQ(list->getListInfo()->textStyle & (tk::DT_CENTER | tk::DT_RIGHT), tk::DT_RIGHT) << "names none: unchanged";
    EXPECT_TRUE(list->setAttribute("itemalign", "left"));
    EXPECT_EQ(list->getListInfo()->textStyle & (tk::DT_CENTER | tk::DT_RIGHT), 0u);
    EXPECT_TRUE(list->setAttribute("columns", "3"));  // the tile layout's
    EXPECT_EQ(list->getColumns(), 3);
    EXPECT_EQ(list->setAttribute("itemnonsense", "1").kind, tk::AttrResult::Unknown);
}

TEST_F(ListCtrl, ConfigurationItemsShowTheirData) {
    ASSERT_TRUE(list->addListItem({"My game", "F1", "game_default.png", "Startup", 0xFFFF0000}));
    ASSERT_TRUE(list->addListItem({"Other", "", "game_default.png", "", 0}));
    ASSERT_EQ(list->getCount(), 2);
    tk::CControlUI* first = list->getItemAt(0);
    EXPECT_EQ(first->getUserData(), "ListCtrlItem");
    EXPECT_EQ(first->findSubControl("filename")->getText(), "My game");
    EXPECT_EQ(first->findSubControl("description")->getText(), "F1");
    EXPECT_EQ(first->findSubControl("startup")->getText(), "Startup");
    EXPECT_EQ(first->findSubControl("logo")->getBkImage(), "game_default.png");
    EXPECT_EQ(first->findSubControl("color")->getBkColor(), 0xFFFF0000u);
    EXPECT_TRUE(first->findSubControl("color")->isVisible());
    EXPECT_FALSE(list->getItemAt(1)->findSubControl("color")->isVisible());
    expectIndexesInStep();
}

TEST_F(ListCtrl, MacroItemsShowTheirData) {
    ASSERT_TRUE(list->addMacroListItem({"Reload", "R", "macro_logo_keyboard.png", "Press", 0xFFFF0000}));
    tk::CControlUI* item = list->getItemAt(0);
    EXPECT_EQ(item->getUserData(), "ListCtrlMacroItem");
    EXPECT_EQ(item->findSubControl("macro_name")->getText(), "Reload");
    EXPECT_EQ(item->findSubControl("macro_hotkey")->getText(), "R");
    EXPECT_EQ(item->findSubControl("macro_trigger_mode")->getText(), "Press");
    EXPECT_EQ(item->findSubControl("macro_logo")->getBkImage(), "macro_logo_keyboard.png");
}

TEST_F(ListCtrl, SelectionSendsItemselectOnlyOnAChange) {
    fill(3);
    using S = ListTestWnd::Seen;
    EXPECT_TRUE(list->selectItem(1));
    EXPECT_TRUE(list->selectItem(1));  // already selected: no second notification
    EXPECT_TRUE(list->selectItem(2));
    EXPECT_EQ(wnd.seen, (std::vector<S>{{"itemselect", "", 1, -1}, {"itemselect", "", 2, 1}}));

    wnd.seen.clear();
    EXPECT_FALSE(list->selectItem(-1));  // clears, tells no one
    EXPECT_EQ(list->getCurSel(), -1);
    auto* item2 = static_cast<tk::IListItemUI*>(list->getItemAt(2)->getInterface("ListItem"));
    EXPECT_FALSE(item2->isSelected());
    EXPECT_TRUE(list->selectItem(0));
    EXPECT_FALSE(list->selectItem(7));  // no such item: the old selection is gone too
    EXPECT_EQ(list->getCurSel(), -1);
    EXPECT_EQ(wnd.seen, (std::vector<S>{{"itemselect", "", 0, -1}}));

    // A disabled item refuses.
    list->getItemAt(1)->setEnabled(false);
    EXPECT_FALSE(list->selectItem(1));
    EXPECT_EQ(list->getCurSel(), -1);
}

TEST_F(ListCtrl, ClickSelectsAndDoubleClickActivates) {
    fill(3);
    ui.click(list->getItemAt(1));
    EXPECT_EQ(list->getCurSel(), 1);
    ui.doubleClick(list->getItemAt(2));
    EXPECT_EQ(list->getCurSel(), 2);
    ASSERT_FALSE(wnd.seen.empty());
    EXPECT_EQ(wnd.seen.front(), (ListTestWnd::Seen{"itemselect", "", 1, -1}));
    EXPECT_EQ(wnd.seen.back().type, "itemactivate");
    EXPECT_EQ(wnd.seen.back().senderData, "ListCtrlItem");
}

TEST_F(ListCtrl, InsertAndRemoveKeepIndexesAndSelection) {
    fill(4);
    ASSERT_TRUE(list->selectItem(2));

    // Inserting at or before the selection moves it down.
    ASSERT_TRUE(list->addAt(new tk::CListContainerElementUI, 0));
    EXPECT_EQ(list->getCurSel(), 3);
    expectIndexesInStep();
    ASSERT_TRUE(list->addAt(new tk::CListContainerElementUI, 3));
    EXPECT_EQ(list->getCurSel(), 4);
    // After it: unchanged.
    ASSERT_TRUE(list->addAt(new tk::CListContainerElementUI, 5));
    EXPECT_EQ(list->getCurSel(), 4);
    expectIndexesInStep();
    auto* bad = new tk::CListContainerElementUI;
    EXPECT_FALSE(list->addAt(bad, 99));
    delete bad;

    // Removing above the selection moves it up; removing it clears it.
    ASSERT_TRUE(list->remove(list->getItemAt(1)));
    EXPECT_EQ(list->getCurSel(), 3);
    expectIndexesInStep();
    ASSERT_TRUE(list->removeAt(list->getCount() - 1));
    EXPECT_EQ(list->getCurSel(), 3);
    ASSERT_TRUE(list->removeAt(3));
    EXPECT_EQ(list->getCurSel(), -1);
    expectIndexesInStep();
    EXPECT_FALSE(list->removeAt(42));
    tk::CListContainerElementUI stranger;
    EXPECT_FALSE(list->remove(&stranger, true));

    // The items still select themselves by their new indexes.
    ui.processEvents();
    ui.click(list->getItemAt(1));
    EXPECT_EQ(list->getCurSel(), 1);
    list->removeAll();
    EXPECT_EQ(list->getCurSel(), -1);
    EXPECT_EQ(list->getCount(), 0);
}

TEST_F(ListCtrl, WheelStepScrollsSmoothlyWithTheTimer) {
    fill(12);  // six rows of 100 pixels, more than the view
    ASSERT_GT(list->getScrollRange().cy, 250);
    tk::CPaintManagerUI& pm = wnd.getPaintManager();

    list->setScrollPos({0, 200});
    ui.processEvents();
    ui.wheel(list->getItemAt(5), 1);  // over an item in view: the wheel reaches the list
    EXPECT_EQ(list->scroll().speed(), 8);
    ASSERT_TRUE(pm.hasTimer(list, SmoothScroll::kTimerId));
    std::vector<int> moves;
    for (int i = 0; i < 20 && pm.hasTimer(list, SmoothScroll::kTimerId); ++i) {
        const int before = list->getScrollPos().cy;
        pm.fireTimer(list, SmoothScroll::kTimerId);
        if (list->getScrollPos().cy != before) moves.push_back(before - list->getScrollPos().cy);
    }
    EXPECT_EQ(moves, (std::vector<int>{6, 5, 3, 2, 2, 1}));
    EXPECT_FALSE(pm.hasTimer(list, SmoothScroll::kTimerId));
    EXPECT_EQ(list->getScrollPos().cy, 181);

    // At the top a step up starts the timer, which stops on its first tick.
    list->setScrollPos({0, 0});
    ui.wheel(list, 1);
    ASSERT_TRUE(pm.hasTimer(list, SmoothScroll::kTimerId));
    pm.fireTimer(list, SmoothScroll::kTimerId);
    EXPECT_FALSE(pm.hasTimer(list, SmoothScroll::kTimerId));
    EXPECT_EQ(list->getScrollPos().cy, 0);

    // A step down goes the other way.
    ui.wheel(list, -1);
    pm.fireTimer(list, SmoothScroll::kTimerId);
    EXPECT_EQ(list->getScrollPos().cy, 6);
}

// Writes pictures of the dialogs for a person to look at; they land in the
// build folder beside this test.
TEST_F(ListCtrl, RendersForInspection) {
    const std::string dir = KORVEX_UI_COMMON_RENDER_DIR;
    fs::create_directories(dir);
    ASSERT_TRUE(list->addListItem({"Call of Duty Ghosts", "F1", "game_default.png", "Startup", 0xFF3FCF8E}));
    ASSERT_TRUE(list->addListItem({"Battlefield Hardline", "F2", "game_default.png", "", 0xFFFFB020}));
    ASSERT_TRUE(list->addListItem({"Custom game with a very long name indeed", "< None >", "game_default.png", "", 0}));
    ASSERT_TRUE(list->addListItem({"Destiny2", "F4", "game_default.png", "", 0xFF2FA4FF}));
    ASSERT_TRUE(list->selectItem(1));
    ui.hover(list->getItemAt(2));
    ui.processEvents();
    EXPECT_TRUE(ui.renderToPng(wnd, dir + "/list.png"));

    ui.expectDialog("MessageBoxDlg", [&](tk::WindowImplBase& w) {
        EXPECT_TRUE(ui.renderToPng(w, dir + "/message_box.png"));
        w.close(tk::IDNO);
    });
    showMessageBox("Warning", &wnd, "This key has been occupied!\r\nAre you sure?", MB_YESNOCANCEL);
    ui.expectDialog("MessageBoxDlg", [&](tk::WindowImplBase& w) {
        EXPECT_TRUE(ui.renderToPng(w, dir + "/usb_error.png"));
        w.close(tk::IDOK);
    });
    showMessageBox("USB Error", &wnd,
                   "Please ensure your Korvex is firmly connected to PC.\n\nThe adapter did not answer the write "
                   "request in time (error 258) while writing the configuration block.",
                   MB_OK);
    ui.expectDialog("PromptDlg", [&](tk::WindowImplBase& w) {
        EXPECT_TRUE(ui.renderToPng(w, dir + "/prompt.png"));
        w.close(tk::IDOK);
    });
    // A macro list long enough to scroll.
    ListTestWnd macros;
    ASSERT_TRUE(macros.create(nullptr));
    auto* macroList = macros.findControl<CListCtrlUI>("list");
    ASSERT_NE(macroList, nullptr);
    const char* logos[] = {"macro_logo_keyboard.png", "macro_logo_mouse.png", "macor_logo_controller.png", ""};
    for (int i = 0; i < 7; ++i)
        ASSERT_TRUE(macroList->addMacroListItem(
            {"Macro " + std::to_string(i + 1), i % 2 ? "Mouse Left" : "Left Shift", logos[i % 4],
             i % 3 ? "Press" : "Hold", 0}));
    ui.processEvents();
    macroList->setScrollPos({0, 60});
    EXPECT_TRUE(ui.renderToPng(macros, dir + "/macro_list.png"));

    showPrompt("Call of Duty Ghosts", &wnd,
               "\r\nThe following options should be set accordingly!\r\n\r\nX axis sensitivity  = 100 \r\n Y axis "
               "sensitivity = 100 \r\n Aim acceleration mode = Classic \r\n");
}

}  // namespace
}  // namespace korvex::ui
