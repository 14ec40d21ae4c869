#pragma once
// CListCtrlUI: the tile list of the configuration, macro and game lists.
// Its items are built from an item layout and own their look; the list keeps
// the current selection in step with insertions and removals, hands its
// items the "item..." drawing attributes, and scrolls smoothly on the wheel.
#include <cstdint>
#include <string>
#include <string_view>

#include "toolkit/builder.h"
#include "toolkit/containers.h"
#include "toolkit/list.h"
#include "ui/common/smooth_scroll.h"

namespace korvex::ui {

// What one list item shows.  The macro list reuses the fields: file name is
// the macro's name, description its hot key, start-up its trigger mode.
struct ListItemData {
    std::string fileName;
    std::string description;
    std::string logo;       // picture name for the item's logo
    std::string startup;
    std::uint32_t color = 0;  // ARGB; 0 hides the colour mark
};

class CListCtrlUI : public tk::CListOwnerBase<tk::CTileLayoutUI> {
public:
    // `manager` is the hosting window's manager; items are built with it.
    explicit CListCtrlUI(tk::CPaintManagerUI* manager);
    ~CListCtrlUI() override;

    std::string_view getClass() const override;
    // "ListCtrlUI" gives the list, "IListOwner" its list-owner side.
    void* getInterface(std::string_view name) override;
    tk::AttrResult setAttribute(std::string_view name, std::string_view value) override;

    // Items from "listctrl_item.xml" (user data "ListCtrlItem") and from
    // "macro_manager_listctrl_item.xml" ("ListCtrlMacroItem").  A list parses
    // the layout of its first add and builds every later item from it.
    bool addListItem(const ListItemData& data);
    bool addMacroListItem(const ListItemData& data);

    // The container operations, the selection ("itemselect") and the item
    // drawing attributes are the toolkit's list-owner ones.
    // The keys of every list (arrows across its columns, Home, End, Page
    // Up, Page Down, type-ahead on the item's name); a tab stop while
    // keyboard-enabled.
    void doEvent(tk::TEventUI& event) override;
    unsigned getControlFlags() const override;

    const SmoothScroll& scroll() const { return scroll_; }

protected:
    std::string itemSearchText(int index) override;

private:
    tk::CControlUI* buildItem(std::string_view layout);

    tk::CPaintManagerUI* owner_;
    tk::CDialogBuilder builder_;
    SmoothScroll scroll_;
};

// For a window's control factory: a new list for the class name "ListCtrl"
// (any case), nullptr for every other name.
tk::CControlUI* createListCtrl(std::string_view className, tk::CPaintManagerUI* manager);

}  // namespace korvex::ui
